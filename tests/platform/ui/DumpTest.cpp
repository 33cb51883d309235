/*
 * Compares the text that ui::dumpTree makes of a view tree with exact strings. The first test
 * builds a panel of labels and controls, some of them not showing, and expects one line per
 * visible view, indented by two spaces a level; it then dumps the button as a root of its own. The
 * second test covers the escaping of icon characters. As whole strings are compared, the order of
 * the attributes and the number format matter as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dump.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

namespace {

using ui::Rect;

// A host view that places its children in its own layout pass.
class Panel : public ui::View {
  public:
    std::shared_ptr<ui::Label> title = std::make_shared<ui::Label>();
    // Leaves 8 points on both sides: a panel 320 wide gives 320 - 16 = 304. The test never asks
    // for layout itself, so this frame is in the dump only if a layout pass has run by then.
    void layoutSubviews() override { title->setFrame({8, 4, bounds().width() - 16, 20}); }
};

TEST(DumpTest, ShowsVisibleTreeWithTextsStatesAndAccessibility) {
    auto root = std::make_shared<Panel>();
    root->setFrame({0, 0, 320, 200});
    // The quote and the line break come out escaped, which keeps the label on a single line of the
    // dump.
    root->title->setText("Say \"hi\"\nthere");
    root->addSubview(root->title);

    auto save = std::make_shared<ui::Button>(Rect{10, 40, 100, 44.5});
    save->setTitle("Save");
    // Selecting the button makes this title the one shown, so the dump has "Saved" and not "Save".
    save->setTitle("Saved", ui::ControlState::Selected);
    save->setSelected(true);
    save->setTag(345);
    save->setAccessibilityLabel("Save record");
    root->addSubview(save);

    // The size given is zero, yet the dump expects 51 by 31: the switch brings its own.
    auto toggle = std::make_shared<ui::Switch>(Rect{10, 100, 0, 0});
    toggle->setOn(true);
    toggle->setEnabled(false);
    toggle->setAccessibilityIdentifier("memo-switch");
    root->addSubview(toggle);

    // No frame is given: the view takes 24 by 24 from the image, and the dump prints the image's
    // name.
    auto icon =
        std::make_shared<ui::ImageView>(ui::Image::solid({24, 24}, ui::Color::black(), "check"));
    root->addSubview(icon);

    auto hidden = std::make_shared<ui::Label>(Rect{0, 0, 10, 10});
    hidden->setText("secret");
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto faded = std::make_shared<ui::View>();
    // Zero alpha drops the view from the dump along with the label inside it.
    faded->setAlpha(0);
    faded->addSubview(std::make_shared<ui::Label>());
    root->addSubview(faded);
    root->addSubview(std::make_shared<ui::ActivityIndicatorView>());  // stopped: hidden

    const std::string expected =
        "Panel (0,0,320,200)\n"
        "  Label (8,4,304,20) text=\"Say \\\"hi\\\"\\nthere\"\n"
        "  Button (10,40,100,44.5) title=\"Saved\" selected tag=345 label=\"Save record\"\n"
        "  Switch (10,100,51,31) on disabled id=\"memo-switch\"\n"
        "  ImageView (0,0,24,24) image=check\n";
    EXPECT_EQ(ui::dumpTree(*root), expected);
    EXPECT_EQ(ui::dumpTree(*root), expected);  // stable

    // Subviews a host adds to a button are shown; its own parts are not.
    auto badge = std::make_shared<ui::Label>(Rect{80, 0, 20, 12});
    badge->setText("3");
    save->addSubview(badge);
    EXPECT_EQ(ui::dumpTree(*save),
              "Button (10,40,100,44.5) title=\"Saved\" selected tag=345 "
              "label=\"Save record\"\n"
              "  Label (80,0,20,12) text=\"3\"\n");
}

TEST(DumpTest, IconGlyphsShowAsCodePoints) {
    auto icon = std::make_shared<ui::Label>(Rect{0, 0, 44, 44});
    icon->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 12));
    // U+F94B lies beyond the private use area, which ends at U+F8FF, so its escape depends on the
    // icon font set above.
    icon->setText("\xEF\x81\x93 \xEF\xA5\x8B");  // U+F053, U+F94B
    EXPECT_EQ(ui::dumpTree(*icon), "Label (0,0,44,44) text=\"\\uF053 \\uF94B\"\n");
    icon->setFont(ui::Font::systemFont(12));  // plain text: only private use is escaped
    // The first character is U+AC00, an ordinary Hangul syllable, and stays as it is; U+F053 is
    // private use and is escaped under any font.
    icon->setText("\xEA\xB0\x80 \xEF\x81\x93");
    EXPECT_EQ(ui::dumpTree(*icon), "Label (0,0,44,44) text=\"\xEA\xB0\x80 \\uF053\"\n");
}

}  // namespace
