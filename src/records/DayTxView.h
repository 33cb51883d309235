#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "screenkit/lists/MemoTableView.h"
#include "screenkit/lists/TxTableView.h"
#include "storage/InOutComeRepository.h"
#include "storage/MemoRepository.h"

class DayTxView;

// What a day page tells the pop-up.
class DayTxViewDelegate {
  public:
    virtual ~DayTxViewDelegate() = default;
    virtual void didSelectDayInOutCome(DayTxView& /*page*/,
                                       const std::shared_ptr<InOutCome>& /*record*/) {}
    virtual void didSelectMemoRow(const std::shared_ptr<Memo>& /*memo*/) {}
    // The page switched its memo mode.
    virtual void didChangeMemoShow(bool /*isMemoShow*/) {}
};

// One day of the day pop-up: the day's records in the record list (the
// day's memos on its first row, the carry-over row last on the first day
// of a month period), and the day's memo list, which slides in over the
// records in memo mode.
class DayTxView : public ui::View, public TxTableViewDelegate, public MemoTableViewDelegate {
  public:
    static constexpr int kMemoTableTag = 5678;

    static std::shared_ptr<DayTxView> initWithFrame(const ui::Rect& frame);

    // Reads the day: its records (filtered when the records tab's filter is
    // on), the carry-over row and the memos.
    void reload(fnd::Date day, int openType);
    void memoShowHide();
    void layoutMemoTableView();

    std::weak_ptr<DayTxViewDelegate> delegate;
    std::shared_ptr<TxTableView> txTableView;
    std::shared_ptr<MemoTableView> memoTableView;
    int dayInOutComeViewOpenType = 0;
    bool isMemoShow = false;
    double dayIncome = 0, dayOutcome = 0;
    // The listed rows: records and the carry-over row.
    std::size_t rowCount = 0;
    std::vector<std::shared_ptr<Memo>> memoList;
    std::optional<fnd::Date> dpDate;

    // Record list.
    void didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) override;
    void didSelectMemoListTxTableView(fnd::Date date) override;
    // Memo list.
    void didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) override;

    void layoutSubviews() override;
    std::string className() const override { return "DayTxView"; }

  private:
    void setUp();
    InOutComeRepository inOutComeRepository_;
    MemoRepository memoRepository_;
};
