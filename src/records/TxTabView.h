#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

// The row of sub-tab buttons of the records tab: one button per name, a
// coloured line under the selected one and a hair line along the bottom. A
// tap on another button fires the action registered for its name; the owner
// may select a tab without firing anything. It knows nothing of the pages.
class TxTabView : public ui::View {
  public:
    using Action = std::function<void()>;

    TxTabView();

    // Names in display order ("day", "calendar", "week", "month", "summary",
    // "memo" have titles and actions; other names show empty buttons).
    std::vector<std::string> arrayNames;
    int selectIndex = -1;
    bool isTabSizeDynamic = true;
    ui::Color tabTitleColor, selectTabTitleColor, tabBgColor, selectedLineColor;
    std::shared_ptr<ui::View> viewBtnSelectedLine;
    std::shared_ptr<ui::View> lineBottom;

    void addDayAction(Action action) { actions_["day"] = std::move(action); }
    void addCalendarAction(Action action) { actions_["calendar"] = std::move(action); }
    void addWeekAction(Action action) { actions_["week"] = std::move(action); }
    void addMonthAction(Action action) { actions_["month"] = std::move(action); }
    void addSummaryAction(Action action) { actions_["summary"] = std::move(action); }
    void addMemoAction(Action action) { actions_["memo"] = std::move(action); }

    // Selects the first equal name without firing; an absent name selects
    // the first tab.
    void selectTabByAction(const std::string& name);
    // Selects without firing; an index outside the names selects 0.
    void selectTabByIndex(int index, bool isAnimation);
    // Selects without animation and fires the name's action (nothing for an
    // index outside the names).
    void actionBySelectTabIndex(int index);
    void actionByActionName(const std::string& name);
    void changeBackgroundColorFilter();
    void changeTabBackgroundColorAppColor();
    // The title a name shows.
    static std::string loadSelectTabData(const std::string& name);

    void draw(const std::vector<std::string>& names);
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return arrayBtn_; }
    void layoutSubviews() override;
    std::string className() const override { return "TxTabView"; }

  private:
    void selectTab(ui::Control& sender);
    std::vector<std::shared_ptr<ui::Button>> arrayBtn_;
    std::map<std::string, Action> actions_;
};
