/*
 * Checks regular expressions over UTF-8 texts whose results are counted in UTF-16 units, and the
 * search for literals and runs that can rule a text out before matching. The tests of matching go
 * through compiled(), which turns a pattern that fails to compile into a test failure, then
 * compare ranges, groups, counts and replaced texts. The later tests read the required literals
 * and runs straight from a pattern, while the large table before them checks that such shortcuts
 * never change what a match finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexLiterals.h"
#include "platform/foundation/Text.h"

namespace {

using fnd::NotFound;
using fnd::Range;
using fnd::Regex;

// A failed compile is recorded with its pattern and error, and the stand-by pattern "x" is
// returned so the caller can go on without reading an empty optional.
Regex compiled(const std::string& pattern, Regex::Options options = 0) {
    std::string error;
    auto regex = Regex::compile(pattern, options, &error);
    EXPECT_TRUE(regex) << pattern << ": " << error;
    return regex ? *regex : *Regex::compile("x");
}

TEST(Regex, MatchRangesCountUtf16AfterAnEmoji) {
    // The emoji takes two UTF-16 units and the blank one, so ₩ sits at 3. The whole match is ₩
    // plus six characters, giving {3, 7}, and the group starts one later at {4, 6}.
    const std::string sms = "💰 ₩12,000 at 한식당";
    auto m = compiled("₩([0-9,]+)").firstMatch(sms);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->range(), (Range{3, 7}));
    EXPECT_EQ(m->rangeAt(1), (Range{4, 6}));
    EXPECT_EQ(fnd::text::substring(sms, m->rangeAt(1)), "12,000");

    // Units run a=0, 1=1, blank=2, emoji=3 and 4, b=5, 22 from 6, blank=8, c=9, 333 from 10. The
    // count of ranges includes the whole match, so two groups give 3.
    const auto all = compiled("([a-z])(\\d+)").matches("a1 💰b22 c333");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].range(), (Range{5, 3}));
    EXPECT_EQ(all[1].rangeAt(1), (Range{5, 1}));
    EXPECT_EQ(all[1].rangeAt(2), (Range{6, 2}));
    EXPECT_EQ(all[2].rangeAt(2), (Range{10, 3}));
    EXPECT_EQ(all[2].numberOfRanges(), 3u);
    EXPECT_EQ(compiled("\\d").numberOfMatches("a1 💰b22 c333"), 6u);
}

// Group numbers stay fixed by the pattern: "b" matches through group 2 while group 1 keeps its
// slot with NotFound. An index past the last group answers the same way instead of failing.
TEST(Regex, GroupThatTookNoPartIsNotFound) {
    auto m = compiled("(a)|(b)").firstMatch("xb");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rangeAt(1), (Range{NotFound, 0}));
    EXPECT_EQ(m->rangeAt(2), (Range{1, 1}));
    EXPECT_EQ(m->rangeAt(9), (Range{NotFound, 0}));  // no such group
    EXPECT_FALSE(compiled("z").firstMatch("xb"));
    EXPECT_TRUE(compiled("z").matches("xb").empty());
}

// In a template $n inserts a group and a backslash makes the next $ literal, so "\\$1 costs $$1"
// keeps the first "$1" and, since a $ without a digit stays as it is, ends in "$5". Text outside
// the matches is copied unchanged.
TEST(Regex, ReplaceAllWithTemplate) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* templ;
        const char* expected;
    } cases[] = {
        {"(\\d+) (won)", "💰 10 won, 20 won", "$2:$1", "💰 won:10, won:20"},
        {"(\\d+)", "a7", "[$12]", "a[72]"},  // "$12" with one group is $1 then "2"
        {"(x)?y", "y", "<$1>", "<>"},        // a group that took no part gives nothing
        {"(\\d)", "5", "\\$1 costs $$1", "$1 costs $5"},
        {"\\s+", "a  b \t c", " ", "a b c"},
        {"q", "no match", "z", "no match"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compiled(c.pattern).replaceAll(c.text, c.templ), c.expected) << c.pattern;
}

TEST(Regex, InvalidPatternIsAnErrorValue) {
    // Each pattern breaks a different rule: an open group, an open set, a repeat with nothing
    // before it, and a range whose minimum 2 exceeds its maximum 1.
    for (const char* bad : {"(unclosed", "[a-", "*x", "a{2,1}"}) {
        std::string error;
        EXPECT_FALSE(Regex::compile(bad, 0, &error)) << bad;
        EXPECT_NE(error.find("invalid pattern"), std::string::npos) << bad;
    }
    EXPECT_FALSE(Regex::compile("(", 0));  // without an error slot
}

TEST(Regex, OptionsAndLiteralText) {
    EXPECT_TRUE(compiled("cafe", Regex::CaseInsensitive).firstMatch("CAFE"));
    EXPECT_FALSE(compiled("cafe").firstMatch("CAFE"));

    // As a pattern this would not compile, because its parenthesis is open. Taken literally it
    // finds "a.b(" once; a dot acting as a wildcard would count "axb(" too.
    const Regex literal = compiled("a.b(", Regex::IgnoreMetacharacters);
    EXPECT_EQ(literal.numberOfMatches("a.b( axb("), 1u);

    // The text gathers characters with a meaning in patterns. Once escaped it must match itself in
    // full, starting at 2 because the emoji before it takes two units.
    const std::string outside = "1+1=2 (yes)? $5 [x] \\ ^a|b{1}/";
    const Regex escaped = compiled(Regex::escapedPattern(outside));
    auto m = escaped.firstMatch("💰" + outside);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->range(), (Range{2, fnd::text::length(outside)}));

    // Without the option ^ holds only at the start of the text, so just the 1 counts; with it,
    // each of the three lines has a start.
    EXPECT_EQ(compiled("^\\d").numberOfMatches("1\n2\n3"), 1u);
    EXPECT_EQ(compiled("^\\d", Regex::AnchorsMatchLines).numberOfMatches("1\n2\n3"), 3u);
    EXPECT_FALSE(compiled("a.b").firstMatch("a\nb"));
    EXPECT_TRUE(compiled("a.b", Regex::DotMatchesLineSeparators).firstMatch("a\nb"));
}

TEST(Regex, CompiledPatternIsSharedAcrossThreads) {
    const std::string pattern = "(\\d+)원";
    std::vector<std::thread> threads;
    // One slot per thread, so the counters need no lock. They are read only after the joins.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                auto regex = Regex::compile(pattern);
                const std::string text = "💳 " + std::to_string(i) + "원";
                auto m = regex ? regex->firstMatch(text) : std::nullopt;
                // The emoji and the blank take units 0 to 2, so the number starts at 3 and its
                // length is its count of digits, for example {3, 2} for 57.
                if (m && m->rangeAt(1) == Range{3, std::to_string(i).size()}) ++good[t];
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int g : good) EXPECT_EQ(g, 200);
    EXPECT_EQ(Regex::compile(pattern)->pattern(), pattern);
    EXPECT_EQ(Regex::compile(pattern)->numberOfCaptureGroups(), 1u);
}

// Texts without a literal a pattern requires are answered without matching;
// these patterns hide, make optional or fold their literals, so each must
// still find what the matcher finds.
TEST(Regex, LiteralsThatAreNotRequiredNeverHideAMatch) {
    // An empty found means the text must not match. Otherwise it is the whole first match, and the
    // text must hold exactly one match, since the loop below expects a count of 1.
    struct Case {
        const char* pattern;
        Regex::Options options;
        std::string text;
        std::optional<std::string> found;
    };
    // Ill-formed bytes such as "\xFF" stand in a string piece of their own, because a hex escape
    // would otherwise swallow the digits that follow it.
    const Case cases[] = {
        {"ab?c", 0, "ac", "ac"},
        {"(잔액)?원", 0, "5원", "원"},
        {"잔{0}원", 0, "원", "원"},
        {"(승인|)y", 0, "y", "y"},
        {"x(?=잔액)", 0, "x잔액", "x"},
        {"x(?!잔액)", 0, "x원", "x"},
        {"[잔]액", 0, "잔액", "잔액"},
        {"[:alnum:]{2}승인", 0, "ab승인", "ab승인"},
        {"(?i)잔액|K원", 0, "k원", "k원"},
        {"k원", Regex::CaseInsensitive, "\u212A원", "\u212A원"},  // Kelvin sign folds to k
        {"ss", Regex::CaseInsensitive, "\u00DF", "\u00DF"},
        {"a|잔액", 0, "a", "a"},
        {"\\\\원", 0, "\\원", "\\원"},
        {"\\d+원", 0,
         "\xFF"
         "12원",
         "12원"},
        {"잔액|누계", Regex::CaseInsensitive, "누계 3", "누계"},
        {"잔액|누계", Regex::CaseInsensitive, "잔 액", std::nullopt},
        {"a.b(", Regex::IgnoreMetacharacters, "xa.b(", "a.b("},
        // Letters count for ASCII texts only, in either case.
        {"USD\\s\\d", Regex::CaseInsensitive, "usd 5", "usd 5"},
        {"Balance|limit", Regex::CaseInsensitive, "LIMIT 5", "LIMIT"},
        {"(amount|\\$)\\d", Regex::CaseInsensitive, "x $5", "$5"},
        {"k원", Regex::CaseInsensitive, "K원", "K원"},
        {"kelvin", Regex::CaseInsensitive, "\u212Aelvin", "\u212Aelvin"},
        {"strasse", Regex::CaseInsensitive, "stra\u00DFe", "stra\u00DFe"},
        {"fil", Regex::CaseInsensitive, "\uFB01l", "\uFB01l"},
        {"USD\\s\\d", Regex::CaseInsensitive, "EUR 5", std::nullopt},
        // Runs of characters a match must hold in a row: other digits and
        // blanks, characters of several bytes under "." and ill-formed
        // texts still match.
        {"\\d\\d/\\d\\d", 0, "on \u0661\u0662/\u0660\u0665", "\u0661\u0662/\u0660\u0665"},
        {"\\s[0-9]{2}/[0-9]{2}", Regex::CaseInsensitive, "x\u300012/05", "\u300012/05"},
        {"[0-9]..:[0-9]", 0, "1가나:2", "1가나:2"},
        {"a.b:", 0, "a가b:", "a가b:"},
        {"[0-9]{2}:[0-9]{2}", 0, "\xE0" "12:30", "12:30"},
        {"[0-3][0-9](\\-|\\/|\\.)[0-1][0-9]", Regex::CaseInsensitive, "on 05-03", "05-03"},
        {"[0-3][0-9](\\-|\\/|\\.)[0-1][0-9]", Regex::CaseInsensitive, "on 05:03", std::nullopt},
        {"[0-9]{2,4}-[0-9]{2}", 0, "2024-05", "2024-05"},
        {"\\d+:\\d\\d", 0, "123:45", "123:45"},
        {"[0-9]{4}-[0-9]{2}|[0-9]{2}/[0-9]{2}", 0, "05/03", "05/03"},
        {"[0-9]{4}-[0-9]{2}|[0-9]{2}/[0-9]{2}", 0, "0503", std::nullopt},
        {"[\\-/][0-9]{3}", 0, "a/123", "/123"},
        {"[^0-9][0-9]{3}", 0, "가123", "가123"},
        {"x[0-9]?[0-9]-[0-9]", 0, "x1-2", "x1-2"},
    };
    for (const auto& c : cases) {
        const Regex re = compiled(c.pattern, c.options);
        EXPECT_EQ(re.firstMatchString(c.text), c.found) << c.pattern;
        EXPECT_EQ(re.numberOfMatches(c.text), c.found ? 1u : 0u) << c.pattern;
        // Removing the matches changes the text exactly when there is one. This holds because no
        // row expects an empty match, so a new row must not either.
        EXPECT_EQ(re.replaceAll(c.text, "") == c.text, !c.found) << c.pattern;
    }
}

// A text without the literals of some branches is matched with those
// branches emptied: the groups of the others keep their numbers.
TEST(Regex, GroupsKeepTheirNumbersWhenBranchesCannotMatch) {
    // Groups count by opening parenthesis: 1 and 2 in the first branch, 3 to 6 in the second, 7 in
    // the last. With the whole match that makes 8 ranges.
    const Regex re = compiled("(잔액)(\\d)|(누계)((\\d)(\\d))|\\s(x)", Regex::CaseInsensitive);
    auto m = re.firstMatch("총 누계56");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->numberOfRanges(), 8u);
    EXPECT_FALSE(m->rangeAt(1).found());
    // 누계 starts at 2, after 총 and the blank, so 5 is at 4 and 6, the digit of group 6, is at 5.
    EXPECT_EQ(m->rangeAt(3), (Range{2, 2}));
    EXPECT_EQ(m->rangeAt(6), (Range{5, 1}));
    EXPECT_EQ(re.replaceAll("누계56 X", "[$6$3$7]"),
              "[6누계][X]");  // the blank is part of the match
    // The first match fills group 2 and leaves 5 empty, the second does the reverse. The blank
    // between them stays, as no x follows it.
    EXPECT_EQ(re.replaceAll("잔액1 누계23", "<$2$5>"), "<1> <2>");
}

TEST(Regex, RequiredLiteralsAreReadFromEveryBranch) {
    using fnd::detail::requiredLiterals;
    using V = std::vector<std::string>;
    // The flag stands for case folding. One literal is enough for a branch: 누적 is given although 원
    // is required as well. Korean has no case, so folding does not rule it out.
    EXPECT_EQ(requiredLiterals("누적\\s?([0-9]+)원", true), V{"누적"});
    // The literals are alternatives: a match needs at least one of them, so the nested group adds
    // one for each of its branches.
    EXPECT_EQ(requiredLiterals("잔액|(누계|합계)\\d", true), (V{"잔액", "누계", "합계"}));
    EXPECT_EQ(requiredLiterals(".{2,5}\\s고객님", true), V{"고객님"});
    EXPECT_EQ(requiredLiterals("USD\\s\\d", false), V{"USD"});
    // Nothing promised: a branch without a literal, letters under folding,
    // syntax not followed.
    EXPECT_EQ(requiredLiterals("잔액|\\d+", true), V{});
    EXPECT_EQ(requiredLiterals("USD\\s\\d", true), V{});
    EXPECT_EQ(requiredLiterals("(?i)잔액", false), V{});
    EXPECT_EQ(requiredLiterals("(잔)\\1", false), V{});
    // For ASCII texts under folding, letters count, lower-cased.
    using fnd::detail::requiredAsciiLiterals;
    EXPECT_EQ(requiredAsciiLiterals("USD\\s\\d"), V{"usd"});
    // The optional group may be absent, so its letters cannot be counted on and "$" is what the
    // first branch promises.
    EXPECT_EQ(requiredAsciiLiterals("(A charge of\\s)?\\$\\d|Amount:"), (V{"$", "amount:"}));
    EXPECT_EQ(requiredAsciiLiterals("[a-z]+\\d"), V{});
    // ß folds to "ss", which an ASCII text can hold, so it cannot be demanded of one.
    EXPECT_EQ(requiredAsciiLiterals("\u00DF"), V{});
    // Each branch keeps its own literals, in pattern order, so one can be ruled out without the
    // others. Hangul can stay in the ASCII list, as an ASCII text never holds it. Without folding
    // the list is empty.
    const auto branches = fnd::detail::topLevelBranches("USD\\d|잔액|\\d+원", true);
    ASSERT_EQ(branches.size(), 3u);
    EXPECT_EQ(branches[0].requiredInAscii, V{"usd"});
    EXPECT_EQ(branches[1].requiredInAscii, V{"잔액"});
    EXPECT_EQ(branches[2].requiredInAscii, V{"원"});
    EXPECT_TRUE(fnd::detail::topLevelBranches("USD\\d|잔액", false)[0].requiredInAscii.empty());
}

TEST(Regex, RequiredRunsHoldTheCharactersInARow) {
    using fnd::detail::holdsRun;
    using fnd::detail::requiredRun;
    // The six places are the blank, two digits, the separator and two digits. The group offers
    // choices for a single place, so it adds one and not three.
    const auto date = requiredRun("\\s[0-3][0-9](?:\\-|\\/|\\.)[0-1][0-9]", true);
    EXPECT_EQ(date.size(), 6u);
    EXPECT_TRUE(holdsRun("paid on 05-03", date));
    EXPECT_TRUE(holdsRun("\u300005.03", date));  // a blank beyond ASCII
    EXPECT_FALSE(holdsRun("paid on 05:03", date));
    // The date itself is there, but no blank stands before it, so the six places are never filled
    // in a row.
    EXPECT_FALSE(holdsRun("paid on05-03", date));
    // Letters under folding, optional parts and too few characters that rule
    // others out promise nothing.
    EXPECT_TRUE(requiredRun("USD\\s\\d", true).empty());
    // Without folding each letter is a fixed character, so U, S, D, the blank and the digit make
    // five places.
    EXPECT_EQ(requiredRun("USD\\s\\d", false).size(), 5u);
    EXPECT_TRUE(requiredRun("[0-9]?[0-9]?:", false).empty());
    EXPECT_TRUE(requiredRun("....", false).empty());
    EXPECT_TRUE(requiredRun("\\p{Nd}{3}", false).empty());
    // An empty run asks for nothing, so every text passes and the matcher decides.
    EXPECT_TRUE(holdsRun("anything", {}));
}

}  // namespace

TEST(RegexStrings, MatchTextsComeBackWhole) {
    // The names declared in the unnamed namespace above remain visible here. The group repeats,
    // yet the results are whole matches: 12 and then ",300" come back as one text with 원.
    Regex re = compiled("[0-9]{1,3}(,[0-9]{3})*원");
    EXPECT_EQ(re.firstMatchString("결제 12,300원 잔액 5원"),
              std::optional<std::string>("12,300원"));
    EXPECT_EQ(re.matchStrings("결제 12,300원 잔액 5원"),
              (std::vector<std::string>{"12,300원", "5원"}));
    // No match gives an empty optional for the single search and an empty list for the search of
    // all matches.
    EXPECT_EQ(re.firstMatchString("없음"), std::nullopt);
    EXPECT_TRUE(re.matchStrings("").empty());
}
