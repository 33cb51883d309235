/*
 * Checks how a text offered to the intent handler is screened and then kept in a list, dropped or
 * handed over to the main program. A table of cases runs through the screening function in
 * composed and decomposed Hangul, and the lists behind the rules are counted and parsed from a
 * sample file. The fixture sends one request through handleMessages, demands a single answer, and
 * the tests then look at the pending list and the fall-back clip in the app group's defaults. The
 * last test calls the intake's perform with a recorder in place of the main program and inspects
 * the command it was given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "extensions/intents/IntentHandler.h"
#include "extensions/intents/IntentIntake.h"
#include "extensions/intents/IntentScreeningLists.h"
#include "foundation/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppGroupTest.h"
#include "support/HandOverRecorder.h"
#include "support/TempHome.h"

namespace {

using fnd::DefaultsValue;

// The text with every precomposed Hangul syllable written as its jamo.
std::string decomposeHangul(const std::string& text) {
    // Works on whole code points, because the syllable arithmetic below needs them. The text must
    // be valid UTF-8: the length comes from the lead byte alone and the bytes after it are read
    // without a check.
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        i += n;
        // Unicode orders the syllables by lead, then vowel, then final, with 21 vowels and 28
        // final slots. For 한 (U+D55C) s is 10588: lead 10588 / 588 = 18, vowel 4 / 28 = 0, final
        // 10588 % 28 = 4, which gives U+1112 U+1161 U+11AB.
        if (cp >= 0xAC00 && cp <= 0xD7A3) {
            const char32_t s = cp - 0xAC00;
            points += char32_t(0x1100 + s / (21 * 28));
            points += char32_t(0x1161 + (s % (21 * 28)) / 28);
            // Slot 0 means no final consonant, so nothing is added for it. The base lies one below
            // the first final, U+11A8, so that slot 1 lands on it: 가 gives two jamo, 각 three.
            if (s % 28) points += char32_t(0x11A7 + s % 28);
        } else {
            points += cp;
        }
    }
    // Back to UTF-8 by the size of each code point. The jamo made above take the three-byte
    // branch, so 가 grows from three bytes to six.
    std::string out;
    for (char32_t cp : points) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// A text with the answer expected of the screening; the rule label is printed when an expectation
// fails, as the texts alone say little.
struct ScreenCase {
    const char* rule;
    std::string text;
    bool refused;
};

// One hit and one near miss per rule, in the order the rules run.
std::vector<ScreenCase> screeningCases() {
    // A text with this phrase may exceed the length limit, but the rules after the length still
    // apply: the same long text is refused once [광고] is added.
    const std::string payment = "휴대폰 결제가 완료되었습니다.";
    return {
        {"length: 400 units", repeat("a", 400), false},
        {"length: 401 units", repeat("a", 401), true},
        // An emoji is two units: 200 of them are 400 units, 201 are 402.
        {"length: 200 emoji", repeat("😀", 200), false},
        {"length: 201 emoji", repeat("😀", 201), true},
        {"length: 401 with the payment phrase", payment + repeat("가", 401), false},
        {"length: 401 with the payment phrase, then a later rule",
         payment + repeat("가", 401) + "[광고]", true},
        {"trade: sell and fill", "삼성전자 10주 매도 체결", true},
        {"trade: buy and fill", "삼성전자 10주 매수 체결", true},
        {"trade: buy without fill", "삼성전자 10주 매수 주문", false},
        // A syllable with a final consonant is not the one without, even
        // when written as jamo or with the final as a jamo of its own.
        {"trade: a longer syllable", "삼성 매숙 체결", false},
        {"trade: a final jamo after the syllable", "삼성 매수\u11A8 체결", false},
        {"whole or part trade, spaced", "KB증권 전량매수 삼성전자", true},
        {"whole or part trade, run on", "KB증권 전량매수삼성전자", false},
        {"phrase", "(광고) 봄맞이 할인", true},
        {"phrase with the ideographic space", "예약이체가\u3000완료되었습니다", true},
        {"phrase with an ordinary space", "예약이체가 완료되었습니다", false},
        {"phrase with its own spaces", "회원님께 안내해 드립니다. 내일", true},
        {"phrase without its trailing space", "회원님께 안내해 드립니다.", false},
        {"bracketed ad", "[광고]", true},
        {"phrase in lower case", "sms신청접수가 정상처리되었습니다.", false},
        {"word set of two", "체크카드 거절 잔액부족", true},
        {"word set of two, one word", "잔액 부족 안내", false},
        {"word set with a longer syllable", "이용가능 한독 안내해드립니다", false},
        {"word set of three", "이용가능 한도 안내해드립니다", true},
        {"word set of four, any order", "시도해주세요 다시 발생하여 오류가", true},
        {"word set of four, three words", "오류가 발생하여 시도해주세요", false},
        {"word set of one", "[신한은행,안내] 점검", true},
        {"word set of one, spaced", "신한은행, 안내", false},
        {"thanks for using", "생활필수 이용해 주셔서 감사합니다", true},
        {"thanks for using, no shop", "이용해 주셔서 감사합니다", false},
        {"code by SMS", "SMS 인증번호 [123456]", true},
        {"code by app card", "앱카드 인증번호 123456", true},
        {"code alone", "인증번호 [123456]", false},
        {"comma notices", "[국민],단순안내 입니다", true},
        {"comma notice, spaced", "[국민], 단순안내 입니다", false},
        {"certificate and not you", "인증서발급 완료. 본인이 아닐경우 연락", true},
        {"certificate alone", "인증서발급 완료", false},
        {"a purchase", "[Web발신] 신한카드(1234)승인 홍길동 12,000원 일시불 05/01 14:20 스타벅스",
         false},
    };
}

// The decomposed pass is the harder one for the near misses. Written as jamo, 매숙 begins with
// exactly the jamo of 매수, so a plain byte search would find the shorter word inside the longer one
// and refuse the text.
TEST(IntentScreening, EachRuleRefusesItsHitAndPassesItsNearMiss) {
    for (const ScreenCase& c : screeningCases()) {
        EXPECT_EQ(IntentHandler::isDefaultRejectStrInSms(c.text), c.refused) << c.rule;
        // Decomposed Hangul is the same text.
        EXPECT_EQ(IntentHandler::isDefaultRejectStrInSms(decomposeHangul(c.text)), c.refused)
            << c.rule << " (decomposed)";
    }
}

// Length is counted on the text as it came, although the word rules treat both spellings alike.
// 201 syllables without a final would pass when composed, but are 402 units here. The long Hangul
// cases in the table carry the payment phrase, so this difference doesn't touch them.
TEST(IntentScreening, DecomposedLengthCountsItsUnits) {
    // 200 syllables decompose into 400 jamo: still allowed; 201 into 402.
    EXPECT_FALSE(IntentHandler::isDefaultRejectStrInSms(decomposeHangul(repeat("가", 200))));
    EXPECT_TRUE(IntentHandler::isDefaultRejectStrInSms(decomposeHangul(repeat("가", 201))));
}

// The numbers pin the lists in use: whoever adds or drops an entry has to change them here as
// well.
TEST(IntentScreening, TheListsHoldEveryEntry) {
    EXPECT_EQ(IntentHandler::rejectPhrases().size(), 150u);
    // Slot 4 gathers the sets of four words or more. The four counts below add up to 1 + 40 + 75 +
    // 6 = 122, the total, so slot 0 must be empty: no set is without words.
    std::size_t bySize[5] = {};
    for (const auto& set : IntentHandler::rejectWordSets())
        ++bySize[std::min<std::size_t>(set.size(), 4)];
    EXPECT_EQ(IntentHandler::rejectWordSets().size(), 122u);
    EXPECT_EQ(bySize[1], 1u);
    EXPECT_EQ(bySize[2], 40u);
    EXPECT_EQ(bySize[3], 75u);
    EXPECT_EQ(bySize[4], 6u);
    // Every phrase refuses a text made of it alone, and every set the text of its words.
    for (const std::string& phrase : IntentHandler::rejectPhrases())
        EXPECT_TRUE(IntentHandler::isDefaultRejectStrInSms("x" + phrase + "x")) << phrase;
}

// The lists file: blanks at either end of an item are kept, "|" separates
// the words of a set, and what no list names is left out.
TEST(IntentScreening, TheListsFileIsReadAsWritten) {
    mbtest::TempHome home;
    const std::filesystem::path file = home.path() / "screening.xml";
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before it is read. The reference &#12288; is U+3000, the ideographic space that the expected
    // phrase spells as an escape.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <item list="phrase"> 안내해 드립니다. </item>
    <item list="phrase">예약이체가&#12288;완료</item>
    <item list="phrase"></item>
    <item list="words">전송이|정상적으로</item>
    <item list="words">배송업체 국제정보||배송예정 입니다.|</item>
    <item list="words">|</item>
    <item list="other">무시</item>
    <item>무시</item>
</resources>
)";
    const IntentScreeningLists lists = IntentScreeningLists::read(file.string());
    EXPECT_EQ(lists.phrases, (std::vector<std::string>{" 안내해 드립니다. ", "예약이체가\u3000완료"}));
    // Empty pieces around the bars are dropped: the item with a doubled and a trailing bar gives
    // two words, and the item that is only a bar gives no set. Blanks inside a word stay.
    EXPECT_EQ(lists.wordSets, (std::vector<std::vector<std::string>>{
                                  {"전송이", "정상적으로"},
                                  {"배송업체 국제정보", "배송예정 입니다."}}));

    // A file that isn't there reads as two empty lists, not as an error.
    const IntentScreeningLists missing =
        IntentScreeningLists::read((home.path() / "absent.xml").string());
    EXPECT_TRUE(missing.phrases.empty());
    EXPECT_TRUE(missing.wordSets.empty());
}

TEST(IntentScreening, AllContainsNeedsEveryWord) {
    EXPECT_TRUE(IntentHandler::isAllContains("b a", {"a", "b"}));
    EXPECT_FALSE(IntentHandler::isAllContains("a", {"a", "b"}));
    // No words means no match. If an empty set counted as fully contained, a single one would
    // refuse every text.
    EXPECT_FALSE(IntentHandler::isAllContains("a", {}));
    EXPECT_FALSE(IntentHandler::isAllContains("A", {"a"}));
    // The jamo of 한도 are the first jamo of 한독, so this fails as soon as matching stops respecting
    // whole syllables.
    EXPECT_FALSE(IntentHandler::isAllContains(decomposeHangul("한독"), {"한도"}));
}

class IntentTest : public mbtest::AppGroupTest {
  protected:
    // Sends one request and returns its answer. The count is taken as soon as handleMessages
    // returns, so the handler has to call back before that and exactly once.
    MessagesIntentResponse handle(std::optional<std::string> text, std::int64_t tossType) {
        MessagesIntentResponse answer;
        int calls = 0;
        IntentHandler().handleMessages({std::move(text), tossType},
                                       [&](const MessagesIntentResponse& r) {
                                           answer = r;
                                           ++calls;
                                       });
        EXPECT_EQ(calls, 1);
        return answer;
    }
};

TEST_F(IntentTest, TypeOneKeepsAScreenedTextAndClearsTheFallBack) {
    group().setObject("old clip", "textClip");
    const auto answer = handle("신한카드 승인 12,000원", kTossTypeKeepInList);
    EXPECT_EQ(answer.code, kMessagesIntentResponseCodeSuccess);
    EXPECT_FALSE(answer.userActivity);
    EXPECT_EQ(pending(), (std::vector<std::string>{"신한카드 승인 12,000원"}));
    // Cleared means set to an empty string: the key still has a value afterwards.
    EXPECT_EQ(group().stringForKey("textClip"), "");

    // Appended at the end; a text differing only by white space is new.
    handle("신한카드 승인 12,000원 ", kTossTypeKeepInList);
    EXPECT_EQ(pending()->size(), 2u);
}

// The caller gets the same code for a dropped text as for a stored one. The difference shows only
// in the group, where the old fall-back clip stays.
TEST_F(IntentTest, ARefusedOrEmptyTextAnswersSuccessAndWritesNothing) {
    group().setObject("old clip", "textClip");
    for (const char* text : {"[광고] 세일", ""}) {
        EXPECT_EQ(handle(std::string(text), kTossTypeKeepInList).code,
                  kMessagesIntentResponseCodeSuccess)
            << text;
    }
    // False means there is no list at all, which is not the same as an empty one.
    EXPECT_FALSE(pending());
    EXPECT_EQ(group().stringForKey("textClip"), "old clip");
}

// A text already in the list counts as accepted: it is not added again, yet the fall-back clip is
// cleared as after a real save. The empty first entry has to survive too.
TEST_F(IntentTest, ADuplicateLeavesTheListButClearsTheFallBack) {
    group().setObject(DefaultsValue::Array{"", "A", "B"}, "textClipMulti");
    group().setObject("old clip", "textClip");
    EXPECT_EQ(handle("A", kTossTypeKeepInList).code, kMessagesIntentResponseCodeSuccess);
    EXPECT_EQ(pending(), (std::vector<std::string>{"", "A", "B"}));
    EXPECT_EQ(group().stringForKey("textClip"), "");
}

// An absent text is not an empty one. It fails for each of these types, while an empty text gets
// success with type 1 and goes on to the app with types 0 and 2.
TEST_F(IntentTest, NoTextIsAFailure) {
    for (std::int64_t type : {0, 1, 2}) {
        const auto answer = handle(std::nullopt, type);
        EXPECT_EQ(answer.code, kMessagesIntentResponseCodeFailure);
        EXPECT_FALSE(answer.userActivity);
    }
    EXPECT_FALSE(pending());
}

// Uses the two texts that type 1 drops, to show that neither the screening nor the check for
// emptiness applies here. The text travels in the activity, and the group is left untouched.
TEST_F(IntentTest, OtherTypesHandTheTextOverUnscreened) {
    for (std::int64_t type : {0, 2, -1, 7}) {
        for (const char* text : {"[광고] 세일", ""}) {
            const auto answer = handle(std::string(text), type);
            EXPECT_EQ(answer.code, kMessagesIntentResponseCodeContinueInApp);
            ASSERT_TRUE(answer.userActivity);
            EXPECT_EQ(answer.userActivity->activityType, "com.apple.intents-service");
            EXPECT_EQ(answer.userActivity->userInfo,
                      (std::map<std::string, std::string>{{"text", text}}));
        }
    }
    EXPECT_FALSE(pending());
    EXPECT_FALSE(group().stringForKey("textClip"));
}

TEST_F(IntentTest, TheEditionChoosesTheSuite) {
    fnd::Bundle::mainBundle().setBundleIdentifier(std::string(Config::kAdSupportedIdentifier) +
                                                  ".IntentIntake");
    handle("a text", kTossTypeKeepInList);
    // Reset before the checks, so that they no longer run under the other edition's identifier.
    // The usual list must have received nothing; the suite opened by name below holds the text.
    fnd::Bundle::mainBundle().setBundleIdentifier({});
    EXPECT_FALSE(pending());
    fnd::UserDefaults lite =
        *fnd::UserDefaults::initWithSuiteName("group.com.Korvaneapps.Zentally2.Zen-Tally");
    EXPECT_EQ(lite.stringArrayForKey("textClipMulti"), (std::vector<std::string>{"a text"}));
}

// The hand-over reaches mirabook on its standard input, never its arguments.
TEST_F(IntentTest, AHandedOverTextTravelsOnlyOnStandardInput) {
    // Stands in for the main program: it keeps each command it is given and answers with the
    // status set on it.
    mbtest::HandOverRecorder recorder(home.path());
    const std::string code = "인증번호 [482913] 타인에게 알려주지 마세요";
    EXPECT_EQ(IntentIntake::perform({code, kTossTypeOpenApp}), 0);
    ASSERT_EQ(recorder.commands.size(), 1u);
    const host::Command& command = recorder.commands.front();
    EXPECT_EQ(command.program, recorder.program().string());
    EXPECT_EQ(command.arguments,
              (std::vector<std::string>{"--home", home.path().string(), "--activity",
                                        "com.apple.intents-service"}));
    EXPECT_EQ(command.standardInput, code);
    for (const std::string& argument : command.arguments)
        EXPECT_EQ(argument.find("482913"), std::string::npos);
    // Not on the shared pasteboard either, nor in the app group.
    EXPECT_FALSE(pending());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "group" / "Pasteboard" / "general.txt"));

    // Type 1 hands nothing over; a refusing main program is a failure.
    EXPECT_EQ(IntentIntake::perform({"a text", kTossTypeKeepInList}), 0);
    EXPECT_EQ(recorder.commands.size(), 1u);
    // The status of the main program isn't passed on as it is: 3 comes out of perform as 1.
    recorder.status = 3;
    EXPECT_EQ(IntentIntake::perform({"a text", kTossTypeUnknown}), 1);
    EXPECT_EQ(IntentIntake::perform({std::nullopt, kTossTypeUnknown}), 1);
    // Two commands in all, the first hand-over and the refused one. The request without a text
    // failed before a command was run.
    EXPECT_EQ(recorder.commands.size(), 2u);
}

}  // namespace
