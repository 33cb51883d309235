#pragma once

#include <memory>
#include <string>

namespace ui {
class TableView;
}
class CategoryBaseView;

// What the statistics tab asks of each of its segment pages. A page is a
// screen (a BaseViewController) that also implements this; the tab places
// the page's view and tells it the period and direction to show.
class StatisticsPage {
  public:
    virtual ~StatisticsPage() = default;
    // The tab, held weakly; the page reads its pager and header through it.
    virtual void setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) = 0;
    // Back to the app's period type, today's period and expense; the page
    // writes those three values into the tab.
    virtual void settingDefaultValue() = 0;
    // Recomputes and shows the figures of the period and direction.
    virtual void reloadCateView(int dpType, int dayInt, int inOutType) = 0;
    // The income and expense totals as money text, "" for a total of 0.
    virtual std::string inMoneyStr() const { return {}; }
    virtual std::string outMoneyStr() const { return {}; }
    // The table that scrolls to top on a status-bar tap; none for none.
    virtual std::shared_ptr<ui::TableView> pageTableView() const { return nullptr; }
    // The budget page opens on the period of the day (yyyyMMdd).
    virtual void settingValues(int /*day*/) {}
    // The budget page reloads itself after a size change.
    virtual void reloadPage() {}
};
