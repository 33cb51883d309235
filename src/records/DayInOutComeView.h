#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "records/DayTxView.h"
#include "storage/StoreChange.h"

class InOutCome;
class Memo;

// What the day pop-up asks of the records tab.
class DayInOutComeViewDelegate {
  public:
    virtual ~DayInOutComeViewDelegate() = default;
    virtual void didSelectDayInOutCome(const std::shared_ptr<InOutCome>& /*record*/) {}
    virtual void didAddDayInOutCome(int /*day*/) {}
    virtual void didAddMemo(int /*day*/) {}
    virtual void didSelectMemoRow(const std::shared_ptr<Memo>& /*memo*/) {}
    virtual void didCloseDayInOutComeView() {}
};

// The day pop-up over the records tab: a panel over the lower three
// quarters of the screen with the day, its weekday and totals, a pager of
// days (previous, shown, next; only the new day is read after a move), a
// bar with previous, next and close, and buttons that add a record or a
// memo on the shown day. Taps go to the delegate, which opens the editors.
class DayInOutComeView : public ui::ViewController,
                         public BasicScrollViewDelegate,
                         public DayTxViewDelegate {
  public:
    static constexpr int kOpenFromMemoRow = 1;
    static constexpr int kOpenFromCalendar = 2;
    static constexpr const char* kReloadName = "DayInOutComeViewReload";
    static constexpr double kCloseGuard = 0.7;

    DayInOutComeView();

    std::weak_ptr<DayInOutComeViewDelegate> delegate;
    int dayCalcInt = 0;
    int dayInOutComeViewOpenType = 0;
    bool isShowed = false;
    bool isMemoShow = false;
    bool isCanClose = false;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<HButton> btnAddTx, btnClose;
    std::shared_ptr<OverlapAwesomeButton> btnAddMemo;
    std::shared_ptr<CommonButton> btnLeft, btnRight, btnBgClose, memoShowButton, memoHideButton;
    std::shared_ptr<ui::Label> lblDate, yyyyMM, weekLabel, lblInTotal, lblOutTotal;
    std::shared_ptr<ui::View> rootView, contentView, bottomView, topLine, viewLabel;
    std::array<std::shared_ptr<DayTxView>, 3> arrayDayTxView;
    int scrollPoint = BasicScrollView::kCentrePage;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

    void show();
    void hide();
    void showDate();
    // Reads the pages: only the first after a move back, only the last
    // after a move on, all three otherwise; the totals follow the middle.
    void showView(bool isLeftMove, bool isRightMove);
    void goLeft();
    void goRight();
    void goInputInOutCome();
    void addMemo();
    void memoShowHide();
    void dayTxViewSetIsMemoShow();
    std::optional<fnd::Date> dpDate() const { return dpDate_; }

    // Pager and pages.
    void didMovePageBasicScrollView(int day, int pPoint) override;
    void didSelectDayInOutCome(DayTxView& page, const std::shared_ptr<InOutCome>& record) override;
    void didSelectMemoRow(const std::shared_ptr<Memo>& memo) override;
    void didChangeMemoShow(bool shown) override;


  private:
    void addSubViewTop();
    void makeButtons();
    std::shared_ptr<DayTxView> makePage();
    void setMemoShowOnAllPagesLater(bool shown);
    std::optional<fnd::Date> dpDate_;
    bool isFirst_ = true;
    StoreChange::Mark reloadMark_;
    double plusBtnWidth_ = 50;
};
