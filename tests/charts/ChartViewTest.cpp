// The trend chart's frame without a book: widths, points, selection by
// period type and the paging requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "charts/ChartView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/RemoteConfigCommon.h"
#include "platform/analytics/RemoteConfig.h"
#include "foundation/PeriodType.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/controls/CommonButton.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

struct TrendHost : ChartViewDelegate {
    std::vector<int> taps;
    struct Page {
        int day, pageType;
    };
    std::vector<Page> pages;
    void didSelectPointOfChart(ChartView&, int dayInt) override { taps.push_back(dayInt); }
    void moveLeftRightOfChart(int dayInt, int pageType) override { pages.push_back({dayInt, pageType}); }
};

class ChartViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::Bundle::setMainBundlePath({});
        fnd::UserDefaults::resetStandardUserDefaults();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        Config::SetWindowSize(375, 812);
        clock_.setNow(DateHelper::makeDate(2024, 3, 20, 10, 0, 0));
        window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 812});
        window_->makeKeyAndVisible();
        chart_ = std::make_shared<ChartView>(ui::Rect{0, 0, 375, 200});
        host_ = std::make_shared<TrendHost>();
        chart_->delegate = host_;
        window_->addSubview(chart_);
        chart_->layoutIfNeeded();
    }
    void TearDown() override { fnd::UserDefaults::resetStandardUserDefaults(); }

    // A series of zeros over the periods: a direction without sums.
    void zeros(int dpType, int day, int pageType = 0) { chart_->graph2(dpType, 2, day, pageType, "", ""); }
    std::vector<std::shared_ptr<CommonButton>> buttons() const {
        std::vector<std::shared_ptr<CommonButton>> out;
        for (auto& v : chart_->trendScrollView()->subviews())
            if (auto b = std::dynamic_pointer_cast<CommonButton>(v)) out.push_back(b);
        return out;
    }

    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ChartView> chart_;
    std::shared_ptr<TrendHost> host_;
};

TEST_F(ChartViewTest, WidthsAndPointsOfSixteenMonths) {
    zeros(mb::PeriodType::Month, 20240315);
    ASSERT_EQ(chart_->dataArray.size(), 16u);
    // 16 x 54 + 2 x 40 = 944, and 13 more so that the last page begins at
    // a column's edge (944 - 375 = 569 would cut November in half).
    EXPECT_EQ(chart_->getContentWidthChart(), 957);
    EXPECT_EQ(chart_->pointAt(0).x, 69);
    EXPECT_EQ(chart_->pointAt(15).x, 69 + 15 * 54);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(chart_->pointAt(i).y, 200 - 45) << "all equal: the bottom";
    EXPECT_EQ(chart_->getFromatDateByDpType(), "yyyyMM");
    // 16 tap buttons and the two paging buttons at the strip's ends.
    EXPECT_EQ(buttons().size(), 18u);
    // No selection: the strip shows its end, from the tenth column's edge.
    EXPECT_EQ(chart_->trendScrollView()->contentOffset().x, 957 - 375);
    EXPECT_EQ(chart_->trendScrollView()->contentOffset().x, chart_->pointAt(10).x - 27);
}

TEST_F(ChartViewTest, AnEmptySeriesStillPages) {
    chart_->AccountForChart("no such account", mb::PeriodType::Month, 20240315, 0);
    EXPECT_TRUE(chart_->dataArray.empty());
    EXPECT_EQ(chart_->getContentWidthChart(), 375);
    const auto b = buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->frame().x(), 5);
    EXPECT_EQ(b[1]->frame().x(), 375 - 35);
}

TEST_F(ChartViewTest, SelectionFollowsThePeriodType) {
    struct Case {
        int dpType, selected;
        const char* expectedLabel;  // the selected point's period label
    };
    // Months by year and month, years by year, weeks by the week holding
    // the day.
    const std::vector<Case> cases = {
        {mb::PeriodType::Month, 20240122, "Jan"},
        {mb::PeriodType::Year, 20221130, "2022"},
        {mb::PeriodType::Week, 20240306, "3/3"},
    };
    for (const auto& c : cases) {
        chart_->selectedDayInt = c.selected;
        zeros(c.dpType, 20240315);
        // The selected amount is drawn in the reversal colour; the period
        // label under it names its period.
        std::vector<std::shared_ptr<ui::Label>> selected, names;
        for (auto& v : chart_->trendScrollView()->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) {
                if (l->frame().height() == 20 && l->textColor() == AppTheme::reversal()) selected.push_back(l);
                if (l->frame().height() == 15) names.push_back(l);
            }
        ASSERT_EQ(selected.size(), 1u) << c.dpType;
        const auto name = std::find_if(names.begin(), names.end(),
                                       [&](const auto& n) { return n->frame().x() == selected[0]->frame().x(); });
        ASSERT_NE(name, names.end());
        EXPECT_EQ((*name)->text(), c.expectedLabel) << c.dpType;
    }
    // A tap reports its period's display day.
    const auto b = buttons();
    b.front()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ASSERT_EQ(host_->taps.size(), 1u);
    EXPECT_EQ(host_->taps[0], chart_->periodArray.front().intDisplayDate);
}

TEST_F(ChartViewTest, ALoadBeforeTheFirstLayoutShowsTheSelectedPeriodOnceLaidOut) {
    // As a screen does: loaded in its appearance, given its frame afterwards.
    auto chart = std::make_shared<ChartView>();
    window_->addSubview(chart);
    chart->selectedDayInt = 20240315;
    chart->graph2(mb::PeriodType::Month, 2, 20240315, 1, "", "");
    ASSERT_EQ(chart->periodArray.size(), 16u);
    chart->setFrame({0, 44, 375, 200});
    chart->layoutIfNeeded();
    const auto& strip = chart->trendScrollView();
    EXPECT_EQ(strip->frame(), (ui::Rect{0, 0, 375, 200}));
    // Today is in March: the list ends with it (no later month is drawn),
    // and the strip shows it on its last page.
    EXPECT_EQ(chart->periodArray.back().intDisplayDate / 100, 202403);
    const double x = strip->contentOffset().x;
    EXPECT_EQ(x, chart->getContentWidthChart() - 375);
    const double shown = chart->pointAt(15).x - x;
    EXPECT_GT(shown, 375 / 2.0);
    EXPECT_LT(shown, 375.0);
    EXPECT_LE(x + 375, chart->getContentWidthChart()) << "no empty area past the content";
}

TEST_F(ChartViewTest, ADayOutsideAsksForOtherPeriodsAndShowsTheirEdge) {
    zeros(mb::PeriodType::Month, 20240315);
    chart_->changePresentDayDic(20240501);
    ASSERT_EQ(host_->pages.size(), 1u);
    EXPECT_EQ(host_->pages[0].day, 20240501);
    EXPECT_EQ(host_->pages[0].pageType, 2) << "later than the periods: the new list starts with it";
    chart_->changePresentDayDic(20200101);
    EXPECT_EQ(host_->pages.back().pageType, 0);
    mbtest::pump(0.25);
    EXPECT_EQ(chart_->trendScrollView()->contentOffset().x, 957 - 375) << "page type 0 shows the end";
    // A day inside marks its month without asking.
    chart_->changePresentDayDic(20231105);
    EXPECT_EQ(host_->pages.size(), 2u);
    EXPECT_EQ(chart_->selectedDayInt, 20231105);
    // The right paging button asks for the month after the last.
    const auto b = buttons();
    b.back()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ASSERT_EQ(host_->pages.size(), 3u);
    EXPECT_EQ(host_->pages.back().day, 20240401);
    EXPECT_EQ(host_->pages.back().pageType, 2);
}

}  // namespace

namespace {

TEST_F(ChartViewTest, CardSeriesDrawBarsWhileTheSettingIsOn) {
    chart_->isCard = true;
    EXPECT_FALSE(chart_->drawsCardBars()) << "the setting's default is 0";
    analytics::RemoteConfig::remoteConfig().setDefaults(
        {{std::string(RemoteConfigCommon::kCardAssetChartUpdate), std::int64_t(1)}});
    EXPECT_TRUE(chart_->drawsCardBars());
    chart_->selectedDayInt = 20240301;
    zeros(mb::PeriodType::Month, 20240315);
    const double h = 200 - 65;
    // Empty bars: each tap area runs from the bar's top (the baseline)
    // down over the date band.
    const auto b = buttons();
    ASSERT_EQ(b.size(), 18u);
    EXPECT_EQ(b[0]->frame().y(), h);
    EXPECT_EQ(b[0]->frame().height(), 62);
    EXPECT_EQ(chart_->barTop(0), 200 - 45);
    chart_->isCard = false;
    EXPECT_FALSE(chart_->drawsCardBars()) << "only card series draw bars";
    analytics::RemoteConfig::remoteConfig().reset();
}

}  // namespace

TEST_F(ChartViewTest, AListAroundTodayEndsWithTodaysPeriod) {
    struct Case {
        int dpType, day;
        int lastDisplayMonth;  // yyyyMM of the last period
    };
    // Today is 20 March 2024. A list reaching two periods past its day stops
    // at today's period; one about a day in the past or the future keeps its
    // two periods after the day.
    const std::vector<Case> cases = {
        {mb::PeriodType::Month, 20240315, 202403},
        {mb::PeriodType::Month, 20240220, 202403},
        {mb::PeriodType::Month, 20231015, 202312},
        {mb::PeriodType::Month, 20240601, 202408},
        {mb::PeriodType::Year, 20240101, 202401},
        {mb::PeriodType::Week, 20240318, 202403},
    };
    for (const auto& c : cases) {
        zeros(c.dpType, c.day, 1);
        ASSERT_EQ(chart_->periodArray.size(), c.dpType == mb::PeriodType::Year ? 8u : 16u) << c.day;
        const EasyDate& last = chart_->periodArray.back();
        EXPECT_TRUE(last.intStartDate / 100 <= c.lastDisplayMonth && last.intEndDate / 100 >= c.lastDisplayMonth)
            << c.dpType << " " << c.day << ": " << last.intStartDate;
        if (c.dpType == mb::PeriodType::Week)
            EXPECT_LE(chart_->periodArray.back().intStartDate, 20240320) << "no week after today's";
    }
}

TEST_F(ChartViewTest, EveryPositionShowsWholeColumnsAtTheLeftEdge) {
    for (const double width : {375.0, 390.0}) {
        chart_->setFrame({0, 0, width, 200});
        chart_->layoutIfNeeded();
        for (int day = 20230105; day <= 20240315; day += day % 10000 / 100 == 12 ? 8900 : 100) {
            chart_->selectedDayInt = day;
            zeros(mb::PeriodType::Month, 20240315);
            const double x = chart_->trendScrollView()->contentOffset().x;
            const double fromFirst = x - (chart_->pointAt(0).x - 27);
            EXPECT_TRUE(x == 0 || std::fmod(fromFirst, 54) == 0) << width << " " << day << ": " << x;
            EXPECT_LE(x + width, chart_->getContentWidthChart()) << width << " " << day;
            // The selected month is on the page shown.
            const auto k = static_cast<std::size_t>(
                std::find_if(chart_->periodArray.begin(), chart_->periodArray.end(),
                             [&](const EasyDate& p) { return p.intDisplayDate / 100 == day / 100; }) -
                chart_->periodArray.begin());
            ASSERT_LT(k, chart_->periodArray.size()) << day;
            EXPECT_GE(chart_->pointAt(k).x - 27, x) << width << " " << day;
            EXPECT_LE(chart_->pointAt(k).x + 27, x + width) << width << " " << day;
        }
    }
}
