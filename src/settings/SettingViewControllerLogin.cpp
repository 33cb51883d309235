// The settings menu's log-in box, its bottom banner and its header layout.
#include <nlohmann/json.hpp>

#include "screenkit/controls/CommonButton.h"
#include "foundation/LocalizedText.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/HTopAwseomIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/controls/NoticeBanner.h"
#include "screenkit/controls/NoticeAddress.h"
#include "screenkit/base/CloudSyncView.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "settings/SettingViewController.h"
#include "settings/UpdateNewsBanner.h"

namespace {

// These numbers are how a later layout pass finds the views an earlier one made, so they must stay
// distinct within the box. A view whose tag changes is no longer found and is made again.
constexpr int kTagName = 2222, kTagEmail = 3333, kTagLine = 666666, kTagSyncTitle = 444444,
              kTagSyncBadge = 333333, kTagSyncDate = 555555, kTagSyncButton = 777777, kTagInvite = 564565;
constexpr const char* kNoticeHosts = MB_NOTICE_LINK_HOSTS;
constexpr const char* kWelcome = "WelComeViewController";

using LocalizedText::xml;

// Returns the view under `parent` that carries the tag, or makes one, tags it and adds it. This
// lets the layout run any number of times without stacking labels. A view with the tag but of
// another type counts as not found, so a tag must keep to one type.
template <class T>
std::shared_ptr<T> findOrMake(ui::View& parent, int tag) {
    if (auto found = std::dynamic_pointer_cast<T>(parent.viewWithTag(tag))) return found;
    auto made = std::make_shared<T>();
    made->setTag(tag);
    parent.addSubview(made);
    return made;
}

// A key that is absent, null or not a string gives an empty text, so an incomplete notice still
// yields a banner instead of throwing.
std::string textOf(const nlohmann::json& notice, const char* key) {
    const auto it = notice.find(key);
    return it != notice.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// headerHeight() adds this figure, while layoutLoginView() sizes the box from numbers of its own
// (135 or 40, plus 30). Change the two together, or the header and the box no longer agree.
double SettingViewController::loginBoxHeight() const {
    return CurrentUser::isLogin() ? kLoginBoxHeightIn : kLoginBoxHeightOut;
}

// Builds the box from scratch. The flag is asked for only while it is still false; once true,
// later calls skip the question and rebuild. topView_ must exist by then.
void SettingViewController::loginView() {
    if (!isShowLoginView_) {
        isShowLoginView_ = UserSettings::IsExceptionShowConfigLoginBox();
        if (!isShowLoginView_) return;
    }
    // The sync title, badge, date and button are dropped here and made anew by the layout.
    // loginBtn_ is also held as a member, so it is only detached, and comes back with its action
    // and its name and email labels.
    if (loginMainView_)
        for (const auto& sub : loginMainView_->subviews()) sub->removeFromSuperview();
    if (loginView_)
        for (const auto& sub : loginView_->subviews()) sub->removeFromSuperview();
    layoutLoginView();
    topView_->addSubview(loginView_);
}

// Runs from loginView() and on each layout pass of the screen, so it reuses what exists and reads
// the log-in state afresh. That is how the box changes form after a log-in or log-out without
// being rebuilt.
void SettingViewController::layoutLoginView() {
    if (!isShowLoginView_) return;
    const bool signedIn = CurrentUser::isLogin();
    // Height of the inner box. The outer view adds 15 above and 15 below, which makes 165 signed
    // in and 70 signed out.
    const double h = signedIn ? 135 : 40;
    const double w = view()->bounds().width();
    // layoutSignedOut() makes a new invitation on each pass, so the last one goes first. Otherwise
    // copies would pile up, and one would stay behind the account details after a log-in.
    if (loginMainView_)
        if (auto invite = loginMainView_->viewWithTag(kTagInvite)) invite->removeFromSuperview();
    if (!loginView_) loginView_ = std::make_shared<ui::View>();
    loginView_->setFrame({0, 0, w, h + 30});
    loginView_->setBackgroundColor(AppTheme::base());
    if (!loginMainView_) loginMainView_ = std::make_shared<ui::View>();
    loginMainView_->setFrame({15, 15, w - 30, h});
    loginMainView_->setBackgroundColor(signedIn ? AppTheme::base() : AppTheme::background());
    loginMainView_->layer().cornerRadius = 7;
    loginMainView_->layer().borderWidth = signedIn ? 0.5 : 0;
    loginMainView_->layer().borderColor = AppTheme::BorderMain();
    // Attaches the box only when it is not already there: on the first pass, and after loginView()
    // has detached it.
    if (loginMainView_->superview().get() != loginView_.get()) loginView_->addSubview(loginMainView_);
    const double boxWidth = loginMainView_->frame().width();
    // Made once, so the action is registered once and a tap fires it a single time. The capture is
    // weak because the controller holds the button; a strong one would keep both alive for good.
    if (!loginBtn_) {
        loginBtn_ = std::make_shared<CommonButton>();
        std::weak_ptr<SettingViewController> weak =
            std::static_pointer_cast<SettingViewController>(shared_from_this());
        loginBtn_->addAction(
            [weak](ui::Control&) {
                auto s = weak.lock();
                if (!s) return;
                // The state is read at the tap, not taken from the pass that made the button,
                // since the same button serves both forms of the box.
                if (CurrentUser::isLogin()) {
                    s->push(Navigator::current().makeMyPage());
                } else {
                    fnd::NotificationCenter::defaultCenter().postNotification({kWelcome, {}, {}});
                }
            },
            ui::ControlEvents::TouchUpInside);
    }
    loginBtn_->setBackgroundColor(ui::Color::clear());
    // Signed in, the button covers the top 73 of 135 and leaves 62 below for the sync controls.
    // Signed out, it covers the whole box.
    loginBtn_->setFrame({0, 0, boxWidth, signedIn ? 73 : h});
    loginBtn_->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronRight));
    loginBtn_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 12));
    loginBtn_->setTitleColor(AppTheme::textPlaceholder());
    loginBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    loginBtn_->setTitleEdgeInsets({0, 0, 0, 20});
    if (loginBtn_->superview().get() != loginMainView_.get()) loginMainView_->addSubview(loginBtn_);

    auto name = findOrMake<ui::Label>(*loginBtn_, kTagName);
    // The account labels and the line are hidden, not removed, when signed out, so the next log-in
    // finds them by tag.
    name->setHidden(!signedIn);
    // Korean adds the honorific straight after the nickname, with no space: "abc" becomes "abc님".
    name->setText(Config::IsKorean() ? fnd::format("%@%@", CurrentUser::nickname(), "님") : CurrentUser::nickname());
    name->setFrame({18, 19, boxWidth - 36, 20});
    name->setFont(AppTheme::fontM(17));
    name->setTextColor(AppTheme::reversal());
    auto email = findOrMake<ui::Label>(*loginBtn_, kTagEmail);
    email->setHidden(!signedIn);
    email->setText(CurrentUser::email().value_or(""));
    // The name ends at 19 + 20 = 39, so the email runs from 45 to 61 and stays inside the button's
    // 73.
    email->setFrame({18, name->frame().maxY() + 6, boxWidth - 36, 16});
    email->setFont(AppTheme::fontR(13));
    email->setTextColor(AppTheme::icon());
    auto line = findOrMake<ui::View>(*loginMainView_, kTagLine);
    line->setHidden(!signedIn);
    line->setFrame({15, loginBtn_->frame().maxY(), boxWidth - 30, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    if (signedIn) layoutSignedIn(boxWidth);
    else layoutSignedOut();
}

// Lays out the lower part of the box. The title comes first because the badge sits to its right
// and the date below it. loginBtn_ must have its frame already, as its bottom edge (73) is the
// origin for all four views.
void SettingViewController::layoutSignedIn(double boxWidth) {
    const double top = loginBtn_->frame().maxY();
    auto title = findOrMake<ui::Label>(*loginMainView_, kTagSyncTitle);
    title->setText(xml("config_cloud_realtime_sync_title"));
    title->setFont(AppTheme::fontR(14));
    title->setNumberOfLines(1);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.4);
    title->setTextColor(AppTheme::textStrong());
    // Measured only after the text and font are set. The natural width is then capped: at a screen
    // ratio of 1, a title 150 wide gets 120 and its text shrinks to fit, which leaves room for the
    // badge.
    title->sizeToFit();
    const double cap = ScreenRatio() * (Config::IS_IPHONE_5() ? 105 : 120);
    title->setFrame({18, top + 15, std::min(title->frame().width(), cap), title->frame().height()});

    // findOrMake() doesn't serve here: the button comes from a factory that takes its glyph, and
    // its action must be added only when it is new.
    auto badge = std::dynamic_pointer_cast<HIconButton>(loginMainView_->viewWithTag(kTagSyncBadge));
    if (!badge) {
        badge = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronRight));
        badge->setTag(kTagSyncBadge);
        // The chevron leads to the book chooser (the books and their settings).
        std::weak_ptr<SettingViewController> weak =
            std::static_pointer_cast<SettingViewController>(shared_from_this());
        badge->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->myBookList();
            },
            ui::ControlEvents::TouchUpInside);
        loginMainView_->addSubview(badge);
    }
    badge->isLeftIcon = false;
    badge->gabIconText = 5;
    const std::string on = xml("config_cloud_realtime_sync_on");
    badge->setTitle(on);
    badge->lblText()->setTextColor(AppTheme::blue());
    // Longer translations get a smaller font: up to 10 characters use 11 points, more use 9. This
    // has to precede sizeToFit(), because the badge is as wide as the measured text plus 25 for
    // the icon and padding.
    badge->lblText()->setFont(AppTheme::fontR(fnd::text::length(on) <= 10 ? 11 : 9));
    badge->iconTextSize = 9;
    badge->lblIcon()->setTextColor(AppTheme::textPlaceholder());
    badge->setBackgroundColor(AppTheme::base());
    badge->lblText()->sizeToFit();
    badge->setFrame({title->frame().maxX() + 5, top + 13, badge->lblText()->frame().width() + 25, 20});
    badge->layer().borderWidth = 0.5;
    badge->layer().borderColor = AppTheme::BorderMain();
    badge->layer().cornerRadius = 9;

    auto date = findOrMake<ui::Label>(*loginMainView_, kTagSyncDate);
    // With no sync recorded, the current time is shown. The translated sentence is itself the
    // format, so each language's text needs the placeholder for the date.
    const fnd::Date last = CurrentUser::lastDateSyncAll().value_or(fnd::Date::now());
    date->setText(fnd::format(xml("config_cloud_realtime_sync_date"), DateHelper::localStringWithFormat(last, "yyyy/M/d a h:m")));
    date->setFont(AppTheme::fontR(Config::IS_IPHONE_5() ? 11 : 12));
    date->setTextColor(AppTheme::icon());
    date->setAdjustsFontSizeToFitWidth(true);
    date->setMinimumScaleFactor(0.5);
    // Starting at 18, this ends at boxWidth - 102, 7 short of the sync button at boxWidth - 95.
    // Widening either one makes them meet.
    date->setFrame({18, title->frame().maxY() + 5, boxWidth - 120, 15});

    auto sync = std::dynamic_pointer_cast<HIconButton>(loginMainView_->viewWithTag(kTagSyncButton));
    if (!sync) {
        sync = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(0xF021));
        sync->setTag(kTagSyncButton);
        // The waiting sign goes up and the screen name is set before the sync is triggered. The
        // action captures nothing, so it doesn't depend on this controller.
        sync->addAction(
            [](ui::Control&) {
                CommonView::ShowLoadingWaiting();
                CurrentUser::setSyncScreen("setting");
                // The sync button taps a bar of its own, as the records tab's.
                CloudSyncView::make()->didTabSelf();
            },
            ui::ControlEvents::TouchUpInside);
        loginMainView_->addSubview(sync);
    }
    sync->isLeftIcon = true;
    sync->gabIconText = 4;
    const std::string cloud = xml("cloud_text");
    sync->setTitle(cloud);
    sync->lblText()->setFont(AppTheme::fontR(fnd::text::length(cloud) <= 8 ? 13 : 9));
    sync->lblText()->setTextColor(AppTheme::textMedium());
    sync->lblIcon()->setTextColor(AppTheme::textMedium());
    sync->setBackgroundColor(AppTheme::modeType() == 1 ? AppTheme::whiteObuttonBackground() : AppTheme::boxBackground());
    // In a box 345 wide the button spans 250 to 330, and vertically 83 to 123 of the 135.
    sync->setFrame({boxWidth - 15 - 80, top + 10, 80, 40});
    sync->layer().cornerRadius = 7;
    sync->setCustomHighliteBgColor(AppTheme::BorderMain());
    // layoutSignedOut() may have hidden these on an earlier pass, and reusing a view doesn't show
    // it again.
    for (int tag : {kTagSyncTitle, kTagSyncBadge, kTagSyncDate, kTagSyncButton})
        if (auto v = loginMainView_->viewWithTag(tag)) v->setHidden(false);
}

// Hides the sync views by tag and puts the invitation in their place. On a box that was never
// signed in there are none to hide, hence the null check. layoutLoginView() has already removed
// the previous invitation.
void SettingViewController::layoutSignedOut() {
    for (int tag : {kTagSyncTitle, kTagSyncBadge, kTagSyncDate, kTagSyncButton})
        if (auto v = loginMainView_->viewWithTag(tag)) v->setHidden(true);
    auto invite = std::make_shared<CommonButton>();
    invite->setTag(kTagInvite);
    invite->setUserInteractionEnabled(false);
    invite->titleLabel()->setFont(AppTheme::fontR(12));
    invite->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    invite->titleLabel()->setMinimumScaleFactor(0.5);
    invite->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    invite->setTitleColor(AppTheme::icon());
    invite->setTitle(xml("config_cloud_before_login_desc"));
    invite->setTitleEdgeInsets({0, 18, 0, 0});
    // Fills the same area as loginBtn_, whose clear background lets this text show through.
    invite->setFrame(loginMainView_->bounds());
    // Under the log-in button, so a tap anywhere on the box reaches it.
    loginMainView_->insertSubview(invite, 0);
}

// Replaces the bottom banner. A server notice comes first, the PC manager banner appears only when
// there is no notice, and with neither the slot stays empty. The closing layout call places the
// banner and resizes the table in each case.
void SettingViewController::showConfigBanner() {
    if (bottomBanner_) bottomBanner_->removeFromSuperview();
    bottomBanner_.reset();
    std::weak_ptr<SettingViewController> weak =
        std::static_pointer_cast<SettingViewController>(shared_from_this());
    const double w = view()->bounds().width();
    if (const auto notice = Util::noticeWithType("config_banner")) {
        // Copied out because the tap action outlives `notice`, which ends with this block.
        const std::string url = textOf(*notice, "url");
        auto banner = std::make_shared<NoticeBanner>(NoticeBanner::typeOfIcon(textOf(*notice, "icon")), [url] {
            // Only the maker's notice hosts, over https, may open.
            if (mb::notice::isTrustedNoticeAddress(url, kNoticeHosts)) PopUpUrlUtil::presentSafariWithUrl(url);
        });
        banner->lblTitle->setText(fnd::format("%@＞", textOf(*notice, "title")));
        banner->lblDescription->setText(textOf(*notice, "description"));
        banner->setTag(1);
        // A notice without an id is recorded as 0 when closed.
        const std::int64_t id = notice->value("id", std::int64_t{0});
        // The banner holds its own close handler, so a strong capture would keep it alive for
        // ever.
        std::weak_ptr<NoticeBanner> weakBanner = banner;
        banner->setNoticeBannerCloseHandler([weak, weakBanner, id] {
            // Hiding is enough to free the space: the layout treats a hidden banner as none and
            // gives the table the full height.
            if (auto b = weakBanner.lock()) b->setHidden(true);
            Util::showedListNotice({id});
            if (auto s = weak.lock()) s->viewDidLayoutSubviews();
        });
        // Measured after both texts are set, since they decide the height. The layout pass later
        // reads this height and only moves the banner.
        banner->setFrame({0, 0, w, banner->sizeThatFits({w, 0}).height});
        bottomBanner_ = banner;
    } else if (UserSettings::IsShowNewPCEditBanner()) {
        auto banner = std::make_shared<UpdateNewsBanner>(UpdateNewsBanner::kTypeNewPCManager,
                                                         [] { PopUpUrlUtil::popUpNewPCInstallHelp(); });
        banner->setUpdateNewsBannerCloseHandler([weak] {
            // The read mark and the tab badge are updated even if the settings screen is gone;
            // only the relayout needs it.
            UserSettings::ReadNewPCEditBanner();
            ShellServices::current().layoutTabBarBadge();
            if (auto s = weak.lock()) {
                s->bottomBanner_.reset();
                s->viewDidLayoutSubviews();
            }
        });
        banner->setFrame({0, 0, w, UpdateNewsBanner::kHeight});
        bottomBanner_ = banner;
    }
    if (bottomBanner_) {
        view()->addSubview(bottomBanner_);
        bottomBanner_->setHidden(false);
    }
    viewDidLayoutSubviews();
}

// Adds up the parts that are present. The conditions mirror those of viewDidLayoutSubviews(), so a
// new part of the header must be added in both places.
double SettingViewController::headerHeight() const {
    double h = 0;
    if (isShowLoginView_ && loginView_) h += loginBoxHeight();
    if (topAdView_) h += kAdHeight;
    if (!arrayBtnTop_.empty()) h += kTopRowHeight;
    return h;
}

// Also called directly after a banner is shown or closed, so it must bear repeating. The order
// counts: the log-in box is laid out before its bottom edge is read, and the header gets its size
// before the table takes it.
void SettingViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    if (!table_) return;
    view()->setBackgroundColor(AppTheme::background());
    layoutLoginView();
    const double w = view()->bounds().width();
    const double content = ContentHeightAboveTabBar();
    // With 700 of content and a banner 60 high, the banner sits at 640 and the table ends there,
    // so no row lies behind it.
    if (bottomBanner_ && !bottomBanner_->isHidden() && bottomBanner_->superview()) {
        bottomBanner_->layoutIfNeeded();
        const double bh = bottomBanner_->frame().height();
        bottomBanner_->setFrame({0, content - bh, w, bh});
        table_->setFrame({0, 0, w, content - bh});
    } else {
        table_->setFrame({0, 0, w, content});
    }
    if (topAdView_) {
        topAdView_->layer().borderWidth = 0.5;
        topAdView_->layer().borderColor = AppTheme::BorderMain();
        topAdView_->layer().cornerRadius = 7;
    }
    // The shortcut row starts below the ad if there is one, else below the log-in box, whose frame
    // already includes its margin, else at 10.
    double y = 10;
    if (topAdView_) y = topAdView_->frame().maxY() + 10;
    else if (isShowLoginView_ && loginView_) y = loginView_->frame().maxY();
    layoutTopRow(w, y);
    topView_->setFrame({0, 0, w, headerHeight()});
    topView_->setBackgroundColor(AppTheme::base());
    // Handed over again on each pass so that the table takes up the header's new height.
    table_->setTableHeaderView(topView_);
    layoutTopAdView();
}

// Hides all four buttons, then shows those listed in arrayBtnTop_, in that order. Places are
// thirds of the row: at a width of 375 the row is 345 and the buttons start at 0, 115 and 230. A
// fourth would fall outside.
void SettingViewController::layoutTopRow(double width, double y) {
    for (const auto& b : {btnPC_, btnTabulo_, btnHelp_, btnFeedBack_}) b->setHidden(true);
    secondTopView_->setHidden(arrayBtnTop_.empty());
    if (arrayBtnTop_.empty()) return;
    secondTopView_->setBackgroundColor(AppTheme::boxBackground());
    secondTopView_->layer().cornerRadius = 7;
    secondTopView_->setFrame({15, y, width - 30, 76});
    const double rowWidth = width - 30, third = rowWidth / 3;
    for (size_t i = 0; i < arrayBtnTop_.size(); ++i) {
        const auto& b = arrayBtnTop_[i];
        b->setHidden(false);
        b->setFrame({third * static_cast<double>(i), 0, third, 76});
        b->buttonLabel()->setTextColor(AppTheme::textStrong());
        b->buttonLabel()->setFont(AppTheme::fontR(b == btnTabulo_ ? 15 : 14));
        b->awseomIcon()->setTextColor(AppTheme::textMedium());
    }
    // The font glyph stands in only while there is no image; showing both would draw one over the
    // other.
    btnTabulo_->awseomIcon()->setHidden(imageIconTabulo_->image() != nullptr);
    imageIconTabulo_->setFrame({third / 2 - 12, 14, 25, 25});
    // The dividers stand at one and two thirds, 50 high with 13 free above and below in the row of
    // 76.
    for (const auto& [line, x] : {std::pair{secondTopLine1_, third}, std::pair{secondTopLine2_, 2 * third}}) {
        line->setBackgroundColor(AppTheme::BorderMain());
        line->setFrame({x, 13, 1, 76 - 26});
    }
}
