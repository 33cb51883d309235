/*
 * Turns one series of sums or balances into a scrolling chart with a value per period. Each public
 * load builds the periods, fills the values in the same order and ends in the same closing step,
 * which sets the vertical scale, redraws and scrolls to the selected day. The geometry helpers map
 * an index and a value to strip coordinates, and drawing, tap areas and scrolling all rest on
 * them. The period type is stored while the periods are built, and later date comparisons and
 * labels read it. Taps and paging go out through the weak delegate, whose owner is expected to
 * call a load again for new periods.
 */
#include "charts/ChartView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "search/CommonFilter.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryModel.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"

namespace {

constexpr const char* kChartViewTag = "chart";
constexpr const char* kAmountColumn = "amount";
// The same numbers as the transfer directions: a total of income is joined by transfers in (4), a
// total of expense by transfers out (3).
constexpr int kMoveTypeIncome = 4;
constexpr int kMoveTypeExpense = 3;

using Assets = InOutComeRepository::Assets;
using Categories = InOutComeRepository::Categories;

double trendPadding() {
    // A padding of zero or less falls back to 40.
    const double p = Config::TrendPadding();
    return p > 0 ? p : 40;
}

// Runs `load` and logs how long it took.
template <typename F>
auto timedLoad(const char* what, F load) {
    const auto started = std::chrono::steady_clock::now();
    // The load runs synchronously between the two clock readings, so the caller waits for it and
    // gets its result unchanged.
    auto result = load();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::debug(kChartViewTag, fnd::format("%@ took %f s", std::string(what), seconds));
    return result;
}

// The statistics tab's account filter as accounts; none while it is off.
Assets tabFilterAssets() {
    Assets out;
    if (!CommonFilter::isCategoryTabAssetFilter()) return out;
    // Uids that no longer resolve to an account are dropped, so the list can be shorter than the
    // stored selection.
    if (auto ids = CommonFilter::getArraySelectAssetIdCategoryTab())
        for (const auto& uid : *ids)
            if (auto a = CommonData::assetByUid(uid)) out.push_back(a);
    return out;
}

bool listed(const Assets& list, const std::string& uid) {
    return std::any_of(list.begin(), list.end(), [&](const auto& a) { return a && a->uid() == uid; });
}

// The category and all its sub-categories (deleted ones too); empty when
// the cache does not know it, so that nothing is summed rather than all.
Categories categoryWithSubs(const std::string& uid) {
    Categories out;
    const auto model = CategoryModel::initCategoryUid(uid);
    if (!model || !model->managedObj) return out;
    // The category itself goes first, and a sub-category without a stored object is skipped, so
    // the list holds no null entries.
    out.push_back(model->managedObj);
    for (const auto& sub : model->subCategoryListAll)
        if (sub.managedObj) out.push_back(sub.managedObj);
    return out;
}

}  // namespace

ChartView::ChartView(const ui::Rect& frame)
    : ChartStrip(frame),
      colorBar_(AppTheme::active().withAlpha(0.5)),
      selectedColorBar_(AppTheme::active()) {
    setBackgroundColor(AppTheme::background());
}

double ChartView::plotHeight() const {
    // Clamped at 0 because a view without a size yet would give a negative height. A frame 265
    // high leaves 265 - 45 - 20 = 200 for the plot.
    return std::max(0.0, frame().height() - kBottomStrip - kTopMargin);
}

double ChartView::getContentWidthChart() const {
    const double n = static_cast<double>(dataArray.size());
    // One column per value plus the padding on both sides; the strip may then widen this so that
    // the last page begins at a column edge.
    return wholeColumnsWidth(n * columnWidth() + 2 * trendPadding());
}

// Points sit in the middle of their columns, hence the half width. This works for an empty series
// too, since pointAt takes a missing value as 0 and x does not depend on it.
double ChartView::columnsStart() const { return pointAt(0).x - columnWidth() / 2; }

double ChartView::offsetOf(double v) const {
    // Linear scale from bottom_ (offset 0) to top_ (offset plotHeight). With values from 100 to
    // 300 and a plot 200 high, 150 lies 50 above the base. Equal ends, as with a single value or a
    // flat series, give 0 instead of a division by zero.
    return top_ == bottom_ ? 0 : (v - bottom_) * plotHeight() / (top_ - bottom_);
}

ui::Point ChartView::pointAt(std::size_t i) const {
    const double x0 = std::trunc(columnWidth() / 2 + trendPadding() + 2);
    const double v = i < dataArray.size() ? dataArray[i] : 0;
    // y grows downwards, so the largest value lands at the top margin and the smallest at the
    // base. With a plot 200 high and an offset of 50, y is 200 + 20 - 50 = 170.
    return {x0 + static_cast<double>(i) * columnWidth(),
            std::trunc(plotHeight() + kTopMargin - offsetOf(v))};
}

double ChartView::barTop(std::size_t i) const {
    const double h = plotHeight();
    const double v = i < dataArray.size() ? dataArray[i] : 0;
    // Narrowing to float absorbs tiny rounding errors before the truncation below: an offset of
    // 50.00000001 becomes 50, so a bar in a plot 200 high starts from 150 and not 149.
    const float m = static_cast<float>(offsetOf(v));
    // The minimum keeps a bar's top from falling below the base line when the value lies under
    // bottom_, which would give a negative offset.
    return std::min(std::trunc(h - m), std::trunc(h)) + kTopMargin;
}

bool ChartView::drawsCardBars() const {
    return isCard &&
           RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kCardAssetChartUpdate).numberValue() == 1;
}

std::string ChartView::getFromatDateByDpType() const {
    if (dpType_ == mb::PeriodType::Year) return "yyyy";
    if (dpType_ == mb::PeriodType::Month) return "yyyyMM";
    return "yyyyMMdd";
}

std::vector<EasyDate> ChartView::periodsAround(int dayInt, int dpType, int pageType) {
    // Not just a query: it stores the type and the day that matches, redraw and scrolling use
    // afterwards, so a load must call it before loaded.
    dpType_ = dpType;
    dayCalcInt_ = dayInt;
    // A number that is no valid date builds the periods around today.
    auto day = DateHelper::dateFromInt(dayInt).value_or(fnd::Date::now());
    return Util::createChartPeriods(day, pageType, dpType, dpStartDay, true);
}

void ChartView::AccountForChart(const std::string& assetUid, int dpType, int dayInt, int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    dataArray = timedLoad("AccountForChart", [&] {
        // A query without a result becomes an empty series. The periods stay filled, which is why
        // redraw stops at the shorter of the two arrays.
        return RecordSeries().getInOutForChartByAsset(periodArray, assetUid, dpType)
            .value_or(std::vector<double>{});
    });
    loaded();
}

void ChartView::CardAssetForChart(const std::string& assetUid, int dpType, int dayInt, int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    dataArray = timedLoad("CardAssetForChart", [&] {
        return RecordSeries().getInOutForChartByCardAsset(periodArray, assetUid, dpType)
            .value_or(std::vector<double>{});
    });
    loaded();
}

void ChartView::AccountTotalForAllChart(int dpType, int dayInt, int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    dataArray = timedLoad("AccountTotalForAllChart",
                          [&] { return RecordSums().sumTrend(periodArray, dpType); });
    loaded();
}

void ChartView::graph(int dpType, int inOutType, int dayInt, int pageType, const std::string& categoryUid,
                      const std::optional<std::string>& payeeStr, const std::string& assetId) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    const bool transfer = inOutType == kTransferOut || inOutType == kTransferIn;
    // The counterpart of a transfer series, or the categories summed.
    Assets counterpart;
    Categories categories;
    bool nothing = false;
    // Only the transfer directions look the uid up as an account; for the others it always names a
    // category, and an empty uid means all categories.
    if (auto other = transfer ? CommonData::assetByUid(categoryUid) : nullptr) {
        counterpart.push_back(other);
    } else if (categoryUid.empty()) {
        categories = CategoryRepository().getCategoryAll();
        nothing = categories.empty();
    } else {
        categories = categoryWithSubs(categoryUid);
        nothing = categories.empty();
    }
    // A transfer series names its counterpart account; a category uid in
    // its place matches no account.
    if (transfer && counterpart.empty() && !categoryUid.empty()) nothing = true;

    const auto account = CommonData::assetByUid(assetId);
    const Assets filter = tabFilterAssets();
    Assets cards;
    // Linked cards count with their account, but while the tab filter is on only those it lists.
    // The switch itself is tested, so a filter that resolves to no accounts admits no cards.
    if (account)
        for (const auto& card : CommonData::checkCardListByAsset(account->uid(), true))
            if (!CommonFilter::isCategoryTabAssetFilter() || listed(filter, card->uid()))
                cards.push_back(card);
    const Assets own = account ? Assets{account} : Assets{};
    const std::vector<std::string> direction{std::to_string(inOutType)};

    RecordSums records;
    dataArray.clear();
    // The order of the tests decides the series: an unresolved selection gives zeros, transfers
    // come next, other directions from 2 up give zeros, and a note text goes before the account. A
    // value is pushed in every case, so dataArray[i] belongs to periodArray[i].
    for (const auto& p : periodArray) {
        double sum = 0;
        if (nothing) {
        } else if (transfer) {
            sum = records.sumAmountTransInOut(kAmountColumn, own, direction, counterpart, p.startDate, p.endDate);
            if (!cards.empty())
                sum += records.sumAmountTransInOut(kAmountColumn, cards, direction, counterpart, p.startDate,
                                                   p.endDate);
        } else if (inOutType >= 2) {
        } else if (payeeStr) {
            sum = records.getAmountSumByContent(kAmountColumn, *payeeStr, inOutType, p.startDate, p.endDate);
        } else if (account) {
            sum = records.getAmountSum(kAmountColumn, own, categories, direction, p.startDate, p.endDate);
            // The cards are a second sum added to the account's own, for example 300 + 120 = 420.
            // The check is needed because an empty account list would sum every account.
            if (!cards.empty())
                sum += records.getAmountSum(kAmountColumn, cards, categories, direction, p.startDate, p.endDate);
        } else {
            sum = records.getAmountSum(kAmountColumn, filter, categories, direction, p.startDate, p.endDate);
        }
        dataArray.push_back(sum);
    }
    loaded();
}

void ChartView::graph2(int dpType, int inOutType, int dayInt, int pageType, const std::string& categoryUid,
                       const std::string& assetId) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    const std::vector<std::string> direction{std::to_string(inOutType)};
    RecordSums records;
    Assets accounts;
    Categories categories;
    bool nothing = false;
    if (inOutType == kTransferOut || inOutType == kTransferIn) {
        // Without the account named there is nothing to sum: an empty list
        // would sum every account.
        auto account = CommonData::assetByUid(categoryUid);
        // For transfers categoryUid names the account, and assetId is not used.
        if (account) accounts.push_back(account);
        nothing = !account;
    } else if (inOutType == kIncome || inOutType == kExpense) {
        if (auto account = CommonData::assetByUid(assetId)) accounts.push_back(account);
        // Only the category itself is added, not its sub-categories as in graph. Without it the
        // series is all zeros, whereas an unresolved account leaves the list empty and so sums
        // every account.
        if (auto category = CommonData::categoryByUid(categoryUid)) categories.push_back(category);
        nothing = categories.empty();
    } else {
        nothing = true;
    }
    dataArray.clear();
    for (const auto& p : periodArray) {
        double sum = nothing ? 0
                             : records.getAmountSum(kAmountColumn, accounts, categories, direction, p.startDate,
                                                    p.endDate);
        // Transfers out are drawn below zero: a sum of 250 is plotted as -250.
        if (inOutType == kTransferOut) sum = -sum;
        dataArray.push_back(sum);
    }
    loaded();
}

void ChartView::graphTotal(int dpType, int inOutType, int dayInt, int pageType) {
    periodArray = periodsAround(dayInt, dpType, pageType);
    const Assets filter = tabFilterAssets();
    // The transfer sum is told of a missing filter by nullopt, while the amount sum takes the
    // empty list itself.
    const std::optional<Assets> transferFilter =
        filter.empty() ? std::nullopt : std::optional<Assets>(filter);
    const std::vector<std::string> direction{std::to_string(inOutType)};
    const int moveType = inOutType == kIncome ? kMoveTypeIncome : kMoveTypeExpense;
    RecordSums records;
    dataArray.clear();
    for (const auto& p : periodArray) {
        double sum = records.getAmountSum(kAmountColumn, filter, direction, p.startDate, p.endDate);
        // A result without a value adds nothing. With 500 of records and 80 of counted transfers
        // the period shows 580.
        if (auto moved = records.sumTransAmount(kAmountColumn, transferFilter, moveType, p.startDate, p.endDate,
                                                "", CommonData::kSumTypeCategory))
            sum += moved->sum;
        dataArray.push_back(sum);
    }
    loaded();
}

void ChartView::graphColor(int index) {
    // Only the colour changes, so the scale and the scroll position are not set again here.
    colorLine_ = Util::colorByIndex(index);
    redraw();
}

void ChartView::loaded() {
    // The scale must come first because every point is computed from top_ and bottom_. redraw then
    // sizes the strip and replaces a selected day of 0 by the loaded day, both of which the scroll
    // below needs.
    setScale(dataArray.empty() ? 0 : dataArray.front(), dataArray);
    redraw();
    moveScrollOfChart(selectedDayInt);
}

bool ChartView::matches(const EasyDate& period, int dayInt) const {
    const int d = period.intDisplayDate;
    // Days are yyyyMMdd numbers, so dividing drops the finer parts: 20240315 / 100 is 202403, and
    // any day of that month matches. Dividing by 10000 leaves the year.
    if (dpType_ == mb::PeriodType::Month) return d / 100 == dayInt / 100;
    if (dpType_ == mb::PeriodType::Year) return d / 10000 == dayInt / 10000;
    // A week has no common prefix, so the day is first turned into the display day of its own
    // period, with the same card flag and start day as in redraw.
    return d == EasyDate(dayInt, dpType_, !isCard, dpStartDay).intDisplayDate;
}

void ChartView::layoutSubviews() {
    // drawnSize_ starts at -1 by -1, which no real frame has, so the first layout redraws unless a
    // load has already drawn at this size.
    ui::View::layoutSubviews();
    // Redrawn when the size changed; loads redraw themselves.
    if (frame().size.width == drawnSize_.width && frame().size.height == drawnSize_.height) return;
    redraw();
    // A load before the first layout scrolled for a strip of another
    // width; show the selected period again in this one.
    moveScrollOfChart(selectedDayInt, false);
}

void ChartView::redraw() {
    const double cw = getContentWidthChart(), h = frame().height();
    // Clears the previous columns and marks; without it each redraw would add to the last one.
    beginDrawing(cw);
    drawnSize_ = frame().size;
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt_;

    const int today =
        EasyDate(DateHelper::intDefault(fnd::Date::now()), dpType_, !isCard, dpStartDay).intDisplayDate;
    const double W = columnWidth();
    // Read once per pass so that the line setting and every column agree even if the remote value
    // changes.
    const bool bars = drawsCardBars();
    setDrawsLine(!bars);
    const ui::Font amountFont = AppTheme::fontR(Config::IS_IPAD() ? 12 : 9);
    const char* pattern = dpType_ == mb::PeriodType::Month  ? "MMM"
                          : dpType_ == mb::PeriodType::Week ? "M. d."
                                                            : "y";
    const char* second = dpType_ == mb::PeriodType::Month  ? "y"
                         : dpType_ == mb::PeriodType::Week ? "yM"
                                                           : "";
    std::string lastSecond;
    bool anySecond = false;
    // Bounded by both arrays, since a failed load leaves periods without values.
    for (std::size_t i = 0; i < dataArray.size() && i < periodArray.size(); ++i) {
        const ui::Point p = pointAt(i);
        const EasyDate& period = periodArray[i];
        const int D = period.intDisplayDate;
        Column column;
        column.point = p;
        bool selected = false;
        if (bars) {
            selected = D == selectedDayInt;
            const double top = barTop(i);
            const double t = top - kTopMargin;
            column.marker = false;
            column.bar = true;
            column.barTop = top;
            column.barColor = selected ? selectedColorBar_ : colorBar_;
            // The button starts at the amount label, 20 above the bar, and always ends at
            // plotHeight + 62, so it covers the dates too. In a frame 265 high with the bar's top
            // at 170, it runs from 150 to 262.
            addTapButton({p.x - W / 2, t, W, plotHeight() - t + 62}, D);
            addColumn(column);
            addLabel(CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, dataArray[i], currency.get()),
                     amountFont, selected ? AppTheme::reversal() : AppTheme::textMedium(), 0.5,
                     {p.x - W / 2, t, W, 20});
        } else {
            selected = matches(period, selectedDayInt);
            column.selected = selected;
            addColumn(column);
            // The tap area is 44 high and centred on the point; the amount label fills the upper
            // part of it and ends 2 above the point.
            addTapButton({p.x - W / 2, p.y - 22, W, 44}, D);
            addLabel(CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, dataArray[i], currency.get()),
                     amountFont, selected ? AppTheme::reversal() : AppTheme::textMedium(), 0.5,
                     {p.x - W / 2, p.y - 22, W, 20});
        }
        const fnd::Date shown = period.displayDate.value_or(fnd::Date());
        auto name = addLabel(DateHelper::localStringWithFormat(shown, pattern), AppTheme::fontR(12),
                             D == today ? AppTheme::active() : AppTheme::textMedium(), 0.5,
                             {p.x - W / 2, h - 35, W, 15});
        const std::string secondText = *second ? DateHelper::localStringWithFormat(shown, second) : std::string();
        // The second date line appears only where its text changes: for November 2024 to January
        // 2025, the year stands under November and January. The flag makes the first period add
        // its label whatever the text is.
        if (!anySecond || secondText != lastSecond) {
            addLabel(secondText, AppTheme::fontM(11), AppTheme::textLight(), 0.5,
                     {p.x - W / 2, name->frame().maxY() + 2, W, 12});
            lastSecond = secondText;
            anySecond = true;
        }
    }
    // The paging buttons need the full content width and are added after the columns;
    // finishDrawing closes the pass that beginDrawing opened.
    addNavigationButtons(cw);
    finishDrawing();
}

double ChartView::scrollXFor(std::size_t k) const {
    // Brings period k near the middle of the visible strip. With columns of 50, padding 40 and a
    // strip 320 wide, k = 6 gives 300 + 40 - 160 + 10 = 190. Early periods can give negative
    // values; movePointOfChart adjusts the result to a column edge.
    return std::trunc(static_cast<double>(k) * columnWidth() + trendPadding() - trendScrollView()->frame().width() / 2 +
                      10);
}

void ChartView::moveScrollOfChart(int dayInt, bool animate) {
    const double end = getContentWidthChart() - trendScrollView()->frame().width();
    // No day, or one that yields no period, shows the newest end at once, without animation.
    if (dayInt == 0 || EasyDate(dayInt, dpType_, !isCard, dpStartDay).intDisplayDate == 0) {
        movePointOfChart(end, false);
        return;
    }
    for (std::size_t k = 0; k < periodArray.size(); ++k) {
        if (!matches(periodArray[k], dayInt)) continue;
        // The first matching period wins, and the move is animated only once the strip has counted
        // a scroll. If none matches, the position stays as it is.
        movePointOfChart(scrollXFor(k), animate && countScrollMove() > 0);
        return;
    }
}

void ChartView::notifySelect(int dayInt) {
    // The lock keeps the owner alive during the call; once the owner is gone, the tap is dropped.
    // notifyMoveLeftRight works the same way.
    if (auto d = delegate.lock()) d->didSelectPointOfChart(*this, dayInt);
}

void ChartView::notifyMoveLeftRight(int dayInt, int pageType) {
    if (auto d = delegate.lock()) d->moveLeftRightOfChart(dayInt, pageType);
}

void ChartView::leftRightMove(int tag) {
    const int day = dayBeyondEdge(tag);
    // 0 means there are no periods, so there is no edge to page from.
    if (day == 0) return;
    dayCalcInt_ = day;
    changePresentDayDic(day);
    // Set after the call so that the requested day is the selection that remains, whatever the
    // call left there.
    selectedDayInt = day;
}
