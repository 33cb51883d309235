#include "AppTestKit.h"
#include "app/BaseViewController.h"
#include "app/MyTabBarController.h"
#include "app/TabRoots.h"
#include "foundation/AppTheme.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/SignInTestKit.h"
#include "foundation/Util.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace apptest {
namespace {

class FilterScreen : public BaseViewController {
  public:
    int filterTaps = 0;
    void showFilterViewControl() override { ++filterTaps; }
};

class RecordsRoot : public BaseViewController, public RecordsTabRoot {
  public:
    int reloads = 0;
    void reload() override { ++reloads; }
    void addSmsCountOfButtonSmsPaste() override {}
};

class BaseTest : public AppTest {
  protected:
    void SetUp() override {
        AppServices::shared().makeTabRoot = [this](int tab) -> std::shared_ptr<BaseViewController> {
            if (tab != 0) return nullptr;
            records = std::make_shared<RecordsRoot>();
            return records;
        };
        launchAndActivate();
        mbtest::pump(3);
    }
    std::shared_ptr<RecordsRoot> records;
};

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
    screen->reOffsetScroll(loose, save, pad, 20, 10, false);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(BaseTest, RecordsRetapReloadsOnlyOnItsRootAndTheMoreTabNeverSyncs) {
    ASSERT_TRUE(records);
    auto tabs = app->tabBarViewController();
    ASSERT_TRUE(tabs->userSelectIndex(0));
    EXPECT_EQ(records->reloads, 1);
    records->isLoading = true;
    tabs->userSelectIndex(0);
    EXPECT_EQ(records->reloads, 1);
    records->isLoading = false;
    app->inputOutputNavi()->pushViewController(std::make_shared<BaseViewController>(), false);
    tabs->userSelectIndex(0);
    EXPECT_EQ(records->reloads, 1);

    nlohmann::json reply = mbtest::signInReply("user-1", "device-1");
    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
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
    const int64_t now = fnd::Date::now().timeIntervalSince1970() * 1000;
    nlohmann::json notices = {{"notice",
                               {{{"id", 7},
                                 {"startTime", now - 1000},
                                 {"endTime", now + 100000},
                                 {"display_option", ""},
                                 {"target", "all"}}}}};
    Util::setUserDefaultStandard("CloudNotice", notices.dump());
    app->layoutTabBarBadge();
    ASSERT_TRUE(app->badgeView());
    EXPECT_EQ(app->badgeView()->superview(), app->tabBarViewController()->tabBar()->buttons()[3]);
    Util::setUserDefaultStandard("CloudNotice", nullptr);
    app->layoutTabBarBadge();
    EXPECT_FALSE(app->badgeView());
}

}  // namespace
}  // namespace apptest
