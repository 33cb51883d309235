#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class PickUpColorView;

// What the palette tells the memo editor: a colour name, or "close".
class PickUpColorViewDelegate {
  public:
    virtual ~PickUpColorViewDelegate() = default;
    virtual void didPickUpColor(PickUpColorView& view, const std::string& strColor) = 0;
};

// The memo colours: twelve named swatches in a panel at the bottom of the
// window. Its class methods turn a memo's colour name into the memo's
// background colour and into its dot colour, in the theme in force.
class PickUpColorView : public ui::View {
  public:
    static constexpr const char* kClose = "close";
    static constexpr const char* kWhite = "WHITE";
    static constexpr double kCloseDelay = 0.7;
    static constexpr double kMaxPanelWidth = 414;

    PickUpColorView();
    // Made through here so that the delayed unlock can hold the view weakly.
    static std::shared_ptr<PickUpColorView> init();

    // Fills the parent (the window) and comes to its front.
    void show(const std::shared_ptr<ui::View>& parent);
    // Ignored during the first 0.7 s.
    void close();
    void btnPickUpColor(int index);

    // "NAME;#RRGGBB" entries, light or dark by the theme.
    static std::vector<std::string> arrayColorName();
    static std::vector<std::string> arrayColorPalette();
    // The memo background and the swatch (dot) colour of a name. An empty
    // name, or one no entry contains, gives the first entry.
    static ui::Color colorByColorName(const std::string& name);
    static ui::Color colorByColorName2(const std::string& name);

    std::string selectedColor;
    std::weak_ptr<PickUpColorViewDelegate> delegate;
    bool isCanClose() const { return isCanClose_; }
    const std::shared_ptr<ui::View>& viewPanel() const { return viewPanel_; }
    const std::vector<std::shared_ptr<ui::Button>>& swatches() const { return swatches_; }
    const std::shared_ptr<ui::View>& viewSelected() const { return viewSelected_; }

    void layoutSubviews() override;
    std::string className() const override { return "PickUpColorView"; }

  private:
    static ui::Color lookup(const std::vector<std::string>& list, const std::string& name);
    std::shared_ptr<ui::Button> viewBg_;
    std::shared_ptr<ui::View> viewPanel_;
    std::shared_ptr<ui::View> viewSelected_;
    std::vector<std::shared_ptr<ui::Button>> swatches_;
    bool isCanClose_ = false;
};
