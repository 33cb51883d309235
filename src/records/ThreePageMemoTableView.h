#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "screenkit/lists/MemoTableView.h"

class ThreePageMemoTableViewDelegate {
  public:
    virtual ~ThreePageMemoTableViewDelegate() = default;
    virtual void didSelectThreePageMemoTableView(const std::shared_ptr<Memo>& /*memo*/) {}
};

// The memo lists of the previous, shown and next period side by side. The
// pages read their own memos for the dates they get; nothing is reused, so
// every fill refills every shown page (the side pages only in the period
// swipe mode).
class ThreePageMemoTableView : public ui::View, public MemoTableViewDelegate {
  public:
    static std::shared_ptr<ThreePageMemoTableView> initWithFrame(const ui::Rect& frame);

    // S, E: the shown period's first and last day; P: the previous
    // period's first day; N: the next period's last day. The pages get no
    // memo to select.
    void showData(fnd::Date startDate, fnd::Date endDate, fnd::Date preStartDate,
                  fnd::Date nextEndDate, const std::shared_ptr<Memo>& selectMemo);
    void reload();
    const std::shared_ptr<MemoTableView>& mainMemoTableView() const { return threePageList[1]; }

    std::array<std::shared_ptr<MemoTableView>, 3> threePageList;
    std::optional<fnd::Date> leftStartDate, leftEndDate, mainStartDate, mainEndDate,
        rightStartDate, rightEndDate;
    bool isThreePage = false;
    std::weak_ptr<ThreePageMemoTableViewDelegate> delegate;

    void didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) override;
    void layoutSubviews() override;
    std::string className() const override { return "ThreePageMemoTableView"; }
};
