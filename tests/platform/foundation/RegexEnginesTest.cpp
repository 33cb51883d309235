// fnd::Regex runs PCRE2 on the UTF-8 bytes where it reads a pattern and a
// text as ICU does, and ICU elsewhere: every answer must be ICU's.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/RegexReference.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexSyntax.h"
#include "platform/foundation/Utf8.h"

namespace {

using fnd::Regex;

constexpr Regex::Options kI = Regex::CaseInsensitive;
constexpr Regex::Options kM = Regex::AnchorsMatchLines;
constexpr Regex::Options kS = Regex::DotMatchesLineSeparators;
constexpr Regex::Options kL = Regex::IgnoreMetacharacters;

std::string utf8(char32_t c) {
    std::string out;
    fnd::appendUtf8(out, c);
    return out;
}

struct Pattern {
    const char* pattern;
    Regex::Options options;
};

// Forms the message parsers and the app use, and syntax at the engines' edges.
const Pattern kPatterns[] = {
    {R"((\d{1,3}(,\d{3})+|\d+)원)", 0},
    {R"([^0-9][0-9]{3})", 0},
    {R"(누적\s?-?[\d,]+원?)", 0},
    {R"((\d{1,2})[/.-](\d{1,2})\s(\d{1,2}):(\d{2}))", 0},
    {R"([가-힣]\*[가-힣]{1,2}님?)", 0},
    {R"(\d+\s?개월|일시불)", 0},
    {R"(\[Web발신\]\s*)", 0},
    {R"(^\s+|\s+$)", 0},
    {R"(^.*$)", kM},
    {R"(^)", kM},
    {R"($)", kM},
    {R"(.+)", kS},
    {R"(.)", 0},
    {R"(\s)", 0},
    {R"(\S+)", 0},
    {R"(\D+)", 0},
    {R"(x*)", 0},
    {R"(a??)", 0},
    {R"((a)|(b)|(c)?)", 0},
    {R"((?<=\d)원)", 0},
    {R"((?<![가-힣])카드)", 0},
    {R"(\d+(?=원))", 0},
    {R"((?>a+)b)", 0},
    {R"((?:ab|c)++d?)", 0},
    {R"(a*+a|\d?+)", 0},
    {R"(usd|krw|\$)", kI},
    {R"(승인|취소|approved)", kI},
    {R"(\d+\s?(usd|krw|원)|승인\s\S+)", kI},
    {R"([a-z]+)", kI},
    {R"(STRASSE|ss|k)", kI},
    {R"(σ+)", kI},
    {R"(é)", kI},
    {R"([^\s!\[\]{};:'".,<>?«»“”‘’(])", 0},
    {R"([\-a-c-]+)", 0},
    {R"(\x{20A9}\s?[\d,]+)", 0},
    {R"(\Z)", 0},
    {R"(\Aa|b\z)", 0},
    {R"([[a-z]--[aeiou]]+)", 0},
    {R"([\p{L}&&[^a-z]]+)", 0},
    {R"(\w+\b)", 0},
    {R"(\X)", 0},
    {R"(\N{LATIN SMALL LETTER A})", 0},
    {R"((?i)abc)", 0},
    {R"((a|bc)\1)", 0},
    {R"(a.b(?)", kL},
    {R"(ß)", kL | kI},
    {R"(straße)", kI},
    {R"(.{5}baaa)", 0},
    {R"([f&-f]+)", 0},
};

// Texts with the characters the engines might read apart: line ends of
// every kind, CRLF, VT and NEL, no-break and other blanks, decomposed
// Hangul, case with more than two forms, other scripts' digits, emoji,
// and invalid UTF-8.
std::vector<std::string> texts() {
    std::vector<std::string> out = {
        "",
        "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/15 12:30 스타벅스 누적1,234,567원",
        "KB국민카드 1*2*승인\r\n홍*동님\r\n8,000원 3개월\r\n04/02 19:20\r\n이마트\r\n",
        "우리카드 승인취소 -4,645원 누적-4,645원 잔액 200000원",
        "a\u00a0b\u2028c\u2029d\u0085e\x0b" "f\x0cg\rh\r\ni\n\u180ej",
        "Strasse STRASSE straße STRAẞE ſ K k K kelvin ΣΑΣ σας ς İstanbul ıi",
        "\u1100\u1161\u11a8 수\u11b7 숙 caf\u0065\u0301 café",
        "١٢٣ ٤٥٦ ۱۲۳ ０１２ ₩3,000 $12.50 USD krw",
        "💰 ₩12,000 at 한식당 🇰🇷 𝟏𝟐 𐐀𐐨",
        std::string("bad \xff\xfe utf8 \xe0\x80 12,000원 \xed\xa0\x80 \xf0\x9f\x92 end"),
        std::string("\xc3", 1),
        // Stray bytes, each a U+FFFD to ICU that a match may start at.
        "\xbc\xbc\xbc\xbc\xbc\xbc" "baaa",
        "aaa bc bcbc abab a1b2 [a&b-f]",
        "x\n\ny\n",
        "\r\n",
        "2\r\n0181208\r\n",
        "카드(1234) 카드번호 1234-12**-****-5678 xxxx1234 #123456789012",
    };
    return out;
}

TEST(RegexEngines, AnswersAreIcusForEveryPatternAndText) {
    for (const auto& p : kPatterns)
        for (const std::string& text : texts()) {
            const std::string diff = mbtest::regexDifference(p.pattern, p.options, text);
            EXPECT_EQ(diff, "") << p.pattern << " /" << p.options << " on \"" << text << "\"";
        }
}

// A text of every character of the Basic Multilingual Plane (but the
// surrogates, and the blanks that send a text with "\s" to ICU), split
// into the part the byte engine takes for folding patterns and the rest.
std::string planeText(bool foldRisky) {
    std::string out;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0x0B || c == 0x85 || c == 0x180E) continue;
        if (fnd::detail::ageRisk(c)) continue;
        if (fnd::detail::foldRisk(c) == foldRisky) fnd::appendUtf8(out, c);
    }
    return out;
}

// The blocks where characters have case, split as above.
std::string casedText(bool foldRisky) {
    static const std::pair<char32_t, char32_t> kBlocks[] = {
        {0x41, 0x2200},    {0x2C00, 0x2D30},   {0xA640, 0xA800},
        {0xFF21, 0xFF5B}, {0x10400, 0x10450}, {0x1E900, 0x1E944}};
    std::string out;
    for (const auto& [from, to] : kBlocks)
        for (char32_t c = from; c < to; ++c)
            if (!fnd::detail::ageRisk(c) && fnd::detail::foldRisk(c) == foldRisky)
                fnd::appendUtf8(out, c);
    return out;
}

// The classes and case of each character must be the same in both engines:
// every character of the plane is tried against each class, and cased
// letters as case-insensitive patterns against every character with case.
TEST(RegexEngines, ClassesAndCaseAgreeOverThePlane) {
    const std::string text = planeText(false);
    for (const char* p : {"\\s", "\\S", "\\d", "\\D", ".", "[^a]", "[\\s\\d]", "^", "$"}) {
        EXPECT_EQ(mbtest::regexDifference(p, 0, text), "") << p;
        if (p[0] == '^' || p[0] == '$') {
            EXPECT_EQ(mbtest::regexDifference(p, kM, text), "") << p;
        }
    }
    EXPECT_EQ(mbtest::regexDifference(".", kS, text), "");
    const std::string cased = casedText(false), risky = casedText(true);
    for (char32_t c = 'A'; c < 0x1E944; c += c < 0x250 ? 1 : 29) {
        if ((c >= 0x80 && fnd::detail::foldRisk(c)) || fnd::detail::ageRisk(c)) continue;
        if (c < 0x80 && !std::isalpha(static_cast<int>(c))) continue;
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string p = utf8(c);
        EXPECT_EQ(mbtest::regexDifference(c % 2 ? p : "[" + p + "]", kI, cased), "") << p;
        if (c % 16 == 0) {
            EXPECT_EQ(mbtest::regexDifference(p, kI, risky), "") << p;
        }
    }
}

// A text without decimal digits or white space beyond ASCII is matched by
// the pattern's form with ASCII classes: every other character of the
// plane, between ASCII digits and blanks, must be read as ICU reads it.
TEST(RegexEngines, AsciiClassesAgreeWhereNoOtherDigitOrBlankStands) {
    std::string text;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0x85 || c == 0x180E) continue;
        if (fnd::detail::ageRisk(c)) continue;
        const auto type = u_charType(static_cast<UChar32>(c));
        if (type == U_DECIMAL_DIGIT_NUMBER || type == U_SPACE_SEPARATOR ||
            type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
            u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE))
            continue;
        fnd::appendUtf8(text, c);
        if (c % 7 == 0) text += c % 2 ? " 1" : "\t2 ";
    }
    for (const char* p : {"\\s", "\\S+", "\\d", "\\D+", "[\\s\\d]+", "[^\\d\\s]", "\\s\\d",
                          "\\S\\s?\\d+"})
        EXPECT_EQ(mbtest::regexDifference(p, 0, text), "") << p;
}

// Patterns from stored or downloaded macros may backtrack without end: the
// search is cut off and answers "no match".
TEST(RegexEngines, RunawayBacktrackingEndsAsNoMatch) {
    const std::string text = std::string(40, 'a') + "!b";
    for (const char* p : {"(a+)+b", "(a|aa)+b", "(?:a+a+)+b"}) {
        auto re = Regex::compile(p);
        ASSERT_TRUE(re) << p;
        EXPECT_FALSE(re->firstMatch(text)) << p;
        EXPECT_EQ(re->replaceAll(text, "x"), text) << p;
    }
}

}  // namespace
