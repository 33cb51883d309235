#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widget/WidgetData.h"

namespace ui {
class ImageView;
}

// How the home screen draws widgets: in full colour, or tinted with one
// accent colour (backgrounds of the button circles then go clear).
enum class WidgetRenderingMode { FullColor, Accented, Vibrant };

// The circles behind the button icons: the named asset colour, or clear
// on accented home screens, where the accent alone marks the buttons.
struct WidgetAccentAndBackgroundModifier {
    std::string colorName;
    WidgetRenderingMode renderingMode = WidgetRenderingMode::FullColor;

    void apply(ui::View& content) const;
};

// The one widget: its kind, family and texts, and the buttons with their
// deep links. Texts come from the widget's own "Localizable" table.
class QuentaWidget {
  public:
    static constexpr std::string_view kind = "QuentaWidget";
    static constexpr std::string_view kSupportedFamily = "systemMedium";

    // What the widget declares to the home screen.
    struct StaticConfiguration {
        std::string_view kind;
        std::vector<std::string_view> supportedFamilies;
        std::string configurationDisplayName;
        std::string description;
        // The layout reaches the widget's edges.
        bool contentMarginsDisabled = false;
    };
    static StaticConfiguration body();

    // The shortcut buttons, each a deep link into the main program.
    struct LinkButton {
        std::string_view name;         // caption key; also what --tap names
        std::string_view icon;         // image of the widget's assets
        std::string_view routeFormat;  // "%@://…", filled with AppWidgetName()
    };
    static const LinkButton kSearch, kBookmark, kNewEntry, kPaste, kSavePaste, kIn, kOut;

    // The buttons the entry shows, in order: Search, Bookmark, then New
    // Entry, Paste and SavePaste when the paste flag is exactly "1", else In
    // and Out.
    static std::vector<LinkButton> buttonsFor(const SimpleEntry& entry);
    // The link's address with the edition's scheme word.
    static std::string linkURL(const LinkButton& button);

    // The widget's bundle (its texts and images); the main bundle when the
    // program runs as the widget.
    static fnd::Bundle& bundle();
    // The text of the key in the widget's table; a missing key gives the key.
    static std::string localized(const std::string& key);
    // Display name and description: a missing key shows "**key**".
    static std::string displayName();
    static std::string description();

    // The medium widget's size on the device's screen, in points.
    static ui::Size mediumSize();

    // The asset colour of the amount: the stored word names the colour
    // setting's side, not the colour the main program draws expenses in
    // ("red" is stored while expenses are drawn blue), so "red" picks
    // "amountBlue" and any other text the default "amountRed".
    static std::string_view amountColorName(std::string_view expensesColor);
    // The widget's asset colours in the screen's current appearance.
    static ui::Color assetColor(std::string_view name);
};

// One shortcut button: a circular icon over its caption; a tap opens its
// link through the opener.
class WidgetLink : public ui::Control {
  public:
    using Opener = std::function<void(const std::string& url)>;
    WidgetLink(const QuentaWidget::LinkButton& button, WidgetRenderingMode mode, Opener opener);

    const std::string& url() const { return url_; }
    std::string_view name() const { return button_.name; }
    // Width the caption needs, and at least the circle's.
    double preferredWidth() const;

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;

    static constexpr double kHeight = 77;
    static constexpr double kCircle = 45;

  private:
    QuentaWidget::LinkButton button_;
    std::string url_;
    Opener opener_;
    std::shared_ptr<ui::View> circle_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> caption_;
};

// The widget as drawn for one entry: header (icon, title, expense label and
// amount), the period on the right below it, and the row of buttons.
class QuentaWidgetEntryView : public ui::View {
  public:
    QuentaWidgetEntryView(SimpleEntry entry,
                          WidgetRenderingMode mode = WidgetRenderingMode::FullColor,
                          WidgetLink::Opener opener = {});

    const SimpleEntry& entry() const { return entry_; }
    const std::vector<std::shared_ptr<WidgetLink>>& links() const { return links_; }
    // The button of that name (case-insensitive), or null.
    std::shared_ptr<WidgetLink> linkNamed(std::string_view name) const;
    const ui::Label& amountLabel() const { return *amount_; }
    const ui::ImageView& appIcon() const { return *icon_; }

    // The header's app icon: the named image, or "redPig" for "", in a
    // 20 by 20 rounded frame that stays put when the image is missing.
    static std::shared_ptr<ui::ImageView> appIconView(const std::string& iconName);
    // A button's label: the circular icon (45 wide, drawn at its own size)
    // over its caption.
    struct LinkButtonLabel {
        std::shared_ptr<ui::View> circle;
        std::shared_ptr<ui::ImageView> icon;
        std::shared_ptr<ui::Label> caption;
    };
    static LinkButtonLabel linkButtonLabel(const std::string& iconName, const std::string& title,
                                           WidgetRenderingMode mode);

    void layoutSubviews() override;

  private:
    SimpleEntry entry_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> expenseLabel_;
    std::shared_ptr<ui::Label> amount_;
    std::shared_ptr<ui::Label> period_;
    std::vector<std::shared_ptr<WidgetLink>> links_;
};
