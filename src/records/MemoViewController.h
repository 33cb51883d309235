#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/PeriodView.h"
#include "platform/foundation/Date.h"
#include "screenkit/lists/MemoTableView.h"

class Memo;
class MemoRepository;

// The memo screen: the memos of one period at a time under a period bar
// (previous/next and a month picker), with a floating add button. Pushed
// from a record list's memo row with the tapped day, which it highlights.
class MemoViewController : public BaseViewController,
                           public MemoTableViewDelegate,
                           public BasicScrollViewDelegate,
                           public PeriodViewDelegate {
  public:
    static constexpr double kPeriodBarHeight = 40;

    // The period of `periodType` holding `date`, with that day highlighted.
    static std::shared_ptr<MemoViewController> init(fnd::Date date, int periodType);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;

    // The add button: the editor for a new memo dated now.
    void addMemo();
    // The navigation bar's settings button and the panel's close button.
    void toggleConfig();
    void showKMonth();
    void didSelectMonth(int yearMonth);

    // MemoTableViewDelegate.
    void didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) override;
    void didChangeIsShowMemoButton(MemoTableView& view) override;
    void didTabShowConfigMemoButton(MemoTableView& view) override;
    // BasicScrollViewDelegate.
    void didMovePageBasicScrollView(int day, int pPoint) override;
    // PeriodViewDelegate.
    void didSelectPeriod(PeriodView& view, int tagNum) override;
    void didSelectPeriodViewCenter(PeriodView& view) override;

    int dayCalcInt = 0;
    int periodType = 0;
    int intSelectDay = 0;
    std::shared_ptr<MemoTableView> memoTableView;
    std::shared_ptr<OverlapAwesomeButton> buttonAddMemo;
    std::shared_ptr<PeriodView> periodView;
    std::shared_ptr<BasicScrollView> basicScrollView;
    std::shared_ptr<HMonthView> monthPicker;
    std::shared_ptr<MemoRepository> memoRepository;
    std::shared_ptr<Memo> selectMemo;
    bool isShowConfig = false;
    int scrollPoint = BasicScrollView::kCentrePage;


  private:
    void takeSavedMemo();
    void styleAddButton();
    std::shared_ptr<MemoViewController> self();
};
