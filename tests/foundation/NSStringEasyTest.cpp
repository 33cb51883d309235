/*
 * Checks small text helpers for emptiness, cutting, trimming, path joining and localized lookup,
 * each by direct calls with a text and its expected result. The helpers need no set-up, except in
 * the last test, which changes the strings of the shared main bundle and puts them back. Hangul
 * and emoji recur because the texts are UTF-8 bytes while ranges count UTF-16 units, so a cut has
 * to convert between the two without splitting a character.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "foundation/NSStringEasy.h"
#include "platform/foundation/Bundle.h"
#include "support/TempHome.h"

namespace {

using nlohmann::json;

TEST(NSStringEasyTest, EmptinessCoversNoValueEmptyTextAndNull) {
    const json dict = {
        {"blank", " "}, {"empty", ""}, {"null", nullptr}, {"zero", 0}, {"obj", json::object()}};
    EXPECT_TRUE(NSStringEasy::isEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(NSStringEasy::isEmpty(""));
    EXPECT_FALSE(NSStringEasy::isEmpty(" "));
    EXPECT_TRUE(NSStringEasy::isEmpty(std::string()));
    EXPECT_TRUE(NSStringEasy::isEmpty(std::optional<std::string>()));
    EXPECT_FALSE(NSStringEasy::isEmpty(std::optional<std::string>("x")));
    EXPECT_TRUE(NSStringEasy::isEmpty(dict["null"]));
    EXPECT_TRUE(NSStringEasy::isEmpty(dict["empty"]));
    EXPECT_FALSE(NSStringEasy::isEmpty(dict["blank"]));
    EXPECT_FALSE(NSStringEasy::isEmpty(dict["zero"]));
    EXPECT_FALSE(NSStringEasy::isEmpty(dict["obj"]));
    const auto missing = dict.find("missing");
    // An absent key gives end(), which must not be dereferenced, so it is passed as a null
    // pointer, and that counts as empty.
    EXPECT_TRUE(NSStringEasy::isEmpty(missing == dict.end() ? nullptr : &*missing));
}

TEST(NSStringEasyTest, SuffixAndMarkerCuts) {
    struct Case {
        std::string text, piece, withoutSuffix, cutAtMarker;
    };
    // The first helper cuts the piece only at the very end, the second cuts from the piece onward
    // wherever it stands: abc(1) with ( stays whole in one and becomes abc in the other. A piece
    // that is empty or not found leaves the text unchanged.
    const Case cases[] = {
        {"1,000.00", ".00", "1,000", "1,000"},
        {"1,000.00", ".50", "1,000.00", "1,000.00"},
        {"abc(1)", "(", "abc(1)", "abc"},
        {"user@example.com", "@", "user@example.com", "user"},
        {"", ".00", "", ""},
        {"abc", "", "abc", "abc"},
        {"잔액 5,000원 🎉", "원 🎉", "잔액 5,000", "잔액 5,000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSStringEasy::checkLastStringRemove(c.text, c.piece), c.withoutSuffix) << c.text;
        EXPECT_EQ(NSStringEasy::removeLastStrWithStandardStr(c.text, c.piece), c.cutAtMarker)
            << c.text;
    }
}

TEST(NSStringEasyTest, RegularExpressionCutsIgnoreCase) {
    const std::string text = "Card 1234 CARD 5678";
    EXPECT_EQ(NSStringEasy::removeMatchAllPattern(text, "card\\s"), "1234 5678");
    EXPECT_EQ(NSStringEasy::removeMatchFirstPattern(text, "card\\s"), "1234 CARD 5678");
    EXPECT_EQ(NSStringEasy::stringMatchFirstPattern(text, "CARD\\s\\d+"), "Card 1234");
    EXPECT_EQ(NSStringEasy::stringMatchFirstPattern(text, "\\d{5}"), "");

    // Ranges after an emoji and Hangul stay on character boundaries.
    const std::string korean = "🎉승인 5,000원 잔액";
    EXPECT_EQ(NSStringEasy::stringMatchFirstPattern(korean, "\\d[\\d,]*원"), "5,000원");
    EXPECT_EQ(NSStringEasy::removeMatchFirstPattern(korean, "승인\\s"), "🎉5,000원 잔액");
    EXPECT_EQ(NSStringEasy::removeMatchAllPattern(korean, "\\s"), "🎉승인5,000원잔액");

    // A pattern that does not compile changes nothing and matches nothing.
    EXPECT_EQ(NSStringEasy::removeMatchAllPattern(text, "(card"), text);
    EXPECT_EQ(NSStringEasy::removeMatchFirstPattern(text, "(card"), text);
    EXPECT_EQ(NSStringEasy::stringMatchFirstPattern(text, "(card"), "");
}

TEST(NSStringEasyTest, RemoveInRangeCountsUtf16Units) {
    // Ranges are start and length. An emoji like the one below takes two units and a Hangul
    // syllable one, though they are four and three bytes in UTF-8.
    EXPECT_EQ(NSStringEasy::removeInRange("abc", {1, 1}), "ac");
    EXPECT_EQ(NSStringEasy::removeInRange("🎉ab", {0, 2}), "ab");
    EXPECT_EQ(NSStringEasy::removeInRange("가나다", {1, 1}), "가다");
    // A range running past the end is clipped to it, and one starting beyond the end removes
    // nothing.
    EXPECT_EQ(NSStringEasy::removeInRange("abc", {2, 5}), "ab");
    EXPECT_EQ(NSStringEasy::removeInRange("abc", {5, 1}), "abc");
    EXPECT_EQ(NSStringEasy::removeInRange("abc", {1, fnd::NotFound}), "a");
}

TEST(NSStringEasyTest, TrimsAndSmallFormats) {
    // The newline is not trimmed here, and it shields the blank before it; only the leading tab
    // and blank go.
    EXPECT_EQ(NSStringEasy::trimWhitespace("\t a b \n"), "a b \n");
    EXPECT_EQ(NSStringEasy::trimWhitespaceAndNewline("\t a b \n"), "a b");
    EXPECT_EQ(NSStringEasy::stringInt(-12), "-12");

    struct Case {
        std::string path, component, expected;
    };
    // Exactly one slash joins the parts and a trailing one is dropped, but an empty base adds
    // none, so the result stays relative.
    const Case cases[] = {
        {"a", "b", "a/b"},
        {"a/", "b", "a/b"},
        {"", "b", "b"},
        {"/", "b", "/b"},
        {"a", "/b/", "a/b"},
        {"a/", "", "a"},
        {"/tmp/x", "y.png", "/tmp/x/y.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSStringEasy::addPath(c.path, c.component), c.expected)
            << c.path << " + " << c.component;
    }
}

TEST(NSStringEasyTest, LocalizedFallsBackToTheKey) {
    mbtest::TempHome home;
    auto& bundle = fnd::Bundle::mainBundle();
    bundle.setStrings({{"done", "Fertig"}});
    EXPECT_EQ(NSStringEasy::localized("done", "ignored"), "Fertig");
    // An unknown key gives the key, not the second argument.
    EXPECT_EQ(NSStringEasy::localized("cancel", "Abbrechen"), "cancel");
    bundle.resetStrings();
}

}  // namespace
