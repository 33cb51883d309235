/*
 * Draws a row of tabs with a moving underline and optional dots. Names, dot flags, colours and the
 * selected index are the state, and layoutSubviews brings the buttons into line with it. A tap
 * goes through tabTapped, which selects the tab and then tells the delegate; selectTabByIndex
 * called from code does not tell it. Names, dot flags and buttons share one index, which is also
 * the button's tag.
 */
#include "screenkit/controls/SelectTabView.h"

#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/TabButtons.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/NSStringEasyFont.h"
#include "platform/ui/StackLayout.h"

namespace {

constexpr double kMeasureBoxWidth = 200;
constexpr double kDotSize = 4;

ui::Font measuringFont() {
    return Config::IS_IPHONE_5() ? AppTheme::fontM(12) : AppTheme::fontR(14);
}

}  // namespace

SelectTabView::SelectTabView(const ui::Rect& frame)
    : ui::View(frame),
      tabTitleColor(AppTheme::tabText()),
      selectTabTitleColor(AppTheme::headerIcon()),
      tabBgColor(AppTheme::header()),
      selectedLineColor(AppTheme::tabLine()),
      underline_(ControlLines::makeLine()),
      lineTop_(ControlLines::makeLine()),
      lineBottom_(ControlLines::makeLine()) {
    underline_->setFrame({0, 0, 0, kLineHeight});
    lineTop_->setHidden(true);
    lineBottom_->setHidden(true);
    addSubview(underline_);
    addSubview(lineTop_);
    addSubview(lineBottom_);
}

// --- Building -------------------------------------------------------------------

void SelectTabView::drawByData(std::vector<std::string> names, int tabViewType, double) {
    // The type is stored before drawing, because buildTabs and tabWidths choose the font by it.
    selectTabViewType = tabViewType;
    draw(std::move(names));
}

void SelectTabView::draw(std::vector<std::string> names) {
    arrayNames_ = std::move(names);
    buildTabs();
}

// Equal tabs get w / n each. Dynamic ones get their text width plus an equal share of the rest:
// texts of 40, 60 and 80 in a width of 300 leave 120, so the tabs become 80, 100 and 120. In a
// width of 150 the share is -10 and they become 30, 50 and 70.
std::vector<double> SelectTabView::tabWidths() const {
    const double w = frame().width(), h = frame().height();
    const double n = static_cast<double>(arrayNames_.size());
    std::vector<double> widths;
    // Leaving here keeps the divisions below from dividing by zero.
    if (n == 0) return widths;
    if (!isTabSizeDynamic) return std::vector<double>(arrayNames_.size(), w / n);
    // Glyph tabs are measured in the icon face they are drawn in.
    const ui::Font font = selectTabViewType == kTypeGlyph
                              ? ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14)
                              : measuringFont();
    double sum = 0;
    for (const auto& name : arrayNames_) {
        widths.push_back(NSStringEasy::getSizeWidthFont(name, font, {kMeasureBoxWidth, h}).width);
        sum += widths.back();
    }
    // The room left (negative when the texts do not fit) is shared equally.
    const double share = (w - sum) / n;
    for (double& width : widths) width += share;
    return widths;
}

void SelectTabView::buildTabs() {
    // The tabs are owned by this view, so `this` outlives their actions.
    TabButtons::keepCount(*this, buttons_, arrayNames_.size(),
                          [this](ui::Control& sender) { tabTapped(sender); });
    // Flags of tabs that stay are kept, new tabs start without a dot, and flags past the new end
    // are dropped. showTabPoint and hideTabPoint check their index against this size.
    dots_.resize(arrayNames_.size(), false);

    ui::StackLayout::row().place(buttons_, tabWidths(), {0, 0, frame().width(), frame().height()});
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto& tab = *buttons_[i];
        // Selection and taps identify a tab by this tag, so it has to equal the index.
        tab.setTag(static_cast<int>(i));
        if (selectTabViewType == kTypeGlyph) {
            tab.titleLabel()->setFont(
                ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
        }
        tab.setTitle(arrayNames_[i]);
    }
    // New tabs may have been added above the lines, so the lines are raised again, the underline
    // last so that it ends up on top.
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
    bringSubviewToFront(underline_);
}

// --- Layout ------------------------------------------------------------------------

void SelectTabView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    // Runs in each pass so that edited names and a new size reach the buttons before they are
    // styled.
    buildTabs();
    underline_->setBackgroundColor(selectedLineColor);
    // On iPad equal widths replace whatever tabWidths gave, even with isTabSizeDynamic set.
    if (Config::IS_IPAD() && !buttons_.empty()) {
        const double equal = w / static_cast<double>(buttons_.size());
        for (size_t i = 0; i < buttons_.size(); ++i) {
            buttons_[i]->setFrame({equal * static_cast<double>(i), 0, equal, h});
        }
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Styling comes before the dot, because placeDot measures the title in the font set here.
        styleTab(*buttons_[i], buttons_[i]->tag() == selectIndex_);
        placeDot(*buttons_[i], dots_[i]);
    }
    // An index without a tab leaves the underline where it was.
    if (selectIndex_ >= 0 && selectIndex_ < static_cast<int>(buttons_.size())) {
        // Placed from this height each pass: a selection made before the
        // first layout took its height as 0 and put the line above the tabs.
        const ui::Rect tab = buttons_[static_cast<size_t>(selectIndex_)]->frame();
        underline_->setFrame({tab.x(), h - 3.5, tab.width(), kLineHeight});
    }
    ControlLines::hairLine(*lineBottom_, {0, h - 0.5, w, 0.5});
    ControlLines::hairLine(*lineTop_, {0, 0.5, w, 0.5});
}

void SelectTabView::styleTab(ui::Button& tab, bool selected) {
    tab.setBackgroundColor(tabBgColor);
    if (selectTabViewType == kTypeGlyph) {
        tab.titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 18));
    } else {
        tab.titleLabel()->setFont(selected ? AppTheme::fontM(14) : AppTheme::fontR(14));
    }
    tab.setTitleColor(selected ? selectTabTitleColor : tabTitleColor);
}

void SelectTabView::placeDot(ui::Button& tab, bool shown) {
    // Looking the dot up by its tag lets repeated passes move the existing one instead of adding
    // more.
    auto dot = tab.viewWithTag(kDotTag);
    if (!shown) {
        if (dot) dot->removeFromSuperview();
        return;
    }
    if (!dot) {
        dot = std::make_shared<ui::View>();
        dot->setTag(kDotTag);
        dot->setUserInteractionEnabled(false);
        dot->layer().cornerRadius = kDotSize / 2;
        tab.addSubview(dot);
    }
    dot->setBackgroundColor(AppTheme::active());
    const ui::Rect t = tab.frame();
    const ui::Size text = NSStringEasy::getSizeWidthFont(
        tab.title(ui::ControlState::Normal).value_or(""), tab.titleLabel()->font(), t.size);
    // The title is taken as centred, so its right edge lies at half the sum of both widths: in a
    // tab 100 wide, text 40 wide ends at 70 and the dot goes to x 75.
    dot->setFrame(
        {(t.width() + text.width) / 2 + 5, (t.height() - text.height) / 2 + 3, kDotSize, kDotSize});
}

// --- Selection and changes ----------------------------------------------------------

void SelectTabView::relayout() {
    setNeedsLayout();
    layoutIfNeeded();
}

// An index out of range selects the first tab. With no tabs built the call does nothing and the
// old selection stays. The underline moves by the tab frames as they stand, then relayout restyles
// the tabs and places the line again.
void SelectTabView::selectTabByIndex(int index, bool isAnimation) {
    if (buttons_.empty()) return;
    const int count = static_cast<int>(buttons_.size());
    selectIndex_ = index < 0 || index >= count ? 0 : index;
    const ui::Rect tab = buttons_[static_cast<size_t>(selectIndex_)]->frame();
    const ui::Rect target{tab.x(), frame().height() - 3.5, tab.width(), kLineHeight};
    if (isAnimation) {
        ui::View::animate(kSelectSeconds, [&] { underline_->setFrame(target); });
    } else {
        underline_->setFrame(target);
    }
    relayout();
}

void SelectTabView::tabTapped(ui::Control& sender) {
    // A tap on the tab already selected is ignored, so the delegate hears only of changes.
    if (sender.tag() == selectIndex_) return;
    auto keep = shared_from_this();
    // The selection is updated before the delegate is told, so it finds the new tab in place.
    selectTabByIndex(sender.tag(), true);
    if (auto host = delegate.lock()) host->didSelectTab(*this, sender.tag());
}

void SelectTabView::changeTabTextByIndex(const std::string& text, int index) {
    if (index < 0 || index >= static_cast<int>(arrayNames_.size())) return;
    // The name list is changed rather than the button, because buildTabs writes the titles from it
    // in each layout pass.
    arrayNames_[static_cast<size_t>(index)] = text;
    relayout();
}

// Records the flag only; placeDot adds the dot at the next layout pass. An index outside the built
// tabs is ignored.
void SelectTabView::showTabPoint(int index) {
    if (index < 0 || index >= static_cast<int>(dots_.size())) return;
    dots_[static_cast<size_t>(index)] = true;
}

void SelectTabView::hideTabPoint(int index) {
    if (index < 0 || index >= static_cast<int>(dots_.size())) return;
    dots_[static_cast<size_t>(index)] = false;
}

// Overwrites the colour fields, so colours set earlier are lost. The relayout is needed because
// styleTab, which reads them, runs only during layout.
void SelectTabView::changeBackgroundColorFilter() {
    tabTitleColor = AppTheme::headerSelectedTabText();
    selectTabTitleColor = AppTheme::white();
    tabBgColor = AppTheme::headerSelected();
    relayout();
}

// Sets the same three fields as changeBackgroundColorFilter, so whichever of the two ran last
// decides the look.
void SelectTabView::changeTabBackgroundColorWhite() {
    tabBgColor = AppTheme::base();
    selectTabTitleColor = AppTheme::reversal();
    tabTitleColor = AppTheme::textMedium();
    relayout();
}
