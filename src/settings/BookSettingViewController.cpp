/*
 * Shows the books in a table that is refetched whole after a change instead of being patched row
 * by row. The flag bookListReload joins the steps: a save in the book editor or a delete here sets
 * it, and reload, called on appearance and after a delete, fetches only while it is set. A fetch
 * that fills list_ clears the flag; a failed one leaves it set, so the next appearance tries
 * again. The table callbacks read list_ by row, so list_ and the table have to be renewed
 * together.
 */
#include "settings/BookSettingViewController.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "settings/BookAddViewController.h"

namespace {

constexpr const char* kCellId = "Cell";
constexpr int kGlyphPlus = 0xF067, kGlyphPen = 0xF304, kGlyphCheck = 0xF00C;
// Belongs to no instance, so the book editor can mark the list as out of date without a pointer to
// this screen.
bool bookListReload = false;

using LocalizedText::xml;

}  // namespace

// ---- the cell

BookSettingCell::BookSettingCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, reuseIdentifier) {
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectedBackgroundView(std::make_shared<ui::View>());
    for (auto* line : {&lineTop_, &lineBottom_}) {
        *line = std::make_shared<ui::View>();
        (*line)->setHidden(true);
        // Added to the cell and not to contentView, which gets narrower beside an accessory or in
        // edit mode; the lines keep the full width of the row.
        addSubview(*line);
    }
    // Only prepared here; layoutSubviews makes it the accessory view when the row is checked.
    lblCheck_ = std::make_shared<ui::Label>();
    lblCheck_->setText(NSStringAwesome::awesomeIcon(kGlyphCheck));
    lblCheck_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    lblCheck_->setTextAlignment(ui::TextAlignment::Center);
    lblCheck_->setFrame({0, 0, 24, 24});
}

void BookSettingCell::layoutSubviews() {
    const bool check = accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    // The accessory type set by the table callback decides, and the label takes the place of the
    // standard mark. The second test removes it from a reused cell whose new row is not checked.
    // Both swap only on a difference, so a layout pass does not set the same view again, and both
    // come before the base layout, which gives the accessory its place.
    if (check && accessoryView() != lblCheck_) setAccessoryView(lblCheck_);
    if (!check && accessoryView() == lblCheck_) setAccessoryView(nullptr);
    lblCheck_->setTextColor(AppTheme::active());
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = this->bounds();
    setBackgroundColor(AppTheme::base());
    selectedBackgroundView()->setBackgroundColor(AppTheme::highlightWhite());
    selectedBackgroundView()->setFrame(bounds);
    // Follows the base layout, which would otherwise overwrite this frame. In a row of 46 the text
    // has 15 above it and 14 below.
    textLabel()->setFrame({25, 15, bounds.width() - 50, 17});
    detailTextLabel()->sizeToFit();
    for (const auto& line : {lineTop_, lineBottom_}) line->setBackgroundColor(AppTheme::BorderMain());
    lineTop_->setFrame({0, 0, bounds.width(), 0.5});
    lineBottom_->setFrame({0, bounds.height() - 0.5, bounds.width(), 0.5});
    bringSubviewToFront(lineBottom_);
}

// ---- the screen

bool BookSettingViewController::isBookListReload() {
    return bookListReload;
}

void BookSettingViewController::setBookListReload(bool reload) {
    bookListReload = reload;
}

BookSettingViewController::BookSettingViewController() {
    isShowAd = false;
}

void BookSettingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<BookSettingViewController>(shared_from_this());
    tableSubView_ = ViewGlobal().viewTableViewPlain(self);
    tableSubView_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<BookSettingCell>(id);
    });
    view()->addSubview(tableSubView_);
    layoutRightButton();
    list_.clear();
    // A newly loaded screen has no rows, so the fetch is due whatever the flag said before;
    // viewWillAppear then starts it.
    setBookListReload(true);
}

void BookSettingViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    showLineTop();
    tableSubView_->setScrollsToTop(true);
    setTitle(xml("cloud_multi_book_config"));
    reload();
    // On the way back from the book editor the tapped row can still be selected; after a fetch has
    // emptied the table there may be none.
    if (const auto selected = tableSubView_->indexPathForSelectedRow())
        tableSubView_->deselectRowAtIndexPath(*selected, true);
    layoutRightButton();
}

void BookSettingViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    view()->setBackgroundColor(AppTheme::background());
    tableSubView_->setBackgroundColor(ui::Color::clear());
    tableSubView_->setFrame({0, 0, view()->bounds().width(), ContentHeight()});
}

void BookSettingViewController::reload() {
    // Without a login the flag stays set, so the fetch is still due when the screen appears after
    // signing in.
    if (!CurrentUser::isLogin() || !isBookListReload()) return;
    CommonView::ShowLoadingWaiting();
    fetchProductInformation();
}

void BookSettingViewController::fetchProductInformation() {
    // The old rows go before the call, so none of them can be tapped or deleted while the answer
    // is on its way.
    list_.clear();
    tableSubView_->reloadData();
    std::weak_ptr<BookSettingViewController> weak =
        std::static_pointer_cast<BookSettingViewController>(shared_from_this());
    // The list call has stored the list and taken its default book as the
    // current one before it answers, so the check mark follows the server.
    CloudCore::sharedCloudCore().listBook([weak](auto reply, auto error) {
        auto s = weak.lock();
        // Comes before the check for the screen, because the toast and the loading display do not
        // depend on it. The list stays empty and the flag stays set.
        if (error || !reply) {
            const net::Error failure = error ? *error : CloudErrorText::errorSimple();
            CommonView::ShowToastView(CloudErrorText::errorMsg(&failure));
            CommonView::HideLoadingWaiting();
            return;
        }
        if (!s) {
            CommonView::HideLoadingWaiting();
            return;
        }
        // A reply that is not an array gives an empty list, and entries that are not objects are
        // passed over; neither counts as an error.
        if (reply->is_array())
            for (const auto& entry : *reply)
                if (entry.is_object()) s->list_.push_back(Book::initWithDictionary(entry));
        s->tableSubView_->reloadData();
        CommonView::HideLoadingWaiting();
        setBookListReload(false);
    });
}

void BookSettingViewController::layoutRightButton() {
    // The plus comes first in both modes, in step with the order of the labels below. In edit mode
    // the pen is left out.
    std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(kGlyphPlus)};
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(kGlyphPen));
    std::weak_ptr<BookSettingViewController> weak =
        std::static_pointer_cast<BookSettingViewController>(shared_from_this());
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->didTabRightBtn(sender);
        },
        shared_from_this(), false);
    ViewGlobal().labelRightNaviButtons(shared_from_this(),
                                       {"config_add_button", "assets_button_modify"});
}

void BookSettingViewController::didTabRightBtn(ui::Control& sender) {
    // Every tag other than kTagAdd switches edit mode.
    if (sender.tag() == kTagAdd) {
        if (auto nav = navigationController())
            nav->pushViewController(std::make_shared<BookAddViewController>(), true);
        return;
    }
    editActionFunc();
}

void BookSettingViewController::editActionFunc() {
    // Has to change before layoutEditMode, which reads it for the buttons and the table.
    isEditMode = !isEditMode;
    layoutEditMode();
}

void BookSettingViewController::changeModeEditClose() {
    // The base call comes first, so that layoutEditMode works from the mode it leaves behind.
    BaseViewController::changeModeEditClose();
    layoutEditMode();
}

void BookSettingViewController::layoutEditMode() {
    changeModeEdit();
    layoutRightButton();
    // Editing is switched off without animation first, so the delayed call below starts from a
    // plain table and animates into the wanted mode.
    tableSubView_->setEditing(false, false);
    tableSubView_->setNeedsLayout();
    std::weak_ptr<BookSettingViewController> weak =
        std::static_pointer_cast<BookSettingViewController>(shared_from_this());
    fnd::RunLoop::main().after(0.01, [weak] {
        if (auto s = weak.lock()) {
            // The mode is read when the timer fires, not when it was set, so after two quick taps
            // both timers apply the last mode.
            s->tableSubView_->setEditing(s->isEditMode, true);
            s->tableSubView_->reloadData();
        }
    });
}

// ---- table

int BookSettingViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.size());
}

std::optional<double> BookSettingViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::optional<double> BookSettingViewController::heightForFooterInSection(ui::TableView&, int) {
    // For a double, min() is the smallest positive normal value, not a negative one, so the footer
    // takes no visible room.
    return std::numeric_limits<double>::min();
}

std::shared_ptr<ui::TableViewCell> BookSettingViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    // The cast relies on the factory registered in viewDidLoad, which makes BookSettingCell
    // objects under this id.
    auto cell = std::static_pointer_cast<BookSettingCell>(tableView.dequeueReusableCell(kCellId, indexPath));
    const Book& book = list_[static_cast<size_t>(indexPath.row)];
    cell->textLabel()->setText(book.name);
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::textMedium());
    cell->detailTextLabel()->setFont(AppTheme::fontR(14));
    cell->detailTextLabel()->setTextColor(AppTheme::textStrong());
    const auto current = CurrentUser::currentBook();
    // The mark follows the stored current book and not isDefault; with no current book, no row is
    // checked.
    cell->setAccessoryType(current && current->bookId == book.bookId
                               ? ui::TableViewCellAccessoryType::Checkmark
                               : ui::TableViewCellAccessoryType::None);
    // Both lines are set for each row, shown or hidden, because a reused cell keeps the state of
    // its last one. With three books only row 2 shows its bottom line.
    cell->lineBottom()->setHidden(indexPath.row != static_cast<int>(list_.size()) - 1);
    cell->lineTop()->setHidden(!(indexPath.row == 0 && indexPath.section > 0));
    return cell;
}

// The default book is the current one and is never deleted here.
bool BookSettingViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (!isEditMode || indexPath.row < 0 || indexPath.row >= static_cast<int>(list_.size())) return false;
    return !list_[static_cast<size_t>(indexPath.row)].isDefault;
}

void BookSettingViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   ui::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list_.size())) return;
    const Book book = list_[static_cast<size_t>(indexPath.row)];
    // Repeats the rule of canEditRowAtIndexPath, so the default book is refused even if a delete
    // for it gets this far.
    if (book.isDefault) return;
    std::weak_ptr<BookSettingViewController> weak =
        std::static_pointer_cast<BookSettingViewController>(shared_from_this());
    // The callback keeps the book's id and not its row: the list may be fetched again while the
    // question is open, and the row could then mean another book. Only the answer 1 deletes.
    CommonView::ShowNewAlert(shared_from_this(), xml("popup_message8"), xml("no_text"), xml("yes_text"),
                             [weak, bookId = book.bookId](int answer) {
                                 auto s = weak.lock();
                                 if (s && answer == 1) s->deleteBook(bookId);
                             });
}

void BookSettingViewController::deleteBook(int bookId) {
    std::weak_ptr<BookSettingViewController> weak =
        std::static_pointer_cast<BookSettingViewController>(shared_from_this());
    // Success and failure both end in a new fetch, so the table shows what the server holds and no
    // row is removed locally.
    CloudCore::sharedCloudCore().deleteBook(bookId, [weak](auto, auto error) {
        if (error) CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
        CommonView::HideLoadingWaiting();
        // Has to come before reload, which returns at once while the flag is clear.
        setBookListReload(true);
        if (auto s = weak.lock()) s->reload();
    });
}

void BookSettingViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list_.size())) return;
    auto nav = navigationController();
    if (!nav) return;
    auto editor = std::make_shared<BookAddViewController>();
    // Set before the push, because the editor fills its field from the book when its view loads.
    editor->setBook(list_[static_cast<size_t>(indexPath.row)]);
    nav->pushViewController(editor, true);
}
