/*
 * Shows a help card over the current screen: a title, a table of numbered explanations with
 * optional pictures, and a close button. The constructor prepares the rows, viewDidLoad builds the
 * views, and viewDidLayoutSubviews places them, keeping the card below the bottom edge until
 * viewDidAppear sets isShowed and animates a new layout. widthTable, computed in that layout, is
 * shared with the cells and the row heights. Closing saves the check mark if it is set and then
 * runs the owner's close action.
 */
#include "accounts/PrepaymentHelp.h"

#include <algorithm>

#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

std::string xml(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}
// Passes the key as the fallback value too, so a text without a translation shows the key itself.
std::string bundle(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, key);
}

}  // namespace

TextImageCell::TextImageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    picture = std::make_shared<ui::ImageView>();
    // Fits the whole picture into its frame without distorting it, even where the frame's
    // proportions differ.
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(picture);
}

void TextImageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The width handed over by the controller wins, so the texts and picture follow the card's
    // width; the cell's own frame is used while none is set.
    const double w = tableViewWidth > 0 ? tableViewWidth : frame().width();
    textLabel()->setFrame({23, 25, w - 46, 23});
    textLabel()->setNumberOfLines(1);
    textLabel()->setFont(AppTheme::fontB(19));
    textLabel()->setTextColor(AppTheme::reversal());
    // The detail label exists only in some cell styles, hence the check. With it, the title spans
    // 25 to 48, the text 58 to 100, and the picture starts at 125.
    if (auto detail = detailTextLabel()) {
        detail->setFrame({23, textLabel()->frame().maxY() + 10, w - 46, 42});
        detail->setNumberOfLines(0);
        detail->setFont(AppTheme::fontM(15));
        detail->setTextColor(AppTheme::textStrong());
        const double top = detail->frame().maxY() + 25;
        picture->setFrame({25, top, w - 50, std::max(0.0, frame().height() - detail->frame().maxY() - 50)});
    }
    // Cells are reused, so visibility is decided at each layout from the image the cell holds now.
    picture->setHidden(picture->image() == nullptr);
}

PrepaymentHelp::PrepaymentHelp() {
    // Keeps the presenting screen visible behind the card; its dimming comes from btnBg.
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    // Each row is title, text and picture name, in that order, and is read by index. An empty name
    // means no picture, which also selects the fixed height in heightForRowAtIndexPath.
    arrayNames = {
        {xml("config_button_text1_lable4"), xml("prepayment_desc_1"), "prepay_01.png"},
        {bundle("미결제 금액 표시"), xml("prepayment_desc_2"), "prepay_02.png"},
        {bundle("선결제 취소"), xml("prepayment_desc_3"), ""},
    };
}

void PrepaymentHelp::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<PrepaymentHelp> weak = std::static_pointer_cast<PrepaymentHelp>(shared_from_this());

    // Starts clear and covers the whole view; viewDidAppear fades the overlay colour in on it.
    btnBg = std::make_shared<ui::Button>();
    btnBg->setBackgroundColor(ui::Color::clear());
    view()->addSubview(btnBg);
    viewBg = std::make_shared<ui::View>();
    view()->addSubview(viewBg);
    viewTop = std::make_shared<ui::View>();
    viewTop->setBackgroundColor(AppTheme::base());
    viewTop->layer().cornerRadius = 6;
    viewTop->setClipsToBounds(true);
    viewBg->addSubview(viewTop);

    lblTitle = std::make_shared<ui::Label>();
    lblTitle->setText(xml("prepayment_desc_0"));
    lblTitle->setFont(AppTheme::fontB(17));
    lblTitle->setTextColor(AppTheme::reversal());
    lblTitle->setAdjustsFontSizeToFitWidth(true);
    lblTitle->setMinimumScaleFactor(0.7);
    viewTop->addSubview(lblTitle);

    myTableView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    myTableView->setDataSource(weak);
    myTableView->setDelegate(weak);
    myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    myTableView->setBackgroundColor(ui::Color::clear());
    myTableView->setCellLayoutMarginsFollowReadableWidth(false);
    myTableView->setAllowsSelection(false);
    // The identifier must match the one that cellForRowAtIndexPath dequeues, or that method gets
    // no TextImageCell.
    myTableView->registerCellClass<TextImageCell>("UITableViewCell");
    viewTop->addSubview(myTableView);

    btnDoNotShow = std::make_shared<ui::Button>();
    btnDoNotShow->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 19));
    btnDoNotShow->setTitleColor(AppTheme::white());
    btnDoNotShow->layer().cornerRadius = 3;
    btnDoNotShow->layer().borderWidth = 1;
    btnDoNotShow->layer().borderColor = AppTheme::uncheckedBorder();
    btnDoNotShow->setAccessibilityLabel(xml("alert_do_not_show_again"));
    // The button belongs to this screen, so its action holds a weak reference to avoid a cycle.
    btnDoNotShow->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->toggleDoNotShow();
        },
        ui::ControlEvents::TouchUpInside);
    viewTop->addSubview(btnDoNotShow);
    lblDoNotShow = std::make_shared<ui::Label>();
    lblDoNotShow->setText(xml("alert_do_not_show_again"));
    lblDoNotShow->setFont(AppTheme::fontR(14));
    lblDoNotShow->setTextColor(AppTheme::textStrong());
    viewTop->addSubview(lblDoNotShow);
    Util::layOutCheckBtn(*btnDoNotShow, 0);

    btnOk = std::make_shared<HButton>();
    btnOk->setTitle(bundle("Close"));
    btnOk->titleLabel()->setFont(AppTheme::fontM(17));
    btnOk->setTitleColor(AppTheme::reversal());
    btnOk->setBackgroundColor(AppTheme::base());
    btnOk->layer().cornerRadius = 7;
    btnOk->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->close();
        },
        ui::ControlEvents::TouchUpInside);
    viewBg->addSubview(btnOk);
}

void PrepaymentHelp::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Set before the animation because viewDidLayoutSubviews reads it to choose the card's resting
    // place.
    isShowed = true;
    std::weak_ptr<PrepaymentHelp> weak = std::static_pointer_cast<PrepaymentHelp>(shared_from_this());
    // The short delay lets the layout with the card below the edge take effect first, so there is
    // a start position to slide from. Each callback locks its own weak reference, as the screen
    // may be gone by then.
    fnd::RunLoop::main().after(0.01, [weak] {
        auto s = weak.lock();
        if (!s) return;
        ui::View::animate(0.2, [weak] {
            if (auto s2 = weak.lock()) {
                s2->btnBg->setBackgroundColor(AppTheme::colorBgOverlay());
                s2->view()->setNeedsLayout();
                // Forces the layout inside the animation block, so the card's move up is animated
                // together with the dimming.
                s2->view()->layoutIfNeeded();
            }
        });
    });
}

void PrepaymentHelp::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    // Assigned before the table gets its frame, since cells and row heights are computed from it.
    // A 390-wide view gives 360, and the cap of 400 applies from 430 upwards.
    widthTable = std::min(b.width() - 30, kMaxWidth);
    btnBg->setFrame(b);
    const ui::EdgeInsets safe = ui::Screen::mainScreen().safeAreaInsets();
    // For a height of 844 with safe insets of 47 and 34, h is 743: the upper panel takes 683, then
    // come a gap of 10 and the 50-high close button.
    const double h = b.height() - safe.top - 10 - safe.bottom - 10;
    const double x = (b.width() - widthTable) / 2;
    viewBg->setFrame({x, isShowed ? safe.top + 10 : b.height(), widthTable, h});
    viewTop->setFrame({0, 0, widthTable, h - 60});
    btnOk->setFrame({0, h - 50, widthTable, 50});
    lblTitle->setFrame({23, 21, widthTable - 46, 20});
    const bool check = prepaymentHelpType == 1;
    const double tableTop = lblTitle->frame().maxY() + 5;
    // Type 1 gives up 50 points for the check row. With h at 743 the table runs from 46 to 638 and
    // the 24-point check box from 651 to 675, inside the panel's 683.
    const double tableHeight = h - lblTitle->frame().maxY() - 60 - (check ? 50 : 0);
    myTableView->setFrame({0, tableTop, widthTable, std::max(0.0, tableHeight)});
    btnDoNotShow->setHidden(!check);
    lblDoNotShow->setHidden(!check);
    const double side = check ? 24 : 0;
    btnDoNotShow->setFrame({23, myTableView->frame().maxY() + 13, side, side});
    lblDoNotShow->setFrame({btnDoNotShow->frame().maxX() + 15, btnDoNotShow->frame().minY(),
                            std::max(0.0, widthTable - 23 - side - 15 - 23), side});
}

// Gives null for a row out of range or without a picture name; the height and cell methods both
// rely on this, so they agree on which rows have a picture.
std::shared_ptr<ui::Image> PrepaymentHelp::pictureOf(int row) const {
    if (row < 0 || row >= static_cast<int>(arrayNames.size())) return nullptr;
    const std::string& name = arrayNames[row][2];
    return name.empty() ? nullptr : AppTheme::imageForLook(name);
}

int PrepaymentHelp::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayNames.size());
}

std::shared_ptr<ui::TableViewCell> PrepaymentHelp::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<TextImageCell>(
        tableView.dequeueReusableCell("UITableViewCell", indexPath));
    if (!cell) return nullptr;
    const auto& row = arrayNames[indexPath.row];
    cell->tableViewWidth = widthTable;
    cell->textLabel()->setText(fnd::format("%d. %@", indexPath.row + 1, row[0]));
    if (auto detail = cell->detailTextLabel()) detail->setText(row[1]);
    cell->picture->setImage(pictureOf(indexPath.row));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The second row gets a different background to set it apart from its neighbours.
    cell->setBackgroundColor(indexPath.row == 1 ? AppTheme::background() : AppTheme::base());
    cell->setNeedsLayout();
    return cell;
}

// Scales the picture to the card's width less 25 on each side and adds 145 for texts and margins.
// A 620 by 400 image on a 360-wide card is 310 by 200, so the row is 345 high. Without a picture
// the row is 120, and a zero-width image avoids the division.
std::optional<double> PrepaymentHelp::heightForRowAtIndexPath(ui::TableView&,
                                                              ui::IndexPath indexPath) {
    auto image = pictureOf(indexPath.row);
    if (!image) return 120;
    const ui::Size size = image->size();
    const double w = widthTable - 50;
    return (size.width > 0 ? size.height * w / size.width : 0) + 145;
}

// Changes only the flag and the box; the choice is stored by close.
void PrepaymentHelp::toggleDoNotShow() {
    isDoNotShow = !isDoNotShow;
    Util::layOutCheckBtn(*btnDoNotShow, isDoNotShow ? 1 : 0);
}

// Unlike close, it neither stores the check nor runs the close action. Resetting isShowed makes
// the next layout put the card below the edge again.
void PrepaymentHelp::hide() {
    dismissViewControllerAnimated(false);
    if (auto selected = myTableView ? myTableView->indexPathForSelectedRow() : std::nullopt)
        myTableView->deselectRowAtIndexPath(*selected, false);
    isShowed = false;
}

void PrepaymentHelp::close() {
    // Dismissal may drop the last other owner, so this reference keeps the object alive while its
    // flag and action are still read.
    auto keep = shared_from_this();
    dismissViewControllerAnimated(false);
    if (isDoNotShow) Util::setUserDefaultStandard(kDoNotShowKey, fnd::DefaultsValue("YES"));
    // Runs last, so the owner's action finds the choice already stored.
    if (prepaymentHelpCloseAction) prepaymentHelpCloseAction();
}
