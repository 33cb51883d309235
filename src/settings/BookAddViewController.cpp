/*
 * Runs a form with one field whose save is a chain of asynchronous calls. didTabBtnSave sends the
 * name; a rename then leaves the screen, while an add goes on through the flush,
 * fetchListAndChange and changeBook, each started only when the one before has succeeded. book_
 * chooses between the two and has to be set before the view loads, since the field is filled
 * there. The callbacks hold the screen weakly, and a failure takes the loading display down even
 * when the screen is gone.
 */
#include "settings/BookAddViewController.h"

#include <nlohmann/json.hpp>

#include "foundation/LocalizedText.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/SyncCore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/theme/AppTheme.h"
#include "settings/BookSettingViewController.h"

namespace {

using LocalizedText::xml;

}  // namespace

BookAddViewController::BookAddViewController() {
    isShowAd = false;
}

void BookAddViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    phCategoryName_ = std::make_shared<PlaceholderButton>();
    phCategoryName_->setTag(0);
    phCategoryName_->setBackgroundColor(ui::Color::clear());
    phCategoryName_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    phCategoryName_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // Only its bottom line shows: the underline of the name.
    phCategoryName_->setPlaceholder("", 0);
    view()->addSubview(phCategoryName_);

    titleTextField_ = std::make_shared<ui::TextField>();
    titleTextField_->setBackgroundColor(ui::Color::clear());
    titleTextField_->setBorderStyle(ui::TextBorderStyle::None);
    titleTextField_->setFont(AppTheme::fontR(15));
    titleTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
    titleTextField_->setText(book_ ? book_->name : std::string());
    titleTextField_->setAccessibilityLabel(xml("cloud_multi_book_config"));
    // shared_from_this needs a shared owner, which does not exist yet in the constructor, so the
    // delegate and the button action are set up here.
    titleTextField_->setDelegate(std::static_pointer_cast<BookAddViewController>(shared_from_this()));
    view()->addSubview(titleTextField_);

    btnSave_ = std::make_shared<CommonButton>();
    btnSave_->layer().cornerRadius = 8;
    btnSave_->setTitle(xml("save_short_text"));
    btnSave_->titleLabel()->setFont(AppTheme::fontR(14));
    // The screen holds the button and the button holds its action; a strong pointer in the action
    // would close that circle and keep the screen alive.
    std::weak_ptr<BookAddViewController> weak =
        std::static_pointer_cast<BookAddViewController>(shared_from_this());
    btnSave_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->didTabBtnSave();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnSave_);
}

void BookAddViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    AppTheme::NavigationEditMode(navigationController(), AppTheme::kNavigationStyleNormal);
    hideTabbar();
    setTitle(xml(book_ ? "assets_button_modify" : "config_add_button"));
}

void BookAddViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    titleTextField_->becomeFirstResponder();
}

void BookAddViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    view()->setBackgroundColor(AppTheme::base());
    const double width = view()->bounds().width();
    titleTextField_->setFrame({25, 30, width - 50, 40});
    titleTextField_->setTextColor(AppTheme::reversal());
    // The underline stops 20 short of the button's right edge.
    phCategoryName_->setFrame({25, 30, width - 30, 40});
    btnSave_->setFrame({25, 100, width - 50, 45});
    btnSave_->setTitleColor(AppTheme::white());
    btnSave_->setBackgroundColor(AppTheme::activeFill());
    btnSave_->setCustomHighliteBgColor(AppTheme::highlightActive());
}

bool BookAddViewController::textFieldShouldReturn(ui::TextField&) {
    textFieldDoneEditing();
    // The answer is the same whether or not a save has started; with an empty field the done key
    // does nothing.
    return false;
}

void BookAddViewController::textFieldDoneEditing() {
    if (!titleTextField_->text().empty()) didTabBtnSave();
}

void BookAddViewController::failed(const std::optional<net::Error>& error) {
    // Callers pass no error when a reply was empty or the flush failed; the general error then
    // supplies the toast's text.
    const net::Error failure = error ? *error : CloudErrorText::errorSimple();
    CommonView::ShowToastView(CloudErrorText::errorMsg(&failure));
    CommonView::HideLoadingWaiting();
}

void BookAddViewController::didTabBtnSave() {
    titleTextField_->resignFirstResponder();
    CommonView::ShowLoadingWaiting();
    const std::string name = NSStringEasy::trimWhitespace(titleTextField_->text());
    // Fixed at the tap, so a later setBook cannot change which way the reply takes.
    const bool isAdd = !book_;
    std::weak_ptr<BookAddViewController> weak =
        std::static_pointer_cast<BookAddViewController>(shared_from_this());
    // An id of 0 goes with an add; a rename sends the id of its book.
    CloudCore::sharedCloudCore().addBook(name, book_ ? book_->bookId : 0, [weak, isAdd](auto reply, auto error) {
        auto s = weak.lock();
        if (error || !reply) {
            if (s) s->failed(error);
            else CommonView::HideLoadingWaiting();
            return;
        }
        // Set before the check for the screen: the server's list has changed even if nobody is
        // left here to see it, so the books list must fetch again.
        BookSettingViewController::setBookListReload(true);
        if (!s) return CommonView::HideLoadingWaiting();
        // A rename does not change which book the device works on, so the flush, the list call and
        // the switch are skipped.
        if (!isAdd) {
            if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
            return;
        }
        // The old book's unsent changes go up while it is still the
        // current book; the list call then makes the new book current.
        SyncCore::flushUnsentChanges([weak](bool flushed) {
            auto s = weak.lock();
            // A failed flush ends the add here, before the local store is touched, because
            // rebuilding it would drop changes the server has not yet received. The new book
            // already exists on the server at this point.
            if (!flushed) {
                if (s) s->failed(std::nullopt);
                else CommonView::HideLoadingWaiting();
                return;
            }
            if (s) s->fetchListAndChange();
            else CommonView::HideLoadingWaiting();
        });
    });
}

void BookAddViewController::fetchListAndChange() {
    std::weak_ptr<BookAddViewController> weak =
        std::static_pointer_cast<BookAddViewController>(shared_from_this());
    // The reply is ignored: the call is made because it stores the list and the new current book,
    // which changeBook then works from. After an error that current book may be out of date, so
    // the switch does not start.
    CloudCore::sharedCloudCore().listBook([weak](auto, auto error) {
        auto s = weak.lock();
        if (error) {
            if (s) s->failed(error);
            else CommonView::HideLoadingWaiting();
            return;
        }
        if (s) s->changeBook();
        else CommonView::HideLoadingWaiting();
    });
}

void BookAddViewController::changeBook() {
    std::weak_ptr<BookAddViewController> weak =
        std::static_pointer_cast<BookAddViewController>(shared_from_this());
    SyncCore::sharedSyncCore().changeBook([weak](bool done) {
        // The return to the root screen happens for both results; only the sync below depends on
        // done.
        if (auto s = weak.lock())
            if (auto nav = s->navigationController()) nav->popToRootViewControllerAnimated(true);
        if (!done) {
            // Nothing to sync: the device kept its store or has a fresh one.
            CommonView::HideLoadingWaiting();
            return;
        }
        // Captures nothing, so the sync still starts when the pop above has released this screen.
        fnd::RunLoop::main().after(0.1, [] {
            CloudService::current().syncAll();
        });
    });
}
