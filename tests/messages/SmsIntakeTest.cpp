// The intake driver, its split, macro matching and issuer rules, and the
// pending-message queue over the app group.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/Config.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingMulti.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/MessageMacro2.h"
#include "storage/StorageFixture.h"
#include "support/ManualClock.h"
#include "support/MessageBookStandIn.h"

namespace {

// 2024-03-10 14:05 UTC.
constexpr int64_t kMarch = 1710079500000;

// Tests change the book through the reference members at the end of the class. They are aliases of
// fields in book_, so a row, keyword or account added here reaches what services() hands out
// without any copying back.
class Intake : public storagetest::StorageTest {
  protected:
    Intake() {
        fnd::Bundle::mainBundle().setBundleIdentifier({});
        fnd::UserDefaults::resetStandardUserDefaults();
        region = "KR";
        main = mb::entity::as<Currency>(context().insertObject("Currency"));
        main->setIso("KRW");
        main->setPoint(0);
        // 하나 is also the start of 하나카드, so the two together check that the longer name wins where
        // both fit. None of these macros gets an account here; a test that needs one links it
        // itself.
        for (const char* name : {"KB국민카드", "미라은행", "신한카드", "현대카드", "하나카드",
                                 "네이버페이", "농협", "차이", "삼성", "하나"})
            builtIn(name);
    }

    // The list is sorted again after each insert, so a new row seldom ends up last. The returned
    // pointer is the way to reach it.
    std::shared_ptr<MessageMacro2> builtIn(const std::string& name) {
        auto row = mb::entity::as<MessageMacro2>(context().insertObject("MessageMacro2"));
        row->setUid("m-" + name);
        row->setMacroAssetName(name);
        rows.push_back(row);
        // Longest name first, as the cache keeps them.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            // The sort is stable, so names of equal length keep the order they were added in.
            // After the constructor the two-syllable names close the list as 농협, 차이, 삼성, 하나, which
            // makes rows.back() the 하나 row.
            return fnd::text::length(a->macroAssetName()) > fnd::text::length(b->macroAssetName());
        });
        return row;
    }

    // One account can bring several user keywords: "미라;급여" adds two entries to users, both
    // pointing at the same Asset. With an empty keyword string the account exists but no message
    // can name it.
    std::shared_ptr<Asset> account(const std::string& uid, const std::string& keywords) {
        auto a = mb::entity::as<Asset>(context().insertObject("Asset"));
        a->setUid(uid);
        a->setNicName(uid);
        a->setSmsString(keywords);
        assets.push_back(a);
        // Splitting an empty string or a doubled semicolon can leave empty pieces, and an empty
        // keyword must not enter the list.
        for (const auto& k : fnd::text::componentsSeparatedBy(keywords, ";"))
            if (!k.empty()) users.push_back(MessageMacroData{{}, k, {}, {}, {}, {}, {}, {}, a});
        return a;
    }

    MessageBook& services() { return book_; }

    // Each call builds a new helper over the same book, so no cut or parser from an earlier call
    // can leak into the next check.
    SmsParsingHelper helper() { return SmsParsingHelper(services()); }

    // The suite is opened anew at each call, so what the tests read back is what the queue wrote
    // to the group's defaults and not a copy held by the fixture.
    fnd::UserDefaults group() {
        return *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    }
    // This replaces the whole saved list, so a test starts from exactly the texts it passes, empty
    // ones included.
    void saved(const std::vector<std::string>& texts) {
        fnd::DefaultsValue::Array list;
        for (const auto& t : texts) list.push_back(t);
        group().setObject(fnd::DefaultsValue(list), "textClipMulti");
    }
    std::vector<std::string> stored() {
        return group().stringArrayForKey("textClipMulti").value_or(std::vector<std::string>{});
    }

    mbtest::ManualClock clock{kMarch};
    // The book the intake reads; the names below are its fields.
    mbtest::MacroRowsBookStandIn book_;
    // The references are bound in declaration order, so book_ has to stay declared above them.
    std::shared_ptr<Currency>& main = book_.main;
    std::vector<std::shared_ptr<MessageMacro2>>& rows = book_.macros;
    std::vector<MessageMacroData>& users = book_.users;
    std::vector<std::shared_ptr<Asset>>& assets = book_.assets;
    std::string& region = book_.region;
    bool& turkish = book_.turkish;
};

// The marker line takes 11 bytes, as 발 and 신 have three each, and the line break is byte 11. That
// is why tests cut these texts with substr(0, 11) and substr(12) to take the marker and the body
// apart.
const std::string kWeb1 = "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남";
const std::string kWeb2 = "[Web발신]\n현대카드 승인 홍*동 8,000원 일시불 03/09 13:10 김밥천국 역삼점";

TEST_F(Intake, SplitFindsTheFirstMessageAndCountsThem) {
    struct Case {
        const char* why;
        std::string text;
        int count;
        std::string first;
    };
    // The running total on the second line belongs to the first purchase. The cut therefore has to
    // fall after 누적 120,000원 and not at the first line break.
    const std::string lotte =
        "롯데카드 승인 홍*동 9,900원 일시불 03/08 10:00 GS25 강남\n누적 120,000원\n"
        "롯데카드 승인 홍*동 4,500원 일시불 03/08 11:00 파리바게뜨";
    // A count of 0 differs from a count of 1: markers were found but the pieces do not make
    // separate messages, as when both web messages share one line. The one-line case swaps each
    // marker's line break for a space and leaves the rest alone.
    const std::vector<Case> cases = {
        {"two web messages", kWeb1 + "\n" + kWeb2, 2, kWeb1},
        {"the same on one line", kWeb1.substr(0, 11) + " " + kWeb1.substr(12) + " " + kWeb2.substr(0, 11) + " " + kWeb2.substr(12), 0, ""},
        {"three issuer lines",
         "신한카드 승인 1,000원 03/09 가게하나\n신한카드 승인 2,000원 03/09 가게둘\n"
         "신한카드 승인 3,000원 03/09 가게셋",
         3, "신한카드 승인 1,000원 03/09 가게하나"},
        {"a short signature after the message", kWeb1 + "\n[Web발신]\n안녕", 0, ""},
        {"direction tags", "[입금] 미라상사 1,500,000원 03/10 급여입니다\n[출금] 관리비 120,000원 03/10 자동이체",
         2, "[입금] 미라상사 1,500,000원 03/10 급여입니다"},
        {"the Lotte list ends a message at its running total", lotte, 2,
         "롯데카드 승인 홍*동 9,900원 일시불 03/08 10:00 GS25 강남\n누적 120,000원"},
        {"no marker and no name", "오늘 점심은 김밥", 1, "오늘 점심은 김밥"},
        {"the bank name on three message lines",
         "미라은행 입금 1,000원\n잔액 5,000원 입니다\n미라은행 출금 2,000원\n잔액 3,000원 입니다\n"
         "미라은행 출금 500원\n잔액 2,500원 입니다",
         2, "미라은행 입금 1,000원\n잔액 5,000원 입니다"},
        // Mended: the name twice on one line only is one message, never empty.
        {"the bank name twice on one line among many",
         "안내 말씀\n두번째 줄\n미라은행 입금 1,000원 미라은행 잔액 5,000원\n넷\n다섯\n여섯", 1, ""},
        {"the bank name three times on a single line",
         "미라은행 입금 1,000원 미라은행 출금 2,000원 미라은행 잔액 3,000원", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ResultSmsStrCut cut = helper().collectPasteAnalySis(c.text);
        EXPECT_EQ(cut.collectCount, c.count);
        // An empty first in the table means that nothing may be cut off, so severalStr has to be
        // the whole input.
        EXPECT_EQ(cut.severalStr, c.first.empty() ? c.text : c.first);
    }
}

// The placeholders every entry of a list leaves, each replaced in turn in
// the whole text by the text layer, as the marker search once did.
std::size_t markersOfEveryEntry(std::string_view list, const std::string& text) {
    // These are the private-use characters U+E000 and U+E001. No list entry contains them, so text
    // already replaced by one cannot be matched again by a later entry.
    const std::string head = "\xEE\x80\x80", tail = "\xEE\x80\x81";
    std::string marked = text;
    // List order decides which entry takes a place. With "한카:신한카드", 한카 goes first and turns 신한카드
    // into 신, a placeholder and 드, after which 신한카드 is no longer found. The place still counts
    // once, not twice.
    for (const std::string& entry : fnd::text::componentsSeparatedBy(list, ":"))
        if (!entry.empty())
            marked = fnd::text::replaceOccurrences(
                marked, entry, SmsParsing::isSmsTailAssetName(entry) ? tail : head);
    std::size_t n = 0;
    for (const std::string& mark : {head, tail})
        for (auto at = marked.find(mark); at != std::string::npos; at = marked.find(mark, at + 1))
            ++n;
    return n;
}

// The marker search reads its text once and leaves out the entries it
// lacks: it counts what replacing every entry in turn leaves, for texts that
// search on bytes, are not plain or are ill-formed, with entries inside one
// another, a tail entry and entries the text lacks.
TEST_F(Intake, AMarkerSearchCountsWhatEveryEntryReplacedInTurnLeaves) {
    const std::vector<std::string> lists = {
        "신한 :신한카드:신한체크:한카", "한카:신한카드", "기업:KB국민카드:KB국민",
        "Web발신", "[입금]:[출금]", "신협)0:신협)1:신협"};
    const std::vector<std::string> messages = {
        "신한카드 승인 1,000원 스타벅스 강남점 일시불\n신한카드 승인 2,000원 이마트 성수점 일시불",
        "신한 체크 1,000원 김밥천국 역삼점 승인\n신한체크 2,000원 교보문고 광화문 승인\n끝",
        "KB국민카드 1,000원 승인 쿠팡 로켓배송\n기업 출금 2,000원 잔액 5,000원 입니다\n기업",
        "[Web발신]\n하나카드 승인 1,000원 이마트\n[Web발신]\n하나카드 승인 2,000원 쿠팡",
        "[입금] 1,000원 미라상사 급여 이체\n[출금] 2,000원 관리비 자동이체 완료",
        "신협)0 입금 1,000원 잔액 3,000원 입니다\n신협)1 출금 500원 잔액 2,500원 입니다",
        "승인 1,000원 스타벅스 강남점 일시불 오늘\n승인 2,000원 이마트 성수점 일시불 오늘"};
    // Each message is tried in seven forms: unchanged, with decomposed jamo, a combining accent or
    // a Han character added, and with bad bytes at the end, at the start, or at the start plus an
    // accent after the third byte. That last accent falls after 신 in 신한카드 but inside 국 in KB국민카드,
    // so it breaks up names as well as characters.
    const auto formsOf = [](const std::string& t) {
        return std::vector<std::string>{t,
                                        "\u1100\u1161 " + t,
                                        t + " e\u0301",
                                        "漢 " + t,
                                        t + "\xFF",
                                        "\xEA\xB0" + t,
                                        "\xFF" + t.substr(0, 3) + "\u0301" + t.substr(3)};
    };
    int cuts = 0;
    for (const std::string& list : lists)
        for (const std::string& message : messages)
            for (const std::string& text : formsOf(message)) {
                SCOPED_TRACE(list + " | " + text);
                const std::size_t markers = markersOfEveryEntry(list, text);
                const ResultSmsStrCut cut = helper().checkSMSpasteStr(list, text);
                // One marker alone is a single message, so a cut needs at least two, whichever of
                // the two placeholders they left.
                EXPECT_EQ(cut.isCut, markers >= 2);
                if (!cut.isCut) continue;
                ++cuts;
                // A cut too short to be two messages counts none.
                EXPECT_TRUE(cut.collectCount == static_cast<int>(markers) ||
                            cut.collectCount == 0);
            }
    // Combinations without a cut skip the count check above. This bound keeps the test from
    // passing when hardly any of the 294 combinations is cut.
    EXPECT_GT(cuts, 40);
    // The first message of a plain text, and of one with a bad byte first
    // (its lines are read mended).
    const std::string two = messages[0];
    EXPECT_EQ(helper().checkSMSpasteStr(lists[0], two).severalStr,
              "신한카드 승인 1,000원 스타벅스 강남점 일시불");
    const ResultSmsStrCut bad = helper().checkSMSpasteStr(lists[1], "\xFF" + two);
    EXPECT_EQ(bad.collectCount, 2);
    EXPECT_EQ(bad.severalStr, "\uFFFD신한카드 승인 1,000원 스타벅스 강남점 일시불");
}

// The keyword is made of characters that have a meaning in a regular expression. Read as one,
// A*B(주) would want 주 directly after B and would find nothing in this text, so the cut shows that
// it is taken literally. It occurs three times, first at character index 10.
TEST_F(Intake, UserKeywordsAndNamesAreMatchedAsText) {
    account("acc-a", "A*B(주)");
    const std::string text = "입금 1,000원 A*B(주)\n잔액 5,000원 입니다 오늘\nA*B(주) 출금 2,000원\n"
                             "잔액 3,000원 입니다 오늘\nA*B(주) 출금 500원\n끝";
    const ResultSmsStrCut cut = helper().collectPasteAnalySis(text);
    // The first occurrence, within the first 15 characters, is not counted.
    EXPECT_EQ(cut.collectCount, 2);
    EXPECT_EQ(cut.severalStr, "입금 1,000원 A*B(주)\n잔액 5,000원 입니다 오늘");
    // The star must not stand for other characters either: AAB(주) is a different name from A*B(주).
    const FindMacro found = helper().findMacroFromSMS("AAB(주) 1,000원");
    EXPECT_FALSE(found.userMacro);
}

TEST_F(Intake, MacroMatching) {
    auto a = account("acc-a", "미라;급여");
    auto b = account("acc-b", "미라");
    struct Case {
        const char* text;
        const char* macroName;
        const char* userKeyword;
    };
    // macroName is not always the name of a row. 하나 before a comma is reported as "하나,", and 삼성
    // before 1234 as "삼성1", with the first digit. 차이 at the start of 차이나타운 is part of another word
    // and gives no macro at all.
    const std::vector<Case> cases = {
        {"현대카드 승인 1,000원 KB국민카드 결제", "현대카드", ""},  // earliest wins
        {"KB국민카드 승인 1,000원 현대카드", "KB국민카드", ""},
        {"하나, 승인 1,000원", "하나,", ""},
        {"하나카드 승인 1,000원", "하나카드", ""},
        {"삼성1234승인 5,000원", "삼성1", ""},
        {"농협하나로마트 결제 3,000원", "농협", ""},          // held back, nothing else named
        {"네이버페이 결제 신한카드 3,000원", "신한카드", ""},  // held back name loses
        {"차이나타운 결제 8,000원", "", ""},
        {"미라 입금 1,000원", "", "미라"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FindMacro found = helper().findMacroFromSMS(c.text);
        // Both results are compared in each case, with an empty string for no match, so a user
        // keyword found where only a macro is expected also fails.
        EXPECT_EQ(found.macroName, c.macroName);
        EXPECT_EQ(found.userMacroName, c.userKeyword);
    }
    // Equally long keywords: the account with more keywords wins.
    EXPECT_EQ(helper().findMacroFromSMS("미라 입금").userMacro->conAsset, a);
    // Length is weighed before the number of keywords: acc-c has one keyword against two for
    // acc-a, yet it wins because 미라은행급 is longer than 미라 and both start the text.
    account("acc-c", "미라은행급");
    EXPECT_EQ(helper().findMacroFromSMS("미라은행급 입금").userMacro->conAsset->uid(), "acc-c");
}

TEST_F(Intake, ARenamedMacroIsMatchedByItsNewNameOnceTheListsReload) {
    auto row = builtIn("미라카드");
    // This lookup has to come before the rename. It gives the matcher a chance to keep something
    // built from the old name, which the reload must then discard.
    EXPECT_EQ(helper().findMacroFromSMS("미라카드 승인 1,000원").macroName, "미라카드");
    // Renamed in place, as a save of the macro list does: the row stays the
    // same object.
    row->setMacroAssetName("미라페이");
    // The list keeps its size and its row objects through the rename, so nothing but this call
    // announces the change. Both names have four syllables, so the longest-first order still holds
    // without a new sort.
    CommonData::ReloadAppDataMacro();
    EXPECT_EQ(helper().findMacroFromSMS("미라페이 승인 1,000원").macroName, "미라페이");
    EXPECT_EQ(helper().findMacroFromSMS("미라카드 승인 1,000원").macroName, "");
}

TEST_F(Intake, IssuerRules) {
    using H = SmsParsingHelper;
    // Duplicated headers 8-17 characters apart: the earlier goes.
    EXPECT_EQ(H::miraeAssetException("[미래에셋증권]01234[미래에셋증권] 입금"),
              "01234[미래에셋증권] 입금");
    // The distance runs from the start of one header to the start of the next. The header has 8
    // characters, so five digits between give 13, which is in range, while the twenty digits here
    // give 28 and the text stays as it is.
    const std::string far = "[미래에셋증권]01234567890123456789[미래에셋증권]";
    EXPECT_EQ(H::miraeAssetException(far), far);
    EXPECT_EQ(H::wooriCardException("[ 카드 승인 안내 ]\n우리카드 우리카드(1234) 5,000원"),
              "[ 카드 승인 안내 ]\n 우리카드(1234) 5,000원");
    EXPECT_EQ(H::sinhanCardException("[신한카드 1544-7000] 승인 1,000원"), " 승인 1,000원");
    EXPECT_EQ(H::siren24Exception("결제 1,000원 ♣ 참고사항 아래 링크를 통해 한도를 상향하거나 "
                                  "하향 하실 수 있습니다"),
              "결제 1,000원 ");
    // The first line only repeats the issuer's name ahead of the marker. Both that line and the
    // marker go, and the result starts at the second name.
    const std::string nh = "NH농협카드 승인\n[Web발신]\nNH농협카드 승인 홍*동 5,000원 03/09 가게";
    EXPECT_EQ(H::nongHyupCardException(nh), "NH농협카드 승인 홍*동 5,000원 03/09 가게");
}

TEST_F(Intake, DriverCollapsesMarkersCutsAndChoosesTheParser) {
    auto h = helper();
    // The body of kWeb2 is joined without its own marker, so the text holds exactly two markers
    // with a short line between them. Collapsing them sets isException, while orgPasteStr keeps
    // the text as it was pasted.
    const std::string doubled = "[Web발신]\n미라\n[Web발신]\n" + kWeb2.substr(12);
    auto p = h.methodForPaste(doubled);
    ASSERT_TRUE(p);
    EXPECT_TRUE(h.resultSmsStrCut->isException);
    EXPECT_EQ(h.resultSmsStrCut->orgPasteStr, doubled);
    EXPECT_EQ(p->moneyMainStr(), "8000");
    EXPECT_EQ(h.theMacroObject->smsString, "현대카드");
    EXPECT_FALSE(h.assetObject);

    // Twenty digits are past what the book holds: no amount rather than a
    // wrong one.
    auto huge = h.methodForPaste(
        "[Web발신]\n현대카드 승인 홍*동 12,345,678,901,234,567,890원 일시불 03/09 13:10 김밥천국");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->moneyMainStr(), "");

    // A counting driver fills the cut only.
    SmsParsingHelper counter(services());
    // A nonzero multiIndex makes this a counting driver: methodForPaste returns no parser, and the
    // result is read from resultSmsStrCut.
    counter.multiIndex = 2;
    EXPECT_FALSE(counter.methodForPaste(kWeb1 + "\n" + kWeb2));
    EXPECT_EQ(counter.resultSmsStrCut->collectCount, 2);
    // The same driver held the cut of an earlier message, so the zero count shows that an empty
    // text replaces it.
    EXPECT_FALSE(h.methodForPaste(""));
    EXPECT_EQ(h.resultSmsStrCut->collectCount, 0);

    // A macro's account, unless the account is deleted.
    auto acc = account("acc-h", "");
    rows.back()->setConAssetUid("acc-h");
    // The macro that kWeb2 names is looked up by its name, because the row at the back of the
    // sorted list is 하나.
    for (auto& r : rows)
        if (r->macroAssetName() == "현대카드") r->setConAssetUid("acc-h");
    SmsParsingHelper linked(services());
    linked.methodForPaste(kWeb2);
    EXPECT_EQ(linked.assetObject, acc);
    // The macro keeps its link to acc-h; only the account's deleted mark changes, and that alone
    // has to stop the driver from using it.
    acc->setIsDel(1);
    SmsParsingHelper gone(services());
    gone.methodForPaste(kWeb2);
    EXPECT_FALSE(gone.assetObject);
}

// The driver's cut is that of its steps in turn, also where the issuer rule
// or the payment phrases change which markers the text holds.
TEST_F(Intake, DriverCutIsTheStepsInTurn) {
    using H = SmsParsingHelper;
    const char* texts[] = {
        "KB국민카드 승인 1,000원 스타벅스\nKB국민카드 승인 2,000원 이마트 강남점",
        // The rule's removal leaves one issuer name.
        "KB국민카드_ 승인 1,000원 스타벅스 강남점\nKB국민카드 승인 2,000원 이마트 강남점",
        // Removing the phrase joins a second direction tag.
        "[입금] 1,000원 홍길동 잔액\n[입송금이 완료되었어요금] 2,000원 김철수 잔액 3,000원",
        // Removing the rule's phrase joins a second direction tag.
        "[입금] 1,000원 홍길동 잔액 5,000원\n[입신한카드 콜센터 ☎1522-7777금] 2,000원 김철수 잔액",
        "페이머니 충전 후 결제가 완료되었습니다 5,000원 스타벅스",
        "[Web발신]\n하나카드 승인 1,000원\n[Web발신]\n하나카드 승인 2,000원 이마트",
        "\xFF[Web발신]\n신한카드 승인 1,000원\n[Web발신]\n신한카드 승인 2,000원 이마트",
    };
    for (const char* text : texts) {
        // The order matters, because each step works on the text the one before it left. The first
        // two edit their argument and return whether they changed it; kakaoPayException returns a
        // new text, so its change is seen by comparing.
        std::string t = text;
        const bool collapsed = H::collapseWebMarkers(t);
        std::string ruled = t;
        const bool rule = H::applyIssuerRule(ruled);
        const std::string cleaned = H::kakaoPayException(ruled);
        // Markers have to be counted in the cleaned text. "[입송금이 완료되었어요금]" becomes "[입금]" once the
        // phrase is removed, so the pasted text shows one direction tag and the cleaned text two.
        const ResultSmsStrCut expected = helper().collectPasteAnalySis(cleaned);

        SmsParsingHelper counter(services());
        counter.multiIndex = 1;
        counter.methodForPaste(text);
        const ResultSmsStrCut& cut = *counter.resultSmsStrCut;
        EXPECT_EQ(cut.isCut, expected.isCut) << text;
        EXPECT_EQ(cut.collectCount, expected.collectCount) << text;
        EXPECT_EQ(cut.severalStr, expected.severalStr) << text;
        EXPECT_EQ(cut.pasteStr, cleaned) << text;
        EXPECT_EQ(cut.isException, collapsed || rule || cleaned != ruled) << text;
    }
}

TEST_F(Intake, QueueStepsThroughSavedTexts) {
    SmsParsingMulti queue(services());
    const std::string third = "[Web발신]\nKB국민카드 승인 홍*동 3,300원 일시불 03/09 15:00 편의점";
    saved({kWeb1 + "\n" + kWeb2, "", third});
    queue.parsing();
    // Type 2 means the messages come from the saved list; a text handed over with nothing saved
    // gives type 1. The count is of messages and not of list entries: two in the first entry, none
    // in the empty one and one in the last make three.
    EXPECT_EQ(queue.smsParsingType, 2);
    EXPECT_EQ(queue.getCountSms(), 3);
    ASSERT_TRUE(queue.smsParsing);
    EXPECT_EQ(queue.smsParsing->amount, 12500);

    queue.next();
    EXPECT_EQ(queue.getCountSms(), 2);
    EXPECT_EQ(queue.smsParsing->amount, 8000);
    // Stepping on also rewrites the saved list. The first entry loses the message just handled and
    // keeps kWeb2, so the entry stays until its last message is done.
    EXPECT_EQ(stored(), (std::vector<std::string>{kWeb2, "", third}));

    queue.next();
    EXPECT_EQ(queue.getCountSms(), 1);
    EXPECT_EQ(queue.smsParsing->amount, 3300);
    queue.next();
    EXPECT_EQ(queue.getCountSms(), 0);
    // The empty entry is passed over and never counted, and stepping does not remove it from the
    // list either.
    EXPECT_EQ(stored(), (std::vector<std::string>{""}));
}

TEST_F(Intake, QueuePutsAPasteboardMessageWithAnAmountInFront) {
    SmsParsingMulti queue(services());
    saved({kWeb1});
    queue.setHandedOverText("그냥 아무 글");  // no amount: ignored
    queue.parsing();
    EXPECT_EQ(queue.getCountSms(), 1);
    EXPECT_EQ(queue.smsParsing->amount, 12500);

    queue.setHandedOverText(kWeb2);
    // Calling parsing() again counts afresh: the handed-over message plus the saved one make two,
    // and the handed-over one is shown first.
    queue.parsing();
    EXPECT_EQ(queue.getCountSms(), 2);
    EXPECT_EQ(queue.smsParsing->amount, 8000);
    queue.next();
    EXPECT_EQ(queue.getCountSms(), 1);
    EXPECT_EQ(queue.smsParsing->amount, 12500);
    // The message just left came from the pasteboard, so the saved list is untouched.
    EXPECT_EQ(stored(), std::vector<std::string>{kWeb1});

    // A pasteboard text equal to a saved one is dropped, not counted twice.
    queue.setHandedOverText(kWeb1);
    queue.parsing();
    EXPECT_EQ(queue.getCountSms(), 1);
}

TEST_F(Intake, QueueInPasteboardModeLeavesTheRest) {
    SmsParsingMulti queue(services());
    const std::string third = "[Web발신]\nKB국민카드 승인 홍*동 3,300원 일시불 03/09 15:00 편의점";
    queue.setHandedOverText(kWeb1 + "\n" + kWeb2 + "\n" + third);
    queue.parsing();
    EXPECT_EQ(queue.smsParsingType, 1);
    EXPECT_EQ(queue.getCountSms(), 3);
    queue.next();
    EXPECT_EQ(queue.getCountSms(), 2);
    EXPECT_EQ(queue.smsParsing->amount, 8000);
    queue.next();
    EXPECT_EQ(queue.getCountSms(), 1);
    queue.next();
    EXPECT_EQ(queue.getCountSms(), 0);
    // What follows the current message counts as another one only from ten characters on. The line
    // break between them is not part of the length: nine digits give nothing, ten are returned.
    EXPECT_EQ(SmsParsingMulti::getNextSms("abc", "abc\n123456789"), "");
    EXPECT_EQ(SmsParsingMulti::getNextSms("abc", "abc\n1234567890"), "1234567890");
}

}  // namespace

// An amount past what the book holds is no amount, in every form a message
// may write it; the amount beside it still reads.
TEST_F(Intake, AnAmountPastTheBoundIsNoAmount) {
    auto h = helper();
    const std::string head = "[Web발신]\n현대카드 승인 홍*동 ";
    const std::string tail = " 일시불 03/09 13:10 김밥천국";
    // The forms pass the bound in different ways. 1e400 does not even fit a double, whose limit is
    // about 1.8e308, while 1E20 and 2.5e300 do fit and have to be refused for their size.
    for (const std::string amount :
         {"99999999999999999999원", "9999999999999999999999999999999999999999원", "1e400원",
          "1E20원", "2.5e300원"}) {
        auto p = h.methodForPaste(head + amount + tail);
        ASSERT_TRUE(p) << amount;
        // Compared as a number, so an empty string and a zero both count as no amount. The shop
        // name has to be read all the same.
        EXPECT_EQ(fnd::text::doubleValue(p->moneyMainStr()), 0) << amount;
        EXPECT_EQ(p->mainContentStr(), "김밥천국") << amount;
    }
    // A foreign amount read by the same rule.
    auto usd = h.methodForPaste("[Web발신]\n삼성카드 해외승인 USD 99999999999999999999 03/05 08:15 AMAZON");
    ASSERT_TRUE(usd);
    EXPECT_EQ(fnd::text::doubleValue(usd->moneyMainStr()), 0) << usd->moneyMainStr();
    // The same message with an ordinary amount has to give a number, which shows that the zero
    // above comes from the size and not from an unread USD format.
    auto usdRead = h.methodForPaste("[Web발신]\n삼성카드 해외승인 USD 12.34 03/05 08:15 AMAZON");
    ASSERT_TRUE(usdRead);
    EXPECT_NE(fnd::text::doubleValue(usdRead->moneyMainStr()), 0);
    // Amounts within the bound keep all their digits, even twelve nines, and lose only the comma
    // and 원.
    for (const auto& [amount, read] : std::vector<std::pair<std::string, std::string>>{
             {"8,000원", "8000"}, {"999999999999원", "999999999999"}}) {
        auto p = h.methodForPaste(head + amount + tail);
        ASSERT_TRUE(p) << amount;
        EXPECT_EQ(p->moneyMainStr(), read) << amount;
    }
}
