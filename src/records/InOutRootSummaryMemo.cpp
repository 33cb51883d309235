// The records tab's summary and memo sub-tabs: their pagers, what they are
// given on a reload, and where their taps and the memo button lead.
#include "foundation/DateHelper.h"
#include "platform/ui/NavigationController.h"
#include "records/InOutRootViewController.h"
#include "records/MemoAddViewController.h"
#include "storage/Memo.h"
#include "screenkit/base/Navigator.h"

// The guards create each page once, though settingView calls this on every appearance; later moves
// come from layoutSummaryMemoPages. Both pages start hidden until showSummaryMemoPage finds their
// tab open. With tabs as pages and no filter, summary has index 3, so at a width of 390 its x is
// 1170.
void InOutRootViewController::settingSummaryMemoPages(double w, double h) {
    auto self = std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    if (!threePageDashBoard) {
        threePageDashBoard = ThreePageDashBoard::initWithFrame({pageIndexOf("summary") * w, 0, w, h});
        threePageDashBoard->delegate = self;
        threePageDashBoard->parentViewController = self;
        threePageDashBoard->setHidden(true);
        myScrollView->addSubview(threePageDashBoard);
    }
    if (!threePageMemoTableView) {
        threePageMemoTableView = ThreePageMemoTableView::initWithFrame({pageIndexOf("memo") * w, 0, w, h});
        threePageMemoTableView->delegate = self;
        threePageMemoTableView->setHidden(true);
        myScrollView->addSubview(threePageMemoTableView);
    }
}

void InOutRootViewController::layoutSummaryMemoPages(double w, double h) {
    if (threePageDashBoard) threePageDashBoard->setFrame({pageIndexOf("summary") * w, 0, w, h});
    if (threePageMemoTableView) threePageMemoTableView->setFrame({pageIndexOf("memo") * w, 0, w, h});
}

// Visibility is settled before the date check, so a page whose tab was left is hidden even when
// basicScrollView has no complete period. Just the open page is loaded, and isThreePage goes in
// before showData so that the load runs in the current swipe mode.
void InOutRootViewController::showSummaryMemoPage() {
    auto& b = *basicScrollView;
    if (threePageDashBoard) threePageDashBoard->setHidden(tabAction != "summary");
    if (threePageMemoTableView) threePageMemoTableView->setHidden(tabAction != "memo");
    if (!b.startDate || !b.endDate || !b.preStartDate || !b.nextEndDate) return;
    if (tabAction == "summary" && threePageDashBoard) {
        threePageDashBoard->isThreePage = isMoveScrollDay;
        threePageDashBoard->showData(*b.startDate, *b.endDate, *b.preStartDate, *b.nextEndDate);
    } else if (tabAction == "memo" && threePageMemoTableView) {
        threePageMemoTableView->isThreePage = isMoveScrollDay;
        threePageMemoTableView->showData(*b.startDate, *b.endDate, *b.preStartDate, *b.nextEndDate,
                                         nullptr);
    }
}

void InOutRootViewController::goAddMemoToDay() {
    auto nav = navigationController();
    if (!nav) return;
    auto editor = MemoAddViewController::init(nullptr);
    editor->selectedDate = fnd::Date::now();
    nav->pushViewController(editor, true);
}

// A day number that dateFromInt cannot turn into a date opens nothing. The editor gets a null memo
// because there is no stored one to edit, while didSelectThreePageMemoTableView hands over the
// tapped memo.
void InOutRootViewController::goAddMemo(int day) {
    auto nav = navigationController();
    auto date = DateHelper::dateFromInt(day);
    if (!nav || !date) return;
    auto editor = MemoAddViewController::init(nullptr);
    editor->selectedDate = DateHelper::dateAppendTime(*date, fnd::Date::now());
    nav->pushViewController(editor, true);
}

void InOutRootViewController::didSelectThreePageMemoTableView(const std::shared_ptr<Memo>& memo) {
    auto nav = navigationController();
    if (!nav || !memo) return;
    nav->pushViewController(MemoAddViewController::init(memo), true);
}

// Changes the tab by setting tabAction, without going through didSelectTab. The reload then
// derives the month period for the calendar, and the layout pass it requests moves the tab bar's
// selection to match.
void InOutRootViewController::didSelectThreePageDashBoardMemoMessage(DashboardView&) {
    tabAction = "calendar";
    reloadViewController();
}

void InOutRootViewController::didSelectThreePageDashBoardRepeatSetting(DashboardView&) {
    auto list = Navigator::current().makeRepeatDisplay();
    if (auto nav = navigationController(); nav && list) nav->pushViewController(list, true);
}
