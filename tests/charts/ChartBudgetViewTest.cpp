/*
 * Drives a ChartBudgetView inside a real window and checks its geometry, labels, selection and
 * delegate calls. The fixture builds the window, chart and recording host for each test, and the
 * tests then feed the chart parallel lists: a line series, optional bars and the periods they
 * belong to. Results are read back in two ways, from the chart's own point and bar positions and
 * from the labels and buttons it placed in its scroll view. Taps and paging requests come back
 * through the host, which only records them, so the chart keeps its periods until a test draws
 * again.
 */
#include <cmath>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charts/ChartBudgetView.h"
#include "screenkit/controls/CommonButton.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

constexpr double kWidth = 390;
constexpr double kHeight = 200;
// Y grows downwards, so the baseline is the largest y a point can have: 200 - 45 = 155. The
// highest value sits at y 20, which leaves 135 points of drawing height between them.
constexpr double kBaseline = kHeight - 45;

// Stores the arguments of each delegate call in call order and never answers by loading new data.
// A test can therefore make several requests in a row against the same set of periods.
struct ChartHost : ChartBudgetViewDelegate {
    std::vector<int> taps;
    struct Page {
        int day, pageType;
    };
    std::vector<Page> pages;
    struct Shown {
        int day;
        double budget, amount;
    };
    // The tests read only the last entry, so they do not fix how many times one drawing may
    // report.
    std::vector<Shown> shown;
    void didSelectPointOfChart(ChartBudgetView&, int dayInt) override { taps.push_back(dayInt); }
    void moveLeftRightOfChart(ChartBudgetView&, int dayInt, int pageType) override {
        pages.push_back({dayInt, pageType});
    }
    void didShowChart(ChartBudgetView&, int dayInt, double budget, double amount) override {
        shown.push_back({dayInt, budget, amount});
    }
};

class ChartBudgetViewTest : public ::testing::Test {
  protected:
    // Stored settings are reset before the chart exists and again in TearDown, so no test sees
    // another's defaults. The chart is attached and laid out before the first drawing, so its 390
    // x 200 frame is in place when positions are computed.
    void SetUp() override {
        fnd::Bundle::setMainBundlePath({});
        fnd::UserDefaults::resetStandardUserDefaults();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        Config::SetWindowSize(390, 844);
        window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
        window_->makeKeyAndVisible();
        chart_ = std::make_shared<ChartBudgetView>(ui::Rect{0, 0, kWidth, kHeight});
        host_ = std::make_shared<ChartHost>();
        chart_->delegate = host_;
        window_->addSubview(chart_);
        chart_->layoutIfNeeded();
    }
    void TearDown() override { fnd::UserDefaults::resetStandardUserDefaults(); }

    // Periods of the type ending with the one holding the day.
    static std::vector<EasyDate> periods(int dayInt, int dpType, int pageType = 0) {
        return Util::createArrayPeriod(*DateHelper::dateFromInt(dayInt), pageType, dpType, 1,
                                       true);
    }
    // Looks only at direct subviews of the scroll view; a label nested deeper would not be found.
    std::vector<std::shared_ptr<ui::Label>> labels() const {
        std::vector<std::shared_ptr<ui::Label>> out;
        for (auto& v : chart_->trendScrollView()->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(l);
        return out;
    }
    // Period buttons carry a yyyymmdd day as their tag, while the paging buttons carry 0 and 1, so
    // the two kinds cannot collide. The result holds shared pointers, which keep a button alive
    // even if its handler rebuilds the strip.
    std::vector<std::shared_ptr<CommonButton>> buttonsTagged(int tag) const {
        std::vector<std::shared_ptr<CommonButton>> out;
        for (auto& v : chart_->trendScrollView()->subviews())
            if (auto b = std::dynamic_pointer_cast<CommonButton>(v); b && b->tag() == tag)
                out.push_back(b);
        return out;
    }
    bool hasLabel(const std::string& text) const {
        for (auto& l : labels())
            if (l->text() == text) return true;
        return false;
    }

    // Members are built in this order and destroyed in reverse, so the temporary home and the
    // clock outlive the window, chart and host.
    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ChartBudgetView> chart_;
    std::shared_ptr<ChartHost> host_;
};

TEST_F(ChartBudgetViewTest, ScaleRunsFromSmallestToLargestOfBothSeries) {
    struct Case {
        const char* what;
        std::vector<double> line;
        std::optional<std::vector<double>> bars;
        std::vector<double> lineY, barY;
    };
    // Height between the top (20) and the baseline (155), here 135. A value lies at 20 + t * (max
    // - value) / (max - min): on a scale of 0 to 200, the value 50 gives 20 + 135 * 3 / 4 =
    // 121.25.
    const double t = kHeight - 65;
    const std::vector<Case> cases = {
        {"budget over used", {100, 100, 100}, std::vector<double>{0, 50, 100},
         {20, 20, 20}, {kBaseline, 20 + t / 2, 20}},
        {"all equal sit on the baseline", {70, 70, 70}, std::vector<double>{70, 70, 70},
         {kBaseline, kBaseline, kBaseline}, {kBaseline, kBaseline, kBaseline}},
        // Without bars the scale starts at 0.
        {"transfers only", {100, 200, 50}, std::nullopt,
         {20 + t / 2, 20, 20 + t * 3 / 4}, {kBaseline, kBaseline, kBaseline}},
        {"a negative amount lowers the floor", {-100, 100, 0}, std::nullopt,
         {kBaseline, 20, 20 + t / 2}, {20 + t / 2, 20 + t / 2, 20 + t / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chart_->budgetGraph(c.line, c.bars, periods(20260315, mb::PeriodType::Month));
        ASSERT_EQ(chart_->dataCount(), 3);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(chart_->pointAt(i).y, c.lineY[i], 0.01) << i;
            // Bar tops are defined even without a bar series and then stand at the value 0. That
            // is the baseline on a scale starting at 0, but the middle, 87.5, on a scale from -100
            // to 100.
            EXPECT_NEAR(chart_->barTop(i), c.barY[i], 0.01) << i;
        }
    }
}

TEST_F(ChartBudgetViewTest, ColumnsAndContentWidth) {
    // The expectations below are written in terms of W so that they hold for a configured column
    // width as well as for 54.
    const double W = Config::TrendBasicWidth() > 0 ? Config::TrendBasicWidth() : 54;
    chart_->budgetGraph({}, std::vector<double>{}, {});
    EXPECT_EQ(chart_->getContentWidthChart(), kWidth);  // empty: the view's width
    chart_->budgetGraph(std::vector<double>(16, 1), std::vector<double>(16, 0),
                        periods(20260315, mb::PeriodType::Month));
    // Sixteen columns and the side margins, and as much more at the end as
    // makes the last page begin at a column's edge.
    const double cw = chart_->getContentWidthChart();
    // With W = 54 the bare width is 16 * 54 + 30 = 894. The last page would then begin at 504,
    // which is 489 past the 15 point margin and not a multiple of 54. Rounding up to 540 gives a
    // width of 945, less than one column more.
    EXPECT_GE(cw, 16 * W + 30);
    EXPECT_LT(cw, 16 * W + 30 + W);
    EXPECT_DOUBLE_EQ(std::fmod(cw - kWidth - 15, W), 0);
    EXPECT_EQ(chart_->pointAt(0).x, W / 2 + 15);
    EXPECT_EQ(chart_->pointAt(5).x, W / 2 + 15 + 5 * W);
}

TEST_F(ChartBudgetViewTest, OnlyTransferModeLabelsItsAmounts) {
    auto months = periods(20260315, mb::PeriodType::Month);
    std::vector<double> line(months.size(), 0);
    // One non-zero amount is enough: the same line is drawn in both modes, so the label's presence
    // depends on the mode alone.
    line.back() = 12345;
    chart_->budgetGraph(line, std::vector<double>(months.size(), 0), months);
    EXPECT_FALSE(chart_->isShowLineLabel());
    EXPECT_FALSE(hasLabel("12,345"));
    chart_->transGraph(line, std::nullopt, months);
    EXPECT_TRUE(chart_->isShowLineLabel());
    EXPECT_TRUE(hasLabel("12,345"));
}

TEST_F(ChartBudgetViewTest, YearPeriodsHaveNoPagingButtons) {
    for (int type : {mb::PeriodType::Week, mb::PeriodType::Month, mb::PeriodType::Year}) {
        SCOPED_TRACE(type);
        auto list = periods(20260315, type);
        chart_->budgetGraph(std::vector<double>(list.size(), 1), std::nullopt, list);
        // Both buttons must be there to count as paging. For years the check passes as soon as one
        // of them is absent.
        const bool paging = !buttonsTagged(0).empty() && !buttonsTagged(1).empty();
        EXPECT_EQ(paging, type != mb::PeriodType::Year);
    }
}

TEST_F(ChartBudgetViewTest, ReportsTheSelectedPointAfterEveryDrawing) {
    auto months = periods(20260315, mb::PeriodType::Month);
    ASSERT_EQ(months.size(), 16u);
    std::vector<double> budget(16), used(16);
    // Each index gets its own pair of values, so a report from the wrong period or with the series
    // swapped shows up. Index 14 gives 1014 and 140.
    for (int i = 0; i < 16; ++i) budget[i] = 1000 + i, used[i] = 10 * i;
    chart_->selectedDayInt = months[14].intDisplayDate;
    chart_->budgetGraph(budget, used, months);
    ASSERT_FALSE(host_->shown.empty());
    EXPECT_EQ(host_->shown.back().day, months[14].intDisplayDate);
    EXPECT_EQ(host_->shown.back().budget, 1014);
    EXPECT_EQ(host_->shown.back().amount, 140);

    // A month is selected only by its display day: another day of it
    // selects nothing and the last selected values stay.
    chart_->selectedDayInt = months[3].intDisplayDate + 4;
    chart_->budgetGraph(budget, used, months);
    // Index 3 would have given 1003 and 30; the values of index 14 come from the drawing before.
    EXPECT_EQ(host_->shown.back().budget, 1014);
    EXPECT_EQ(host_->shown.back().amount, 140);

    // A paging request matches months by year and month.
    chart_->changePresentDayDic(months[3].intDisplayDate + 4);
    // The selection is set to the display day itself, since the drawing matches a month by that
    // day only.
    chart_->selectedDayInt = months[3].intDisplayDate;
    chart_->budgetGraph(budget, used, months);
    EXPECT_EQ(host_->shown.back().budget, 1003);
    EXPECT_EQ(host_->shown.back().amount, 30);
    // The requested day lies inside the sixteen months, so the host is not asked for other
    // periods.
    EXPECT_TRUE(host_->pages.empty());
}

TEST_F(ChartBudgetViewTest, TappingABarOrPointSelectsItsPeriod) {
    auto weeks = periods(20260315, mb::PeriodType::Week);
    chart_->budgetGraph(std::vector<double>(weeks.size(), 5), std::vector<double>(weeks.size(), 3),
                        weeks);
    const int day = weeks[2].intStartDate;
    auto hits = buttonsTagged(day);
    ASSERT_EQ(hits.size(), 2u);  // the point and the bar
    for (auto& b : hits) b->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // The point and the bar report separately, so two taps on one period give the same day twice.
    EXPECT_EQ(host_->taps, (std::vector<int>{day, day}));
    EXPECT_EQ(chart_->selectedDayInt, day);
}

TEST_F(ChartBudgetViewTest, ADayOutsideTheShownPeriodsAsksForOthers) {
    // Sixteen months ending in March 2026 begin in December 2024, so the two days below fall after
    // and before the list.
    auto months = periods(20260315, mb::PeriodType::Month);
    chart_->budgetGraph(std::vector<double>(16, 1), std::nullopt, months);
    chart_->changePresentDayDic(20270101);
    chart_->changePresentDayDic(20200101);
    ASSERT_EQ(host_->pages.size(), 2u);
    EXPECT_EQ(host_->pages[0].day, 20270101);
    EXPECT_EQ(host_->pages[0].pageType, 2);  // later: it starts the new run
    EXPECT_EQ(host_->pages[1].day, 20200101);
    EXPECT_EQ(host_->pages[1].pageType, 0);

    // The later-periods button asks for the month after the last one.
    auto later = buttonsTagged(1);
    ASSERT_FALSE(later.empty());
    later.back()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ASSERT_EQ(host_->pages.size(), 3u);
    EXPECT_EQ(host_->pages[2].day, 20260401);
    EXPECT_EQ(host_->pages[2].pageType, 2);
}

TEST_F(ChartBudgetViewTest, TheCurrentPeriodsLabelIsRed) {
    // Today is put in the last week of the list, so exactly one drawn period is the current one.
    clock_.setNow(*DateHelper::dateFromInt(20260318));
    auto weeks = periods(20260318, mb::PeriodType::Week);
    chart_->budgetGraph(std::vector<double>(weeks.size(), 1), std::nullopt, weeks);
    int red = 0;
    for (auto& l : labels())
        if (l->textColor() == AppTheme::red() && !l->text().empty()) ++red;
    EXPECT_EQ(red, 1);
}

}  // namespace
