/*
 * Shows the account page as a table of two sections whose rows are rebuilt from CurrentUser by
 * reload, on each appearance and after a successful cloud refresh. viewDidLoad builds the table
 * and the provider badges, then schedules that refresh if someone is signed in. A refresh that
 * fails with one of two known codes sets a flag, and open consults the flags through
 * checkServerAndNetwork before it pushes a screen. Rows are recognised by their key when tapped,
 * while heights and lines go by position, so the order of rows in reload matters to both.
 */
#include "account/profile/MyPageViewController.h"

#include "account/profile/AccountTexts.h"
#include "account/profile/DeleteMeViewController.h"
#include "account/profile/MyPageCell.h"
#include "account/profile/NickNameViewController.h"
#include "account/profile/PWViewController.h"
#include "account/profile/TermsAgreeViewController.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kMyPageTag = "MyPage";
constexpr const char* kMyPageCellId = "Cell";
constexpr double kMyPageLine = 0.5;

// The linked state and the colour are function pointers, so they are read when a badge is made or
// a row is laid out, not when this table is initialised.
struct Provider {
    const char* name;
    const char* image;
    bool (*linked)();
    ui::Color (*colour)();
};

ui::Color kakaoColour() { return ui::Color::rgba(254 / 255.0, 229 / 255.0, 0); }
ui::Color googleColour() { return ui::Color::rgba(66 / 255.0, 133 / 255.0, 244 / 255.0); }

// Laid from the right edge inwards in this order.
const Provider kProviders[] = {
    {"kakao", "myPageKakao.png", &CurrentUser::isPorviderKakao, &kakaoColour},
    {"google", "myPageGoogle.png", &CurrentUser::isPorviderGoogle, &googleColour},
    {"apple", "myPageApple.png", &CurrentUser::isPorviderApple, &AppTheme::reversal},
    {"email", "loginEmail.png", &CurrentUser::isPorviderEmail, &AppTheme::active},
};

// The provider's picture, or a round mark in the provider's colour where
// the program carries none.
std::shared_ptr<ui::Image> badgeImage(const Provider& provider) {
    if (auto image = ui::Image::named(provider.image)) return image;
    return ui::Image::solid({MyPageViewController::kBadgeSide, MyPageViewController::kBadgeSide},
                            provider.colour(), provider.image);
}

}  // namespace

MyPageViewController::MyPageViewController() { isShowAd = false; }

void MyPageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isServerCheckout_ = false;
    isNeedCheckNetwork_ = false;
    // shared_from_this needs a shared_ptr that already owns the page, so this work can't move into
    // the constructor.
    auto self = std::static_pointer_cast<MyPageViewController>(shared_from_this());
    table_ = ViewGlobal().viewTableViewGroup(self);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->registerCellFactory(kMyPageCellId, [](const std::string& id) {
        return std::make_shared<MyPageCell>(id);
    });
    view()->addSubview(table_);
    // The badges have to exist before the account row is built, because cellForRowAtIndexPath
    // takes them from badges_.
    makeBadges();
    if (CurrentUser::isLogin()) {
        // The refresh runs from the main run loop after viewDidLoad has returned. The weak pointer
        // lets the page go away in the meantime, and the call then does nothing.
        std::weak_ptr<MyPageViewController> weak = self;
        fnd::RunLoop::main().after(0.01, [weak] {
            if (auto s = weak.lock()) s->getUser();
        });
    }
}

void MyPageViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    showLineTop();
    table_->setScrollsToTop(true);
    setTitle(AccountTexts::xml("cloud_my_page"));
    // Rows hold copies of the texts, so they are rebuilt on each appearance to pick up changes
    // made on a pushed screen, such as a nickname saved in the editor.
    reload();
}

void MyPageViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    view()->setBackgroundColor(AppTheme::background());
    table_->setBackgroundColor(ui::Color::clear());
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeight()});
}

// Makes one badge for each entry of kProviders, linked or not, in the same order. layoutBadges
// depends on this, as it uses one index for both lists.
void MyPageViewController::makeBadges() {
    badges_.clear();
    for (const auto& provider : kProviders) {
        auto badge = std::make_shared<CommonButton>();
        badge->setBackgroundImage(badgeImage(provider));
        badge->setAccessibilityLabel(provider.name);
        // A badge is a button used as a picture; with interaction off it doesn't take touches
        // itself.
        badge->setUserInteractionEnabled(false);
        // Half of the side, 12.5 for a side of 25, clips the square to a circle.
        badge->layer().cornerRadius = kBadgeSide / 2;
        badge->setClipsToBounds(true);
        badges_.push_back(badge);
    }
}

// Rebuilds both row lists, then the table. The account row must stay second in first_, since
// heightForRowAtIndexPath gives the taller height to section 0, row 1. A missing e-mail address
// becomes an empty value, and the cell then leaves the whole width to the title.
void MyPageViewController::reload() {
    first_ = {{kRowNickName, AccountTexts::xml("sign_email_nickname_short_title"), CurrentUser::nickname()},
              {kRowUserAccount, AccountTexts::xml("cloud_my_page_email_account"),
               CurrentUser::email().value_or("")}};
    second_ = {{kRowChangePassword, AccountTexts::xml("sign_email_password_change"), ""},
               {kRowLogOut, AccountTexts::xml("cloud_logout"), ""},
               {kRowTerms, AccountTexts::xml("cloud_my_page_terms_agree"), ""},
               {kRowUserOut, AccountTexts::xml("deleteMe"), ""}};
    // There is no table before viewDidLoad, so an earlier call just prepares the rows.
    if (table_) table_->reloadData();
}

// Asks the cloud for the user data and ignores the payload handed to the callback: on success the
// rows are read again from CurrentUser. The two known error codes are remembered in flags and
// shown at once as an alert; other errors give a toast and leave the flags alone, so rows can
// still open.
void MyPageViewController::getUser() {
    std::weak_ptr<MyPageViewController> weak =
        std::static_pointer_cast<MyPageViewController>(shared_from_this());
    CloudCore::sharedCloudCore().userData([weak](auto, std::optional<net::Error> error) {
        auto s = weak.lock();
        if (!s) return;
        if (!error) {
            s->reload();
            return;
        }
        fnd::Log::info(kMyPageTag, "profile refresh failed: " + error->domain + " " +
                                       std::to_string(error->code));
        if (error->code == kServerStopped) {
            s->isServerCheckout_ = true;
            s->checkServerAndNetwork();
        } else if (error->code == kNoNetwork) {
            s->isNeedCheckNetwork_ = true;
            s->checkServerAndNetwork();
        } else {
            CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
        }
    });
}

bool MyPageViewController::checkServerAndNetwork() {
    // A stopped server takes precedence when both flags are set.
    const char* key = isServerCheckout_     ? "cloud_server_stop"
                      : isNeedCheckNetwork_ ? "cloud_network_not_connected"
                                            : nullptr;
    if (!key) return false;
    CommonView::ShowNewAlert(shared_from_this(), AccountTexts::xml(key), "",
                             AccountTexts::xml("ok_text"), [](int) {});
    return true;
}

// Leaves the page for the root screen, puts up the waiting display and then starts the sign-out.
// open calls this ahead of the server check, so a failed refresh doesn't block signing out.
void MyPageViewController::didTabBtnLogOut() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    CommonView::ShowLoadingWaiting();
    CloudLog::cloudAddLogWithLog("MyPage didTabBtnLogOut");
    CloudCore::sharedCloudCore().cloudLogOut();
}

int MyPageViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>((section == 0 ? first_ : second_).size());
}

std::optional<double> MyPageViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // The account row needs the extra height for its badges: they start at 42 and are 25 high, so
    // they end at 67 of 81.
    return path.section == 0 && path.row == 1 ? kAccountRowHeight : kRowHeight;
}

std::optional<double> MyPageViewController::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? 0 : kSectionGap;
}

std::shared_ptr<ui::View> MyPageViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    const double W = table.bounds().width();
    auto header = std::make_shared<ui::View>();
    header->setFrame({0, 0, W, section == 0 ? 0.0 : kSectionGap});
    header->setBackgroundColor(ui::Color::clear());
    auto line = ControlLines::makeLine();
    // The line lies along the lower edge of the gap, at 8 - 0.5 = 7.5, just above the first row of
    // the second section. The first header has no height, so its line sits at 0.
    ControlLines::hairLine(*line, {0, section == 0 ? 0 : kSectionGap - kMyPageLine, W, kMyPageLine});
    line->setHidden(false);
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::View> MyPageViewController::viewForFooterInSection(ui::TableView&, int) {
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

std::shared_ptr<ui::TableViewCell> MyPageViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    auto cell = std::static_pointer_cast<MyPageCell>(table.dequeueReusableCell(kMyPageCellId, path));
    const auto& rows = path.section == 0 ? first_ : second_;
    const Row& row = rows[static_cast<size_t>(path.row)];
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->textLabel()->setText(row.text);
    cell->detailTextLabel()->setFont(AppTheme::fontR(14));
    cell->detailTextLabel()->setTextColor(AppTheme::textStrong());
    cell->detailTextLabel()->setText(row.detailText);
    // A dequeued cell may have shown the account row before, so the chevron and the selection
    // style are put back before that row's exceptions are applied.
    cell->lblIcon()->setHidden(false);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    // The page has a single set of badges. Those still inside this reused cell are taken out, or
    // they would show up on another row.
    for (const auto& badge : badges_)
        if (badge->superview().get() == cell.get()) badge->removeFromSuperview();
    if (row.key == kRowUserAccount) {
        cell->lblIcon()->setHidden(true);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        layoutBadges(*cell, table.bounds().width());
    }
    // The last row of each section gets the bottom line: with two rows, row 1 gives 1 + 1 = 2 and
    // the line is shown.
    cell->lineBottom()->setHidden(path.row + 1 != static_cast<int>(rows.size()));
    cell->lineTop()->setHidden(!(path.section == 1 && path.row == 0));
    return cell;
}

// Places the linked providers from the right edge inwards; an unlinked one is skipped and leaves
// no hole. With a width of 375 the first badge starts at 375 - 20 - 25 = 330 and the next at 330 -
// 8 - 25 = 297. The table's width is passed in, so the result doesn't depend on the cell having
// its final size.
void MyPageViewController::layoutBadges(ui::View& row, double tableWidth) {
    double right = tableWidth - kBadgeRight;
    for (size_t i = 0; i < badges_.size(); ++i) {
        if (!kProviders[i].linked()) continue;
        badges_[i]->setFrame({right - kBadgeSide, kBadgeTop, kBadgeSide, kBadgeSide});
        row.addSubview(badges_[i]);
        right -= kBadgeSide + kBadgeGap;
    }
}

void MyPageViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const auto& rows = path.section == 0 ? first_ : second_;
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return;
    // The key is copied, so it stays valid even if the rows are rebuilt while the tap is handled.
    const std::string key = rows[static_cast<size_t>(path.row)].key;
    table.deselectRowAtIndexPath(path, true);
    open(key);
}

// The order of the tests matters: the account row does nothing, signing out goes ahead regardless
// of the flags, and the remaining rows first pass the server check. Without a navigation
// controller nothing is pushed.
void MyPageViewController::open(const std::string& key) {
    if (key == kRowUserAccount) return;
    if (key == kRowLogOut) {
        didTabBtnLogOut();
        return;
    }
    if (checkServerAndNetwork()) return;
    auto nav = navigationController();
    if (!nav) return;
    if (key == kRowNickName) nav->pushViewController(std::make_shared<NickNameViewController>(), true);
    else if (key == kRowChangePassword) nav->pushViewController(PWViewController::init(PWViewController::kTypeChange), true);
    else if (key == kRowTerms) nav->pushViewController(std::make_shared<TermsAgreeViewController>(), true);
    else if (key == kRowUserOut) nav->pushViewController(DeleteMeViewController::init(), true);
}
