// The advances of a text's characters are the ones pango gives each
// character's own box on the shaped line, read back one index at a time.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <unicode/utf8.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/TextFaces.h"

namespace {

// Each code point's first byte.
std::vector<size_t> codePointStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
        starts.push_back(static_cast<size_t>(at));
        UChar32 c = 0;
        U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
    }
    return starts;
}

// Pango asked per character: the box of each start, and none for one that
// shares its box with the next start (the rest of a ligature).
std::vector<double> askedOneByOne(const std::string& text, const std::vector<size_t>& starts,
                                  const ui::Font& font) {
    ui::registerIconFaces();
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    ui::configureTextContext(context);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = ui::describeTextFont(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    std::vector<double> out;
    for (size_t i = 0; i < starts.size(); ++i) {
        PangoRectangle pos, next;
        pango_layout_index_to_pos(layout, static_cast<int>(starts[i]), &pos);
        double w = std::abs(pos.width) / static_cast<double>(PANGO_SCALE);
        if (i + 1 < starts.size()) {
            pango_layout_index_to_pos(layout, static_cast<int>(starts[i + 1]), &next);
            if (next.x == pos.x && next.width == pos.width) w = 0;
        }
        out.push_back(w);
    }
    g_object_unref(layout);
    g_object_unref(context);
    return out;
}

TEST(TextAdvancesTest, EachCharactersAdvanceIsItsOwnBoxOnTheShapedLine) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"latin with kerning pairs", "AVATAR Wo To ffi fl"},
        {"hangul and digits", "점심 12,000원 (카드)"},
        {"right to left with digits",
         "\u05e9\u05dc\u05d5\u05dd 123 \u0645\u0631\u062d\u0628\u0627"},
        {"combining marks", "e\u0301te\u0301 a\u0308\u0323"},
        {"a lone mark first", "\u0301abc"},
        {"emoji with a selector and a joined family",
         "\U0001f3f7\ufe0f \U0001f468\u200d\U0001f469\u200d\U0001f467"},
        {"flags", "\U0001f1f0\U0001f1f7\U0001f1fa\U0001f1f8"},
        {"lines", "one\ntwo\r\nthree\n"},
        {"spaces and zero widths", "a\u200bb \u00a0 c\u200d"},
        {"nested parentheses", std::string(300, '(') + std::string(300, ')')},
    };
    const ui::Font fonts[] = {ui::Font::systemFont(14), ui::Font::boldSystemFont(17)};
    for (const auto& c : cases) {
        for (const auto& font : fonts) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(font.pointSize()));
            const auto starts = codePointStarts(c.text);
            const auto measured = ui::measuredAdvances(c.text, starts, font);
            const auto expected = askedOneByOne(c.text, starts, font);
            ASSERT_EQ(measured.size(), expected.size());
            for (size_t i = 0; i < starts.size(); ++i)
                EXPECT_EQ(measured[i], expected[i]) << "at byte " << starts[i];
        }
    }
}

// A character may be more than one code point (a letter with its marks, a
// joined emoji): its advance is still the box pango gives its first index.
TEST(TextAdvancesTest, ACharacterOfSeveralCodePointsTakesTheBoxOfItsFirst) {
    const std::string text = "xe\u0301\U0001f468\u200d\U0001f469y";
    const std::vector<size_t> starts = {0, 1, 4, 15};
    const ui::Font font = ui::Font::systemFont(15);
    EXPECT_EQ(ui::measuredAdvances(text, starts, font), askedOneByOne(text, starts, font));
}

}  // namespace
