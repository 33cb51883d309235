/*
 * Turns colour names into theme colours and shows the twelve swatches to pick one from. One index
 * ties the name, the background, the swatch colour and the button together, so all tables must
 * keep the same order. A tap on a swatch stores its name, moves the ring and tells the delegate,
 * but leaves the view on screen; a tap beside the panel goes through close(), which removes the
 * view and reports kClose. A view made without init() never unlocks close().
 */
#include "screenkit/lists/PickUpColorView.h"

#include <string_view>

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/RunLoop.h"

namespace {

// These names are what the delegate receives and what the lookups search for, so renaming one
// breaks the match with names kept elsewhere.
constexpr std::string_view kNames[] = {"WHITE", "YELLOW", "ORANGE", "RED",    "GREEN", "CYAN",
                                       "BLUE",  "DARKBLUE", "PURPLE", "PINK", "BROWN", "GRAY"};
constexpr std::string_view kBackgroundLight[] = {"#FFFFFF", "#FEEF9A", "#FFCB84", "#FFA9A2",
                                                 "#C0FE9A", "#9AFEE7", "#BAF5FF", "#A2D4FF",
                                                 "#D9AFFF", "#FEC9EA", "#E8D3B1", "#E7E8ED"};
// Deep enough that the page's white text, even at 0.6 alpha, reads (4.5:1).
constexpr std::string_view kBackgroundDark[] = {"#26282E", "#4C461F", "#593D17", "#6D312C",
                                                "#304C1F", "#214A41", "#1A4A51", "#19476B",
                                                "#54376C", "#6F2A55", "#554325", "#444446"};
constexpr std::string_view kSwatchLight[] = {"#FFFFFF", "#FFEC81", "#FFB44D", "#FF776C",
                                             "#ADFF7B", "#55FFD8", "#6AE9FF", "#4BACFD",
                                             "#C37BFF", "#FFA8DF", "#D6B989", "#BABABA"};
// Only the first entry differs from the light table; the other eleven dots look the same in both
// themes.
constexpr std::string_view kSwatchDark[] = {"#26282E", "#FFEC81", "#FFB44D", "#FF776C",
                                            "#ADFF7B", "#55FFD8", "#6AE9FF", "#4BACFD",
                                            "#C37BFF", "#FFA8DF", "#D6B989", "#BABABA"};
constexpr int kColumns = 4;
constexpr double kRingGap = 4;

// The parameter type fixes the length at twelve, so a table with a missing or extra colour does
// not compile. The first light entry becomes "WHITE;#FFFFFF".
std::vector<std::string> entries(const std::string_view (&hex)[12]) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < 12; ++i) out.push_back(std::string(kNames[i]) + ";" + std::string(hex[i]));
    return out;
}

// Asked on each call and not cached, so the next lookup or layout follows a theme change.
bool dark() { return AppTheme::modeType() == AppTheme::kModeDark; }

}  // namespace

PickUpColorView::PickUpColorView() {
    setBackgroundColor(ui::Color::clear());
    // Fills the view behind the panel and catches the taps outside it; it is added first so that
    // the panel stays on top.
    viewBg_ = std::make_shared<ui::Button>();
    viewBg_->setBackgroundColor(ui::Color::clear());
    viewBg_->addAction([this](ui::Control&) { close(); }, ui::ControlEvents::TouchUpInside);
    addSubview(viewBg_);
    viewPanel_ = std::make_shared<ui::View>();
    addSubview(viewPanel_);
    for (int i = 0; i < 12; ++i) {
        auto swatch = std::make_shared<ui::Button>();
        swatch->setTag(i);
        swatch->setAccessibilityLabel(std::string(kNames[i]));
        swatch->addAction([this, i](ui::Control&) { btnPickUpColor(i); },
                          ui::ControlEvents::TouchUpInside);
        viewPanel_->addSubview(swatch);
        swatches_.push_back(swatch);
    }
    // The ring lies over the chosen swatch, so it must not take touches, or that swatch could not
    // be tapped again.
    viewSelected_ = std::make_shared<ui::View>();
    viewSelected_->setUserInteractionEnabled(false);
    viewPanel_->addSubview(viewSelected_);
}

std::shared_ptr<PickUpColorView> PickUpColorView::init() {
    auto view = std::make_shared<PickUpColorView>();
    std::weak_ptr<PickUpColorView> weak = view;
    // The weak pointer keeps the pending timer from holding a view that was already dropped.
    fnd::RunLoop::main().after(kCloseDelay, [weak] {
        if (auto v = weak.lock()) v->isCanClose_ = true;
    });
    return view;
}

// The frame is taken from the parent once, here. The view must be owned by a shared_ptr, as it
// hands itself to the parent.
void PickUpColorView::show(const std::shared_ptr<ui::View>& parent) {
    if (!parent) return;
    setFrame(parent->bounds());
    parent->addSubview(shared_from_this());
    parent->bringSubviewToFront(shared_from_this());
    setNeedsLayout();
}

void PickUpColorView::close() {
    // While locked, nothing happens at all: the view stays and the delegate hears nothing.
    if (!isCanClose_) return;
    removeFromSuperview();
    if (auto d = delegate.lock()) d->didPickUpColor(*this, kClose);
}

void PickUpColorView::btnPickUpColor(int index) {
    if (index < 0 || index >= 12) return;
    // The name is stored before the delegate is told, so a delegate that reads selectedColor sees
    // the new one.
    selectedColor = std::string(kNames[index]);
    setNeedsLayout();
    if (auto d = delegate.lock()) d->didPickUpColor(*this, selectedColor);
}

std::vector<std::string> PickUpColorView::arrayColorName() {
    return entries(dark() ? kBackgroundDark : kBackgroundLight);
}

std::vector<std::string> PickUpColorView::arrayColorPalette() {
    return entries(dark() ? kSwatchDark : kSwatchLight);
}

// The first entry that contains the name, so "BLUE" is BLUE, not DARKBLUE.
ui::Color PickUpColorView::lookup(const std::vector<std::string>& list, const std::string& name) {
    // The list must not be empty, since its first entry is the fallback.
    std::string entry = list.front();
    if (!name.empty())
        for (const auto& e : list)
            if (e.find(name) != std::string::npos) {
                entry = e;
                break;
            }
    // The part after the semicolon is the hex colour: "BLUE;#BAF5FF" gives "#BAF5FF".
    return Util::colorFromHexString(entry.substr(entry.find(';') + 1));
}

ui::Color PickUpColorView::colorByColorName(const std::string& name) {
    return lookup(arrayColorName(), name);
}

ui::Color PickUpColorView::colorByColorName2(const std::string& name) {
    return lookup(arrayColorPalette(), name);
}

void PickUpColorView::layoutSubviews() {
    const ui::Rect b = bounds();
    viewBg_->setFrame(b);
    const double panelWidth = std::min(b.width(), kMaxPanelWidth);
    // The 195 points are two side margins of 30 and three gaps of 45. A panel 375 wide gives
    // swatches of 45, and the widest panel, 414, gives 54.75.
    const double d = (panelWidth - 195) / 4;
    const auto palette = arrayColorPalette();
    double bottom = 0;
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        auto& s = *swatches_[i];
        s.setFrame({30 + column * (d + 45), 25 + row * (d + 18), d, d});
        s.setBackgroundColor(Util::colorFromHexString(palette[i].substr(palette[i].find(';') + 1)));
        s.layer().cornerRadius = d / 2;
        const bool selected = selectedColor == kNames[i];
        // The first swatch keeps a thin border even when it is not selected.
        s.layer().borderWidth = selected || i == 0 ? 1 : 0;
        s.layer().borderColor = selected ? AppTheme::active() : AppTheme::BorderMain();
        if (selected) {
            const ui::Rect f = s.frame();
            // The ring stands 4 points clear on each side: a 45 point swatch at (120, 88) gets a
            // 53 point ring at (116, 84).
            viewSelected_->setFrame({f.x() - kRingGap, f.y() - kRingGap, d + 2 * kRingGap, d + 2 * kRingGap});
        }
        bottom = s.frame().maxY();
    }
    // An empty or unknown selectedColor matches no name, and the ring is then hidden instead of
    // staying at an old place.
    bool anySelected = false;
    for (const auto& n : kNames) anySelected = anySelected || selectedColor == n;
    viewSelected_->setHidden(!anySelected);
    viewSelected_->setBackgroundColor(ui::Color::clear());
    viewSelected_->layer().borderWidth = 2;
    viewSelected_->layer().borderColor = AppTheme::active();
    // Half the ring's side, (d + 8) / 2, which makes it a circle around the round swatch.
    viewSelected_->layer().cornerRadius = d / 2 + kRingGap;

    // The loop leaves the last row's lower edge in bottom. With swatches of 45 that is 196, so the
    // panel is 221 high plus the bottom notch.
    const double panelHeight = bottom + 25 + Config::BottomNotchHeight();
    viewPanel_->setFrame({(b.width() - panelWidth) / 2, b.height() - panelHeight, panelWidth, panelHeight});
    viewPanel_->setBackgroundColor(AppTheme::base());
    viewPanel_->layer().borderWidth = 0.5;
    viewPanel_->layer().borderColor = AppTheme::BorderMain();
    viewPanel_->layer().shadowColor = AppTheme::black().withAlpha(0.05);
    viewPanel_->layer().shadowOffset = {0, -3};
    viewPanel_->layer().shadowOpacity = 1;
}
