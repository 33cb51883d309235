#include "AppTestKit.h"
#include "app/AppWiring.h"
#include "interchange/EasyInitDataMake.h"
#include "controls/CommonView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "foundation/WidgetPublisher.h"
#include "foundation/ui/LoadingWaitingSeam.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CommonDataSeam.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"
#include "storage/MessageMacroSeam.h"
#include "storage/RecordSumsSeam.h"
#include "storage/RepeatTransaction.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"
#include "storage/Tag.h"
#include "storage/TagRepository.h"

namespace apptest {
namespace {

// The program's own services instead of recorders.
class WiringTest : public AppTest {
  protected:
    WiringTest() { AppWiring::installServices(); }
    ~WiringTest() override {
        CommonView::HideLoadingWaiting();
        CommonData::Clean();
        CommonDataSeam::shared() = {};
        RecordSumsSeam::shared() = {};
        MessageMacroSeam::shared() = {};
        LoadingWaitingSeam::shared() = {};
        mb::CurrencyCacheSeam::shared() = {};
        WidgetPublisher::setAlternateIconName(nullptr);
    }
};

TEST_F(WiringTest, FirstLaunchWritesMacrosAndTagsAndFillsTheCacheFromTheStore) {
    launch();

    std::vector<std::string> tags;
    for (const auto& t : TagRepository().tagList()) tags.push_back(t->uid());
    EXPECT_EQ(tags, (std::vector<std::string>{"system_card_usage_exception", "system_prepayment"}));

    // The cache was filled after the first-run rows, macros included, and
    // the repositories' seams answer from it.
    const auto stored = MessageMacroRepository().listOfUpdate(true);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(CommonData::macroList().size(), stored.size());
    ASSERT_FALSE(CommonData::assetList().empty());
    const auto first = CommonData::assetList().front();
    EXPECT_EQ(CommonDataSeam::shared().assetByUid(first->uid()), first);
    ASSERT_TRUE(CommonDataSeam::shared().getAssetListByGroupId);
    EXPECT_FALSE(CommonDataSeam::shared().getAssetListByGroupId(first->groupUid(), false).empty());
    EXPECT_TRUE(CommonDataSeam::shared().displayDoTypeByInOutCome);
    EXPECT_TRUE(RecordSumsSeam::shared().sumTxGroupByCategory);

    // The tags are made once per store.
    EasyInitDataMake::shared().initTag();
    EXPECT_EQ(TagRepository().tagList().size(), 2u);
}

// A stored change dates the paged views' last fills an hour back, so they
// fill again when next shown.
TEST_F(WiringTest, StoreChangesAgeThePagedViewsStamps) {
    clock.setWallMillis(mbtest::ManualClock::kDefaultWallMillis + 7200000);
    StoreChange::post();
    const fnd::Date hourAgo =
        fnd::Date::from1970Seconds((mbtest::ManualClock::kDefaultWallMillis + 3600000) / 1000.0);
    for (const char* key :
         {"LastDateLoad_ThreePageTxTableView", "LastDateLoad_ThreePageCalendarTxView",
          "LastDateLoad_ThreePageWeekMonthSumView"})
        EXPECT_EQ(Util::getUserDefaultStandard(key).asDate(), std::optional(hourAgo)) << key;
}

TEST_F(WiringTest, StartAppWritesTheDueRecordsOfRecurringRules) {
    launchAndActivate();
    mbtest::pump(3);
    auto rule = std::dynamic_pointer_cast<RepeatTransaction>(
        StoreStack::shared()->managedObjectContext()->insertObject("RepeatTransaction", "RULE"));
    rule->setRepeatType(5);  // every day
    rule->setDoType(1);
    rule->setAmountSub(4.5);
    rule->setAssetUid(CommonData::assetList().front()->uid());
    rule->setCategoryUid(CommonData::mainCategoryList().front()->uid());
    rule->setNextDate(DateHelper::timeIntervalMillisecond(DateHelper::addDay(fnd::Date::now(), -2)));
    ASSERT_TRUE(StoreStack::shared()->managedObjectContext()->save());
    app->startApp();
    InOutComeRepository records;
    std::size_t made = 0;
    for (const auto& r : records.listInOutCome())
        if (r->uid().rfind("RULE_", 0) == 0) ++made;
    EXPECT_EQ(made, 3u);  // two days ago, yesterday and today
    EXPECT_GT(rule->nextDate(), DateHelper::timeIntervalMillisecond(fnd::Date::now()));
}

TEST_F(WiringTest, LoadingOverlayFromTheShellAndFromFoundation) {
    launch();
    AppServices::shared().showLoadingWaiting();
    EXPECT_TRUE(CommonView::isSpinning());
    AppServices::shared().hideLoadingWaiting();
    EXPECT_FALSE(CommonView::isSpinning());

    LoadingWaitingSeam::shared().show();
    EXPECT_TRUE(CommonView::isSpinning());
    LoadingWaitingSeam::shared().hide();
    EXPECT_FALSE(CommonView::isSpinning());
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Leaving the app writes the widget's figures into the app group.
TEST_F(WiringTest, ResigningActiveWritesTheWidgetFigures) {
    launchAndActivate();
    auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->objectForKey("widgetadd_today_amount").isNull());
    toBackground();
    EXPECT_FALSE(group->objectForKey("widgetadd_today_amount").isNull());
    EXPECT_FALSE(group->objectForKey("widgetadd_thismonth_amount").isNull());
    EXPECT_TRUE(group->objectForKey(WidgetKeys::kIconName).isNull());

    // The icon the widget shows is the application's.
    ui::Application::sharedApplication().setAlternateIconName("Dark");
    toForeground();
    toBackground();
    ui::Application::sharedApplication().setAlternateIconName("");
    group->synchronize();
    EXPECT_EQ(group->stringForKey(WidgetKeys::kIconName), "Dark");
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// The data reset keeps the categories and removes records, accounts and
// budgets.
TEST_F(WiringTest, DataResetKeepsOnlyTheCategories) {
    launch();
    BudgetRepository budgets;
    ASSERT_TRUE(budgets.updateBudget(0, "some-category", 1, 20240101, 6, 0, 100));
    const auto categories = CategoryRepository().getCategoryAll().size();
    ASSERT_GT(categories, 0u);
    ASSERT_FALSE(AssetRepository().getAssetList(true).empty());

    app->reSetDataAllNotCategory();
    EXPECT_TRUE(budgets.budgetListAll().empty());
    EXPECT_TRUE(budgets.listBudgetAmountAll()->empty());
    EXPECT_TRUE(AssetRepository().getAssetList(true).empty());
    EXPECT_EQ(CategoryRepository().getCategoryAll().size(), categories);
    EXPECT_EQ(app->restartStr(), "restart");
}

}  // namespace
}  // namespace apptest
