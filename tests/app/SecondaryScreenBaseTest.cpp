/*
 * Checks the text formatting helpers used by the secondary screens: colouring part of a label,
 * underlining a button title, and writing dates by locale. The fixture puts a label on a screen,
 * and the tests read back its plain text and the ranges drawn in one test colour. Ranges are a
 * start and a length in UTF-16 units, so an emoji counts as two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "screenkit/base/SWBaseViewController.h"
#include "foundation/DateHelper.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

const ui::Color kInk = *ui::Color::fromHex("#336699");

// The UTF-16 ranges of the label's text drawn in kInk.
std::vector<ui::TextRange> inked(const ui::Label& label) {
    std::vector<ui::TextRange> out;
    // A label that was never coloured may have no attributed text at all; it counts as having no
    // coloured ranges, the same as one whose runs use other colours.
    if (!label.attributedText()) return out;
    for (const auto& run : label.attributedText()->runs()) {
        if (run.attributes.foregroundColor == kInk) out.push_back(run.range);
    }
    return out;
}

class SecondaryScreenBaseTest : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so the temporary home and the
    // clock are in place for the whole life of the screen and the label.
    mbtest::TempHome home;
    mbtest::ManualClock clock;
    // The label lives on a screen of the secondary base, as on the account screens.
    std::shared_ptr<SWBaseViewController> screen = std::make_shared<SWBaseViewController>();
    std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>();
    void SetUp() override { screen->view()->addSubview(label); }
};

TEST_F(SecondaryScreenBaseTest, MarkedPartsAreShownPlainAndTheLastOneIsColoured) {
    struct Case {
        const char* marked;
        const char* shown;
        // Start and length within the shown text, not the marked one. In the first case "Check "
        // takes 6 units and the address 10, giving {6, 10}.
        std::vector<ui::TextRange> coloured;
    } cases[] = {
        {"<![CDATA[Check <font>mail@x.com</font> now]]>", "Check mail@x.com now", {{6, 10}}},
        // Two parts: each starts again from the plain text, the last stays.
        {"Open <font>mail</font> and tap <font>the link</font>.",
         "Open mail and tap the link.",
         {{18, 8}}},
        // A part that also occurs earlier colours the earlier occurrence.
        {"Send to mail, then <font>mail</font> again", "Send to mail, then mail again", {{8, 4}}},
        // An opening marker without a closing one stops the colouring.
        {"Mail <font>sent", "Mail sent", {}},
        {"No marks at all", "No marks at all", {}},
    };
    for (const auto& c : cases) {
        // The cases share one label, so it gets a different text first; what is shown afterwards
        // can then only come from this case.
        label->setText("old");
        SWFormatting::setCDataMarkupText(*label, c.marked, kInk);
        EXPECT_EQ(label->text(), c.shown) << c.marked;
        EXPECT_EQ(inked(*label), c.coloured) << c.marked;
    }
}

TEST_F(SecondaryScreenBaseTest, SubstringColourKeepsTheLabelWhenItCannot) {
    SWFormatting::setSubstringColor(*label, "x", kInk);
    EXPECT_FALSE(label->attributedText()) << "a label without text stays as it is";

    label->setText("Résumé 😀 sent");
    SWFormatting::setSubstringColor(*label, "sent", kInk);
    // "Résumé" is 6 units, the space 1, the emoji 2 and the next space 1, so "sent" starts at 10.
    // Counting code points would give 9, and UTF-8 bytes 14.
    EXPECT_EQ(inked(*label), (std::vector<ui::TextRange>{{10, 4}})) << "UTF-16 ranges";
    SWFormatting::setSubstringColor(*label, "missing", kInk);
    EXPECT_EQ(inked(*label), (std::vector<ui::TextRange>{{10, 4}})) << "unchanged";
    SWFormatting::setSubstringColor(*label, "Résumé", kInk);
    // Only the new range is left: a successful call drops earlier colouring, while the failed
    // search above kept it.
    EXPECT_EQ(inked(*label), (std::vector<ui::TextRange>{{0, 6}})) << "starts afresh";
}

TEST_F(SecondaryScreenBaseTest, UnderlinedTitleCoversTheWholeTitle) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle("Resend 📧");
    SWFormatting::setUnderlinedTitle(*button);
    auto title = button->attributedTitle(ui::ControlState::Normal);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Resend 📧");
    ASSERT_EQ(title->runs().size(), 1u);
    // Seven units for "Resend " and two for the emoji: a single run over all 9.
    EXPECT_EQ(title->runs()[0].range, (ui::TextRange{0, 9}));
    EXPECT_TRUE(title->runs()[0].attributes.underline.value_or(false));

    auto empty = std::make_shared<ui::Button>();
    SWFormatting::setUnderlinedTitle(*empty);
    // An empty title produces no attributed title, not an empty one.
    EXPECT_FALSE(empty->attributedTitle(ui::ControlState::Normal));
}

TEST_F(SecondaryScreenBaseTest, DatesFromTemplatesAndFixedFormats) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* fromTemplate;
    } cases[] = {
        {"en_US", "UTC", "Mar 13, 2024"},
        {"ko_KR", "Asia/Seoul", "2024년 3월 13일"},
        {"de_DE", "Europe/Berlin", "13. März 2024"},
    };
    for (const auto& c : cases) {
        // Must come before the date is made, as it sets the locale and the zone in which 15:30:05
        // is read. It lasts for one round of the loop.
        mbtest::TempHome pinned(c.locale, c.zone);
        const fnd::Date date =
            DateHelper::makeDate(2024, 3, 13, 15, 30, 5);  // local time of the zone
        // The template only names the fields; the locale decides their order, words and
        // punctuation. The fixed format below gives the same digits in every case, since the date
        // is made and written in the same zone.
        EXPECT_EQ(SWFormatting::localStringFromTemplate(date, "yMMMd"), c.fromTemplate) << c.locale;
        EXPECT_EQ(SWFormatting::stringFromDateFormat(date, "yyyyMMdd_HHmmss"), "20240313_153005")
            << c.locale;
        EXPECT_EQ(SWFormatting::localStringFromTemplate(date, std::nullopt), "");
        EXPECT_EQ(SWFormatting::stringFromDateFormat(date, std::nullopt), "");
    }
}

}  // namespace
