/*
 * Checks contrastRatio on known colour pairs and findLowContrast on small view trees built in
 * memory. The tree tests hang labels on a 200 by 200 Screen, either on its root or on a nested
 * view, and hand the root to findLowContrast. What comes back is a list of findings, so an empty
 * list means that the text reads well or cannot be seen. Several tests change a single property
 * and measure the same tree again, so that this property alone decides the outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ContrastCheck.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

// Dereferences the parsed colour without a check, so it takes well-formed literals only.
ui::Color hex(const char* text) {
    return *ui::Color::fromHex(text);
}

struct Screen {
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 200});

    explicit Screen(const char* background) { root->setBackgroundColor(hex(background)); }

    // The frame is relative to whichever view receives the label. The returned pointer lets a test
    // alter the label once it is in the tree.
    std::shared_ptr<ui::Label> label(const char* colour, double size = 12,
                                     ui::View* parent = nullptr) {
        auto l = std::make_shared<ui::Label>(ui::Rect{10, 10, 150, 30});
        l->setText("Expenses 42");
        l->setFont(ui::Font::systemFont(size));
        l->setTextColor(hex(colour));
        (parent ? *parent : *root).addSubview(l);
        return l;
    }
};

TEST(ContrastCheck, RatioFollowsTheGuidelinesFormula) {
    EXPECT_NEAR(contrastRatio(0x000000, 0xffffff), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(0xffffff, 0xffffff), 1, 1e-9);
    // The grey has a relative luminance of about 0.181, so the ratio is 1.05 / 0.231, or 4.54.
    EXPECT_NEAR(contrastRatio(0x767676, 0xffffff), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(0xffffff, 0x767676), contrastRatio(0x767676, 0xffffff), 1e-12);
}

TEST(ContrastCheck, MeasuresTheTextAsDrawn) {
    // #8d8d8d on white appears twice on purpose: the same 3.3:1 is reported at size 12 and
    // accepted at size 20.
    struct Case {
        const char* text;
        const char* background;
        double size;
        bool faint;
    } cases[] = {
        {"#000000", "#ffffff", 12, false},
        {"#fafafa", "#26282e", 12, false},
        {"#767676", "#26282e", 12, true},   // 3.2:1
        {"#26282e", "#7d7f84", 12, true},   // 3.7:1
        {"#000000", "#26282e", 12, true},   // 1.4:1
        {"#8d8d8d", "#ffffff", 12, true},   // 3.3:1 small
        {"#8d8d8d", "#ffffff", 20, false},  // 3.3:1 large needs 3
        {"#c4c4c4", "#ffffff", 20, true},   // 1.7:1 large
    };
    for (const auto& c : cases) {
        Screen screen(c.background);
        screen.label(c.text, c.size);
        const auto found = findLowContrast(*screen.root);
        EXPECT_EQ(found.size(), c.faint ? 1u : 0u) << c.text << " on " << c.background;
        // EXPECT_EQ does not stop the test, so the size is asked again before found[0] is read.
        if (c.faint && found.size() == 1) {
            EXPECT_EQ(found[0].text, "Expenses 42");
            EXPECT_EQ(found[0].background, c.background);
            EXPECT_LT(found[0].ratio, found[0].required);
        }
    }
}

TEST(ContrastCheck, AlphaAndTheViewBehindCount) {
    // Dark text at half alpha on a dark card inside a light screen.
    Screen screen("#ffffff");
    auto card = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 60});
    card->setBackgroundColor(hex("#26282e"));
    screen.root->addSubview(card);
    auto faint = screen.label("#fafafa", 12, card.get());
    // At 0.3 the text blends with the card to about #66676b, roughly 2.6:1. At full alpha it
    // stands out from the card, though it would hardly show on the white screen.
    faint->setAlpha(0.3);
    ASSERT_EQ(findLowContrast(*screen.root).size(), 1u);
    faint->setAlpha(1);
    EXPECT_TRUE(findLowContrast(*screen.root).empty());
}

// Black text in a chip whose light border runs through the label's frame
// above and below the text: the border is not taken for the text.
TEST(ContrastCheck, TheTextIsToldFromABorderAroundIt) {
    Screen screen("#26282e");
    auto chip = std::make_shared<ui::View>(ui::Rect{10, 10, 150, 30});
    chip->setBackgroundColor(hex("#26282e"));
    chip->layer().borderWidth = 1;
    chip->layer().borderColor = hex("#a6a6a6");
    screen.root->addSubview(chip);
    auto text = screen.label("#000000", 14, chip.get());
    text->setFrame({10, 0, 120, 30});
    const auto found = findLowContrast(*screen.root);
    ASSERT_EQ(found.size(), 1u);
    // The border's #a6a6a6 would give about 6:1 on this background and pass, so taking it for the
    // text would hide the black label.
    EXPECT_EQ(found[0].foreground, "#000000");
    text->setTextColor(hex("#fafafa"));
    EXPECT_TRUE(findLowContrast(*screen.root).empty());
}

TEST(ContrastCheck, IgnoresWhatThePersonCannotSee) {
    Screen hidden("#ffffff");
    hidden.label("#eeeeee")->setHidden(true);
    EXPECT_TRUE(findLowContrast(*hidden.root).empty());

    Screen covered("#ffffff");
    covered.label("#eeeeee");
    // Added after the label, the sheet is drawn over it.
    auto sheet = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 200});
    sheet->setBackgroundColor(hex("#ffffff"));
    covered.root->addSubview(sheet);
    EXPECT_TRUE(findLowContrast(*covered.root).empty());

    Screen clipped("#ffffff");
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 100, 200, 50});
    strip->setClipsToBounds(true);
    clipped.root->addSubview(strip);
    // The strip is 50 high and the label starts at 60 inside it, so clipping removes the label
    // entirely.
    clipped.label("#eeeeee", 12, strip.get())->setFrame({10, 60, 150, 30});
    EXPECT_TRUE(findLowContrast(*clipped.root).empty());

    Screen disabled("#ffffff");
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 200, 60});
    disabled.root->addSubview(button);
    disabled.label("#eeeeee", 12, button.get());
    // While the button is enabled its label is reported, so the empty result below comes from
    // disabling it.
    ASSERT_EQ(findLowContrast(*disabled.root).size(), 1u);
    button->setEnabled(false);
    EXPECT_TRUE(findLowContrast(*disabled.root).empty());

    Screen blank("#ffffff");
    blank.label("#eeeeee")->setText("   ");
    EXPECT_TRUE(findLowContrast(*blank.root).empty());
}

}  // namespace
