/*
 * Checks the behaviour that BaseViewController gives to its screens, together with the tab and
 * badge handling of the app delegate. The fixture launches the whole app with a small records root
 * in the first tab, and the tests push screens onto the tabs' navigation controllers and look at
 * the bars, sheets and frames that result. Small subclasses override one hook and store what
 * reached it. Work that starts after a delay is let through by pumping the run loop, so an
 * expectation that something did not happen is meaningful once the pump has run. Tests that sign
 * in also sign out, because CurrentUser is reached through static calls.
 */
#include <optional>

#include "AppTestKit.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/SignInTestKit.h"
#include "foundation/Util.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "support/NavigatorStandIn.h"

namespace apptest {
namespace {

// Counts the taps that reach this screen, which tells apart two screens that share one filter bar.
class FilterScreen : public BaseViewController {
  public:
    int filterTaps = 0;
    void showFilterViewControl() override { ++filterTaps; }
};

// Redraws its bar from its appearing code, as the editing screens do.
class EditScreen : public BaseViewController {
  public:
    // The base code runs first, then the bar is redrawn. With isEditMode false this redraw must
    // leave a normal bar, which the edit mode test relies on after its close button is tapped.
    void viewWillAppear(bool animated) override {
        BaseViewController::viewWillAppear(animated);
        changeModeEdit();
    }
};

class NativeAdScreen : public BaseViewController {
  public:
    std::shared_ptr<ui::View> placed;
    void showNativeAdd(const std::shared_ptr<ui::View>& view) override { placed = view; }
};

// Plays the root of the records tab: it is both a screen and a RecordsTabRoot, so the app can show
// it and ask it to reload. `reloads` counts those requests.
class RecordsRoot : public BaseViewController, public RecordsTabRoot {
  public:
    int reloads = 0;
    void reload() override { ++reloads; }
    void addSmsCountOfButtonSmsPaste() override {}
};

class BaseTest : public AppTest {
  protected:
    void SetUp() override {
        // Set before the launch, because the tabs ask for their roots while the app starts. Tab 0
        // gets a RecordsRoot that the fixture also keeps; other tabs get null.
        navigator.tabRoot = [this](int tab) -> std::shared_ptr<BaseViewController> {
            if (tab != 0) return nullptr;
            records = std::make_shared<RecordsRoot>();
            return records;
        };
        launchAndActivate();
        mbtest::pump(3);
    }
    std::shared_ptr<RecordsRoot> records;
    // Hides the base fixture's member of the same name. It is constructed after the AppTest
    // constructor body, hence after the process state was reset.
    mbtest::NavigatorStandIn navigator;
};

// The labels and the edit button are static, so both screens write to the same bar. `second` wrote
// last, and the tap must go to it although `first` still sits on its own tab.
TEST_F(BaseTest, FilterBarBelongsToTheScreenThatShowedItLast) {
    auto first = std::make_shared<FilterScreen>();
    auto second = std::make_shared<FilterScreen>();
    app->inputOutputNavi()->pushViewController(first, false);
    app->staticNavi()->pushViewController(second, false);
    first->showBottomFilterText("Cash", "Food", false);
    second->showBottomFilterText("", "Card", false);

    auto label0 = BaseViewController::bottomFilterLabel(0);
    auto label1 = BaseViewController::bottomFilterLabel(1);
    EXPECT_EQ(label1->text(), "Card");
    EXPECT_EQ(label1->frame().origin.y, 15);  // the second text alone
    BaseViewController::bottomFilterEditButton()->tap();
    EXPECT_EQ(first->filterTaps, 0);
    EXPECT_EQ(second->filterTaps, 1);

    // With the last argument true the bar uses two rows, at 8 and 24, in one 12-point font, even
    // when both texts are empty. The labels fetched earlier are still the ones on the bar.
    second->showBottomFilterText("", "", true);
    EXPECT_EQ(label0->frame().origin.y, 8);
    EXPECT_EQ(label1->frame().origin.y, 24);
    EXPECT_EQ(label0->font().pointSize(), label1->font().pointSize());
    EXPECT_EQ(label0->font().pointSize(), AppTheme::fontR(12).pointSize());
}

TEST_F(BaseTest, ScrollRuleKeepsTheBottomViewAboveWhatOpened) {
    auto screen = std::make_shared<BaseViewController>();
    app->inputOutputNavi()->pushViewController(screen, false);
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setFrame({0, 0, 390, 600});
    scroll->setContentSize({390, 2000});
    screen->view()->addSubview(scroll);
    auto field = std::make_shared<ui::View>(ui::Rect{0, 300, 390, 40});
    auto save = std::make_shared<ui::View>(ui::Rect{0, 500, 390, 50});
    scroll->addSubview(field);
    scroll->addSubview(save);
    auto pad = std::make_shared<ui::View>(ui::Rect{0, 400, 390, 300});

    // Bottom at 550 + 10 lies 160 below the pad's top: scrolled by 160.
    screen->reOffsetScroll(field, save, pad, 20, 10, false);
    EXPECT_EQ(scroll->contentOffset().y, 160);
    // Never past the field's top minus the margin.
    scroll->setContentOffset({0, 0});
    // The pad's top is now 100, so clearing it would take 550 + 10 - 100 = 460. The limit of 280
    // wins, which keeps the field in sight at the cost of the bottom view.
    pad->setFrame({0, 100, 390, 300});
    screen->reOffsetScroll(field, save, pad, 20, 10, false);
    EXPECT_EQ(scroll->contentOffset().y, 280);
    // Without an opening view the keyboard frame decides; top 0 does nothing.
    scroll->setContentOffset({0, 0});
    screen->reOffsetScroll(field, save, nullptr, 20, 10, false);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // A field outside a plain scroll view: nothing moves.
    auto loose = std::make_shared<ui::View>(ui::Rect{0, 300, 10, 10});
    screen->view()->addSubview(loose);
    // `save` and `pad` still overlap here, so the unchanged offset comes from the field's place in
    // the view tree and not from a lack of need.
    screen->reOffsetScroll(loose, save, pad, 20, 10, false);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// The first-tab flag reloads the records root once, at the next reload of
// the tabs.
TEST_F(BaseTest, FirstTabFlagReloadsTheRecordsRootOnce) {
    ASSERT_TRUE(records);
    // Counted from here, so reloads made during the launch do not matter. The first pass, with the
    // flag unset, must leave the count alone.
    const int before = records->reloads;
    app->reloadViewControllerAll();
    EXPECT_EQ(records->reloads, before);

    app->setIsFirstTabReload(true);
    app->reloadViewControllerAll();
    EXPECT_EQ(records->reloads, before + 1);
    EXPECT_FALSE(app->isFirstTabReload());
    app->reloadViewControllerAll();
    EXPECT_EQ(records->reloads, before + 1);
}

TEST_F(BaseTest, RecordsRetapReloadsOnlyOnItsRootAndTheMoreTabNeverSyncs) {
    ASSERT_TRUE(records);
    auto tabs = app->tabBarViewController();
    ASSERT_TRUE(tabs->userSelectIndex(0));
    EXPECT_EQ(records->reloads, 1);
    // Two conditions block a retap reload: a load already running, and a screen pushed above the
    // root. They are tried one at a time, with isLoading cleared before the push.
    records->isLoading = true;
    tabs->userSelectIndex(0);
    EXPECT_EQ(records->reloads, 1);
    records->isLoading = false;
    app->inputOutputNavi()->pushViewController(std::make_shared<BaseViewController>(), false);
    tabs->userSelectIndex(0);
    EXPECT_EQ(records->reloads, 1);

    nlohmann::json reply = mbtest::signInReply("user-1", "device-1");
    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
    // Signing in makes syncs possible. Clearing the list drops what the launch recorded, so the
    // counts below start at zero.
    calls.clear();
    tabs->userSelectIndex(3);
    EXPECT_EQ(app->frontView(), "A");
    mbtest::pump(0.1);
    EXPECT_FALSE(called("syncAll"));
    tabs->userSelectIndex(2);
    EXPECT_EQ(app->frontView(), "B");
    mbtest::pump(0.1);
    EXPECT_EQ(count("syncAll"), 1);
    // Within a minute of the last full sync a tab switch starts none.
    CurrentUser::setLastDateSyncAll(fnd::Date::now());
    tabs->userSelectIndex(1);
    mbtest::pump(0.1);
    EXPECT_EQ(count("syncAll"), 1);
    // Pull-to-refresh ignores the gap.
    app->cloudSyncTabSelect(false);
    mbtest::pump(0.1);
    EXPECT_EQ(count("syncAll"), 2);
    CurrentUser::clearCurrentUser();
}

TEST_F(BaseTest, RedDotFollowsTheNotices) {
    app->layoutTabBarBadge();
    EXPECT_FALSE(app->badgeView());
    // Notice times are in milliseconds since 1970. The window runs from one second ago to 100
    // seconds ahead, so the notice is current while the test runs.
    const int64_t now = fnd::Date::now().timeIntervalSince1970() * 1000;
    // The extra brace level makes "notice" an array holding one object; without it the value would
    // be a plain object.
    nlohmann::json notices = {{"notice",
                               {{{"id", 7},
                                 {"startTime", now - 1000},
                                 {"endTime", now + 100000},
                                 {"display_option", ""},
                                 {"target", "all"}}}}};
    Util::setUserDefaultStandard("CloudNotice", notices.dump());
    app->layoutTabBarBadge();
    ASSERT_TRUE(app->badgeView());
    // The dot hangs on the fourth tab button, index 3, and removing the stored notices takes it
    // away at the next layout.
    EXPECT_EQ(app->badgeView()->superview(), app->tabBarViewController()->tabBar()->buttons()[3]);
    Util::setUserDefaultStandard("CloudNotice", nullptr);
    app->layoutTabBarBadge();
    EXPECT_FALSE(app->badgeView());
}

TEST_F(BaseTest, EditModeStylesTheBarAndEndsWhenTheScreenLeaves) {
    auto screen = std::make_shared<EditScreen>();
    auto nav = app->inputOutputNavi();
    nav->pushViewController(screen, false);
    mbtest::pump(1);
    // The flag alone changes nothing on the bar; changeModeEdit() reads it and applies the colour,
    // title and close item.
    screen->isEditMode = true;
    screen->changeModeEdit();
    EXPECT_EQ(nav->navigationBar()->barTintColor(), AppTheme::headerSelected());
    EXPECT_EQ(screen->navigationItem()->title(),
              NSStringLocalized::localizedXml("assets_button_modify"));
    auto close = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(close);
    // The bar item wraps a button as its custom view, so the tap is sent to that button.
    auto button = std::dynamic_pointer_cast<ui::Button>(close->customView());
    ASSERT_TRUE(button);
    button->tap();
    EXPECT_FALSE(screen->isEditMode);
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), AppTheme::header());

    // Leaving the screen in edit mode ends it before the next one shows.
    screen->isEditMode = true;
    screen->changeModeEdit();
    nav->pushViewController(std::make_shared<BaseViewController>(), false);
    mbtest::pump(1);
    EXPECT_FALSE(screen->isEditMode);
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem());
}

TEST_F(BaseTest, ModalWrappersBecomePopOversOnlyOnAPad) {
    for (const char* idiom : {"phone", "pad"}) {
        SCOPED_TRACE(idiom);
        fnd::DeviceSettings device = home.device();
        device.idiom = idiom;
        // The changed device is installed first and Config is initialised again after it, so that
        // the popover code sees the new idiom.
        home.setDevice(device);
        Config::initSelf();
        const bool pad = std::string(idiom) == "pad";
        auto anchor = std::make_shared<ui::View>();
        const ui::Rect rect{10, 20, 30, 40};

        auto screen = std::make_shared<BaseViewController>();
        auto nav = BaseViewController::getModalNaviPopOver(screen, anchor, rect);
        EXPECT_EQ(nav->viewControllers().front(), screen);
        EXPECT_EQ(nav->navigationBar()->barTintColor(), AppTheme::header());
        EXPECT_EQ(nav->modalPresentationStyle(), pad ? ui::ModalPresentationStyle::Popover
                                                     : ui::ModalPresentationStyle::FullScreen);
        if (pad) {
            EXPECT_EQ(nav->preferredContentSize().width, 414);
            EXPECT_EQ(nav->preferredContentSize().height, 500);
            EXPECT_EQ(nav->popoverPresentation().sourceView.lock(), anchor);
            EXPECT_EQ(nav->popoverPresentation().sourceRect.origin.y, 20);
            EXPECT_EQ(nav->popoverPresentation().permittedArrowDirections,
                      ui::PopoverArrowDirection::Up);
        }
        // The bare screen keeps its style elsewhere.
        auto bare = std::make_shared<BaseViewController>();
        const auto before = bare->modalPresentationStyle();
        EXPECT_EQ(BaseViewController::getModalPopOver(bare, anchor, rect), bare);
        EXPECT_EQ(bare->modalPresentationStyle(),
                  pad ? ui::ModalPresentationStyle::Popover : before);
        // `bare` has just become a popover on the pad, yet the plain modal wrapper is full screen
        // on both idioms.
        EXPECT_EQ(BaseViewController::getModalNavi(bare)->modalPresentationStyle(),
                  ui::ModalPresentationStyle::FullScreen);
    }
}

TEST_F(BaseTest, ChoosingAnotherBookChangesItThenSyncs) {
    nlohmann::json reply = mbtest::signInReply("user-1", "device-1");
    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
    CurrentUser::setListBook(
        nlohmann::json::array({{{"name", "Home"}, {"bookId", 1}, {"isDefault", true}},
                               {{"name", "Shop"}, {"bookId", 2}}}));
    std::vector<int> changed;
    std::function<void(bool)> finish;
    // Holds the completion back in `finish`, so the test decides when the book change ends and
    // with which result. The hook refers to locals of this test and must not run after it.
    cloudService.onChangeBook = [&](int bookId, std::function<void(bool)> done) {
        changed.push_back(bookId);
        finish = std::move(done);
    };
    auto screen = std::make_shared<BaseViewController>();
    app->inputOutputNavi()->pushViewController(screen, false);
    // The switcher as a person sees it: the compact sheet over the screen.
    auto openSwitcher = [&] {
        screen->myBookList();
        return std::dynamic_pointer_cast<HActionSheet>(screen->presentedViewController());
    };
    auto choose = [&](int row) {
        auto sheet = openSwitcher();
        ASSERT_TRUE(sheet);
        sheet->selectRow(row);
        mbtest::pump(0.3);
    };
    auto sheet = openSwitcher();
    ASSERT_TRUE(sheet);
    // Two books give four rows. The books come first in list order, so the row index picks the
    // book: row 1 is "Shop", id 2.
    ASSERT_EQ(sheet->arrayNames.size(), 4u);
    EXPECT_EQ(sheet->arrayNames[1], "Shop");
    EXPECT_EQ(sheet->selectedIndex(), 0);
    EXPECT_EQ(sheet->hActionSheetType, HActionSheet::kTypeCompact);
    sheet->selectRow(0);  // the current book: nothing
    mbtest::pump(0.3);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(changed.empty());

    calls.clear();
    choose(1);
    ASSERT_EQ(changed, std::vector<int>{2});
    EXPECT_TRUE(CommonView::isSpinning());
    finish(false);
    mbtest::pump(0.2);
    EXPECT_FALSE(called("syncAll"));
    EXPECT_FALSE(CommonView::isSpinning());  // a failed change leaves no overlay
    // The hook did not switch the book, so row 1 is still a different book and starts a second
    // change.
    choose(1);
    finish(true);
    mbtest::pump(0.2);
    EXPECT_EQ(count("syncAll"), 1);
    CommonView::HideLoadingWaiting();

    CurrentUser::clearCurrentUser();
    EXPECT_FALSE(openSwitcher());  // signed out: no switcher
}

TEST_F(BaseTest, NativeAdTakesTheHeightOfItsStyle) {
    auto screen = std::make_shared<NativeAdScreen>();
    app->inputOutputNavi()->pushViewController(screen, false);
    screen->loadNativeAdView();
    mbtest::pump(0.4);
    EXPECT_FALSE(screen->placed);  // no native-ad controller: nothing placed
    int style = 4;
    // Reads `style` by reference, so the assignment at the end of the loop takes effect at the
    // next load: style 4 gives a height of 154, then style 1 gives 63.
    ads.style = [&](const ui::ViewController&) { return style; };
    for (double height : {154.0, 63.0}) {
        screen->nativeViewController = std::make_shared<ui::ViewController>();
        screen->loadNativeAdView();
        EXPECT_FALSE(screen->placed);  // only after 0.3 s
        mbtest::pump(0.4);
        ASSERT_TRUE(screen->placed);
        EXPECT_EQ(screen->placed->frame().height(), height);
        EXPECT_EQ(screen->placed->frame().width(), screen->view()->frame().width());
        // Cleared so that the next round's check before the delay does not see this round's view.
        screen->placed = nullptr;
        style = 1;
    }
}

TEST_F(BaseTest, TheEmptyStateShowsAPictureAboveItsText) {
    auto screen = std::make_shared<BaseViewController>();
    app->inputOutputNavi()->pushViewController(screen, false);
    mbtest::pump(0.1);
    screen->baseShowNoDataImage(0, 100);
    ASSERT_TRUE(screen->noDataImage && screen->noDataLabel && screen->viewNoData);
    const ui::Rect picture = screen->noDataImage->frame();
    EXPECT_GT(picture.width(), 20);
    EXPECT_GT(picture.height(), 20);
    EXPECT_FALSE(screen->noDataImage->subviews().empty()) << "the picture has something to draw";
    // The label starts 15 below the picture's bottom edge, whatever size the picture has.
    EXPECT_EQ(screen->noDataLabel->frame().y(), picture.maxY() + 15);
    EXPECT_EQ(screen->noDataLabel->text(), NSStringLocalized::localizedXml("popup_message22"));
    screen->baseShowNoDataImage(0, 100, "Nothing here");
    EXPECT_EQ(screen->noDataLabel->text(), "Nothing here");
    // A hint wider than the line is shown whole, over two lines, and the
    // empty state grows to hold it.
    const std::string hint = "No favourites yet. Add one with the plus button.";
    screen->baseShowNoDataImage(0, 100, hint);
    std::string shown;
    // Joins the text as laid out, not as set, so cut or lost characters show up. The hint has 48
    // characters, and the break between the two lines drops one space, leaving 47.
    for (const auto& line : screen->noDataLabel->displayedLayout().lines)
        for (const auto& segment : line.segments) shown += segment.text;
    EXPECT_EQ(shown.size(), hint.size() - 1) << shown << ": every character but the one space broken at";
    EXPECT_EQ(shown.find("…"), std::string::npos) << shown;
    EXPECT_EQ(screen->noDataLabel->displayedLayout().lines.size(), 2u);
    EXPECT_GE(screen->viewNoData->frame().height(), screen->noDataLabel->frame().maxY());
}

TEST_F(BaseTest, MultiSelectNoticesRestyleTheStatusBar) {
    auto screen = std::make_shared<BaseViewController>();
    // The wrapper puts the screen in a navigation controller, whose status bar the notices
    // restyle. `nav` keeps that controller alive through the test.
    auto nav = BaseViewController::getModalNavi(screen);
    screen->baseRegistNotificationMultiSelectView();
    const int before = nav->statusBarAppearanceUpdateCount();
    fnd::NotificationCenter::defaultCenter().post("ShowMultiSelectView");
    EXPECT_EQ(nav->customStatusBarStyle(), 1);
    EXPECT_EQ(nav->statusBarAppearanceUpdateCount(), before + 1);
    fnd::NotificationCenter::defaultCenter().post("HideMultiSelectView");
    EXPECT_EQ(nav->customStatusBarStyle(), 0);
    EXPECT_EQ(nav->statusBarAppearanceUpdateCount(), before + 2);
    screen->baseRemoveNotificationMultiSelectView();
    // After the removal the same notice must leave the style at 0, which shows that the observer
    // is really gone.
    fnd::NotificationCenter::defaultCenter().post("ShowMultiSelectView");
    EXPECT_EQ(nav->customStatusBarStyle(), 0);
}

}  // namespace
}  // namespace apptest
