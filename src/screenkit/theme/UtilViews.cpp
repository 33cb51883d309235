/*
 * Builds small themed controls and images, and lays loading placeholders over views. The round
 * images come from a temporary view rendered off screen, and the icons are characters of an icon
 * font set as button titles. Theme colours are read when a control is built or restyled, so one
 * made earlier keeps its colours until it is made or laid out again. lazyLoading and
 * lazyLoadingStop form a pair: the second recognises the first one's overlays by their type.
 */
#include "screenkit/theme/UtilViews.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/View.h"

namespace {

// Icon-font code points.
constexpr char16_t kGlyphSearch = 61442;
constexpr char16_t kGlyphFilter = 61918;
constexpr char16_t kGlyphCheck = 61452;
constexpr const char* kNaviIconFont = "FontAwesome5Pro-Light";

// A one-character text of a 16-bit code point, as the icon font shows it.
std::string glyph(char16_t c) {
    // The code points here lie between 0x800 and 0xFFFF, so each becomes three bytes of UTF-8.
    std::string s;
    fnd::appendUtf8(s, c);
    return s;
}

// A round image of the view's look: its background inside its corner radius
// and its border, transparent outside.
std::shared_ptr<ui::Image> discImage(double side, const ui::Color& fill, double border,
                                     const ui::Color& borderColor) {
    // A corner radius of half the side turns the square into a circle. The view exists only for
    // this rendering.
    ui::View view(ui::Rect{0, 0, side, side});
    view.setBackgroundColor(fill);
    view.layer().cornerRadius = side / 2;
    view.layer().borderWidth = border;
    view.layer().borderColor = borderColor;
    return ui::renderToImage(view);
}

// The loading placeholder laid over a view: a horizontal gradient of the
// theme's header tab text colour from alpha 0.05 to 0.15. It stands still;
// the toolkit runs no endless animations.
class LazyLoadingView : public ui::View {
  public:
    using View::View;

    std::string className() const override { return "LazyLoadingView"; }

    // Fills strips one point wide, each with the alpha at its centre. At width 100 the first strip
    // has t = 0.005 and alpha 0.0505, the last t = 0.995 and alpha 0.1495. A fractional width ends
    // in a narrower strip: at 10.5 the last one is 0.5 wide. A width of zero never enters the
    // loop, so nothing is divided by it.
    void draw(ui::Graphics& g) override {
        const ui::Rect b = bounds();
        const ui::Color color = AppTheme::headerSelectedTabText();
        const double width = b.width();
        for (double x = 0; x < width; x += 1) {
            const double t = (x + 0.5) / width;
            g.fillRect(ui::Rect{b.x() + x, b.y(), std::min(1.0, width - x), b.height()},
                       color.withAlpha(0.05 + 0.1 * t));
        }
    }
};

}  // namespace

std::shared_ptr<ui::Label> Util::labelCalendarWeekDay(const std::string& text,
                                                      const std::string& accessibilityLabelText,
                                                      int weekDay) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setAccessibilityLabel(accessibilityLabelText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(weekDay == 0   ? AppTheme::red()
                        : weekDay == 6 ? AppTheme::blue()
                                       : AppTheme::textMedium());
    return label;
}

std::shared_ptr<ui::Image> Util::getBallImage(const ui::Color& color) {
    // The border is drawn inside the edge, so 6 points on each side leave a white centre 12 points
    // across.
    return discImage(24, ui::Color::white(), 6, color);
}

std::shared_ptr<ui::Image> Util::getDotImage(const ui::Color& color) {
    // With a border width of 0 the last argument has no visible effect.
    return discImage(20, color, 0, color);
}

std::shared_ptr<ui::Button> Util::BtnNavi(std::string_view kind) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 35, 44});
    if (kind == "search") {
        button->setTitle(glyph(kGlyphSearch));
    } else if (kind == "filter") {
        button->setTitle(glyph(kGlyphFilter));
    }
    // The icon characters need this font to show as icons; it is set for unknown kinds too.
    button->titleLabel()->setFont(ui::Font::fontWithName(kNaviIconFont, 18));
    button->setTitleColor(AppTheme::headerIcon());
    return button;
}

// Both paths set title, border width and background, so one button can be switched between states
// repeatedly. The font, border colour and corner radius are left alone: the button must already
// carry an icon font for the check mark to show.
void Util::layOutCheckBtn(ui::Button& button, int intCheck) {
    if (intCheck == 0) {
        button.setTitle(std::string());
        button.layer().borderWidth = 1;
        button.setBackgroundColor(AppTheme::base());
        return;
    }
    button.setTitle(glyph(kGlyphCheck));
    button.layer().borderWidth = 0;
    const ui::Color active = AppTheme::activeFill();
    // Any value except 0 and 1 lands on the paler fill, negative ones included.
    button.setBackgroundColor(intCheck == 1 ? active : active.withAlpha(0.6));
}

std::shared_ptr<ui::View> Util::viewToDay() {
    auto label = std::make_shared<ui::Label>();
    label->setText(fnd::Bundle::mainBundle().localizedString("Today", ""));
    label->setTextColor(AppTheme::white());
    label->setFont(AppTheme::fontR(12));
    label->setBackgroundColor(AppTheme::textLight());
    label->setTextAlignment(ui::TextAlignment::Center);
    // Measures the label, so text and font must be set before it. The extra 16 points leave 8 on
    // each side of the centred text: a text 30 wide gives a badge 46 wide. The measured height is
    // replaced by 19.
    label->sizeToFit();
    const double width = label->frame().width() + 16;
    label->setFrame(ui::Rect{0, 0, width, 19});
    label->layer().cornerRadius = 9;
    label->setClipsToBounds(true);

    auto container = std::make_shared<ui::View>(ui::Rect{0, 0, width, 19});
    container->setBackgroundColor(ui::Color::clear());
    container->setUserInteractionEnabled(false);
    container->addSubview(label);
    return container;
}

std::shared_ptr<ui::ImageView> Util::viewCaretDown() {
    auto view = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 8, 6});
    // The mode is read once, so a later change of theme does not swap the picture.
    view->setImage(ui::Image::named(
        AppTheme::modeType() == AppTheme::kModeDark ? "caretDownDark.png" : "caretDown.png"));
    return view;
}

void Util::lazyLoading(const std::vector<std::shared_ptr<ui::View>>& views) {
    for (const auto& view : views) {
        if (!view) continue;
        // The overlay lies in the view's own coordinates, hence bounds. Its size is taken now, so
        // views should be laid out before this call.
        auto overlay = std::make_shared<LazyLoadingView>(view->bounds());
        // Copied so that the clipped gradient follows the view's rounded corners.
        overlay->layer().cornerRadius = view->layer().cornerRadius;
        overlay->setClipsToBounds(true);
        // A layer over the content: it shows but takes no touches.
        overlay->setUserInteractionEnabled(false);
        view->addSubview(overlay);
    }
}

void Util::lazyLoadingStop(const std::vector<std::shared_ptr<ui::View>>& views) {
    for (const auto& view : views) {
        if (!view) continue;
        for (const auto& sub : view->subviews()) {
            // The type test keeps the view's other subviews in place.
            if (dynamic_cast<LazyLoadingView*>(sub.get())) sub->removeFromSuperview();
        }
        // Happens even when the view had no placeholder; a view that needs its own background has
        // to get it back after this call.
        view->setBackgroundColor(ui::Color::clear());
    }
}
