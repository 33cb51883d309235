/*
 * Fills one statistics page with category shares for a period and direction, and opens the detail
 * screens behind its rows. reloadCateView is the main path: it copies the period state to itself
 * and to the root controller, asks the root for the dates, sums the money, builds the rows and
 * hands them with a share base to the table view. Row taps come back through the table's delegate
 * calls, which pack the same stored state into a request and push the new screen on the root's
 * navigation controller. viewDidLoad creates the table, so it has to run before a reload.
 */
#include "statistics/CategoryGraphView.h"

#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "search/CommonFilter.h"
#include "statistics/CategoryBaseView.h"
#include "storage/CommonData.h"
#include "storage/RecordSums.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryModel.h"
#include "storage/CategoryRepository.h"
#include "storage/InOutComeRepository.h"
#include "screenkit/base/Navigator.h"

namespace {

// These codes equal kCategoryWithSubs and kCategory in CategorySubRecords, where the predicate
// switch gives them their effect, so both places have to change together.
constexpr int kDrillDownWithSubCategories = 35;
constexpr int kDrillDownWithoutSubCategories = 15;

int todayDisplayDay(int dpType) {
    return EasyDate(DateHelper::intDefault(fnd::Date::now()), dpType).intDisplayDate;
}

}  // namespace

CategoryGraphView::CategoryGraphView() {
    inOutComeRepository = std::make_shared<InOutComeRepository>();
    categoryRepository = std::make_shared<CategoryRepository>();
    dpType = mb::PeriodSettings::shared().appPeriodType;
    dayCalcInt = DateHelper::intDefault(fnd::Date::now());
    inOutType = 1;
}

void CategoryGraphView::viewDidLoad() {
    isShowAd = false;
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    cateTableView = CateTableView::init(CateTableView::kTypePie);
    // Needs a shared_ptr that already owns this object, so this setup cannot move into the
    // constructor.
    cateTableView->delegate = std::dynamic_pointer_cast<CategoryGraphView>(shared_from_this());
    view()->addSubview(cateTableView);
}

void CategoryGraphView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    ui::Rect f = view()->frame();
    // The width follows the root's view; without a root the page keeps its present width.
    if (auto r = root()) f.size.width = r->view()->bounds().width();
    view()->setFrame(f);
    cateTableView->setFrame({0, 0, f.width(), f.height()});
    cateTableView->layoutIfNeeded();
}

std::shared_ptr<ui::TableView> CategoryGraphView::pageTableView() const {
    return cateTableView ? cateTableView->tableSubView() : nullptr;
}

void CategoryGraphView::setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) {
    // Held weakly because the root owns its pages through shared_ptr members; a strong reference
    // here would keep both alive.
    root_ = root;
}

void CategoryGraphView::settingDefaultValue() {
    dpType = mb::PeriodSettings::shared().appPeriodType;
    dayCalcInt = todayDisplayDay(dpType);
    inOutType = 1;
    if (auto r = root()) {
        r->dpType = dpType;
        r->dayCalcInt = dayCalcInt;
        r->inOutType = inOutType;
    }
}

// Subtracting a negative row adds its size back. With rows 100 and -30 the total is 70 and the
// base becomes 70 + 30 = 100; measured against 70, the first row's share would exceed 100 percent.
double CategoryGraphView::shareBase(const std::vector<SumCategoryAsset>& rows, double total) {
    double base = total;
    for (const auto& row : rows)
        if (row.money <= 0) base -= row.money;
    return base;
}

void CategoryGraphView::reloadCateView(int type, int dayInt, int inOut) {
    dpType = type;
    dayCalcInt = dayInt;
    inOutType = inOut;
    auto r = root();
    if (r) {
        r->dpType = dpType;
        r->dayCalcInt = dayCalcInt;
        r->inOutType = inOutType;
    }
    view()->setHidden(false);
    // The dates come from the root and not from dayInt, so the root's header or pager must already
    // stand on the wanted period when this is called.
    const std::optional<fnd::Date> start = r ? r->periodStart() : std::nullopt;
    const std::optional<fnd::Date> end = r ? r->periodEnd() : std::nullopt;
    std::vector<std::string> filter;
    if (CommonFilter::isCategoryTabAssetFilter())
        if (auto ids = CommonFilter::getArraySelectAssetIdCategoryTab()) filter = *ids;

    const std::vector<double> totals =
        RecordSums(*inOutComeRepository).getInOutSumMoneyByDateForCategory(start, end, filter);
    cateInMoney = totals.size() > 0 ? totals[0] : 0;
    cateOutMoney = totals.size() > 1 ? totals[1] : 0;
    // A total of 0 leaves its text empty instead of showing a formatted zero.
    inMoneyStr_.clear();
    outMoneyStr_.clear();
    if (cateInMoney != 0) inMoneyStr_ = CalcCurrency::showMoneyByCurrecy(0, cateInMoney, nullptr);
    if (cateOutMoney != 0) outMoneyStr_ = CalcCurrency::showMoneyByCurrecy(0, cateOutMoney, nullptr);

    dpOutCateArray.clear();
    // Without both dates the array stays empty, yet the table is still replaced below, so rows of
    // an earlier period do not linger.
    if (start && end) {
        const std::string title = r && r->basicScrollView ? r->basicScrollView->getStringDateStartEnd() : "";
        dpOutCateArray = categoryRepository->cateCal(dpType, *start, *end, title, inOutType, filter);
    }
    const double base = shareBase(dpOutCateArray, !mb::RecordKind::fromCode(inOutType).isIncome() ? cateOutMoney : cateInMoney);
    cateTableView->replaceArray(dpOutCateArray, base);
}

void CategoryGraphView::push(const std::shared_ptr<ui::ViewController>& screen) {
    auto r = root();
    // The push goes through the root's navigation controller; a missing screen, root or controller
    // makes the tap do nothing.
    if (!screen || !r || !r->navigationController()) return;
    r->navigationController()->pushViewController(screen, true);
}

void CategoryGraphView::didSelectedCateTableViewRow(const std::string& uid, int selectedRowIndex) {
    DrillDownOpening request;
    request.initType = 0;
    request.categoryUid = uid;
    request.dayCalcInt = dayCalcInt;
    request.inOutType = inOutType;
    request.trendColorInt = selectedRowIndex;
    request.periodType = dpType;
    // A user range cannot be derived from a day and a period type, so its two dates travel with
    // the request.
    if (dpType == mb::PeriodType::UserRange)
        if (auto r = root()) {
            request.fromDate = r->periodStart();
            request.toDate = r->periodEnd();
        }
    // An unknown category gives no model and is opened as one without sub-categories.
    const auto model = CategoryModel::initCategoryUid(uid);
    request.categoryType = model && !model->subCategoryList.empty() ? kDrillDownWithSubCategories
                                                                    : kDrillDownWithoutSubCategories;
    push(Navigator::current().makeDrillDown(request));
}

void CategoryGraphView::didSelectAssetGroupCateTableView(CateTableView&, const std::string& assetGroupID,
                                                         int row) {
    GroupChartOpening request;
    request.assetGroupUid = assetGroupID;
    request.dayCalcInt = dayCalcInt;
    request.dpType = dpType;
    request.colorIndex = row;
    request.inOutType = inOutType;
    if (dpType == mb::PeriodType::UserRange)
        if (auto r = root()) {
            request.startDate = r->periodStart();
            request.endDate = r->periodEnd();
        }
    push(Navigator::current().makeGroupChart(request));
}
