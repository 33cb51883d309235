/*
 * Lays out a row of tab buttons and marks the selected one by colour, font and a line. A tap goes
 * through selectTab, which moves the selection and then runs the action stored under the tab's
 * name; the button's tag, its index in arrayNames, ties the two together. Colours and fonts reach
 * the buttons in layoutSubviews, which first runs draw again, so a change of state has to request
 * a layout to become visible.
 */
#include "records/TxTabView.h"

#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/TabButtons.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/NSStringEasyFont.h"

namespace {

constexpr double kMeasureBoxWidth = 200;
constexpr double kLineHeight = 3;
constexpr double kSelectSeconds = 0.2;

// Used just to measure titles; layoutSubviews sets the fonts that are shown.
ui::Font measuringFont() {
    return Config::IS_IPHONE_5() ? AppTheme::fontM(12) : AppTheme::fontR(14);
}

bool isChinese() { return Config::IsChianaTW() || Config::IsChianaCN(); }

}  // namespace

TxTabView::TxTabView()
    : tabTitleColor(AppTheme::tabText()),
      selectTabTitleColor(AppTheme::headerIcon()),
      tabBgColor(AppTheme::header()),
      selectedLineColor(AppTheme::tabLine()),
      viewBtnSelectedLine(ControlLines::makeLine()),
      lineBottom(ControlLines::makeLine()) {
    // The height is set once here because later layouts keep it; the zero width leaves the line
    // unseen until a tab is selected.
    viewBtnSelectedLine->setFrame({0, 0, 0, kLineHeight});
    addSubview(viewBtnSelectedLine);
    addSubview(lineBottom);
}

std::string TxTabView::loadSelectTabData(const std::string& name) {
    if (name == "day") return UserSettings::transSubTabTextDaily();
    if (name == "calendar") return UserSettings::transSubTabTextCanlendar();
    if (name == "week")
        return isChinese() ? NSStringEasy::localized("MainTabSubTitle3")
                           : NSStringLocalized::localizedXml("main_option_text3");
    if (name == "month")
        return isChinese() ? NSStringEasy::localized("MainTabSubTitle4")
                           : NSStringLocalized::localizedXml("main_option_text4");
    if (name == "summary")
        return NSStringEasy::localized(isChinese() ? "MainTabSubTitle5" : "Summary");
    if (name == "memo") return NSStringLocalized::localizedXml("config_button_text1_lable_add");
    return {};
}

void TxTabView::draw(const std::vector<std::string>& names) {
    // layoutSubviews passes arrayNames itself, and assigning a vector to itself leaves it
    // unchanged.
    arrayNames = names;
    // The buttons are owned by this view, so `this` outlives their actions.
    TabButtons::keepCount(*this, arrayBtn_, arrayNames.size(),
                          [this](ui::Control& sender) { selectTab(sender); });
    const double w = frame().width(), h = frame().height();
    const double n = static_cast<double>(arrayNames.size());
    // Equal shares are the starting point, and the test on n avoids dividing by zero when there
    // are no names.
    std::vector<double> widths(arrayNames.size(), n > 0 ? w / n : 0);
    if (isTabSizeDynamic && n > 0) {
        double sum = 0;
        for (std::size_t i = 0; i < arrayNames.size(); ++i) {
            widths[i] = NSStringEasy::getSizeWidthFont(loadSelectTabData(arrayNames[i]),
                                                       measuringFont(), {kMeasureBoxWidth, h})
                            .width;
            sum += widths[i];
        }
        // The room left over is shared equally so the tabs fill the row: titles of 40, 60 and 100
        // in a width of 320 leave 120, so each gains 40 and they become 80, 100 and 140. Titles
        // too wide for the row give a negative share and shrink by the same amount each.
        const double spare = (w - sum) / n;
        for (double& width : widths) width += spare;
    }
    double x = 0;
    for (std::size_t i = 0; i < arrayBtn_.size(); ++i) {
        auto& tab = *arrayBtn_[i];
        tab.setFrame({x, 0, widths[i], h});
        tab.setTag(static_cast<int>(i));
        tab.setTitle(loadSelectTabData(arrayNames[i]));
        x += widths[i];
    }
    // Keeps the lines above the buttons, with the selected line last so that it is frontmost.
    bringSubviewToFront(lineBottom);
    bringSubviewToFront(viewBtnSelectedLine);
}

void TxTabView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    // Must come first: the steps below read the buttons' count, tags and frames.
    draw(arrayNames);
    viewBtnSelectedLine->setBackgroundColor(selectedLineColor);
    // The iPad replaces the text-fitted widths with equal ones, before the selected line copies
    // its tab's frame below.
    if (Config::IS_IPAD() && !arrayBtn_.empty()) {
        const double equal = w / static_cast<double>(arrayBtn_.size());
        for (std::size_t i = 0; i < arrayBtn_.size(); ++i)
            arrayBtn_[i]->setFrame({equal * static_cast<double>(i), 0, equal, h});
    }
    for (const auto& tab : arrayBtn_) {
        const bool selected = tab->tag() == selectIndex;
        tab->setBackgroundColor(tabBgColor);
        tab->titleLabel()->setFont(selected ? AppTheme::fontM(14) : AppTheme::fontR(14));
        tab->setTitleColor(selected ? selectTabTitleColor : tabTitleColor);
    }
    // selectIndex is -1 before the first selection and can exceed a shortened list; the line then
    // stays where it is.
    if (selectIndex >= 0 && selectIndex < static_cast<int>(arrayBtn_.size())) {
        const ui::Rect tab = arrayBtn_[static_cast<std::size_t>(selectIndex)]->frame();
        const ui::Rect line = viewBtnSelectedLine->frame();
        viewBtnSelectedLine->setFrame({tab.x(), line.y(), tab.width(), line.height()});
    }
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
}

void TxTabView::selectTabByAction(const std::string& name) {
    std::size_t index = 0;
    while (index < arrayNames.size() && arrayNames[index] != name) ++index;
    // For an absent name the index equals the number of names, which selectTabByIndex turns into
    // 0.
    selectTabByIndex(static_cast<int>(index), false);
}

void TxTabView::selectTabByIndex(int index, bool isAnimation) {
    // Buttons exist only once draw has run with names; a selection made earlier is dropped and
    // selectIndex keeps its value.
    if (arrayBtn_.empty()) return;
    if (index < 0 || index >= static_cast<int>(arrayBtn_.size())) index = 0;
    selectIndex = index;
    const ui::Rect tab = arrayBtn_[static_cast<std::size_t>(index)]->frame();
    // The 3.5 is the line's height plus the 0.5 hair line: in a height of 40 the line covers 36.5
    // to 39.5 and rests on the hair line.
    const ui::Rect target{tab.x(), frame().height() - 3.5, tab.width(), kLineHeight};
    // The animation block captures this copy, which keeps the line alive while the block exists.
    auto line = viewBtnSelectedLine;
    if (isAnimation)
        ui::View::animate(kSelectSeconds, [line, target] { line->setFrame(target); });
    else
        line->setFrame(target);
    setNeedsLayout();
}

// Unlike a tap, this fires the action even when the tab is already selected.
void TxTabView::actionBySelectTabIndex(int index) {
    if (index < 0 || index >= static_cast<int>(arrayNames.size())) return;
    selectTabByIndex(index, false);
    actionByActionName(arrayNames[static_cast<std::size_t>(index)]);
}

void TxTabView::actionByActionName(const std::string& name) {
    auto found = actions_.find(name);
    // Calling an empty std::function would throw, so a name registered with one is ignored like an
    // unknown name.
    if (found != actions_.end() && found->second) found->second();
}

void TxTabView::selectTab(ui::Control& sender) {
    // Tapping the selected tab again neither animates nor fires its action.
    if (sender.tag() == selectIndex) return;
    // The selection moves first, so the action already sees the new selectIndex.
    selectTabByIndex(sender.tag(), true);
    if (sender.tag() >= 0 && sender.tag() < static_cast<int>(arrayNames.size()))
        actionByActionName(arrayNames[static_cast<std::size_t>(sender.tag())]);
}

// The selected line keeps its own colour; just the titles and backgrounds change.
void TxTabView::changeBackgroundColorFilter() {
    tabTitleColor = AppTheme::headerSelectedTabText();
    selectTabTitleColor = AppTheme::white();
    tabBgColor = AppTheme::headerSelected();
    setNeedsLayout();
}

// Restores the title and background colours the constructor sets.
void TxTabView::changeTabBackgroundColorAppColor() {
    tabTitleColor = AppTheme::tabText();
    selectTabTitleColor = AppTheme::headerIcon();
    tabBgColor = AppTheme::header();
    setNeedsLayout();
}
