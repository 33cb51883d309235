/*
 * Collects copied text into the app group's list and shows that list with the newest text first.
 * Opening the screen runs autoSmsSave and then reloadViewController, while returning to the
 * program only reloads. The table reads from arrayTempSmsMulti_, a reversed copy of the stored
 * list, so deleting changes the store first and a later reload brings the copy back in line.
 * addCount_ tells how many rows at the top are new, and a timer started by the reload ends their
 * highlight.
 */
#include "messagescreens/SmsSaveViewController.h"

#include <algorithm>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr const char* kTag = "SmsSaveViewController";
constexpr const char* kCellId = "SmsSaveCell";
// Two keys in the app group: the first holds the array of waiting texts with the newest at the
// end, the second a single text that autoSmsSave blanks after taking one.
constexpr std::string_view kTextClipMulti = "textClipMulti";
constexpr std::string_view kTextClip = "textClip";
constexpr uint32_t kGlyphPaste = 0xF0EA;
constexpr uint32_t kGlyphHelp = 0xF310;
constexpr double kHighlightSeconds = 0.5;

// The result is empty when the suite cannot be opened, so callers test it before they read or
// write.
std::optional<fnd::UserDefaults> group() {
    return fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
}

// Line breaks are removed without putting a space in their place, so "pay\r\n500" is shown as
// "pay500". This works on a copy for display, and the stored text keeps its breaks, which the
// delete method needs to find an exact match.
std::string oneRun(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
    return text;
}

}  // namespace

// A saved text in a rounded box with its delete button.
class SmsSaveCell : public ui::TableViewCell {
  public:
    // The subviews are built once per cell. When a cell is reused, cellForRowAtIndexPath replaces
    // just the text, the box style and the button's action.
    explicit SmsSaveCell(const std::string& id) : ui::TableViewCell(ui::TableViewCellStyle::Default, id) {
        setBackgroundColor(ui::Color::clear());
        roundBgView = std::make_shared<ui::View>();
        roundBgView->layer().cornerRadius = 3;
        titleLabel = std::make_shared<ui::Label>();
        titleLabel->setNumberOfLines(2);
        titleLabel->setFont(AppTheme::fontR(14));
        btnDelete = std::make_shared<ui::Button>();
        btnDelete->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose));
        btnDelete->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
        btnDelete->setAccessibilityLabel(NSStringLocalized::localizedXml("delete_text"));
        roundBgView->addSubview(titleLabel);
        roundBgView->addSubview(btnDelete);
        contentView()->addSubview(roundBgView);
    }
    void layoutSubviews() override {
        ui::TableViewCell::layoutSubviews();
        const ui::Rect b = contentView()->bounds();
        // A content area of 375 by 84 gives a box of 337 by 68. The label is then 252 wide and
        // ends at 267, well before the delete button that starts at 308.
        roundBgView->setFrame({19, 8, b.width() - 38, b.height() - 16});
        const ui::Rect box = roundBgView->bounds();
        titleLabel->setFrame({15, 0, box.width() - 15 - 70, box.height()});
        // Wider than the glyph so it never truncates, and easier to hit.
        btnDelete->setFrame({box.width() - 4 - 25, 4, 25, 25});
        titleLabel->setTextColor(AppTheme::textStrong());
        btnDelete->setTitleColor(AppTheme::icon());
    }
    std::string className() const override { return "SmsSaveCell"; }

    std::shared_ptr<ui::View> roundBgView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> btnDelete;
};

SmsSaveViewController::SmsSaveViewController() {
    isShowAd = false;
}

SmsSaveViewController::~SmsSaveViewController() {
    // Ends the registration made in viewDidLoad, so the notification center does not keep an entry
    // for a controller that is gone.
    fnd::NotificationCenter::defaultCenter().removeObserver(becameActive_);
}

void SmsSaveViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(NSStringEasy::localized("SavePaste"));
    view()->setBackgroundColor(AppTheme::background());
    // The observer, the navigation button and the input button all keep their callbacks, so these
    // hold the controller weakly and do nothing once it has been freed.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<SmsSaveViewController>(weak.lock()); };
    becameActive_ = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, ui::Application::kDidBecomeActiveNotification, [self](const fnd::Notification&) {
            if (auto s = self()) s->didBecomeActiveNotification();
        });
    ViewGlobal().setNaviLeftClose([self](ui::Control&) {
        if (auto s = self()) s->closeBtnFunc();
    }, shared_from_this());

    table_ = ViewGlobal().viewTableViewPlain(shared_from_this());
    table_->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Rows do not react to a tap themselves; the delete button inside the cell is what acts.
    table_->setAllowsSelection(false);
    table_->registerCellFactory(kCellId, [](const std::string& id) { return std::make_shared<SmsSaveCell>(id); });
    view()->addSubview(table_);

    buttonInput_ = std::make_shared<CommonButton>();
    buttonInput_->setTitle(NSStringAwesome::awesomeIcon(kGlyphPaste));
    buttonInput_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    buttonInput_->setAccessibilityLabel(NSStringEasy::localized("Paste"));
    buttonInput_->layer().borderWidth = 1;
    buttonInput_->layer().shadowOffset = {0, 2};
    buttonInput_->layer().shadowOpacity = 0.2;
    buttonInput_->addAction([self](ui::Control&) {
        if (auto s = self()) s->tabBtnButtonInput();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(buttonInput_);
}

void SmsSaveViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    // Opening the list is the person's request to collect the copied text.
    autoSmsSaveReload();
}

void SmsSaveViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width(), h = view()->bounds().height();
    table_->setFrame({0, 0, w, h});
    auto inset = table_->contentInset();
    // The round button floats over the table, and without a notch its top edge is 60 points above
    // the bottom. The extra inset lets the last row scroll clear of it.
    inset.bottom = 80;
    table_->setContentInset(inset);
    // A window 568 points high gets a slightly smaller button. With a side of 50 and no notch, a
    // 375 by 667 view places it at 305, 607, and half the side as corner radius makes it a circle.
    const double side = Config::WindowHeight() == 568 ? 47 : 50;
    buttonInput_->setFrame({w - 20 - side, h - 10 - Config::BottomNotchHeight() - side, side, side});
    buttonInput_->layer().cornerRadius = side / 2;
    buttonInput_->setBackgroundColor(AppTheme::whiteObuttonBackground());
    buttonInput_->setTitleColor(AppTheme::whiteObuttonIcon());
    buttonInput_->layer().borderColor = AppTheme::whiteObuttonBorder();
    buttonInput_->setCustomHighliteBgColor(AppTheme::BorderSub());
    // The badge exists only after addSmsCountOfButtonSmsPaste has made it. That method decides its
    // width, and this pass gives it a position over the lower right of the button and raises it
    // above the button.
    if (auto badge = view()->viewWithTag(kBadgeTag)) {
        const ui::Rect b = buttonInput_->frame();
        badge->setFrame({b.maxX() - 16, b.maxY() - 18, badge->frame().width(), 15});
        view()->bringSubviewToFront(badge);
    }
}

void SmsSaveViewController::didBecomeActiveNotification() {
    // Texts the extensions added while the program was away; the clipboard
    // waits until the person opens the list again.
    reloadViewController();
}

void SmsSaveViewController::autoSmsSave() {
    const std::string text = Util::stringPastBoard();
    if (text.empty()) return;
    // Only a text that was really appended raises the count. Otherwise the highlight would fall on
    // an older row that happens to be at the top.
    if (Util::keepSmsPaste(text) == Util::SmsPasteKept::Appended) ++addCount_;
    if (auto g = group()) {
        if (!g->setObject(std::string(), kTextClip) || !g->synchronize())
            fnd::Log::error(kTag, "cannot clear the intake's left-over text");
    }
    if (fnd::Pasteboard* board = Util::GeneralPasteboard()) (void)board->setString("");
}

void SmsSaveViewController::autoSmsSaveReload() {
    // Saving comes first so that the reload already finds the new text and the raised count, and
    // can show and highlight it at once.
    autoSmsSave();
    reloadViewController();
}

void SmsSaveViewController::reloadViewController() {
    Util::countSmsPaste();  // drops the empty entries in one locked step
    // The copy is rebuilt from nothing and filled from the back, so a stored order of A, B, C is
    // shown as C, B, A. It stays empty when the group or its list is missing.
    arrayTempSmsMulti_.clear();
    if (auto g = group()) {
        g->synchronize();
        if (auto list = g->stringArrayForKey(kTextClipMulti))
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                if (!it->empty()) arrayTempSmsMulti_.push_back(*it);
    }
    // The table does not exist before viewDidLoad, and until then a reload refreshes just the
    // data.
    if (!table_) return;
    // The header is made anew because its height depends on how the help text wraps at the current
    // width.
    table_->setTableHeaderView(helpHeader(view()->bounds().width()));
    table_->reloadData();
    if (addCount_ > 0) {
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        // The highlight lasts half a second, then the count is cleared and the rows are drawn
        // again in their normal colour. Several reloads in that time start several timers; the
        // first one clears the count and the later ones find zero and stop. The screen may be
        // closed meanwhile, hence the weak pointer.
        fnd::RunLoop::main().after(kHighlightSeconds, [weak] {
            auto s = std::static_pointer_cast<SmsSaveViewController>(weak.lock());
            if (!s || s->addCount_ == 0) return;
            s->addCount_ = 0;
            if (s->table_) s->table_->reloadData();
        });
    }
    addSmsCountOfButtonSmsPaste();
    // The badge has just been given an origin of 0, 0, so a layout pass is needed to move it onto
    // the button.
    view()->setNeedsLayout();
}

std::shared_ptr<ui::TableViewCell> SmsSaveViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    auto cell = std::static_pointer_cast<SmsSaveCell>(table.dequeueReusableCell(kCellId, path));
    cell->titleLabel->setText(oneRun(arrayTempSmsMulti_.at(static_cast<size_t>(path.row))));
    // The newest texts come first, so new rows are counted from the top: with addCount_ at 2, rows
    // 0 and 1 are highlighted.
    const bool fresh = path.row < addCount_;
    cell->roundBgView->setBackgroundColor(fresh ? AppTheme::active().withAlpha(0.35) : AppTheme::base());
    cell->roundBgView->layer().borderWidth = fresh ? 0 : 0.5;
    cell->roundBgView->layer().borderColor = AppTheme::BorderMain();
    cell->btnDelete->setTag(path.row);
    // A reused cell still carries the action of the row it showed before. Without this, one tap
    // would also delete that other row.
    cell->btnDelete->removeTarget(nullptr);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The row number is fixed when the cell is filled and can be outdated by the time of a tap,
    // which is why the delete method checks its range.
    const int row = path.row;
    cell->btnDelete->addAction([weak, row](ui::Control&) {
        if (auto s = std::static_pointer_cast<SmsSaveViewController>(weak.lock())) s->tabSmsSaveBtnDelete(row);
    }, ui::ControlEvents::TouchUpInside);
    return cell;
}

void SmsSaveViewController::tabSmsSaveBtnDelete(int row) {
    if (row < 0 || row >= static_cast<int>(arrayTempSmsMulti_.size())) return;
    const std::string gone = arrayTempSmsMulti_[static_cast<size_t>(row)];
    // Counted from the newest end, as the list shows it.
    const size_t fromNewest = static_cast<size_t>(
        std::count(arrayTempSmsMulti_.begin(), arrayTempSmsMulti_.begin() + row, gone));
    auto g = group();
    // Re-read under the lock: only this text leaves, whatever was added meanwhile.
    const bool written = g && g->update(kTextClipMulti, [&](const fnd::DefaultsValue& current) {
        const fnd::DefaultsValue::Array* list = current.asArray();
        // A value that is not an array is handed back as it is, so the update leaves it unchanged.
        if (!list) return current;
        fnd::DefaultsValue::Array kept = *list;
        size_t seen = 0;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            const std::string* text = it->asString();
            // Entries that are not strings are passed over and remain in the list.
            if (!text || *text != gone) continue;
            if (seen++ == fromNewest) {
                // The base of a reverse iterator points one element further on, so it is advanced
                // once before conversion to name the matched entry itself. Erasing invalidates the
                // iterators, so the loop has to end here.
                kept.erase(std::next(it).base());
                break;
            }
        }
        return fnd::DefaultsValue(std::move(kept));
    });
    // When the group could not be opened, written is false and the check stops before g is used.
    if (!written || !g->synchronize()) fnd::Log::error(kTag, "cannot write the saved messages");
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.1, [weak] {
        if (auto s = std::static_pointer_cast<SmsSaveViewController>(weak.lock())) s->reloadViewController();
    });
}

void SmsSaveViewController::tabBtnButtonInput() {
    // The block is copied out of the controller because the completion runs after the dismissal,
    // when the controller may be gone. The input action therefore starts with this screen already
    // closed.
    auto block = smsInputActionBlock_;
    dismissViewControllerAnimated(true, [block] {
        if (block) block();
    });
}

void SmsSaveViewController::closeBtnFunc() {
    dismissViewControllerAnimated(true);
}

void SmsSaveViewController::addSmsCountOfButtonSmsPaste() {
    if (mb::DelegateSettings::shared().smsPasteBtnShow != "1") return;
    const int count = Util::countSmsPaste();
    // The badge is found again by its tag, so repeated reloads update one label and do not stack
    // up new ones.
    auto badge = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kBadgeTag));
    if (!badge) {
        badge = std::make_shared<ui::Label>();
        badge->setTag(kBadgeTag);
        badge->setBackgroundColor(AppTheme::failFill());
        badge->layer().cornerRadius = 7;
        badge->setTextColor(ui::Color::white());
        badge->setTextAlignment(ui::TextAlignment::Center);
        badge->setFont(AppTheme::fontR(10));
        badge->setAdjustsFontSizeToFitWidth(true);
        badge->setMinimumScaleFactor(0.5);
        view()->addSubview(badge);
    }
    badge->setText(std::to_string(count));
    badge->sizeToFit();
    // A single digit gets a fixed 15 by 15 badge, which the radius of 7 makes nearly round. From
    // 10 on the width follows the text, so digits 12 points wide give a badge of 18. sizeToFit has
    // to run first, as the width is read from the frame it sets.
    badge->setFrame({0, 0, count < 10 ? 15 : badge->frame().width() + 6, 15});
    badge->setHidden(count == 0);
}

std::shared_ptr<ui::View> SmsSaveViewController::helpHeader(double width) {
    auto band = std::make_shared<ui::View>();
    band->setBackgroundColor(AppTheme::base());
    auto icon = std::make_shared<ui::Label>(ui::Rect{20, 20, 55, 55});
    icon->setText(NSStringAwesome::awesomeIcon(kGlyphHelp));
    icon->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 23));
    icon->setTextColor(AppTheme::active());
    icon->setTextAlignment(ui::TextAlignment::Center);
    icon->layer().borderWidth = 0.5;
    icon->layer().borderColor = AppTheme::active();
    icon->layer().cornerRadius = 27;
    auto help = std::make_shared<ui::Label>();
    help->setText(NSStringEasy::localized("SmsSaveHelp"));
    help->setFont(AppTheme::fontR(13));
    help->setTextColor(AppTheme::textMedium());
    help->setNumberOfLines(0);
    // The text starts at 95, which is the icon's 20 margin, its 55 width and a gap of 20. A width
    // of 375 leaves 260 for it, and a view that has no width yet gives 0 and not a negative
    // number.
    const double textWidth = std::max(0.0, width - 95 - 20);
    const double textHeight = help->sizeThatFits({textWidth, 10000}).height;
    // The band is at least 95 high, enough for the icon with 20 above and below. A text of 40 is
    // centred in that at 27.5, while a text of 120 stretches the band to 140 and starts at 10.
    const double height = std::max(95.0, textHeight + 20);
    help->setFrame({95, (height - textHeight) / 2, textWidth, textHeight});
    band->setFrame({0, 0, width, height});
    band->addSubview(icon);
    band->addSubview(help);
    return band;
}
