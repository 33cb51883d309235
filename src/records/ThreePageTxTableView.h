#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "records/PageTrio.h"
#include "screenkit/lists/TxTableView.h"

// What the daily-list pager tells the records tab: its pages' taps.
class ThreePageTxTableViewDelegate {
  public:
    virtual ~ThreePageTxTableViewDelegate() = default;
    virtual void didSelectHeaderThreePageTxTableView(fnd::Date /*date*/) {}
    virtual void didSelectRowThreePageTxTableView(const std::shared_ptr<InOutCome>& /*record*/) {}
    virtual void didSelectMemoListThreePageTxTableView(fnd::Date /*date*/) {}
};

// The daily lists of the previous, shown and next period side by side. In
// the period swipe mode (isThreePage) all three are filled, and after a
// one-period move the page that already shows the new period is reused
// while the pager's fill stamp is under 3 minutes old; a missing stamp is
// stale, and every stored change ages the stamp (the app's wiring), so a
// page with old figures is never reused. Otherwise only the middle page is
// filled and shown.
class ThreePageTxTableView : public ui::View, public TxTableViewDelegate {
  public:
    static constexpr const char* kStampKey = "LastDateLoad_ThreePageTxTableView";
    static constexpr int64_t kFreshMinutes = 3;
    // Saved rows a page takes in place; beyond them it reads its period.
    static constexpr std::size_t kMostSlotted = 64;

    static std::shared_ptr<ThreePageTxTableView> initWithFrame(const ui::Rect& frame,
                                                               int tableViewType,
                                                               double contentInsetBottom);

    // Fills `entries` with the entries of the days first to last (newest
    // first), reusing the entries it holds (the page's earlier ones): each
    // page reads its own period, so a page is never cut short by its
    // neighbours' records, and a page reused after a move is not read.
    using PageReader =
        std::function<void(fnd::Date first, fnd::Date last, TxTableView::Entries& entries)>;
    // The saved records' mark (InOutComeRepository::listMark): a page that
    // read its period under the same mark keeps those entries.
    using PageMark = std::function<std::optional<store::Connection::FileMark>()>;
    // The rows saved from a page's mark to the current one when only
    // additions came between (RecordChangeLog): the page takes them into
    // its entries instead of reading its period again.
    using PageAdded = std::function<std::optional<std::vector<InOutComeRow>>(
        const store::Connection::FileMark& held, const store::Connection::FileMark& now)>;
    // S, E: the shown period's first and last day; P: the previous
    // period's first day; N: the next period's last day; the entries (added
    // to what `read` gives, when given) and memos of the three periods
    // (newest first) and the scroll request.
    void showData(fnd::Date startDate, fnd::Date endDate, fnd::Date preStartDate,
                  fnd::Date nextEndDate, const TxTableView::Entries& txList,
                  const TxTableView::Memos& arrayMemo, int daySelectScrollInt,
                  const PageReader& read = {}, const PageMark& mark = {},
                  const PageAdded& added = {});
    const std::shared_ptr<TxTableView>& mainTxTableView() const { return threePageList[1]; }
    void showScrollIndicator(bool shown);

    std::array<std::shared_ptr<TxTableView>, 3> threePageList;
    std::optional<fnd::Date> leftStartDate, leftEndDate, mainStartDate, mainEndDate,
        rightStartDate, rightEndDate;
    bool isThreePage = false;
    double contentInsetBottom = 0;
    int tableViewType = TxTableView::kTypeRecordsTab;
    std::weak_ptr<ThreePageTxTableViewDelegate> delegate;

    void didSelectHeaderTxTableView(fnd::Date date) override;
    void didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) override;
    void didSelectMemoListTxTableView(fnd::Date date) override;
    void layoutSubviews() override;
    std::string className() const override { return "ThreePageTxTableView"; }

  private:
    // Puts a saved row into a page's own entries where the page's read
    // would have put it (or nowhere, when the read would leave it out).
    static void slotIn(TxTableView::Entries& entries, const InOutComeRow& row, fnd::Date first,
                       fnd::Date last);
    using Move = PageTrio::Move;
    std::shared_ptr<TxTableView> makePage();
    Move detectMove(fnd::Date start);
};
