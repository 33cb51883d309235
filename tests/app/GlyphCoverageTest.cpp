#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/MyTabBarController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/IconFont.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Characters no font draws on their own: controls, joiners, variation
// selectors, combining marks and tag characters shape with their neighbours.
bool drawnAlone(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c >= 0x300 && c <= 0x36F) return false;
    if (c >= 0x200B && c <= 0x200F) return false;
    if (c >= 0xFE00 && c <= 0xFE0F) return false;
    // This cuts off tag characters and the supplementary variation selectors, and with them the
    // private-use planes 15 and 16.
    if (c >= 0xE0000) return false;
    if (c == 0xFEFF || c == 0x20E3) return false;
    return true;
}

// Every character the bundle's texts hold (string tables and XML lists:
// category names with their emoji, currency symbols, messages' words).
std::set<char32_t> bundleCharacters() {
    std::set<char32_t> out;
    const fs::path root = fnd::Bundle::mainBundle().bundlePath();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".xml" && ext != ".strings")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        const int32_t length = static_cast<int32_t>(bytes.size());
        // U8_NEXT moves i itself, by one to four bytes: U+20BC is stored as E2 82 BC, so i grows
        // by 3.
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(bytes.data(), i, length, c);
            // UChar32 is signed and U8_NEXT yields a negative value for ill-formed bytes, so the
            // 0x80 test drops those along with ASCII. It has to come before the cast to char32_t.
            if (c >= 0x80 && drawnAlone(static_cast<char32_t>(c))) out.insert(c);
        }
    }
    return out;
}

bool someFontCovers(char32_t c) {
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // FcFontList returns the fonts whose own character set contains the pattern's, so one entry is
    // enough. The null config means the current one.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool covered = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(set);
    return covered;
}

bool faceCovers(const fs::path& file, char32_t c) {
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0,
                                         nullptr, &count);
    if (!pattern) return false;
    FcCharSet* set = nullptr;
    // The character set still belongs to the pattern, so it is looked up before the pattern is
    // destroyed.
    const bool covered = FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) == FcResultMatch &&
                         FcCharSetHasChar(set, c);
    FcPatternDestroy(pattern);
    return covered;
}

TEST(GlyphCoverage, AnInstalledFontDrawsEveryCharacterOfTheBundlesTexts) {
    ASSERT_TRUE(FcInit());
    const std::set<char32_t> characters = bundleCharacters();
    // The catalogue's symbols and the categories' emoji are among them.
    for (char32_t sample : {U'₼', U'₾', U'֏', U'৳', U'﷼', U'💰', U'🍚'})
        ASSERT_TRUE(characters.count(sample)) << std::hex << static_cast<uint32_t>(sample);
    // Gathers all uncovered characters first, so that one failure lists them together.
    std::string missing;
    for (char32_t c : characters)
        if (!someFontCovers(c)) {
            fnd::appendUtf8(missing, c);
            missing += ' ';
        }
    EXPECT_EQ(missing, "") << "characters no installed font has";
}

TEST(GlyphCoverage, TheShippedIconFacesDrawEveryTabIcon) {
    for (uint32_t glyph : MyTabBarController::kTabGlyphs) {
        const char32_t drawn = ui::IconFont::standIn(glyph);
        // One of the two faces having the glyph is enough.
        bool covered = false;
        for (auto face : {ui::IconFont::Face::Regular, ui::IconFont::Face::Solid})
            covered = covered || faceCovers(ui::IconFont::fontsFolder() /
                                                std::string(ui::IconFont::fileName(face)),
                                            drawn);
        EXPECT_TRUE(covered) << std::hex << glyph;
    }
}

}  // namespace
}  // namespace apptest
