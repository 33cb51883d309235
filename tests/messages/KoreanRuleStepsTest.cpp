/*
 * Checks the Korean message rules by differential testing: for a rule there is a second, plain
 * version built from smstext calls, and both must return the same string for the same input. The
 * input texts are multiplied by formsOf, run through rule and steps by expectEachGivesItsSteps,
 * and the forms from the second table are then reused to compare the whole chain of rules. There
 * the order matters, because each step works on what the one before it left. The last test leaves
 * the rules aside and compares prepared search words with plain text words in SmsRuleText. The
 * steps keep no state between calls except their constant patterns.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsRuleText.h"
#include "support/KoreanRulesInTurn.h"

namespace {

using smstext::Pattern;

// The rules that work on one text as they are written step by step on the
// text layer's operations, each step reading the text anew.
std::string kakaoPaySteps(std::string t) {
    using namespace smstext;
    // This test has to come before the word removal below, which takes 카카오페이머니 itself out of the
    // text and with it the only sign that the patterns and the cut apply.
    if (contains(t, "카카오페이머니")) {
        // Function-local statics, so the patterns are built on the first call that reaches them
        // and reused for every later form and test.
        static const Pattern kProduct(R"re(\-\s상품명\s\:\s(.){10,50}\;)re"),
            kPurchases(R"re(Purchases\son\s[0-9][1-9]\.[0-9][1-9])re"),
            kDetails(R"re(상세\s항목은(.){5,50}\s가능해요)re");
        // In the first sample text the name between "상품명 : " and the semicolon has eleven
        // syllables, inside the 10 to 50 that kProduct accepts, so the whole product part goes.
        // What remains still holds "가맹점 주문번호" for the cut that follows.
        for (const Pattern* p : {&kProduct, &kPurchases, &kDetails}) t = removeMatches(t, *p);
        t = cutAt(t, "가맹점 주문번호");
    }
    t = removeWords(t, {"현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
                        "페이머니 충전 후 정기결제 등록이 완료되었습니다",
                        "페이머니 충전 후 결제가 완료되었습니다", "페이머니 충전 후 결제가 완료되었어요",
                        "※ 현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
                        "선불전자영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
                        "자세한 내용은 구매처에서 확인하세요", "[카카오페이 자동결제]", "카카오페이머니",
                        "[카카오페이 카드 간편결제]", "[페이증권] 주간 수익 안내"});
    t = replace(t, "지난 주 페이증권 잔액에 대한 수익금이 입금되었습니다", "수익금");
    // The short phrase 결제가 완료되었어요 has to go after the longer "페이머니 충전 후 결제가 완료되었어요" of the earlier
    // list. Taken out first, it would break the longer phrase, and "페이머니 충전 후" would stay in the
    // text.
    t = removeWords(t, {"자세한 내역은 페이홈 > 내역보기에서 확인할 수 있습니다",
                        "현금영수증 발행정보는 가맹점을 통해 확인해주세요",
                        "상세 항목은 '앱스토어 > 계정 > 구입내역'에서 확인 가능합니다.",
                        "결제가 완료되었어요"});
    t = cutAt(t, "받기 완료!받은");
    return remove(t, "수수료 : 무료");
}

// Drops 카드결제 only where it follows the bracketed name, and keeps the name: "[카카오뱅크] 카드결제 1원" keeps
// [카카오뱅크] and 1원. The closing phrase is removed with or without the name. In the chain
// kakaoPaySteps has already looked for that phrase.
std::string kakaoBankSteps(std::string t) {
    using namespace smstext;
    if (contains(t, "[카카오뱅크]")) t = replace(t, "[카카오뱅크] 카드결제", "[카카오뱅크]");
    return remove(t, "결제가 완료되었어요");
}

// Has no guard word, so any text holding one of these phrases is changed. One sample repeats a
// phrase, which makes the rule and the steps agree on repeated words too.
std::string disasterSubsidySteps(std::string t) {
    return smstext::removeWords(t, {"힘내라 우리국민", "힘내라 우리경제", "정부 긴급재난지원금",
                                    "페이북App을 통해 포인트 잔액 및 내역조회가 가능합니다",
                                    "문의 : 비씨카드 콜센터", "문의 : 우리카드"});
}

std::string keyumSteps(std::string t) {
    using namespace smstext;
    // The phrases that begin with [키움] stand before the bare "배당금이 입금되었습니다.". In the other order
    // the bare phrase would be taken out of the longer one and leave "[키움]" behind.
    if (contains(t, "키움"))
        t = removeWords(t, {"[키움] 해외증권 배당금 입금 안내", "[키움]배당금이 입금되었습니다.",
                            "배당금이 입금되었습니다.", "거래내역을 확인해주시기 바랍니다.",
                            "종목코드:", "종목명:", "(문의) 키움금융센터"});
    // Independent of the 키움 test above, so a dividend text without that name is handled as well.
    // Requiring all three words keeps the pattern away from texts that merely mention a dividend.
    if (containsAll(t, {"배당입금", "세전", "세후"})) {
        // Two layouts: with no blank before the colon the match ends at "(세전)", with a blank it
        // runs on to "세후)". So "배당입금: 1,000원(세전) 세후 1원" loses everything through "(세전)", while
        // "배당입금 : 12 세전 세후)" matches as a whole.
        static const Pattern kDividend(
            R"re(배당입금\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?(\s)?\(세전\)|배당입금\s\:\s[0-9]{1,3}.+세후\))re");
        t = cutAllMatchTexts(t, kDividend);
        // Must follow the pattern, which needs 세전 or 세후 in place to find its end.
        t = removeWords(t, {"세전", "세후"});
    }
    return t;
}

std::string sinhanInvestSteps(std::string t) {
    using namespace smstext;
    if (containsAny(t, {"신한금융투자", "신한투자증권"})) {
        // Removing "상대계좌명 : " here also protects the name after it: that label ends in "계좌명 : ",
        // so kAccountName below would otherwise match inside it.
        t = removeWords(t, {"[신한금융투자] 해외증권 배당금 입금 안내", "계좌번호 :", "종목 :",
                            "해외배당금 :", "입금 완료", "고객지원센터 해외주식팀 ☎ 02-3772-2525",
                            "은행이체입금", "상대계좌명 : "});
        static const Pattern kFinal(R"re(최종\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?)re");
        // Stays inside the guarded block rather than testing the name again, since the first
        // phrase removed above contains 신한금융투자 and may have taken it away. For "최종 1,000원" the
        // match covers the word, the grouped digits and the unit.
        if (contains(t, "최종")) t = cutAllMatchTexts(t, kFinal);
    }
    // Applies to every text, not just those naming the two firms. The match ends after three
    // non-blank characters, so whatever follows them stays.
    static const Pattern kAccountName(R"re(계좌명\s\:\s\S{3})re");
    if (contains(t, "계좌명")) t = cutAllMatchTexts(t, kAccountName);
    return t;
}

std::string appleSteps(std::string t) {
    using namespace smstext;
    t = removeWords(t, {"[Apple]콘텐츠이용료 결제가 완료되었습니다.", "이용내역 문의처 :"});
    // The vendor part is one to ten non-blank characters, so in "서비스업체 : 가게 1원" the match ends at
    // the blank after 가게 and the amount lies outside it. Unlike the account patterns above, this
    // one is applied to the first match alone.
    static const Pattern kVendor(R"re(서비스업체\s\:\s((\S){1,10}))re");
    if (contains(t, "서비스업체")) t = cutFirstMatch(t, kVendor);
    return t;
}

std::string sinhanCardSteps(std::string t) {
    using namespace smstext;
    // The cut marker includes the ☞ sign. The sample "경기도 재난기본소득이란?" lacks it and so serves as a
    // near miss.
    return cutAt(removeWords(t, {"‘제2차 경기도 재난기본소득’ [차감 안내]", "재난기본소득 차감"}),
                 "☞경기도 재난기본소득이란?");
}

std::string bcCardSteps(std::string t) {
    using namespace smstext;
    if (contains(t, "BC바로")) t = remove(t, "BC 바로 K-패스");
    // Either marker may appear without the other, hence two cuts; the second searches what the
    // first left. The samples have one text with both markers and one with the second alone.
    return cutAt(cutAt(t, "휴대폰메시지 표준약관"), "문자(부고, 택배 등)");
}

std::string etcSteps(std::string t) {
    using namespace smstext;
    // The guard is read before the removal, whose first phrase contains the guard words. 남은금액 is a
    // cut point only in these texts: "정액권 사용 남은금액" lacks 사용내역 and is not cut.
    if (contains(t, "정액권 사용내역"))
        t = cutAt(removeWords(t, {"정액권 사용내역 안내문자입니다", "이용날짜"}), "남은금액");
    return remove(t, "결제가 완료되었어요");
}

// The rules that moved onto the chain's one text, as they were written on
// the text layer.
std::string hanaCardSteps(std::string t) {
    using namespace smstext;
    if (!contains(t, "하나카드")) return t;
    // The replacement keeps the bracketed name and 승인 and drops 안내. With the labels below removed
    // as well, "[하나카드] 승인 안내 거래종류 : 일반 안내드립니다." is left with "[하나카드] 승인" and 일반.
    t = remove(replace(t, "[하나카드] 승인 안내", "[하나카드] 승인"), "안내드립니다.");
    if (contains(t, "이용카드 : 하나")) t = remove(t, "이용카드 : 하나");
    if (contains(t, "이용카드 : MG+ 하나")) t = remove(t, "이용카드 : MG+ 하나");
    return removeWords(t, {"◆ 사용금액 :", "◆ 이용현황", "거래종류 :", "거래구분 :", "거래시간 :"});
}

std::string hyunDaeSteps(std::string t) {
    using namespace smstext;
    // Shortening the product name first lets the next test see the result: "현대카드 디지털러버 현대ZERO"
    // becomes "현대카드 현대ZERO", and then only 현대ZERO stays.
    t = replace(t, "현대카드 디지털러버", "현대카드");
    if (containsAll(t, {"현대ZERO", "현대카드"})) t = remove(t, "현대카드");
    // The link text comes from the class itself, so the steps follow if that constant changes.
    return removeWords(t, {"회원님", "승인 안내입니다", SmsParsingKor::kStatementLink});
}

std::string ibkSteps(std::string t) {
    using namespace smstext;
    if (!contains(t, "IBK기업")) return t;
    // BC카드 is dropped only in texts that passed the guard; "IBK기업 BC카드 1원" keeps 기업 and 1원.
    return remove(replace(t, "IBK기업", "기업"), "BC카드");
}

std::string sinhanOnnuriSteps(std::string t) {
    using namespace smstext;
    return contains(t, "신한온누리") ? cutAt(t, "거래내역 및 잔액확인은") : t;
}

std::string chaiSteps(std::string t) {
    return smstext::remove(t, "취소나 반품 및 교환은 구매하신 판매처에 문의해주세요");
}

std::string jeonjuSteps(std::string t) {
    using namespace smstext;
    if (!containsAll(t, {"전주사랑상품권", "승인"})) return t;
    // The marker with the bracket goes first. Cutting at the bare 캐시백 first would split "(캐시백" and
    // leave its bracket behind; the second cut serves texts written without one.
    return cutAt(cutAt(t, "(캐시백"), "캐시백");
}

std::string smilePaySteps(std::string t) {
    return smstext::cutAt(t, "스마일페이 기본 적립 :");
}

std::string sinhanBankSteps(std::string t) {
    using namespace smstext;
    if (!contains(t, "신한은행")) return t;
    t = removeWords(t, {"대출이자 당일안내", "은 고객님의", "납입일 입니다", "이자금액"});
    // Covers the word, the number and the percent sign: in "금리 4.5%" the 4 is the first digit
    // group and .5 the optional fraction. A number without a percent sign is not matched.
    static const Pattern kRate(R"re(금리\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?\%)re");
    if (contains(t, "금리")) t = cutAllMatchTexts(t, kRate);
    return t;
}

std::string gs25Steps(std::string t) {
    using namespace smstext;
    return contains(t, "(GS)25일") ? replace(t, "(GS)25일", "(GS)25") : t;
}

std::string hansalimSteps(std::string t) {
    using namespace smstext;
    if (!contains(t, "hansalim")) return t;
    static const Pattern kOrder(
        R"re(주문번호\s\:\s\d{2,4}|\D{2,10}님\,\s주문이\s완료되었습니다\.|사용액\(충전금\)\s\:|잔\s\s액\(충전금\)\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re");
    // Runs before the cut at 살림포인트. In the first sample it takes "주문번호 : 1234", then "물품명 :" is
    // removed and the points part is cut, which leaves hansalim.
    t = cutAllMatchTexts(t, kOrder);
    if (contains(t, "물품명 :")) t = remove(t, "물품명 :");
    return cutAt(t, "살림포인트 ");
}

std::string kakaoReceiptSteps(std::string t) {
    using namespace smstext;
    // The guard phrase is shorter than the sentence removed below. "영수증이 발행되었습니다 카드:1" therefore
    // passes it but loses only "카드:", while the full sentence goes when it is present and leaves
    // the shop name before it.
    if (!contains(t, "영수증이 발행되었습니다")) return t;
    return removeWords(
        t, {"에서 결제한 영수증이 발행되었습니다. 영수증을 열어 상세 정보를 확인하세요.", "카드:"});
}

std::string scJeilSteps(std::string t) {
    return smstext::remove(t, "[ 카드 사용 안내 ]");
}

std::string onnuriSteps(std::string t) {
    return smstext::remove(t, "[온누리상품권 결제 승인]");
}

std::string ktSteps(std::string t) {
    using namespace smstext;
    if (containsAll(t, {"KT", "휴대폰 소액결제"})) t = cutAt(t, "참고사항");
    // Both guard words are read before the banner is removed, since the banner holds them too. The
    // banner is written with two blanks before 완료, as in the sample text, and they must be kept.
    // After removal and cut that sample keeps "휴대폰 휴대폰결제 1원".
    if (containsAll(t, {"KT", "휴대폰 휴대폰결제"}))
        t = cutAt(remove(t, "[KT] 휴대폰 휴대폰결제  완료 안내"), "휴대폰결제 관련");
    return t;
}

std::string mireaSteps(std::string t) {
    using namespace smstext;
    // Matches digits and stars in fixed places, as in 123-45**-**67-8. The same number after 미래에셋
    // without 증권 stays, because the guard fails.
    static const Pattern kMasked(R"re(\d{3}\-\d{2}\*{2}\-\*{2}\d{2}\-\d)re");
    return contains(t, "미래에셋증권") ? removeMatches(t, kMasked) : t;
}

std::string kbPaySteps(std::string t) {
    using namespace smstext;
    // The guard needs the whole bracketed banner, but only the words inside it are removed: "[KB
    // Pay 사용 알림] 1원" becomes "[KB Pay ] 1원". "[KB Pay] 사용 알림" closes its bracket earlier and is
    // left alone.
    return contains(t, "[KB Pay 사용 알림]") ? remove(t, "사용 알림") : t;
}

// A rule with its steps and the texts it is tried on.
struct RuleSteps {
    // Plain function pointers, so a rule must be a free or static member function with exactly
    // this signature to fit in the table.
    std::string (*rule)(std::string_view);
    std::string (*steps)(std::string);
    std::vector<std::string> texts;
};

// A text as written, made not plain (a decomposed syllable, an accent,
// another script, an accent inside the words) and ill-formed (a bad byte,
// a cut syllable).
std::vector<std::string> formsOf(const std::string& t) {
    // Seven forms for each text. The last one splits by bytes, not by characters, so the accent
    // may land inside a syllable: "결제가 완료" has 16 bytes, and byte 8 is the last byte of 가. That
    // form can then be ill-formed as well.
    return {t,        "\u1100\u1161 " + t, t + " e\u0301", "漢 " + t, t + "\xFF", "\xEA\xB0" + t,
            t.substr(0, t.size() / 2) + "\u0301" + t.substr(t.size() / 2)};
}

// Each rule gives what its steps give on every form of its texts, and most
// of those texts are changed by their rule; the texts tried.
std::vector<std::string> expectEachGivesItsSteps(std::span<const RuleSteps> rules) {
    int changed = 0;
    std::vector<std::string> tried;
    for (const RuleSteps& r : rules)
        for (const std::string& t : r.texts)
            for (const std::string& text : formsOf(t)) {
                const std::string expected = r.steps(text);
                EXPECT_EQ(r.rule(text), expected) << text;
                changed += expected != text;
                tried.push_back(text);
            }
    // Guards against an empty success: if the texts no longer held the rules' words, both sides
    // would return their input and agree. The first table gives 32 texts in 7 forms, 224 in all,
    // and the second 41 texts, 287 in all.
    EXPECT_GT(changed, 100);
    return tried;
}

// Each rule gives what its steps give, on texts that hold its words (in
// every order, several times, cut by a blank), lack them, and on each made
// not plain (a decomposed syllable, an accent, another script inside the
// words) or ill-formed (a bad byte, a cut syllable), where every step
// searches folded or repairs the bytes.
TEST(KoreanRuleSteps, ARuleOnOneTextGivesWhatItsStepsGive) {
    using K = SmsParsingKor;
    const RuleSteps rules[] = {
        {K::kakaoPayPasteStrException, kakaoPaySteps,
         {"카카오페이머니 - 상품명 : 가나다라마바사아자차카; 1원 가맹점 주문번호 12",
          "[카카오페이 자동결제] 1원 받기 완료!받은 돈 수수료 : 무료",
          "지난 주 페이증권 잔액에 대한 수익금이 입금되었습니다 12원 결제가 완료되었어요",
          "※ 현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요 [페이증권] 주간 수익 안내",
          "카카오페이 머니 1원"}},
        {K::kakaoBankException, kakaoBankSteps,
         {"[카카오뱅크] 카드결제 1원 결제가 완료되었어요", "[카카오뱅크] 1원", "카카오뱅크 카드결제"}},
        {K::disasterSubsidyException, disasterSubsidySteps,
         {"힘내라 우리경제 문의 : 우리카드 1원", "정부 긴급재난지원금 힘내라 우리국민 힘내라 우리국민",
          "힘내라우리경제"}},
        {K::KeyumException, keyumSteps,
         {"키움 배당입금: 1,000원(세전) 세후 1원", "[키움]배당금이 입금되었습니다. 종목명: 가",
          "배당입금 : 12 세전 세후)", "키움증권 배당"}},
        {K::SinhanInvestException, sinhanInvestSteps,
         {"신한투자증권 계좌번호 : 1 최종 1,000원 계좌명 : 홍길동", "신한금융투자 입금 완료 1원",
          "계좌명 : 홍길동님 1원", "신한 투자 최종 1원"}},
        {K::AppleContentsException, appleSteps,
         {"[Apple]콘텐츠이용료 결제가 완료되었습니다. 서비스업체 : 가게 1원",
          "이용내역 문의처 : 1 서비스업체 : 가나다", "Apple 서비스 업체"}},
        {K::SinhanCardException, sinhanCardSteps,
         {"‘제2차 경기도 재난기본소득’ [차감 안내] 1원 ☞경기도 재난기본소득이란? 끝",
          "재난기본소득 차감 1원", "경기도 재난기본소득이란?"}},
        {K::BCCardException, bcCardSteps,
         {"BC바로 BC 바로 K-패스 1원", "1원 휴대폰메시지 표준약관 문자(부고, 택배 등) 끝",
          "문자(부고, 택배 등) 1원", "BC 바로 1원"}},
        {K::EtcException, etcSteps,
         {"정액권 사용내역 이용날짜 1원 남은금액 5원", "정액권 사용내역 안내문자입니다 결제가 완료되었어요",
          "정액권 사용 남은금액"}},
    };
    expectEachGivesItsSteps(rules);
}

// The other rules on a text of their own give what their steps give, in the
// same forms; and every rule in turn on the chain's one text (each reading
// what the rules before it left, folded once for all of them) gives what
// every rule's steps in turn give.
TEST(KoreanRuleSteps, TheRulesOnTheChainsOneTextGiveWhatTheirStepsGive) {
    using K = SmsParsingKor;
    const RuleSteps rules[] = {
        {K::HanaCardException,
         hanaCardSteps,
         {"[하나카드] 승인 안내 거래종류 : 일반 안내드립니다.", "하나카드 이용카드 : MG+ 하나 1원",
          "하나카드 이용카드 : 하나 ◆ 이용현황", "[하나 카드] 승인 안내"}},
        {K::hyunDaeCardPasteStrException,
         hyunDaeSteps,
         {"현대카드 디지털러버 회원님 승인", "현대ZERO 현대카드 승인 안내입니다 *hdcd.kr/앱_명세서",
          "현대 카드 회원 승인"}},
        {K::IBKKiupException, ibkSteps, {"IBK기업 BC카드 1원", "IBK기업 1원", "IBK 기업 BC카드"}},
        {K::SinhanExcption,
         sinhanOnnuriSteps,
         {"신한온누리 1원 거래내역 및 잔액확인은 앱", "신한 온누리 거래내역 및 잔액확인은"}},
        {K::ChaiPayException,
         chaiSteps,
         {"취소나 반품 및 교환은 구매하신 판매처에 문의해주세요 1원", "취소나 반품 1원"}},
        {K::JeonjuLoveException,
         jeonjuSteps,
         {"전주사랑상품권 승인 1원 (캐시백 10%)", "전주사랑상품권 승인 캐시백 1원",
          "전주사랑상품권 1원 (캐시백 10%)"}},
        {K::smilePayException,
         smilePaySteps,
         {"1원 스마일페이 기본 적립 : 10원", "스마일페이 1원"}},
        {K::SinhanBankException,
         sinhanBankSteps,
         {"신한은행 대출이자 당일안내 금리 4.5% 1원 이자금액", "신한은행 은 고객님의 납입일 입니다",
          "신한 은행 금리 4.5%"}},
        {K::GS25Exception, gs25Steps, {"(GS)25일 1원 (GS)25일", "(GS) 25일 1원"}},
        {K::hansalimException,
         hansalimSteps,
         {"hansalim 주문번호 : 1234 물품명 : 살림포인트 10",
          "hansalim 가나다님, 주문이 완료되었습니다.", "Hansalim 주문번호 : 1234"}},
        {K::kakaoReceipt,
         kakaoReceiptSteps,
         {"가게에서 결제한 영수증이 발행되었습니다. 영수증을 열어 상세 정보를 확인하세요. 카드:1",
          "영수증이 발행되었습니다 카드:1", "영수증 발행 카드:1"}},
        {K::SCJeilException, scJeilSteps, {"[ 카드 사용 안내 ] 1원", "[카드 사용 안내] 1원"}},
        {K::OnnuriException,
         onnuriSteps,
         {"[온누리상품권 결제 승인] 1원", "온누리상품권 결제 승인"}},
        {K::KTSmallPayment,
         ktSteps,
         {"KT 휴대폰 소액결제 1원 참고사항 끝",
          "[KT] 휴대폰 휴대폰결제  완료 안내 휴대폰 휴대폰결제 1원 휴대폰결제 관련",
          "KT 휴대폰 결제 참고사항"}},
        {K::mireaAssetException,
         mireaSteps,
         {"미래에셋증권 123-45**-**67-8 입금", "미래에셋 123-45**-**67-8"}},
        {K::KBPayException, kbPaySteps, {"[KB Pay 사용 알림] 1원", "[KB Pay] 사용 알림"}},
    };
    // Keeps the 287 forms tried here as input for the chain, so each rule also meets texts written
    // for the others; the mixed texts below add 28 more.
    std::vector<std::string> all = expectEachGivesItsSteps(rules);

    // Every rule's steps in their order, each on what the one before left.
    std::string (*const steps[])(std::string) = {
        hanaCardSteps, hyunDaeSteps,    kakaoPaySteps,     kakaoBankSteps,    disasterSubsidySteps,
        ibkSteps,      keyumSteps,      sinhanOnnuriSteps, sinhanInvestSteps, chaiSteps,
        appleSteps,    sinhanCardSteps, jeonjuSteps,       smilePaySteps,     sinhanBankSteps,
        gs25Steps,     hansalimSteps,   kakaoReceiptSteps, scJeilSteps,       onnuriSteps,
        bcCardSteps,   ktSteps,         mireaSteps,        kbPaySteps,        etcSteps};
    // Texts where one rule acts on what another left, in every form.
    for (const std::string& t :
         {std::string("하나카드 IBK기업 BC카드 (GS)25일 KT 휴대폰 소액결제 참고사항"),
          std::string("현대카드 디지털러버 현대ZERO 결제가 완료되었어요 [카카오뱅크] 카드결제"),
          std::string("신한은행 금리 4.5% 키움 배당입금: 1,000원(세전) 세후 [KB Pay 사용 알림]"),
          std::string(
              "정액권 사용내역 이용날짜 남은금액 [ 카드 사용 안내 ] 미래에셋증권 123-45**-**67-8")})
        for (const std::string& text : formsOf(t)) all.push_back(text);
    int acted = 0;
    for (const std::string& text : all) {
        std::string expected = text;
        // The array order has to match the order of the chain. For "[카카오뱅크] 카드결제가 완료되었어요",
        // kakaoPaySteps first takes 결제가 완료되었어요 and leaves 카드; with kakaoBankSteps first, 카드결제
        // would go and "가 완료되었어요" would stay.
        for (auto step : steps) expected = step(std::move(expected));
        // Two entry points are held to the same expected text, the helper from the test support
        // and the class's own function, so a difference in either one shows separately.
        EXPECT_EQ(mbtest::koreanRulesInTurn(text), expected) << text;
        EXPECT_EQ(K::applyExceptionRules(text), expected) << text;
        acted += expected != text;
    }
    EXPECT_GT(acted, 100);
}

// A rule's word read once finds and cuts what the same word as text does,
// and what the text layer's search and removal give, in every form of a
// text, held or not.
TEST(KoreanRuleSteps, AWordReadOnceFindsAndCutsWhatTheWordAsTextDoes) {
    // Built once and shared by all texts below. The list given to asText.cutEach must keep the
    // same words in the same order, or the two sides no longer do the same work.
    const SmsRuleText::Words words =
        SmsRuleText::words({"카카오페이머니", "결제가 완료되었어요", "e\u0301", "漢", "KT", "없는 말"});
    int held = 0;
    for (const std::string& t :
         {std::string("카카오페이머니 결제가 완료되었어요 1,000원 KT"), std::string("결제가 완료")})
        for (const std::string& text : formsOf(t))
            for (const fnd::text::SearchWord& word : words) {
                SCOPED_TRACE(text + " | " + word.text());
                // Fresh objects for each word, because cut changes the text they hold and the next
                // word must be tried on the full form. For the same reason has is asked before
                // cut.
                SmsRuleText asText(text), readOnce(text);
                EXPECT_EQ(readOnce.has(word), asText.has(word.text()));
                EXPECT_EQ(readOnce.has(word), smstext::contains(text, word.text()));
                held += readOnce.has(word);
                asText.cut(word.text());
                readOnce.cut(word);
                EXPECT_EQ(readOnce.text(), asText.text());
                EXPECT_EQ(readOnce.text(), smstext::remove(text, word.text()));
            }
    // Of the 84 combinations (2 texts, 7 forms, 6 words) more than 20 must find their word, so the
    // equalities are not met by misses alone. 없는 말 occurs in neither text, and "결제가 완료" is just
    // the start of a longer word.
    EXPECT_GT(held, 20);
    // Each in turn, as the words as text in turn.
    for (const std::string& text : formsOf("카카오페이머니 결제가 완료되었어요 漢 KT")) {
        // Here one object goes through the whole list, so each word is looked for in what the
        // earlier cuts left, which the loop above does not try.
        SmsRuleText asText(text), readOnce(text);
        asText.cutEach({"카카오페이머니", "결제가 완료되었어요", "e\u0301", "漢", "KT", "없는 말"});
        readOnce.cutEach(words);
        EXPECT_EQ(readOnce.text(), asText.text()) << text;
    }
}

}  // namespace
