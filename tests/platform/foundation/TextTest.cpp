#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <random>
#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "support/TempHome.h"

namespace text = fnd::text;
using fnd::NotFound;
using fnd::Range;
using text::Options;

namespace {

class Text : public ::testing::Test {
  protected:
    mbtest::TempHome home_{"en_US", "UTC"};
};

TEST_F(Text, LengthCountsUtf16Units) {
    struct Case {
        const char* text;
        std::size_t units;
    } cases[] = {
        // Hangul syllables count one unit each, a character outside the BMP
        // two (a surrogate pair), a combining accent one, a broken byte one.
        {"", 0}, {"abc", 3}, {"한글", 2}, {"💰", 2}, {"a💰b한", 5}, {"e\u0301", 2}, {"\xff\x61", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(text::length(c.text), c.units) << c.text;
}

TEST_F(Text, SubstringByUtf16RangeIsSafeAtEveryEdge) {
    struct Case {
        const char* text;
        Range range;
        const char* expected;
    } cases[] = {
        {"a💰b", {1, 2}, "💰"},       {"a💰b", {3, 1}, "b"},
        {"a💰b", {0, 2}, "a\uFFFD"},  // ends inside the pair: the half becomes U+FFFD
        {"a💰b", {2, 2}, "\uFFFDb"},  // starts inside the pair
        {"한글날", {1, 1}, "글"},   {"한글날", {2, 99}, "날"},  // clamped at the end
        {"한글날", {3, 1}, ""},     {"한글날", {99, 1}, ""},
        {"abc", {NotFound, 0}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::substring(c.text, c.range), c.expected)
            << c.text << " " << c.range.location << "+" << c.range.length;
    }
    EXPECT_EQ(text::substringFrom("💰 cash", 3), "cash");
    EXPECT_EQ(text::substringTo("💰 cash", 2), "💰");
}

TEST_F(Text, RangeOfHonoursOptionsAndAnswersInUtf16) {
    const Options ci = Options::CaseInsensitive;
    const Options di = Options::DiacriticInsensitive;
    struct Case {
        const char* text;
        const char* needle;
        Options options;
        Range expected;
    } cases[] = {
        {"가계부 💰 cash", "cash", Options::None, {7, 4}},
        // Hangul with ASCII, folded: ranges in units, whole syllables only.
        {"신한 KB국민카드 kb국민", "kb국민", ci, {3, 4}},
        {"신한 KB국민카드 kb국민", "KB국민", ci | Options::Backwards, {10, 4}},
        {"각 KB", "가 kb", ci, {NotFound, 0}},
        {"가 KB", "가 kb", ci, {0, 4}},
        {"Café latte", "cafe", ci, {NotFound, 0}},
        {"Café latte", "cafe", ci | di, {0, 4}},
        {"Cafe\u0301 latte", "cafe", ci | di, {0, 5}},  // the accent belongs to the match
        {"Cafe\u0301", "café", ci, {0, 5}},             // canonically equal spellings
        {"Cafe\u0301", "café", ci | Options::Literal, {NotFound, 0}},
        {"e\u0301", "e", Options::None, {NotFound, 0}},  // never half a character
        {"Straße", "STRASSE", ci, {0, 6}},
        {"ABC", "b", ci | Options::Literal, {1, 1}},
        {"abcabc", "bc", Options::Backwards, {4, 2}},
        {"한국어 한국", "한국", Options::Backwards, {4, 2}},
        {"💰💰", "💰", Options::Backwards, {2, 2}},
        {"abc", "abcd", Options::None, {NotFound, 0}},
        // Bytes that are not UTF-8, in a text or a needle, read as one U+FFFD
        // for each bad sequence: one unit, meeting a bad byte or U+FFFD; the
        // options still fold the rest.
        {"\xFF\xFE승인 12", "승인", Options::None, {2, 2}},
        {"한\xED\xA0\x80글", "글", Options::None, {4, 1}},  // a surrogate half: three
        {"x\xC0\x80y", "y", Options::None, {3, 1}},           // an overlong NUL: two
        {"\xEA\xB0 입금", "입금", Options::None, {2, 2}},      // a cut syllable: one
        {"a\xFF b \xFF b", "b", Options::Backwards, {7, 1}},
        {"A\xFF가", "a", ci, {0, 1}},
        {"a\xFF" "b", "\xFE" "b", Options::None, {1, 2}},
        {"a\xFF" "b", "\uFFFD", Options::None, {1, 1}},
        {"a\xFF", "a\xFF\xFF", Options::None, {NotFound, 0}},
        {"cafe\u0301\xFF caf\u00E9", "caf\u00E9", Options::None, {0, 5}},
        {"cafe\u0301\xFF", "cafe", Options::None, {NotFound, 0}},
        {"Cafe\u0301\xFF", "CAF", ci | di, {0, 3}},
    };
    for (const auto& c : cases) {
        const Range r = text::rangeOf(c.text, c.needle, c.options);
        EXPECT_EQ(r, c.expected) << c.text << " / " << c.needle << " -> " << r.location << "+"
                                 << r.length;
        // A plain search answers alike however it is asked.
        if (c.options != Options::None) continue;
        EXPECT_EQ(text::contains(c.text, c.needle), c.expected.found()) << c.text << " / " << c.needle;
        EXPECT_EQ(text::FoldedText(c.text).contains(c.needle), c.expected.found())
            << c.text << " / " << c.needle;
        EXPECT_EQ(text::FoldedText(c.text).contains(text::SearchWord(c.needle)), c.expected.found())
            << c.text << " / " << c.needle;
    }
    EXPECT_TRUE(text::contains("Crème brûlée", "BRULEE", ci | di));
    EXPECT_FALSE(text::contains("Crème brûlée", "brulee", ci));
}

TEST_F(Text, EmptyNeedleIsNeverFoundAndChangesNothing) {
    EXPECT_FALSE(text::contains("abc", ""));
    EXPECT_FALSE(text::contains("", ""));
    EXPECT_EQ(text::rangeOf("abc", ""), Range{});
    EXPECT_EQ(text::replaceOccurrences("abc", "", "x"), "abc");
    EXPECT_FALSE(text::hasPrefix("abc", ""));
    EXPECT_FALSE(text::hasSuffix("abc", ""));
}

// Composed texts take a byte search; it must answer as the canonical one.
TEST_F(Text, ComposedTextsSearchAsCanonicalOnes) {
    struct Case {
        const char* text;
        const char* needle;
        Range expected;
    } cases[] = {
        {"각 가", "가", {2, 1}},    // a syllable is not found inside a longer one
        {"가 가", "가", {0, 2}},  // conjoining jamo spell the same syllable
        {"가", "가", {0, 1}},
        {"café 💰 cafe", "cafe", {8, 4}},  // not inside the composed é
        {"café café", "café", {0, 5}},    // the decomposed spelling is found too
        {"x 한국 y 한국", "한국", {2, 2}},
        // Decomposed syllables: a shorter syllable is not found inside a
        // longer one, whether the text's final consonant is a jamo of its own
        // or follows a composed syllable.
        {"\u1106\u1162\u1109\u116e\u11a8 \u1106\u1162\u1109\u116e", "매수", {6, 4}},
        {"매\u1109\u116e\u11a8", "매수", {NotFound, 0}},
        {"\uac00\u11a8", "가", {NotFound, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::rangeOf(c.text, c.needle), c.expected) << c.text << " / " << c.needle;
        EXPECT_EQ(text::contains(c.text, c.needle), c.expected.found());
    }
    EXPECT_EQ(text::replaceOccurrences("각 가 가", "가", "-"), "각 - -");
    EXPECT_EQ(text::replaceOccurrences("가 가", "가", "-"), "- -");
}

// A text folded once answers every needle as a search of its own does,
// whether the text searches on bytes or is folded (decomposed syllables, a
// combining mark, bad bytes).
TEST_F(Text, FoldedTextAnswersAsEachSearch) {
    struct Case {
        const char* text;
        const char* needle;
        bool found;
    } cases[] = {
        {"\u1106\u1162\u1109\u116e\u11a8 \u1106\u1162\u1109\u116e", "매수", true},
        {"매\u1109\u116e\u11a8", "매수", false},  // not inside the longer syllable
        {"cafe\u0301 입금", "café", true},
        {"cafe\u0301 입금", "cafe", false},  // the accent belongs to the letter
        {"cafe\u0301 입금", "입금", true},
        {"\xEA\xB0 입금", " 입금", true},
        {"\xEA\xB0 입금", "출금", false},
        {"신한카드 12,500원", "12,500원", true},
        {"신한카드 12,500원", "cafe\u0301", false},
        {"\u1100\u1161", "", false},
        {"", "가", false},
    };
    for (const auto& c : cases) {
        const text::FoldedText folded(c.text);
        EXPECT_EQ(folded.contains(c.needle), c.found) << c.text << " / " << c.needle;
        EXPECT_EQ(text::contains(c.text, c.needle), c.found) << c.text << " / " << c.needle;
    }
    // Every needle of the table in every text of it.
    for (const auto& t : cases) {
        const text::FoldedText folded(t.text);
        for (const auto& n : cases) {
            EXPECT_EQ(folded.contains(n.needle), text::contains(t.text, n.needle))
                << t.text << " / " << n.needle;
            // A needle read once answers alike.
            EXPECT_EQ(folded.contains(text::SearchWord(n.needle)), text::contains(t.text, n.needle))
                << t.text << " / " << n.needle;
        }
    }
}

// The same on texts and needles made of pieces that fold in every way a
// search meets: syllables whole and in jamo, accents, bad bytes, cased
// letters, wide forms and a surrogate pair.
TEST_F(Text, FoldedTextAnswersAsEachSearchOnMixedPieces) {
    const char* const pieces[] = {"가", "\u1100\u1161", "\u11a8", "e", "\u0301", "é",  "E",
                                  "\xEA\xB0", "\xFF", " ", "입금", "Ａ", "💰", "\u00C5", "A\u030A"};
    std::mt19937 random(7);
    auto make = [&](std::size_t most) {
        std::vector<std::string> out;
        for (std::size_t n = random() % (most + 1); n > 0; --n) out.push_back(pieces[random() % std::size(pieces)]);
        return out;
    };
    auto join = [](auto from, auto to) {
        std::string out;
        for (; from != to; ++from) out += *from;
        return out;
    };
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        const std::vector<std::string> parts = make(12);
        const std::string text = join(parts.begin(), parts.end());
        const text::FoldedText folded(text);
        for (int k = 0; k < 20; ++k) {
            // Half the needles are runs of the text's own pieces.
            std::string needle;
            if (k % 2 || parts.empty()) {
                const std::vector<std::string> other = make(3);
                needle = join(other.begin(), other.end());
            } else {
                const std::size_t from = random() % parts.size();
                const std::size_t to = from + 1 + random() % std::min<std::size_t>(3, parts.size() - from);
                needle = join(parts.begin() + from, parts.begin() + to);
            }
            const bool expected = text::contains(text, needle);
            found += expected;
            ASSERT_EQ(folded.contains(needle), expected) << text << " / " << needle;
            ASSERT_EQ(folded.contains(text::SearchWord(needle)), expected) << text << " / " << needle;
        }
    }
    EXPECT_GT(found, 500);  // the table tries found needles as well as absent ones
}

TEST_F(Text, SearchesOnBytesOnlyForComposedStarters) {
    for (const char* yes : {"", "신한카드 12,500원", "caf\u00E9", "漢字 ＡＢ", "💰 ok"})
        EXPECT_TRUE(text::searchesOnBytes(yes)) << yes;
    // Conjoining jamo, a combining mark, a surrogate's bytes, a cut character.
    for (const char* no : {"\u1100\u1161", "cafe\u0301", "\xED\xA0\x80", "\xEA\xB0"})
        EXPECT_FALSE(text::searchesOnBytes(no)) << no;
}

// A replacement's result is remembered as searching on bytes only when its
// replacement does too: a combining mark joined to a syllable makes a text
// that must be searched by its characters.
TEST_F(Text, ReplacementResultsSearchAsTheirCharactersSay) {
    const std::string text = "신한카드 승인 12,500원 스타벅스 강남점 누적";
    const std::string plain = text::replaceOccurrences(text, " 누적", "");
    EXPECT_TRUE(text::searchesOnBytes(plain));
    EXPECT_TRUE(text::contains(plain, "강남점"));
    const std::string marked = text::replaceOccurrences(text, " 누적", "\u0301");
    EXPECT_FALSE(text::searchesOnBytes(marked));
    // The last syllable now carries an accent: it is no longer "점" alone.
    EXPECT_FALSE(text::contains(marked, "강남점"));
    EXPECT_TRUE(text::contains(marked, "강남점\u0301"));
}

TEST_F(Text, ReplaceOccurrences) {
    EXPECT_EQ(text::replaceOccurrences("a💰b💰", "💰", "$"), "a$b$");
    EXPECT_EQ(text::replaceOccurrences("aaa", "aa", "b"), "ba");  // front to back, no overlap
    EXPECT_EQ(text::replaceOccurrences("Apple apple", "APPLE", "pear", Options::CaseInsensitive),
              "pear pear");
    EXPECT_EQ(text::replaceOccurrences("café cafe", "cafe", "tea", Options::DiacriticInsensitive),
              "tea tea");
    EXPECT_EQ(text::replaceOccurrences("1,234,567", ",", ""), "1234567");
}

TEST_F(Text, CompareFoldsAsAsked) {
    const Options ci = Options::CaseInsensitive;
    EXPECT_EQ(text::compare("café", "CAFE", ci | Options::DiacriticInsensitive), 0);
    EXPECT_NE(text::compare("café", "CAFE", ci), 0);
    EXPECT_EQ(text::compare("é", "e\u0301"), 0);
    EXPECT_NE(text::compare("é", "e\u0301", Options::Literal), 0);
    EXPECT_EQ(text::compare("a", "b"), -1);
    EXPECT_EQ(text::compare("b", "A", ci), 1);
    EXPECT_EQ(text::compare("B", "a"), -1);  // code unit order without folding
}

TEST_F(Text, CaseMappingAndTrims) {
    EXPECT_EQ(text::lowercase("ÉCOLE Ünï"), "école ünï");
    EXPECT_EQ(text::uppercase("straße"), "STRASSE");
    EXPECT_EQ(text::uppercase("istanbul"), "ISTANBUL");  // not the Turkish dotted İ
    EXPECT_EQ(text::capitalized("dim. lun. MARDI"), "Dim. Lun. Mardi");
    EXPECT_EQ(text::capitalized("일요일"), "일요일");
    EXPECT_EQ(text::capitalized(""), "");

    EXPECT_EQ(text::trimWhitespace("\u3000\u00A0 ab c\t "), "ab c");
    EXPECT_EQ(text::trimWhitespace(" ab\n"), "ab\n");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("\r\n ab\n\u2028\u0085"), "ab");
    EXPECT_EQ(text::trimWhitespaceAndNewlines(" \n\t"), "");
    // In place, the same text as the copying trim, whether or not the text
    // was lately found to search on bytes (then its UTF-8 is not read again).
    for (const char* t : {"\u3000\u00A0 ab c\t ", " ab\n", "", " \t", "가나다 라마바사아자차",
                          "\t 신한카드 승인 12,000원 스타벅스 \u3000", " \xE2\x82 ", "ab \xFF"}) {
        for (bool known : {false, true}) {
            if (known) (void)text::searchesOnBytes(t);
            std::string in(t);
            text::trimWhitespaceIn(in);
            EXPECT_EQ(in, text::trimWhitespace(t)) << t;
        }
    }
}

TEST_F(Text, ComponentsSeparatedBy) {
    using V = std::vector<std::string>;
    EXPECT_EQ(text::componentsSeparatedBy("a,b,,c", ","), (V{"a", "b", "", "c"}));
    EXPECT_EQ(text::componentsSeparatedBy(",a,", ","), (V{"", "a", ""}));
    EXPECT_EQ(text::componentsSeparatedBy("", ","), (V{""}));
    EXPECT_EQ(text::componentsSeparatedBy("abc", ""), (V{"abc"}));
    EXPECT_EQ(text::componentsSeparatedBy("식비→외식→점심", "→"), (V{"식비", "외식", "점심"}));
}

TEST_F(Text, LenientNumberReading) {
    struct Case {
        const char* text;
        int32_t asInt;
        int64_t asInteger;
        double asDouble;
    } cases[] = {
        {"42", 42, 42, 42.0},
        {"  -17abc", -17, -17, -17.0},
        {"+8", 8, 8, 8.0},
        {"\n\t\u00A012", 12, 12, 12.0},  // white space and new lines are skipped
        {"", 0, 0, 0.0},
        {"abc", 0, 0, 0.0},
        {"- 5", 0, 0, 0.0},
        {"0x1A", 0, 0, 0.0},
        {"1,234.5", 1, 1, 1.0},
        {"3.99", 3, 3, 3.99},
        {"-.5", 0, 0, -0.5},
        {"1.5e-2x", 1, 1, 0.015},
        {"1e", 1, 1, 1.0},
        {"2E+3", 2, 2, 2000.0},
        {"99999999999", INT32_MAX, 99999999999LL, 99999999999.0},
        {"-99999999999", INT32_MIN, -99999999999LL, -99999999999.0},
        {"-2147483648", INT32_MIN, -2147483648LL, -2147483648.0},
        {"99999999999999999999", INT32_MAX, INT64_MAX, 1e20},
        {"-99999999999999999999", INT32_MIN, INT64_MIN, -1e20},
        {"1e400", 1, 1, HUGE_VAL},
        {"-1e400", -1, -1, -HUGE_VAL},
        {"1e-400", 1, 1, 0.0},
        {"0.0000000000000000000001e-400", 0, 0, 0.0},
        // Exponents past any integer type saturate instead of wrapping round.
        {"1e9223372036854775807", 1, 1, HUGE_VAL},
        {"5e99999999999999999999999", 5, 5, HUGE_VAL},
        {"-1e-9223372036854775808", -1, -1, -0.0},
        {"123456789e-9223372036854775807", 123456789, 123456789, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::intValue(c.text), c.asInt) << c.text;
        EXPECT_EQ(text::integerValue(c.text), c.asInteger) << c.text;
        EXPECT_EQ(text::longLongValue(c.text), c.asInteger) << c.text;
        EXPECT_DOUBLE_EQ(text::doubleValue(c.text), c.asDouble) << c.text;
    }
    EXPECT_FLOAT_EQ(text::floatValue(" 2.5kg"), 2.5f);
}

TEST_F(Text, ResultsAreValidUtf8WhateverTheInput) {
    // Each ill-formed sequence comes out as one U+FFFD, as lengths count it.
    const std::string bad = "\xFF", fffd = "\uFFFD";
    struct Case {
        std::string text, target, replacement, expected;
    } cases[] = {
        {"a\xFF,c", ",", ";", "a" + fffd + ";c"},
        {"a\xFF-c", "x", "y", "a" + fffd + "-c"},                            // no match
        {"\xFF신한 \xFF", "\xFE", "-", "-신한 -"},                          // a bad target
        {"a\xC3", "", "y", "a" + fffd},                                      // no target
        {"abc", "b", bad, "a" + fffd + "c"},                                 // the replacement
        {"한\xED\xA0\x80글", "글", "말", "한" + fffd + fffd + fffd + "말"},  // a surrogate half
        {"x\xC0\x80y", "y", "z", "x" + fffd + fffd + "z"},                   // an overlong NUL
        {"caf\u00E9 \uFFFD", "x", "y", "caf\u00E9 \uFFFD"},  // valid text: byte for byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::replaceOccurrences(c.text, c.target, c.replacement), c.expected) << c.text;
    EXPECT_EQ(text::trimWhitespace(" \xE2\x82 "), fffd);
    EXPECT_EQ(text::trimWhitespaceAndNewlines("\n\xFF\n"), fffd);
    EXPECT_EQ(text::componentsSeparatedBy("a\xFF,z", ","),
              (std::vector<std::string>{"a" + fffd, "z"}));
    // A broken separator reads as U+FFFD too.
    EXPECT_EQ(text::componentsSeparatedBy("a\xFE-", bad), (std::vector<std::string>{"a", "-"}));
    EXPECT_EQ(text::substring("ab\xFF", {1, 2}), "b" + fffd);
    EXPECT_EQ(text::lowercase("A\xFF"), "a" + fffd);
}

TEST_F(Text, BoolValue) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"YES", true}, {"yes", true},  {"true", true}, {"T", true},      {" 7", true},
        {"-1", true},  {"0001", true}, {"NO", false},  {"false", false}, {"0", false},
        {"", false},   {"0.5", false}, {"abc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(text::boolValue(c.text), c.expected) << c.text;
}

}  // namespace
