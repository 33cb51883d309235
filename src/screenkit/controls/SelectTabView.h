#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class SelectTabView;

// What the tab strip tells its host.
class SelectTabViewDelegate {
  public:
    virtual ~SelectTabViewDelegate() = default;
    // A person's tap selected another tab (selecting by code sends nothing).
    virtual void didSelectTab(SelectTabView& /*view*/, int /*selectIndex*/) {}
};

// A horizontal strip of text (or icon-font glyph) tabs with a coloured
// underline under the selected one. Tabs share the width in proportion to
// their texts (equal widths on a pad or when isTabSizeDynamic is off); a tab
// may carry a small dot. Every layout pass brings titles, fonts, colours,
// dots and the underline in line with the stored state.
class SelectTabView : public ui::View {
  public:
    static constexpr int kTypeGlyph = 1;
    static constexpr int kDotTag = 342323;
    static constexpr double kLineHeight = 3;
    static constexpr double kSelectSeconds = 0.2;

    explicit SelectTabView(const ui::Rect& frame = {});

    // Sets the type (1 glyphs, else text) and builds the tabs; the height is
    // not used.
    void drawByData(std::vector<std::string> names, int tabViewType, double height);
    // Stores the names and builds the tabs.
    void draw(std::vector<std::string> names);
    void selectTabByIndex(int index) { selectTabByIndex(index, false); }
    // An index outside the tabs selects tab 0; nothing happens without tabs.
    void selectTabByIndex(int index, bool isAnimation);
    // The text becomes the tab's title from now on.
    void changeTabTextByIndex(const std::string& text, int index);
    void showTabPoint(int index);
    void hideTabPoint(int index);
    // Colours of a highlighted bar, and of a plain bar.
    void changeBackgroundColorFilter();
    void changeTabBackgroundColorWhite();

    const std::vector<std::string>& arrayNames() const { return arrayNames_; }
    int selectIndex() const { return selectIndex_; }
    const std::vector<bool>& arraySelectedTab() const { return dots_; }
    const std::vector<std::shared_ptr<ui::Button>>& tabButtons() const { return buttons_; }
    const std::shared_ptr<ui::View>& viewBtnSelectedLine() const { return underline_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    int selectTabViewType = 0;
    bool isTabSizeDynamic = true;
    ui::Color tabTitleColor;
    ui::Color selectTabTitleColor;
    ui::Color tabBgColor;
    ui::Color selectedLineColor;
    // A slot for the host's own view; the strip does not lay it out.
    std::shared_ptr<ui::View> viewBtnShadowLine;
    std::weak_ptr<SelectTabViewDelegate> delegate;

    void layoutSubviews() override;
    std::string className() const override { return "SelectTabView"; }

  private:
    void buildTabs();
    std::vector<double> tabWidths() const;
    void styleTab(ui::Button& tab, bool selected);
    void placeDot(ui::Button& tab, bool shown);
    void relayout();
    void tabTapped(ui::Control& sender);

    std::vector<std::string> arrayNames_;
    int selectIndex_ = -1;
    std::vector<bool> dots_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> underline_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};
