#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"
#include "records/DashboardView.h"
#include "records/PageTrio.h"

class ThreePageDashBoardDelegate {
  public:
    virtual ~ThreePageDashBoardDelegate() = default;
    virtual void didSelectThreePageDashBoardMemoMessage(DashboardView& /*view*/) {}
    virtual void didSelectThreePageDashBoardRepeatSetting(DashboardView& /*view*/) {}
};

// The dashboards of the previous, shown and next period side by side. In
// the period swipe mode all three are built, and after a one-period move
// the page that already shows the new period is reused while its fill
// stamp ("LastLeftRightMove4") is under 3 minutes old; every stored change
// ages that stamp (the app's wiring), so figures are never stale.
// Otherwise only the middle page is built and shown.
class ThreePageDashBoard : public ui::View, public DashboardViewDelegate {
  public:
    static constexpr const char* kStampKey = "LastLeftRightMove4";
    static constexpr int64_t kFreshMinutes = 3;

    static std::shared_ptr<ThreePageDashBoard> initWithFrame(const ui::Rect& frame);

    void showData(fnd::Date startDate, fnd::Date endDate, fnd::Date preStartDate,
                  fnd::Date nextEndDate);
    void reload();
    const std::shared_ptr<DashboardView>& mainDashboard() const { return threePageList[1]; }

    std::array<std::shared_ptr<DashboardView>, 3> threePageList;
    std::optional<fnd::Date> leftStartDate, leftEndDate, mainStartDate, mainEndDate,
        rightStartDate, rightEndDate;
    bool isThreePage = false;
    std::weak_ptr<ThreePageDashBoardDelegate> delegate;
    std::weak_ptr<ui::ViewController> parentViewController;

    void didSelectMemoMessage(DashboardView& view) override;
    void didTabBtnRepeatSetting(DashboardView& view) override;
    void layoutSubviews() override;
    std::string className() const override { return "ThreePageDashBoard"; }

  private:
    using Move = PageTrio::Move;
    std::shared_ptr<DashboardView> makePage();
    Move detectMove(fnd::Date start);
};
