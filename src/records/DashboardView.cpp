/*
 * Builds the summary page of a period as a stack of blocks in a table: an optional message,
 * spending by means of payment, a budget gauge, due repeats and an export button. makeDashboard
 * stores the period and queues buildDashboard on the main loop, which gathers the figures and
 * fills arrayViewData; the table then shows one block per section and reads each height from the
 * block's frame. A block must therefore have its final frame before the table reloads. Delayed
 * work and button actions hold the view weakly, so they do nothing once it has gone.
 */
#include "records/DashboardView.h"

#include <algorithm>
#include <cmath>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetModel.h"
#include "storage/BudgetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/RecordKind.h"
#include "storage/Repeat.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreCodes.h"
#include "screenkit/base/Navigator.h"

namespace {

constexpr const char* kDashboardViewTag = "Dashboard";
// Status codes that sort asset groups into means of payment. Bank and cash have separate codes but
// are shown as one line.
constexpr int kStatusCredit = 2;
constexpr int kStatusDebit = 3;
constexpr int kStatusBank = 1;
constexpr int kStatusCash = 11;
// Added to the section number to tag the block inside a cell, which keeps the tag clear of the
// default 0.
constexpr int kCellBlockTag = 1000;
constexpr double kFooterHeight = 8;
constexpr double kExcelDelay = 0.1;
constexpr double kExcelDisableDelay = 0.2;
constexpr uint32_t kGlyphAssets = 0xF51E;
constexpr uint32_t kGlyphBudget = 0xF872;
constexpr uint32_t kGlyphRepeat = 0xF363;
constexpr uint32_t kGlyphGear = 0xF013;
constexpr uint32_t kGlyphClose = 0xF057;

// Used both to add up the bank and cash spending and to collect the group names in its title, so
// the sum and the names cover the same kinds of group.
bool isCashGroup(int status) { return status == kStatusBank || status == kStatusCash; }

std::shared_ptr<ui::Label> label(const ui::Font& font, const ui::Color& colour) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(font);
    l->setTextColor(colour);
    l->setBackgroundColor(ui::Color::clear());
    return l;
}

std::shared_ptr<ui::Label> glyph(uint32_t code, const char* font, double size, const ui::Color& colour) {
    auto l = label(ui::Font::fontWithName(font, size), colour);
    l->setText(NSStringAwesome::awesomeIcon(code));
    // Sized to its content; some callers keep that size and others set a fixed box.
    l->sizeToFit();
    return l;
}

ui::Font lineFont() { return Config::IS_IPHONE_5() ? AppTheme::fontR(12) : AppTheme::fontM(14); }
ui::Font titleFont() { return AppTheme::fontM(Config::IS_IPHONE_5() ? 15 : 17); }

std::string money(int mode, double value) { return CalcCurrency::showMoneyByCurrecy(mode, value, nullptr); }

// Applied again whenever a block is built or refreshed, so the block takes on the colours of the
// current theme.
void styleBlock(ui::View& block) {
    block.setBackgroundColor(AppTheme::base());
    block.layer().borderWidth = 0.5;
    block.layer().borderColor = AppTheme::BorderMain();
}

}  // namespace

std::shared_ptr<DashboardView> DashboardView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<DashboardView>();
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->inOutComeRepository_ = std::make_shared<InOutComeRepository>();
    view->myTableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, frame.width(), frame.height()});
    // The table needs shared pointers to its data source and delegate, so the view is set up here,
    // once make_shared has given it an owner.
    view->myTableView->setDataSource(view);
    view->myTableView->setDelegate(view);
    view->myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view->myTableView->setBackgroundColor(ui::Color::clear());
    view->myTableView->setContentInset({0, 0, kBottomInset, 0});
    view->addSubview(view->myTableView);

    // Made once and reused by each build as the last block. layoutSubviews sets its frame and
    // colours.
    view->btnExcel = std::make_shared<HButton>();
    view->btnExcel->setTitle(NSStringLocalized::localizedXml("config_excel_export"));
    std::weak_ptr<DashboardView> weak = view;
    view->btnExcel->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->sendExcel();
        },
        ui::ControlEvents::TouchUpInside);
    return view;
}

// ---- building -------------------------------------------------------------

void DashboardView::makeDashboard(std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
    if (!start || !end) return;
    // Goes back to the top only when the period's first day changes or on the first call. A reload
    // of the same period keeps the reader's scroll position. The top is the negative inset, not 0.
    if (!startDate || DateHelper::intDefault(*startDate) != DateHelper::intDefault(*start))
        myTableView->setContentOffset({0, -myTableView->contentInset().top});
    startDate = start;
    endDate = end;
    // The message is shown only while the stored value is exactly "1"; a missing value counts as
    // not shown.
    isShowMessage =
        fnd::UserDefaults::standardUserDefaults().stringForKey(kMessageKey).value_or("") == "1";
    labelWidth = 97;
    scrollViewMinX = Config::IS_IPAD() ? 50 : 17;
    std::weak_ptr<DashboardView> weak = std::static_pointer_cast<DashboardView>(shared_from_this());
    // The build waits for the next turn of the main loop, where layoutIfNeeded settles the table
    // width that the blocks are measured against. It reads the stored dates when it runs, so of
    // two quick calls both build the later period. The table reloads only after the blocks are
    // complete.
    fnd::RunLoop::main().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        s->layoutIfNeeded();
        s->buildDashboard();
        s->myTableView->reloadData();
        s->setNeedsLayout();
    });
}

void DashboardView::reload() { makeDashboard(startDate, endDate); }

DashboardView::Spending DashboardView::spendingOf(InOutComeRepository& repository, fnd::Date start,
                                                  fnd::Date end) {
    Spending out;
    // Sorts each spending row into one bucket by the status of its asset's group. A row whose
    // group has none of the known codes is left out of all the sums.
    for (const auto& row : RecordSums(repository).sumSpendingByAccounts(start, end)) {
        const auto kind = mb::RecordKind::of(row.doType);
        if (kind.isTransferOut()) {
            // A transfer counts only if CommonData treats that pair of assets as income or
            // expense, and then in transEx alone. The continue keeps it out of the card, debit and
            // bank sums, where it would be counted twice.
            if (CommonData::isTransInOutCome(row.assetUid, row.toAssetUid)) out.transEx += row.amount;
            continue;
        }
        const int status = CommonData::getAssetGroupTypeAsset(CommonData::assetByUid(row.assetUid));
        if (status == kStatusCredit) out.cardMoney += row.amount;
        else if (status == kStatusDebit) out.debitMoney += row.amount;
        else if (isCashGroup(status)) out.bankCashMoney += row.amount;
    }
    return out;
}

DashboardView::Budget DashboardView::budgetOf(fnd::Date start, fnd::Date end) {
    const int periodType = mb::PeriodSettings::shared().appPeriodType;
    BudgetRepository budgets;
    // Budgets are looked up by the display day of the period, which EasyDate derives from the
    // start day and the period type.
    const int day = EasyDate(DateHelper::intDefault(start), periodType).intDisplayDate;
    const auto total = budgets.budgetAmountTotalWithData(1, day, periodType);
    // A total budget of 0 is treated like no total budget.
    const bool totalSet = total && total->amount() != 0;
    // Without a budget in force nothing is spent against one: the period's
    // records need not be summed by category.
    if (!totalSet && !budgets.hasAmountInForce(1, periodType, day)) return {};
    double spentAll = 0, spentSet = 0, budgetSum = 0;
    for (const auto& row : budgets.listBudgetWithData(1, periodType, false, start, end)) {
        // A category counts as budgeted if it has an amount of its own or any sub-category
        // budgets. One with neither a budget nor spending adds nothing and is skipped.
        const bool setting = BudgetModel::isBudetAmountSetting(row) || !row.subBudgetAmountList.empty();
        if (!setting && row.cateMoney == 0) continue;
        // Two spending sums run side by side, because only the return below decides which applies:
        // spentAll for a total budget, spentSet when the budgets are set per category.
        spentAll += row.cateMoney;
        if (setting) spentSet += row.cateMoney;
        // This check comes after the spending sums on purpose of order: such a row still adds what
        // was spent, but its budget amount is left out.
        if (row.transfer == 0 && (row.status == 2 || row.status == 3)) continue;
        const auto amount = row.budgetAmount();
        const double own = amount ? amount->amount() : 0;
        // A category's own amount wins over its sub-categories, so the two are never added
        // together. With no own amount and sub-budgets of 80 and 40, it counts as 120.
        budgetSum += own != 0 ? own : row.subCateBudgetMoneyTotal;
    }
    // Say food has a budget of 300 with 120 spent, and travel has none with 50 spent. Under a
    // total budget of 1000 the result is 1000 and 170; without one it is 300 and 120, as the
    // travel spending has no budget to be held against.
    if (totalSet) return {total->amount(), spentAll};
    return {budgetSum, spentSet};
}

std::vector<std::shared_ptr<RepeatTransaction>> DashboardView::repeatsOf(fnd::Date start, fnd::Date end) {
    std::vector<std::shared_ptr<RepeatTransaction>> out;
    // Dividing by 100 drops the day and leaves yyyyMM. A period that starts in a month before the
    // current one lists no repeats: a start of 20240301 seen in April compares 202403 with 202404
    // and returns an empty list.
    if (DateHelper::intDefault(start) / 100 < DateHelper::intDefault(fnd::Date::now()) / 100) return out;
    const int from = DateHelper::intDefault(start), to = DateHelper::intDefault(end);
    for (const auto& rule : RepeatTransactionRepository().takeOutDataRepeat()) {
        const int next = DateHelper::intDefault(DateHelper::dateWithNumber(static_cast<double>(rule->nextDate())));
        // Both ends are inclusive. Only the rule's next date is tested, so a rule is listed once
        // even if it falls due several times in the period.
        if (next >= from && next <= to) out.push_back(rule);
    }
    return out;
}

void DashboardView::buildDashboard() {
    if (!startDate || !endDate) return;
    const auto started = fnd::Date::now();
    // The order of the pushes below is the order of the sections on screen. Each figure is fetched
    // just before the method that draws it, since those methods read the members and take no
    // arguments.
    arrayViewData.clear();
    spending = spendingOf(*inOutComeRepository_, *startDate, *endDate);
    if (isShowMessage) {
        makeMessageView();
        arrayViewData.push_back(messageView);
    } else {
        // Dropping the view makes makeMessageView build a new one if the message is turned on
        // again.
        messageView.reset();
    }
    moneyDisplay();
    arrayViewData.push_back(viewAssetPannel);
    budget = budgetOf(*startDate, *endDate);
    viewBudgetTotal();
    arrayViewData.push_back(viewBudget);
    repeats = repeatsOf(*startDate, *endDate);
    repeatPayDrawShow();
    // repeatPayDrawShow leaves this null when nothing is due, and the later sections then move up
    // by one.
    if (viewRepeate) arrayViewData.push_back(viewRepeate);
    arrayViewData.push_back(btnExcel);
    // sendMailExcelData turns the button off after an export; a new build turns it on again.
    btnExcel->setEnabled(true);
    fnd::Log::debug(kDashboardViewTag, "_makeDashboard executionTime3 = " +
                              std::to_string(fnd::Date::now().timeIntervalSinceDate(started)));
}

void DashboardView::makeMessageView() {
    // An existing message is kept across rebuilds, as its content does not depend on the period.
    if (messageView) return;
    const double w = myTableView->frame().width();
    messageView = std::make_shared<ui::View>(ui::Rect{0, 0, w, 70});
    messageView->setBackgroundColor(AppTheme::base());
    auto box = std::make_shared<ui::View>(ui::Rect{scrollViewMinX, 10, w - 2 * scrollViewMinX, 50});
    box->setBackgroundColor(ui::Color::clear());
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = ui::Color::white(0.84);
    box->layer().cornerRadius = 5;
    messageView->addSubview(box);
    auto text = label(Config::IS_IPHONE_5() ? AppTheme::fontR(12) : AppTheme::fontM(14), AppTheme::textStrong());
    text->setNumberOfLines(2);
    text->setText(NSStringEasy::localized("MemoMigrationMessage"));
    // The text gives up 80 points of the box: 15 on the left, 50 for the close button and 15
    // between them.
    text->setFrame({15, 0, box->frame().width() - 80, 50});
    box->addSubview(text);
    auto close = std::make_shared<ui::Button>(ui::Rect{box->frame().width() - 50, 0, 50, 50});
    close->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    close->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontSolid, 20));
    close->setTitleColor(AppTheme::icon());
    std::weak_ptr<DashboardView> weak = std::static_pointer_cast<DashboardView>(shared_from_this());
    close->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->closeMessageButton();
        },
        ui::ControlEvents::TouchUpInside);
    box->addSubview(close);
}

// The expense block: one line per means of payment that has something to show.
void DashboardView::moneyDisplay() {
    const double w = myTableView->frame().width();
    // The panel and its labels are made afresh on each build, so no line from an earlier period
    // can remain. Its height stays 0 until the lines have been placed.
    viewAssetPannel = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0});
    styleBlock(*viewAssetPannel);
    auto icon = glyph(kGlyphAssets, NSStringAwesome::kAwesomeFontLight, 18, AppTheme::reversal());
    icon->setFrame({23, 21, icon->frame().width(), icon->frame().height()});
    viewAssetPannel->addSubview(icon);
    lblAssetTitle = label(titleFont(), AppTheme::reversal());
    lblAssetTitle->setText(NSStringLocalized::localizedXml("assets_title"));
    lblAssetTitle->setFrame({icon->frame().maxX() + 10, 21, 150, 20});
    viewAssetPannel->addSubview(lblAssetTitle);
    viewAssetLine = std::make_shared<ui::View>();
    viewAssetLine->setBackgroundColor(ui::Color::clear());
    viewAssetLine->layer().borderWidth = 1;
    viewAssetLine->layer().borderColor = AppTheme::BorderMain();
    viewAssetLine->layer().cornerRadius = 5;
    viewAssetPannel->addSubview(viewAssetLine);

    const double boxWidth = w - 40;
    const double x = Config::IS_IPHONE_5() ? 15 : 23;
    double bottom = 6;
    // Adds one title and amount pair and moves bottom down to its lower edge. A pair that is not
    // shown still gets its labels, hidden and without text, so the member pointers are set either
    // way, but it takes no space. The first shown line sits at y 21 and ends at 38, the second
    // sits at 53 and ends at 70.
    auto line = [&](std::shared_ptr<ui::Label>& title, std::shared_ptr<ui::Label>& amount,
                    bool shown, const std::string& text, double value) {
        title = label(lineFont(), AppTheme::textMedium());
        amount = label(lineFont(), AppTheme::textMedium());
        amount->setTextAlignment(ui::TextAlignment::Right);
        // A large sum shrinks before it is cut.
        amount->setAdjustsFontSizeToFitWidth(true);
        amount->setMinimumScaleFactor(0.5);
        title->setHidden(!shown);
        amount->setHidden(!shown);
        viewAssetLine->addSubview(title);
        viewAssetLine->addSubview(amount);
        if (!shown) return;
        const double y = bottom == 6 ? 21 : bottom + 15;
        title->setText(text);
        amount->setText(money(2, value));
        title->setFrame({x, y, boxWidth - x - 105, 17});
        amount->setFrame({boxWidth - 100 - x, y, 100, 17});
        bottom = y + 17;
    };

    std::vector<std::string> cashNames;
    bool allDeleted = true;
    // Collects the names of the bank and cash groups, deleted ones included, and notes whether any
    // of them is still in use.
    for (const auto& g : AssetRepository().assetGroupList(true)) {
        if (!isCashGroup(g->Status())) continue;
        cashNames.push_back(g->AssetGroupName());
        if (g->isDel() != mb::IsDel::Deleted) allDeleted = false;
    }
    // Bank and cash is the one line that stays with a sum of 0. It goes away only if there is no
    // such group, or if all of them are deleted and nothing was spent from them in the period.
    const bool cashShown = !cashNames.empty() && !(allDeleted && spending.bankCashMoney == 0);
    std::string joined;
    for (std::size_t i = 0; i < cashNames.size(); ++i) joined += (i ? ", " : "") + cashNames[i];
    const std::string expense = Config::appTextExpenses();
    line(cashTitle, cashLabel, cashShown, expense + " (" + joined + ")", spending.bankCashMoney);
    // With this setting at 1 the card line is hidden even when cardMoney is not 0.
    const bool cardByPayment = fnd::text::intValue(mb::DelegateSettings::shared().cardCashbookStr) == 1;
    line(cardTitle, cardLabel, spending.cardMoney != 0 && !cardByPayment,
         expense + " (" + NSStringLocalized::localizedXml("card") + ")", spending.cardMoney);
    line(debitTitle, debitLabel, spending.debitMoney != 0,
         expense + " (" + NSStringEasy::localized("Debit Cards") + ")", spending.debitMoney);
    line(tranTitle, tranLabel, spending.transEx != 0,
         NSStringLocalized::localizedXml("main_summary_view_text5"), spending.transEx);

    // Leaves 20 points under the last line: one line gives a box of 58, two lines give 90.
    const double boxHeight = bottom + 20;
    viewAssetLine->setFrame({20, lblAssetTitle->frame().maxY() + 15, boxWidth, boxHeight});
    // The extra 81 is the 56 points above the box, made up of 21 to the title, 20 for it and 15
    // below it, plus 25 under the box.
    viewAssetPannel->setFrame({0, 0, w, boxHeight + 81});
}

// The budget gauge: spent against the budget, the rest, and today's place
// in the period.
void DashboardView::viewBudgetTotal() {
    const double w = myTableView->frame().width();
    // The button itself is kept between builds, so its tap action is added once. Its contents are
    // replaced each time.
    if (!viewBudget) {
        viewBudget = std::make_shared<HButton>();
        std::weak_ptr<DashboardView> weak = std::static_pointer_cast<DashboardView>(shared_from_this());
        viewBudget->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->didTabBudget();
            },
            ui::ControlEvents::TouchUpInside);
    }
    for (const auto& v : viewBudget->subviews())
        if (v != viewBudget->titleLabel()) v->removeFromSuperview();
    styleBlock(*viewBudget);
    viewBudget->setCustomHighliteBgColor(AppTheme::highlightWhite());
    viewBudget->setAccessibilityLabel(NSStringLocalized::localizedXml("budget_detail_budget"));

    auto icon = glyph(kGlyphBudget, NSStringAwesome::kAwesomeFontLight, 15, AppTheme::reversal());
    icon->setFrame({23, 21, 20, 20});
    viewBudget->addSubview(icon);
    auto title = label(titleFont(), AppTheme::reversal());
    title->setText(NSStringLocalized::localizedXml("budget_detail_budget"));
    title->setFrame({icon->frame().maxX() + 10, 21, 100, 20});
    title->setUserInteractionEnabled(false);
    viewBudget->addSubview(title);
    auto total = label(AppTheme::fontM(12), AppTheme::textLight());
    total->setText(NSStringLocalized::localizedXml("main_summary_list_total"));
    total->setFrame({17, title->frame().maxY() + 31, 100, 17});
    viewBudget->addSubview(total);

    const double trackX = BudgetTitleWidth();
    bBudgetBtn = std::make_shared<ui::View>(ui::Rect{trackX, title->frame().maxY() + 25, w - trackX - 20, 23});
    bBudgetBtn->layer().cornerRadius = 3;
    // Clipping keeps the gauge bar within the rounded track.
    bBudgetBtn->setClipsToBounds(true);
    bBudgetBtn->setBackgroundColor(AppTheme::background());
    bBudgetBtn->setUserInteractionEnabled(false);
    viewBudget->addSubview(bBudgetBtn);

    const auto figures = Util::budgetPercentString(budget.totalBudgetInt, budget.bSpendMoney);
    // Net refunds can make the spending negative, which gives a bar of width 0. Spending beyond
    // the budget is cut at the full gauge width and shows as red instead.
    const double gauge = budget.bSpendMoney < 0 ? 0 : std::min(figures.gageWidth, BudgetGageWidth());
    bMiddle = std::make_shared<ui::View>(ui::Rect{0, 0, gauge, 23});
    bMiddle->layer().cornerRadius = 3;
    // A negative rest means the budget is exceeded; the bar, the spent amount and the percentage
    // then change colour together.
    const bool over = figures.leftMoney < 0;
    bMiddle->setBackgroundColor(over ? AppTheme::red() : AppTheme::blue());
    bMiddle->setHidden(budget.bSpendMoney == 0);
    bBudgetBtn->addSubview(bMiddle);

    const ui::Font small = Config::IS_IPHONE_5() ? AppTheme::fontR(12) : AppTheme::fontM(14);
    const ui::Rect track = bBudgetBtn->frame();
    bSpendLabel = label(small, over ? AppTheme::red() : AppTheme::blue());
    bSpendLabel->setText(money(2, budget.bSpendMoney));
    bSpendLabel->setFrame({track.x(), track.maxY() + 4, static_cast<double>(labelWidth), 17});
    viewBudget->addSubview(bSpendLabel);
    bLeftLabel = label(small, AppTheme::textStrong());
    bLeftLabel->setTextAlignment(ui::TextAlignment::Right);
    bLeftLabel->setText(money(2, figures.leftMoney));
    bLeftLabel->setFrame({w - 117, track.maxY() + 2, static_cast<double>(labelWidth), 23});
    viewBudget->addSubview(bLeftLabel);
    bLeftDayLabel = label(small, AppTheme::reversal());
    // This label carries the budget total, on the left under the row's title. The spent amount
    // starts at the track's left edge and the rest is aligned to the right.
    bLeftDayLabel->setText(money(0, budget.totalBudgetInt));
    bLeftDayLabel->setFrame({17, track.maxY() + 4, static_cast<double>(labelWidth), 17});
    viewBudget->addSubview(bLeftDayLabel);
    bPercentLabel = label(Config::IS_IPHONE_5() ? AppTheme::fontR(13) : AppTheme::fontM(15),
                          over ? AppTheme::base() : AppTheme::reversal());
    bPercentLabel->setTextAlignment(ui::TextAlignment::Right);
    bPercentLabel->setText(figures.perStr);
    bPercentLabel->setFrame({track.width() - 95, 0, 90, track.height()});
    // Added to the track after the bar, so the percentage is drawn on top of it.
    bBudgetBtn->addSubview(bPercentLabel);

    todayMarker.reset();
    const float p = Util::percentToday(mb::PeriodSettings::shared().appPeriodType, *startDate, *endDate);
    // The value -1 means that there is no place for today in this period. No marker is made then,
    // and todayMarker stays null from the reset above.
    if (p != -1) {
        // Maps 0 to 100 percent onto the track, from 10 points inside its left end to its right
        // end at w - 20. With w at 375 and trackX at 100, 50 percent gives 110 + 122.5 = 232.5.
        const double x = trackX + 10 + p * (w - trackX - 30) / 100;
        auto caret = Util::viewCaretDown();
        caret->setFrame({x - caret->frame().width() / 2, track.y() - 2 - caret->frame().height(),
                         caret->frame().width(), caret->frame().height()});
        auto badge = Util::viewToDay();
        const double bw = badge->frame().width(), bh = badge->frame().height();
        // The badge is centred over the caret but stops 5 points short of the right edge, so late
        // in the period it sits left of the caret instead of running off the block.
        badge->setFrame({std::min(x - bw / 2, w - 5 - bw), caret->frame().y() - bh, bw, bh});
        // The caret ends 2 points above the track, so adding 2 makes the line start level with the
        // track and cross its full height.
        auto mark = std::make_shared<ui::View>(ui::Rect{x, caret->frame().maxY() + 2, 1, track.height()});
        mark->setBackgroundColor(AppTheme::BorderMain());
        mark->setUserInteractionEnabled(false);
        viewBudget->addSubview(caret);
        viewBudget->addSubview(badge);
        viewBudget->addSubview(mark);
        todayMarker = mark;
    }
    // The table reads this height for the row. The title ends at 41, the track runs from 66 to 89
    // and the total label from 93 to 110, which makes the block 122 high.
    viewBudget->setFrame({0, 0, w, bLeftDayLabel->frame().maxY() + 12});
}

// The recurring entries due in the period.
void DashboardView::repeatPayDrawShow() {
    // Cleared first, so that an empty list leaves no block behind and buildDashboard adds no
    // section for it.
    viewRepeate.reset();
    if (repeats.empty()) return;
    const double w = myTableView->frame().width();
    viewRepeate = std::make_shared<ui::View>();
    styleBlock(*viewRepeate);
    auto icon = glyph(kGlyphRepeat, NSStringAwesome::kAwesomeFontLight, 16, AppTheme::reversal());
    icon->setFrame({23, 21, 20, 20});
    viewRepeate->addSubview(icon);
    auto title = label(titleFont(), AppTheme::reversal());
    title->setText(NSStringLocalized::localizedXml("repeat"));
    title->sizeToFit();
    title->setFrame({icon->frame().maxX() + 5, 21, title->frame().width(), title->frame().height()});
    viewRepeate->addSubview(title);
    auto count = label(AppTheme::fontR(Config::IS_IPHONE_5() ? 13 : 15), AppTheme::active());
    count->setText("(" + std::to_string(repeats.size()) + (Config::IsKorean() ? "건" : "") + ")");
    count->setFrame({title->frame().maxX() + 6, 21.5, 80, 19});
    viewRepeate->addSubview(count);
    auto gear = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphGear));
    gear->iconTextSize = 20;
    gear->gabIconText = 10;
    gear->lblIcon()->setTextColor(AppTheme::reversal());
    gear->setFrame({w - 64, title->frame().y(), 44, title->frame().height()});
    gear->setAccessibilityLabel("repeat_setting");
    std::weak_ptr<DashboardView> weak = std::static_pointer_cast<DashboardView>(shared_from_this());
    gear->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->didTabBtnRepeatSetting();
        },
        ui::ControlEvents::TouchUpInside);
    viewRepeate->addSubview(gear);

    const double boxWidth = w - 40;
    auto box = std::make_shared<ui::View>(
        ui::Rect{20, title->frame().maxY() + 15, boxWidth, 31 + 27.0 * static_cast<double>(repeats.size())});
    box->setBackgroundColor(ui::Color::clear());
    box->layer().borderWidth = 1;
    box->layer().borderColor = AppTheme::BorderMain();
    box->layer().cornerRadius = 5;
    viewRepeate->addSubview(box);
    const ui::Font font = Config::IS_IPHONE_5() ? AppTheme::fontR(12) : AppTheme::fontM(14);
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        const auto& rule = *repeats[i];
        const double y = 21 + 27.0 * static_cast<double>(i);
        auto date = label(font, AppTheme::textMedium());
        date->setAdjustsFontSizeToFitWidth(true);
        date->setMinimumScaleFactor(0.8);
        date->setText(DateHelper::localStringWithFormat(
            DateHelper::dateWithNumber(static_cast<double>(rule.nextDate())), "MM. dd."));
        date->setFrame({23, y, 50, 17});
        box->addSubview(date);
        // The kind decides the colour only: expense and income have their own, and any other kind,
        // such as a transfer, takes the neutral one.
        const auto kind = mb::RecordKind::fromCode(rule.doType());
        auto amount = label(font, kind.isExpense()  ? AppTheme::colorOutMoney()
                                  : kind.isIncome() ? AppTheme::colorInMoney()
                                                    : AppTheme::reversal());
        amount->setTextAlignment(ui::TextAlignment::Right);
        amount->setText(money(2, rule.amountSub()));
        // The amount is measured before the name is placed, because the name gets whatever width
        // remains between the date and the amount.
        amount->sizeToFit();
        const double aw = amount->frame().width();
        amount->setFrame({boxWidth - 23 - aw, y, aw, 17});
        box->addSubview(amount);
        auto name = label(font, AppTheme::textLight());
        const std::string typeName = Repeat::getName(rule.repeatType()).value_or("");
        const std::string payee = fnd::text::trimWhitespaceAndNewlines(rule.payee());
        // A blank payee, or one of spaces only, would leave a stray comma, so the name of the
        // repeat type then stands alone.
        name->setText(payee.empty() ? typeName : payee + ", " + typeName);
        // The name starts at 75 and ends 12 points before the amount, so a long payee is cut and
        // does not run into the figure.
        name->setFrame({date->frame().maxX() + 2, y, boxWidth - date->frame().maxX() - aw - 37, 17});
        box->addSubview(name);
    }
    viewRepeate->setFrame({0, 0, w, box->frame().height() + 81});
}

// ---- actions --------------------------------------------------------------

void DashboardView::closeMessageButton() {
    // The stored value has to change before reload, since makeDashboard reads it again to decide
    // whether the message is shown. The message therefore stays closed on later visits too.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("0"), kMessageKey);
    reload();
    setNeedsLayout();
}

void DashboardView::didTabBudget() {
    auto window = ui::Window::keyWindow();
    auto tabs = window ? std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController()) : nullptr;
    if (!tabs || !startDate) return;
    // Opens the statistics tab and returns it to its first screen, since the budget view can only
    // be asked for on that root.
    tabs->setSelectedIndex(1);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    if (!nav) return;
    nav->popToRootViewControllerAnimated(false);
    const int day = DateHelper::intDefault(*startDate);
    std::weak_ptr<ui::NavigationController> weakNav = nav;
    // The request waits for a later turn of the loop, after the tab switch and the pop. The
    // navigation controller is held weakly and its root looked up again then; a root that is not a
    // StatisticsTabRoot is left alone.
    fnd::RunLoop::main().after(0.001, [weakNav, day] {
        auto n = weakNav.lock();
        if (!n || n->viewControllers().empty()) return;
        if (auto root = dynamic_cast<StatisticsTabRoot*>(n->viewControllers().front().get()))
            root->budgetViewShowByDay(day);
    });
}

void DashboardView::didTabBtnRepeatSetting() {
    if (auto d = delegate.lock()) d->didTabBtnRepeatSetting(*this);
}

void DashboardView::sendExcel() {
    auto parent = parentViewController.lock();
    if (!parent || !startDate) return;
    std::weak_ptr<DashboardView> weak = std::static_pointer_cast<DashboardView>(shared_from_this());
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        // The waiting sign goes up first and the work follows after a short delay, because the
        // sign can only be drawn once control is back in the main loop.
        CommonView::ShowLoadingWaiting();
        fnd::RunLoop::main().after(kExcelDelay, [weak, row] {
            if (auto s = weak.lock()) s->sendMailExcelData(row);
        });
    });
    sheet->textTitle = NSStringLocalized::localizedXml("config_excel_export");
    // The chosen row number is later passed to Util::startEndDateByExcelExportType together with
    // the same start day, so the order of these names must match the order that function expects.
    sheet->arrayNames = Util::arrayPeriodByExcelExport(DateHelper::intDefault(*startDate));
    // Starts with no row marked as chosen.
    sheet->settingSelectedIndex(-1);
    parent->presentViewController(sheet, false);
}

void DashboardView::sendMailExcelData(int index) {
    CommonView::HideLoadingWaiting();
    if (!startDate) return;
    const auto range = Util::startEndDateByExcelExportType(index, DateHelper::intDefault(*startDate));
    std::optional<fnd::Date> from, to;
    // Without a pair of dates both ends stay empty, and the mail screen is opened without a range.
    if (range && range->size() == 2) {
        from = (*range)[0];
        to = (*range)[1];
    }
    auto screen = Navigator::current().makeExcelMail(from, to);
    auto parent = parentViewController.lock();
    if (screen && parent && parent->navigationController())
        parent->navigationController()->pushViewController(screen, true);
    // The button is disabled a moment later rather than at once, and stays so until buildDashboard
    // enables it again.
    std::weak_ptr<HButton> weakButton = btnExcel;
    fnd::RunLoop::main().after(kExcelDisableDelay, [weakButton] {
        if (auto b = weakButton.lock()) b->setEnabled(false);
    });
}

// ---- table ----------------------------------------------------------------

int DashboardView::numberOfSectionsInTableView(ui::TableView&) {
    // One section per block, each with a single row, so the section number is also the index into
    // arrayViewData.
    return static_cast<int>(arrayViewData.size());
}

int DashboardView::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> DashboardView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // The bounds check lets a stale path from before a rebuild get height 0 and not read past the
    // end.
    if (path.section < 0 || path.section >= static_cast<int>(arrayViewData.size())) return 0.0;
    const auto& block = arrayViewData[static_cast<std::size_t>(path.section)];
    // The button's frame starts 5 points down in its row, which is why the row is that much higher
    // than the button.
    if (block == btnExcel) return kExcelRowHeight + 5;
    return block->frame().height();
}

// Close to zero, so the gap between blocks comes from the footer alone.
std::optional<double> DashboardView::heightForHeaderInSection(ui::TableView&, int) { return 0.01; }

std::optional<double> DashboardView::heightForFooterInSection(ui::TableView&, int) {
    return kFooterHeight;
}

std::shared_ptr<ui::TableViewCell> DashboardView::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath path) {
    // An identifier per section means that a reused cell last showed the same section, though
    // perhaps a different block.
    const std::string id = "cell" + std::to_string(path.section);
    auto cell = table.dequeueReusableCell(id);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, id);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const int tag = path.section + kCellBlockTag;
    // Takes out the block this cell showed before a rebuild; otherwise the new block would lie on
    // top of the old one.
    if (auto old = cell->contentView()->viewWithTag(tag)) old->removeFromSuperview();
    if (path.section < static_cast<int>(arrayViewData.size())) {
        auto block = arrayViewData[static_cast<std::size_t>(path.section)];
        // A block that lives on may still sit in another cell. When the message goes away, for
        // example, the budget button moves from section 2 to section 1, so it is detached and
        // given its new tag here.
        block->removeFromSuperview();
        block->setTag(tag);
        cell->contentView()->addSubview(block);
    }
    return cell;
}

void DashboardView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // The message is pushed first, so when it is shown it is section 0. Without it, section 0 is
    // the spending block and a tap there does nothing.
    if (path.section == 0 && isShowMessage)
        if (auto d = delegate.lock()) d->didSelectMemoMessage(*this);
}

void DashboardView::layoutSubviews() {
    myTableView->setFrame(bounds());
    const double w = bounds().width();
    // The button is styled at layout time, so a width or theme change reaches it without a
    // rebuild; makeDashboard asks for a layout after each build.
    btnExcel->setFrame({20, 5, w - 40, kExcelRowHeight});
    btnExcel->layer().cornerRadius = 8;
    btnExcel->layer().borderWidth = 1;
    btnExcel->layer().borderColor = AppTheme::BorderMain();
    btnExcel->setBackgroundColor(AppTheme::base());
    btnExcel->setTitleColor(AppTheme::reversal());
    btnExcel->setCustomHighliteBgColor(AppTheme::highlightWhite());
    // The small phones get a smaller font and may shrink the title further to fit. Other devices
    // use 12 points and do not shrink it, so the scale factor has no effect there.
    const double size = Config::IS_IPHONE_5() ? 9 : Config::IS_IPHONE_6() ? 11 : 12;
    btnExcel->titleLabel()->setFont(AppTheme::fontR(size));
    btnExcel->titleLabel()->setAdjustsFontSizeToFitWidth(Config::IS_IPHONE_5() || Config::IS_IPHONE_6());
    btnExcel->titleLabel()->setMinimumScaleFactor(Config::IS_IPHONE_5() ? 0.5 : 0.6);
}
