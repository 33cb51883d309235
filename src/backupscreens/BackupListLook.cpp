/*
 * Gives backup lists a common look: cells, a help text, a main button and their placing. A screen
 * calls registerCell() once on its table before cell() is used, adds the label and button itself,
 * and calls layout() whenever its size changes. Nothing is kept here between calls.
 */
#include "backupscreens/BackupListLook.h"

#include "screenkit/controls/TextAndDetailCell.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace BackupListLook {

// The factory must make TextAndDetailCell, because cell() casts what it dequeues under this id to
// that type without a check.
void registerCell(ui::TableView& table) {
    table.registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Subtitle, id);
    });
}

std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, const ui::IndexPath& path, const std::string& title,
                                        fnd::Date date, const std::string& size, bool first) {
    auto c = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell(kCellId, path));
    c->textLabel()->setText(title);
    c->textLabel()->setFont(AppTheme::fontR(14));
    c->textLabel()->setTextColor(AppTheme::reversal());
    c->detailTextLabel()->setText(
        fnd::format("%@ %@", DateHelper::localStringWithFormat(date, "y. M. d. HH:mm"), size));
    c->detailTextLabel()->setFont(AppTheme::fontR(11));
    c->detailTextLabel()->setTextColor(AppTheme::textLight());
    c->setBackgroundColor(AppTheme::base());
    // Set both ways, since a reused cell that once stood in the first row would otherwise keep its
    // top line further down.
    c->lineTop()->setHidden(!first);
    c->lineBottom()->setHidden(false);
    return c;
}

std::shared_ptr<ui::Label> helpLabel(const std::string& text) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setNumberOfLines(0);
    label->setFont(AppTheme::fontR(12));
    label->setTextColor(AppTheme::textMedium());
    return label;
}

std::shared_ptr<ui::Button> saveButton(const std::string& title) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(AppTheme::white());
    button->setBackgroundColor(AppTheme::headerSelectedActive());
    button->layer().cornerRadius = 8;
    return button;
}

// The help text spans 10 to 66 and the button 70 to 110; the table starts at kHeaderHeight and
// takes what is left of height, so that constant must stay clear of the button's lower edge.
void layout(ui::View& view, ui::Label& help, ui::Button& button, ui::TableView& table, double height) {
    const double W = view.bounds().width();
    help.setFrame({15, 10, W - 30, 56});
    button.setFrame({15, 70, W - 30, 40});
    table.setFrame({0, kHeaderHeight, W, height - kHeaderHeight});
}

}  // namespace BackupListLook
