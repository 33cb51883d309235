/*
 * Shows the account deletion screen: it asks for consent, offers a backup of the current book
 * first, and hands over to a password screen. The views are built once on load; every layout pass
 * then sets texts, colours and frames again from the top down, so the theme, the consent flag and
 * the text heights are always read afresh. The backup is a chain of callbacks: a book list
 * request, two syncs, a store reload, a photo download, and at last a notification that makes the
 * screen write the file and show the result. An optional flag ties the two ends together: it is
 * filled after the second sync and emptied when the notification is handled. The callbacks hold
 * the screen weakly, so a closed screen ends the chain.
 */
#include "account/profile/DeleteMeViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "account/profile/AccountTexts.h"
#include "account/profile/PWViewController.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "backup/BackupUtil.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kDeleteMeTag = "DeleteMe";
constexpr double kDelSide = 20;
constexpr double kDelNoticeGap = 14;
constexpr double kDelTextSlack = 24;
constexpr uint32_t kDelGlyphCheck = 0xF00C;
// Counts bytes, not characters, and applies to each part of the backup's name, not to the whole
// name.
constexpr size_t kDelNamePartBytes = 80;

// The default of 0 lines lets a text wrap as far as it needs; titles and icons pass 1.
std::shared_ptr<ui::Label> makeLabel(ui::View& parent, int lines = 0) {
    auto label = std::make_shared<ui::Label>();
    label->setNumberOfLines(lines);
    parent.addSubview(label);
    return label;
}

// The height of 10000 stands for "no limit", so the width alone decides the wrapping. Text and
// font must be set before the call, or the height belongs to the old content.
double fitHeight(ui::Label& label, double width) { return label.sizeThatFits({width, 10000}).height; }

}  // namespace

DeleteMeViewController::DeleteMeViewController() { isShowAd = false; }

// The observer is added here and not in the constructor because it needs a weak pointer, which
// exists only once a shared pointer owns the screen. The weak capture keeps the notification
// centre from holding the screen alive.
std::shared_ptr<DeleteMeViewController> DeleteMeViewController::init() {
    auto screen = std::make_shared<DeleteMeViewController>();
    std::weak_ptr<DeleteMeViewController> weak = screen;
    fnd::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(screen), kPhotoDownloadComplete, [weak](const fnd::Notification&) {
            if (auto s = weak.lock()) s->photoDownloadComplete();
        });
    return screen;
}

// Makes one part of a file name: separators and control characters become '_', long text is cut,
// leading dots are replaced. "a/b:c" gives "a_b_c" and "..x" gives "__x". An empty text stays
// empty.
std::string DeleteMeViewController::safeNamePart(const std::string& text) {
    std::string out;
    // Read as unsigned, the bytes of multi-byte characters are 0x80 and above, so they pass the
    // test below 0x20 and stay as they are.
    for (unsigned char c : text) {
        const bool unsafe = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':';
        out += unsafe ? '_' : static_cast<char>(c);
    }
    // out[cut] is the first byte to be dropped. If a three-byte character fills bytes 79 to 81,
    // byte 80 is a continuation byte, so cut steps back to 79 and the whole character goes.
    if (out.size() > kDelNamePartBytes) {
        size_t cut = kDelNamePartBytes;
        // Never end inside a multi-byte character.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    // A name part never makes the whole name hidden or climb a folder.
    const size_t dots = out.find_first_not_of('.');
    // Reached for a text of dots only, where ".." becomes "__", and for an empty one, which gives
    // zero underscores.
    if (dots == std::string::npos) return std::string(out.size(), '_');
    if (dots > 0) out.replace(0, dots, dots, '_');
    return out;
}

// Each part is cleaned on its own before joining, so the underscores between parts and the dot
// before the extension are the ones added here. "App", "ann" and "Home/2" give "App_ann_Home_2_"
// and then the time. An empty book name leaves two underscores in a row.
std::string DeleteMeViewController::backupFileName(const std::string& appName, const std::string& email,
                                                   const std::string& bookName, fnd::Date when) {
    const std::string user = NSStringEasy::removeLastStrWithStandardStr(email, "@");
    return safeNamePart(appName) + "_" + safeNamePart(user) + "_" + safeNamePart(bookName) + "_" +
           safeNamePart(DateHelper::stringWithFormat(when, "yy-M-d-hhmmss")) + "." + kBackupExtension;
}

void DeleteMeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isAgree_ = false;
    setTitle(AccountTexts::xml("deleteMe"));
    makeViews();
}

// Must run before the first layout pass, which uses these views without null checks. The button
// handlers capture a weak pointer because the screen owns the buttons; a strong one would make a
// cycle and the screen would never be freed.
void DeleteMeViewController::makeViews() {
    std::weak_ptr<DeleteMeViewController> weak =
        std::static_pointer_cast<DeleteMeViewController>(shared_from_this());
    scrollView_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView_);
    contentView_ = std::make_shared<ui::View>();
    scrollView_->addSubview(contentView_);
    lblTitle_ = makeLabel(*contentView_, 1);
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setMinimumScaleFactor(0.5);
    lblTop_ = makeLabel(*contentView_);
    viewNotice_ = std::make_shared<ui::View>();
    contentView_->addSubview(viewNotice_);
    // Text and tick share an index, which the layout pass relies on to place them side by side.
    // The first notice is held to two lines, the others wrap freely.
    for (int i = 0; i < 3; ++i) {
        lblNotice_[i] = makeLabel(*viewNotice_, i == 0 ? 2 : 0);
        lblNoticeCheck_[i] = makeLabel(*viewNotice_, 1);
        lblNoticeCheck_[i]->setText(NSStringAwesome::awesomeIcon(kDelGlyphCheck));
        lblNoticeCheck_[i]->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 12));
    }
    viewDataDown_ = std::make_shared<ui::View>();
    contentView_->addSubview(viewDataDown_);
    lblMiddle_ = makeLabel(*viewDataDown_, 1);
    lblDes1_ = makeLabel(*viewDataDown_);
    btnDownLoadMyData_ = std::make_shared<CommonButton>();
    btnDownLoadMyData_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->didTabBtnDownLoadMyData();
    });
    viewDataDown_->addSubview(btnDownLoadMyData_);
    viewBottom_ = std::make_shared<ui::View>();
    contentView_->addSubview(viewBottom_);
    lblBottomDes_ = makeLabel(*viewBottom_);
    btnAgree_ = std::make_shared<CommonButton>();
    btnAgree_->layer().borderWidth = 1;
    btnAgree_->layer().cornerRadius = 3;
    btnAgree_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
    btnAgree_->setTitle(std::string());
    viewBottom_->addSubview(btnAgree_);
    // A sibling of viewBottom_ added after it, so it lies over the tick box and its text. It has
    // no colour of its own and leaves the views below visible.
    btnAgreeClear_ = std::make_shared<CommonButton>();
    btnAgreeClear_->setBackgroundColor(ui::Color::clear());
    contentView_->addSubview(btnAgreeClear_);
    // Both buttons share one handler, so a tap on the box or on the text flips the consent in the
    // same way.
    for (auto& button : {btnAgree_, btnAgreeClear_})
        button->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
            if (auto s = weak.lock()) s->didTabBtnAgree();
        });
    btnCancel_ = std::make_shared<CommonButton>();
    btnCancel_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    });
    viewBottom_->addSubview(btnCancel_);
    btnOk_ = std::make_shared<CommonButton>();
    btnOk_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->didTabBtnOk();
    });
    viewBottom_->addSubview(btnOk_);
    // Draws the box unticked, in step with isAgree_, which viewDidLoad has just cleared.
    Util::layOutCheckBtn(*btnAgree_, 0);
}

// Runs on each layout pass and also directly after a consent tap, so it may only set properties,
// never add views. The order matters: each block starts from the bottom edge of the one above, and
// each text is set before it is measured.
void DeleteMeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    hideTabbar();
    const double W = view()->bounds().width();
    const double w = W - 2 * kDelSide;
    view()->setBackgroundColor(AppTheme::base());
    scrollView_->setFrame({0, 0, W, ContentHeight()});

    lblTitle_->setText(AccountTexts::xml("cloud_delete_me_title"));
    lblTitle_->setFont(AppTheme::fontB(26));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({kDelSide, 24, w, 34});
    lblTop_->setText(AccountTexts::xml("cloud_delete_me_desc"));
    lblTop_->setFont(AppTheme::fontR(13));
    lblTop_->setTextColor(AppTheme::textMedium());
    // Wrapped texts keep some room at the right: the drawn glyphs run a
    // little wider than the measured lines.
    const double textW = w - kDelTextSlack;
    lblTop_->setFrame({kDelSide, lblTitle_->frame().maxY() + 10, textW, fitHeight(*lblTop_, textW)});

    viewNotice_->layer().borderWidth = 1;
    viewNotice_->layer().borderColor = AppTheme::BorderMain();
    viewNotice_->layer().cornerRadius = 10;
    viewNotice_->setBackgroundColor(ui::Color::clear());
    // The text starts at 36, after a margin of 16 and 20 for the tick. With a view 375 wide, w is
    // 335 and noticeW is 335 - 32 - 20 - 12 = 271, which leaves 28 free at the right.
    const double noticeW = w - 2 * 16 - 20 - kDelTextSlack / 2;
    double y = 21;
    const char* notices[3] = {"cloud_delete_me_desc_1", "cloud_delete_me_desc_2", "cloud_delete_me_desc_3"};
    for (int i = 0; i < 3; ++i) {
        lblNotice_[i]->setText(AccountTexts::xml(notices[i]));
        lblNotice_[i]->setFont(AppTheme::fontR(13));
        lblNotice_[i]->setTextColor(AppTheme::reversal());
        const double h = fitHeight(*lblNotice_[i], noticeW);
        lblNotice_[i]->setFrame({16 + 20, y, noticeW, h});
        lblNoticeCheck_[i]->setTextColor(AppTheme::active());
        lblNoticeCheck_[i]->setFrame({16, y, 16, 16});
        y += h + kDelNoticeGap;
    }
    // Taken from the last label and not from y, which already includes one gap too many. Heights
    // of 18, 36 and 18 put the labels at 21, 53 and 103; the last ends at 121 and the box is 142
    // high.
    const double noticeH = lblNotice_[2]->frame().maxY() + 21;
    viewNotice_->setFrame({kDelSide, lblTop_->frame().maxY() + 20, w, noticeH});

    viewDataDown_->setHidden(isHideDataDown_);
    viewDataDown_->setBackgroundColor(AppTheme::background());
    lblMiddle_->setText(AccountTexts::xml("cloud_delete_me_prev_backup_data"));
    lblMiddle_->setFont(AppTheme::fontB(19));
    lblMiddle_->setTextColor(AppTheme::reversal());
    lblMiddle_->setFrame({kDelSide, 20, w, 24});
    lblDes1_->setText(AccountTexts::bundle("cloud_delete_me_prev_backup_data_desc_ios"));
    lblDes1_->setFont(AppTheme::fontR(13));
    lblDes1_->setTextColor(AppTheme::textMedium());
    lblDes1_->setFrame({kDelSide, lblMiddle_->frame().maxY() + 8, textW, fitHeight(*lblDes1_, textW)});
    // The section keeps its room, and grows where the explanation needs more.
    const double buttonTop = std::max(kDataDownHeight - 20 - 40, lblDes1_->frame().maxY() + 12);
    btnDownLoadMyData_->setTitle(AccountTexts::xml("cloud_stop_using_sync_backup_data_title"));
    btnDownLoadMyData_->titleLabel()->setFont(AppTheme::fontR(14));
    btnDownLoadMyData_->layer().cornerRadius = 8;
    btnDownLoadMyData_->setBackgroundColor(AppTheme::textStrong());
    btnDownLoadMyData_->setTitleColor(AppTheme::base());
    btnDownLoadMyData_->setFrame({kDelSide, buttonTop, w, 40});
    // Hiding the section alone would leave a hole, so its height drops to 0 too. The bottom part
    // then starts 24 + 20 = 44 below the notice box.
    const double downH = isHideDataDown_ ? 0 : btnDownLoadMyData_->frame().maxY() + 20;
    viewDataDown_->setFrame({0, viewNotice_->frame().maxY() + 24, W, downH});

    const double bottomTop = viewDataDown_->frame().maxY() + 20;
    lblBottomDes_->setText(AccountTexts::xml("cloud_delete_me_allow_all_desc"));
    lblBottomDes_->setFont(AppTheme::fontR(13));
    lblBottomDes_->setTextColor(AppTheme::reversal());
    const double agreeW = w - 30 - kDelTextSlack;
    const double textH = fitHeight(*lblBottomDes_, agreeW);
    lblBottomDes_->setFrame({kDelSide + 30, 0, agreeW, textH});
    btnAgree_->setFrame({kDelSide, 0, 20, 20});
    btnAgree_->layer().borderColor = AppTheme::uncheckedBorder();
    // The 20 keeps the buttons clear of the tick box when the text is lower than the box. A text
    // 34 high gives 58; one of 16 gives 44.
    const double buttonsTop = std::max(textH, 20.0) + 24;
    const double half = (w - 10) / 2;
    btnCancel_->setTitle(Config::appTextCancel());
    btnCancel_->titleLabel()->setFont(AppTheme::fontR(14));
    btnCancel_->layer().borderWidth = 1;
    btnCancel_->layer().borderColor = AppTheme::BorderMain();
    btnCancel_->layer().cornerRadius = 8;
    btnCancel_->setBackgroundColor(AppTheme::base());
    btnCancel_->setTitleColor(AppTheme::reversal());
    btnCancel_->setFrame({kDelSide, buttonsTop, half, 48});
    btnOk_->setTitle(AccountTexts::xml("do_delete_me"));
    btnOk_->titleLabel()->setFont(AppTheme::fontR(14));
    btnOk_->layer().cornerRadius = 8;
    // The colours only show the consent; the button still takes taps, and didTabBtnOk does the
    // actual check.
    btnOk_->setBackgroundColor(isAgree_ ? AppTheme::activeFill() : AppTheme::highlightWhite());
    btnOk_->setTitleColor(isAgree_ ? AppTheme::white() : AppTheme::textLight());
    btnOk_->setFrame({kDelSide + half + 10, buttonsTop, half, 48});
    viewBottom_->setFrame({0, bottomTop, W, buttonsTop + 48 + 30});
    // The agreement text takes taps too, with a little room around it.
    btnAgreeClear_->setFrame({0, bottomTop - 5, W, textH + 10});
    // The content view and the scroll range must end at the same place, or the lower buttons could
    // not be scrolled into reach.
    contentView_->setFrame({0, 0, W, viewBottom_->frame().maxY()});
    scrollView_->setContentSize({W, viewBottom_->frame().maxY()});
}

// The direct layout call recolours the OK button within the same tap.
void DeleteMeViewController::didTabBtnAgree() {
    isAgree_ = !isAgree_;
    Util::layOutCheckBtn(*btnAgree_, isAgree_ ? 1 : 0);
    view()->setNeedsLayout();
    viewDidLayoutSubviews();
}

// Deletes nothing itself: with consent given it opens the password screen in its delete mode,
// inside a navigation controller of its own.
void DeleteMeViewController::didTabBtnOk() {
    if (!isAgree_) return;
    auto password = PWViewController::init(PWViewController::kTypeDeleteMe);
    auto nav = getModalNavi(password);
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    presentViewController(nav, true);
}

// The book list itself is ignored; the request serves as a check that the cloud answers. An error
// ends the backup before any sync, and its toast appears even if the screen has gone.
void DeleteMeViewController::didTabBtnDownLoadMyData() {
    std::weak_ptr<DeleteMeViewController> weak =
        std::static_pointer_cast<DeleteMeViewController>(shared_from_this());
    CloudCore::sharedCloudCore().listBook([weak](auto, std::optional<net::Error> error) {
        if (error) {
            CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
            return;
        }
        if (auto s = weak.lock()) s->downloadSqlite();
    });
}

void DeleteMeViewController::downloadSqlite() {
    std::weak_ptr<DeleteMeViewController> weak =
        std::static_pointer_cast<DeleteMeViewController>(shared_from_this());
    // Without a sync engine both syncs fail at once: the copy is of the
    // store as it stands.
    CloudService::current().startSync(true, [weak](bool firstOk) {
        auto s = weak.lock();
        if (!s) return;
        // A failed first sync does not stop the chain. The result is kept until the second sync
        // ends, and only affects the message at the end.
        s->firstSyncOk_ = firstOk;
        CommonView::ShowLoadingWaiting();
        CloudService::current().startSync(false, [weak](bool secondOk) {
            auto t = weak.lock();
            if (!t) return;
            // Must be set before the next call: the photo step can finish inside it, and
            // photoDownloadComplete ignores a notification while this is empty. False still lets
            // the file be written.
            t->pendingSyncsOk_ = t->firstSyncOk_ && secondOk;
            t->_downloadSqliteFile();
        });
    });
}

void DeleteMeViewController::_downloadSqliteFile() {
    // A sync may have put another store file in place.
    if (StoreStack* stack = StoreStack::shared()) stack->cleanAllData();
    CommonData::ReloadTheData();
    ShellServices::current().reloadViewControllerAll();
    // Read after the reload, so the id comes from the fresh data; 0 stands for no current book.
    const int bookId = CurrentUser::currentBook() ? CurrentUser::currentBook()->bookId : 0;
    // Without a photo transfer the end comes at once.
    CloudService::current().listPhotoWithBookId(bookId);
}

void DeleteMeViewController::photoDownloadComplete() {
    // Only a download this screen started writes a file.
    if (!pendingSyncsOk_) return;
    const bool syncsOk = *pendingSyncsOk_;
    // Emptied before the work starts, so a further notification does not write a second file.
    pendingSyncsOk_.reset();
    bool copied = false;
    // Without a backup folder, copied stays false and the user gets the failure message.
    if (auto folder = PathUtil::currentBookBackupFolderPath()) {
        const auto book = CurrentUser::currentBook();
        const std::string name = backupFileName(
            fnd::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleDisplayName"),
            CurrentUser::email().value_or(""), book ? book->name : std::string(), fnd::Date::now());
        copied = BackupUtil().backupDB(*folder / name);
        if (!copied) fnd::Log::warning(kDeleteMeTag, "the book's backup file was not written");
    }
    CommonView::HideLoadingWaiting();
    showDownloadResult(copied, syncsOk);
}

// Three outcomes: copied after two good syncs, copied though a sync failed, and not copied. The
// failure text also steps in when the chosen text comes back empty.
void DeleteMeViewController::showDownloadResult(bool copied, bool syncsOk) {
    std::string message;
    if (copied && syncsOk) message = AccountTexts::bundle("cloud_stop_using_sync_download_success_ios");
    else if (copied) message = AccountTexts::xml("cloud_delete_me_backup_incomplete");
    if (message.empty()) message = AccountTexts::xml("cloud_stop_using_sync_download_fail");
    // The alert goes on the tab bar controller if there is one, otherwise on this screen.
    std::shared_ptr<ui::ViewController> host = tabBarController();
    if (!host) host = shared_from_this();
    CommonView::ShowNewAlert(host, message, "", AccountTexts::xml("ok_text"), [](int) {});
}
