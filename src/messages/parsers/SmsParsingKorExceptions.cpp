/*
 * Strips the fixed wording that Korean card, bank and payment messages carry: notices, labels,
 * links and closing tails. applyExceptionRules sends one SmsRuleText through the rules in the
 * order of kRules, so a rule works on what the earlier ones left. A word gate picks the rules
 * whose words the text holds and is asked again once a rule has changed it. The same rules can run
 * singly through the overloads that take a string view and return a new string. A rule and its
 * words in kRules have to change together, or the chain may pass the rule by.
 */
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsRuleText.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Text.h"

using smstext::containsAll;
using smstext::cutAt;
using smstext::Pattern;
using smstext::remove;

namespace {

// A rule on a text of its own.
std::string onText(std::string_view text, void (*rule)(SmsRuleText&)) {
    // The rule works on a copy, so the caller's text stays as it was. The pointer type also picks
    // the overload: of two functions with one name, the one taking SmsRuleText& fits, so a wrapper
    // does not end up calling itself.
    SmsRuleText t{std::string(text)};
    rule(t);
    return t.take();
}

}  // namespace

// This rule is not in kRules, so applyExceptionRules does not run it; a caller has to ask for it
// by itself.
std::string SmsParsingKor::MGCheckCardException(std::string_view text) {
    // Both words start with "MG", which only its own bytes spell.
    if (text.find("MG") == std::string_view::npos) return std::string(text);
    // The alert word goes only when the card word is there too; with one of the two alone the text
    // comes back unchanged.
    if (containsAll(text, {"MG스마트알림", "MG체크카드"})) return remove(text, "MG스마트알림");
    return std::string(text);
}

void SmsParsingKor::HanaCardException(SmsRuleText& t) {
    // The phrases below are general enough to stand in other issuers' messages, so nothing is cut
    // unless the card is named.
    if (!t.has("하나카드")) return;
    t.replaceBy("[하나카드] 승인 안내", "[하나카드] 승인");
    t.cut("안내드립니다.");
    if (t.has("이용카드 : 하나")) t.cut("이용카드 : 하나");
    if (t.has("이용카드 : MG+ 하나")) t.cut("이용카드 : MG+ 하나");
    // Only the labels go; the amount, kind or time written after each one stays in the text.
    t.cutEach({"◆ 사용금액 :", "◆ 이용현황", "거래종류 :", "거래구분 :", "거래시간 :"});
}

void SmsParsingKor::hyunDaeCardPasteStrException(SmsRuleText& t) {
    static const SmsRuleText::Words kCuts =
        SmsRuleText::words({"회원님", "승인 안내입니다", kStatementLink});
    // The product name has to go before the next step: that one may cut "현대카드", and "디지털러버" would
    // then be left without the words this replacement looks for.
    t.replaceBy("현대카드 디지털러버", "현대카드");
    // When both card names stand in the text, one is enough: "현대카드 현대ZERO" keeps "현대ZERO".
    if (t.has("현대ZERO") && t.has("현대카드")) t.cut("현대카드");
    t.cutEach(kCuts);
}

void SmsParsingKor::kakaoPayPasteStrException(SmsRuleText& r) {
    static const SmsRuleText::Words kFirstCuts = SmsRuleText::words(
        {"현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
         "페이머니 충전 후 정기결제 등록이 완료되었습니다",
         "페이머니 충전 후 결제가 완료되었습니다", "페이머니 충전 후 결제가 완료되었어요",
         "※ 현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
         "선불전자영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
         "자세한 내용은 구매처에서 확인하세요", "[카카오페이 자동결제]", "카카오페이머니",
         "[카카오페이 카드 간편결제]", "[페이증권] 주간 수익 안내"});
    // These wait for the first list because "결제가 완료되었어요" is also the end of "페이머니 충전 후 결제가 완료되었어요"
    // there. Cut earlier, it would leave "페이머니 충전 후" behind.
    static const SmsRuleText::Words kLaterCuts = SmsRuleText::words(
        {"자세한 내역은 페이홈 > 내역보기에서 확인할 수 있습니다",
         "현금영수증 발행정보는 가맹점을 통해 확인해주세요",
         "상세 항목은 '앱스토어 > 계정 > 구입내역'에서 확인 가능합니다.", "결제가 완료되었어요"});
    static const fnd::text::SearchWord kMoney("카카오페이머니");
    // This has to be asked before the first cuts, which take "카카오페이머니" itself out of the text.
    if (r.has(kMoney)) {
        // The bounded lengths keep a match from running far into the message: a product line needs
        // 10 to 50 characters between its label and a semicolon, a details sentence 5 to 50 before
        // its closing word.
        static const Pattern kProduct(R"re(\-\s상품명\s\:\s(.){10,50}\;)re"),
            kPurchases(R"re(Purchases\son\s[0-9][1-9]\.[0-9][1-9])re"),
            kDetails(R"re(상세\s항목은(.){5,50}\s가능해요)re");
        r.apply([](std::string_view text) {
            std::string t(text);
            for (const Pattern* p : {&kProduct, &kPurchases, &kDetails})
                t = smstext::removeMatches(t, *p);
            return cutAt(t, "가맹점 주문번호");
        });
    }
    r.cutEach(kFirstCuts);
    // The long sentence shrinks to "수익금" instead of vanishing, so the text still says what the
    // money was.
    r.replaceBy("지난 주 페이증권 잔액에 대한 수익금이 입금되었습니다", "수익금");
    r.cutEach(kLaterCuts);
    r.cutFrom("받기 완료!받은");
    r.cut("수수료 : 무료");
}

void SmsParsingKor::kakaoBankException(SmsRuleText& t) {
    // The header keeps its bank tag and loses only the word after it.
    if (t.has("[카카오뱅크]")) t.replaceBy("[카카오뱅크] 카드결제", "[카카오뱅크]");
    // This needs no bank tag, which is why kRules lists the sentence beside "[카카오뱅크]" for this
    // rule.
    t.cut("결제가 완료되었어요");
}

void SmsParsingKor::disasterSubsidyException(SmsRuleText& t) {
    static const SmsRuleText::Words kCuts = SmsRuleText::words(
        {"힘내라 우리국민", "힘내라 우리경제", "정부 긴급재난지원금",
         "페이북App을 통해 포인트 잔액 및 내역조회가 가능합니다", "문의 : 비씨카드 콜센터",
         "문의 : 우리카드"});
    // No issuer is asked for here: each phrase is cut wherever it stands, so each one has to be
    // among the rule's words in kRules.
    t.cutEach(kCuts);
}

void SmsParsingKor::IBKKiupException(SmsRuleText& t) {
    // "BC카드" is dropped only in a text that names this bank; elsewhere it may be the one card name
    // there is.
    if (!t.has("IBK기업")) return;
    t.replaceBy("IBK기업", "기업");
    t.cut("BC카드");
}

void SmsParsingKor::KeyumException(SmsRuleText& r) {
    if (r.has("키움"))
        r.cutEach({"[키움] 해외증권 배당금 입금 안내", "[키움]배당금이 입금되었습니다.",
                   "배당금이 입금되었습니다.", "거래내역을 확인해주시기 바랍니다.",
                   "종목코드:", "종목명:", "(문의) 키움금융센터"});
    // The dividend part does not depend on "키움". It needs all three words, so "배당입금" alone is
    // enough for the gate.
    if (!(r.has("배당입금") && r.has("세전") && r.has("세후"))) return;
    // The first form has no blank before the colon and ends at the pre-tax mark: in "배당입금: 12.34
    // USD (세전)" the digits take 12, the optional part .34, then the currency and the mark follow.
    // The second form has a blank before the colon and runs on to "세후)".
    static const Pattern kDividend(
        R"re(배당입금\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?(\s)?\(세전\)|배당입금\s\:\s[0-9]{1,3}.+세후\))re");
    r.apply([](std::string_view t) { return smstext::cutAllMatchTexts(t, kDividend); });
    // Tax words outside the matched stretch are still in the text after the pattern, so they go
    // last.
    r.cutEach({"세전", "세후"});
}

void SmsParsingKor::SinhanExcption(SmsRuleText& t) {
    if (t.has("신한온누리")) t.cutFrom("거래내역 및 잔액확인은");
}

void SmsParsingKor::SinhanInvestException(SmsRuleText& r) {
    static const Pattern kFinal(
        R"re(최종\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?)re");
    static const Pattern kAccountName(R"re(계좌명\s\:\s\S{3})re");
    // Stays false unless one of the two brokerage names is found, so "최종" in another sender's
    // message is left alone.
    bool final = false;
    if (r.has("신한금융투자") || r.has("신한투자증권")) {
        // "상대계좌명 : " contains the label that kAccountName looks for. Cutting it here leaves the
        // other party's name in the text; otherwise the pattern would take three characters of
        // that name and leave "상대".
        r.cutEach({"[신한금융투자] 해외증권 배당금 입금 안내",
                   "계좌번호 :", "종목 :", "해외배당금 :", "입금 완료",
                   "고객지원센터 해외주식팀 ☎ 02-3772-2525", "은행이체입금", "상대계좌명 : "});
        final = r.has("최종");
    }
    // Without the final figure cut, the account name is looked for in the
    // same text.
    const bool account = !final && r.has("계좌명");
    // In "최종 1,234.56 USD" the pattern takes 1, then ,234, then .56, then the blank and the
    // currency.
    if (final) r.apply([](std::string_view t) { return smstext::cutAllMatchTexts(t, kFinal); });
    // The account name is cut without a brokerage name as well, hence "계좌명" among this rule's
    // words in kRules. After a final figure was cut, the label is looked for again in the changed
    // text.
    if (account || (final && r.has("계좌명")))
        r.apply([](std::string_view t) { return smstext::cutAllMatchTexts(t, kAccountName); });
}

void SmsParsingKor::ChaiPayException(SmsRuleText& t) {
    t.cut("취소나 반품 및 교환은 구매하신 판매처에 문의해주세요");
}

void SmsParsingKor::AppleContentsException(SmsRuleText& r) {
    r.cutEach({"[Apple]콘텐츠이용료 결제가 완료되었습니다.", "이용내역 문의처 :"});
    if (!r.has("서비스업체")) return;
    // Takes the label and up to ten characters after it, stopping at the first blank.
    static const Pattern kVendor(R"re(서비스업체\s\:\s((\S){1,10}))re");
    r.apply([](std::string_view t) { return smstext::cutFirstMatch(t, kVendor); });
}

void SmsParsingKor::SinhanCardException(SmsRuleText& t) {
    t.cutEach({"‘제2차 경기도 재난기본소득’ [차감 안내]", "재난기본소득 차감"});
    t.cutFrom("☞경기도 재난기본소득이란?");
}

void SmsParsingKor::JeonjuLoveException(SmsRuleText& t) {
    if (!(t.has("전주사랑상품권") && t.has("승인"))) return;
    // The form with the bracket goes first; cutting from the bare word would leave an open bracket
    // at the end.
    t.cutFrom("(캐시백");
    t.cutFrom("캐시백");
}

void SmsParsingKor::smilePayException(SmsRuleText& t) {
    t.cutFrom("스마일페이 기본 적립 :");
}

void SmsParsingKor::SinhanBankException(SmsRuleText& t) {
    if (!t.has("신한은행")) return;
    // "은 고객님의" begins with the particle glued to the word before it, so that word stays whole.
    t.cutEach({"대출이자 당일안내", "은 고객님의", "납입일 입니다", "이자금액"});
    // Matches the label with its rate, as "금리 3.45%": 3, then .45, then the percent sign.
    static const Pattern kRate(R"re(금리\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?\%)re");
    if (t.has("금리"))
        t.apply([](std::string_view w) { return smstext::cutAllMatchTexts(w, kRate); });
}

void SmsParsingKor::GS25Exception(SmsRuleText& t) {
    // "25일" is also how the 25th of a month is written, so the last letter is dropped from the
    // shop's name.
    if (t.has("(GS)25일")) t.replaceBy("(GS)25일", "(GS)25");
}

void SmsParsingKor::hansalimException(SmsRuleText& t) {
    if (!t.has("hansalim")) return;
    // The two amounts are treated differently. For the amount used only the label matches, so its
    // figure stays; for the balance the label and the figure up to "원" both go, so it cannot be
    // taken for the payment. The balance label is matched with exactly two blanks inside it.
    static const Pattern kOrder(
        R"re(주문번호\s\:\s\d{2,4}|\D{2,10}님\,\s주문이\s완료되었습니다\.|사용액\(충전금\)\s\:|잔\s\s액\(충전금\)\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re");
    t.apply([](std::string_view w) { return smstext::cutAllMatchTexts(w, kOrder); });
    if (t.has("물품명 :")) t.cut("물품명 :");
    t.cutFrom("살림포인트 ");
}

void SmsParsingKor::kakaoReceipt(SmsRuleText& t) {
    if (!t.has("영수증이 발행되었습니다")) return;
    // The sentence begins with the particle after the merchant, so the merchant's name before it
    // is kept.
    t.cutEach(
        {"에서 결제한 영수증이 발행되었습니다. 영수증을 열어 상세 정보를 확인하세요.", "카드:"});
}

void SmsParsingKor::SCJeilException(SmsRuleText& t) {
    t.cut("[ 카드 사용 안내 ]");
}

void SmsParsingKor::OnnuriException(SmsRuleText& t) {
    t.cut("[온누리상품권 결제 승인]");
}

void SmsParsingKor::BCCardException(SmsRuleText& t) {
    if (t.has("BC바로")) t.cut("BC 바로 K-패스");
    t.cutFrom("휴대폰메시지 표준약관");
    t.cutFrom("문자(부고, 택배 등)");
}

void SmsParsingKor::KTSmallPayment(SmsRuleText& t) {
    // Both branches need "KT", so that one word is enough for the gate; the second branch tests
    // the text as this one left it.
    if (t.has("KT") && t.has("휴대폰 소액결제")) t.cutFrom("참고사항");
    if (t.has("KT") && t.has("휴대폰 휴대폰결제")) {
        t.cut("[KT] 휴대폰 휴대폰결제  완료 안내");
        t.cutFrom("휴대폰결제 관련");
    }
}

void SmsParsingKor::mireaAssetException(SmsRuleText& t) {
    // Matches a partly masked account number of the shape 123-45**-**67-8; a number without the
    // stars stays.
    static const Pattern kMasked(R"re(\d{3}\-\d{2}\*{2}\-\*{2}\d{2}\-\d)re");
    if (t.has("미래에셋증권"))
        t.apply([](std::string_view w) { return smstext::removeMatches(w, kMasked); });
}

void SmsParsingKor::KBPayException(SmsRuleText& t) {
    // The whole tag is asked for, but only its last words go, so "KB Pay" stays and "사용 알림" in
    // other messages is not touched.
    if (t.has("[KB Pay 사용 알림]")) t.cut("사용 알림");
}

void SmsParsingKor::EtcException(SmsRuleText& t) {
    if (t.has("정액권 사용내역")) {
        t.cutEach({"정액권 사용내역 안내문자입니다", "이용날짜"});
        // The remaining balance and what follows it go, so that its figure does not stand beside
        // the amount used.
        t.cutFrom("남은금액");
    }
    t.cut("결제가 완료되었어요");
}

// Each rule on a text of its own.
std::string SmsParsingKor::HanaCardException(std::string_view text) {
    return onText(text, HanaCardException);
}
std::string SmsParsingKor::hyunDaeCardPasteStrException(std::string_view text) {
    return onText(text, hyunDaeCardPasteStrException);
}
std::string SmsParsingKor::kakaoPayPasteStrException(std::string_view text) {
    return onText(text, kakaoPayPasteStrException);
}
std::string SmsParsingKor::kakaoBankException(std::string_view text) {
    return onText(text, kakaoBankException);
}
std::string SmsParsingKor::disasterSubsidyException(std::string_view text) {
    return onText(text, disasterSubsidyException);
}
std::string SmsParsingKor::IBKKiupException(std::string_view text) {
    return onText(text, IBKKiupException);
}
std::string SmsParsingKor::KeyumException(std::string_view text) {
    return onText(text, KeyumException);
}
std::string SmsParsingKor::SinhanExcption(std::string_view text) {
    return onText(text, SinhanExcption);
}
std::string SmsParsingKor::SinhanInvestException(std::string_view text) {
    return onText(text, SinhanInvestException);
}
std::string SmsParsingKor::ChaiPayException(std::string_view text) {
    return onText(text, ChaiPayException);
}
std::string SmsParsingKor::AppleContentsException(std::string_view text) {
    return onText(text, AppleContentsException);
}
std::string SmsParsingKor::SinhanCardException(std::string_view text) {
    return onText(text, SinhanCardException);
}
std::string SmsParsingKor::JeonjuLoveException(std::string_view text) {
    return onText(text, JeonjuLoveException);
}
std::string SmsParsingKor::smilePayException(std::string_view text) {
    return onText(text, smilePayException);
}
std::string SmsParsingKor::SinhanBankException(std::string_view text) {
    return onText(text, SinhanBankException);
}
std::string SmsParsingKor::GS25Exception(std::string_view text) {
    return onText(text, GS25Exception);
}
std::string SmsParsingKor::hansalimException(std::string_view text) {
    return onText(text, hansalimException);
}
std::string SmsParsingKor::kakaoReceipt(std::string_view text) {
    return onText(text, kakaoReceipt);
}
std::string SmsParsingKor::SCJeilException(std::string_view text) {
    return onText(text, SCJeilException);
}
std::string SmsParsingKor::OnnuriException(std::string_view text) {
    return onText(text, OnnuriException);
}
std::string SmsParsingKor::BCCardException(std::string_view text) {
    return onText(text, BCCardException);
}
std::string SmsParsingKor::KTSmallPayment(std::string_view text) {
    return onText(text, KTSmallPayment);
}
std::string SmsParsingKor::mireaAssetException(std::string_view text) {
    return onText(text, mireaAssetException);
}
std::string SmsParsingKor::KBPayException(std::string_view text) {
    return onText(text, KBPayException);
}
std::string SmsParsingKor::EtcException(std::string_view text) {
    return onText(text, EtcException);
}

std::string SmsParsingKor::applyExceptionRules(std::string t) {
    using Rule = void (*)(SmsRuleText&);
    // Each rule with the words it looks for: a rule leaves a text that holds
    // none of them as it is, so the gate finds in one pass which rules can
    // change the text.
    struct GatedRule {
        Rule rule;
        // For each way the rule can change a text, one word that such a text must hold. A shorter
        // part will do: "현대카드" also covers "현대카드 디지털러버". A word too many costs a needless call; a
        // missing one makes the chain skip the rule.
        SmsWordGate::Group words;
    };
    // The order matters. The KakaoPay rule comes before the two others that cut "결제가 완료되었어요",
    // because its longer sentence ends in those words and has to be found whole.
    static const GatedRule kRules[] = {
        {HanaCardException, {"하나카드"}},
        {hyunDaeCardPasteStrException, {"현대카드", "회원님", "승인 안내입니다", kStatementLink}},
        {kakaoPayPasteStrException,
         {"카카오페이머니", "현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
          "페이머니 충전 후 정기결제 등록이 완료되었습니다",
          "페이머니 충전 후 결제가 완료되었습니다", "페이머니 충전 후 결제가 완료되었어요",
          "선불전자영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
          "자세한 내용은 구매처에서 확인하세요", "[카카오페이 자동결제]",
          "[카카오페이 카드 간편결제]", "[페이증권] 주간 수익 안내",
          "지난 주 페이증권 잔액에 대한 수익금이 입금되었습니다",
          "자세한 내역은 페이홈 > 내역보기에서 확인할 수 있습니다",
          "현금영수증 발행정보는 가맹점을 통해 확인해주세요",
          "상세 항목은 '앱스토어 > 계정 > 구입내역'에서 확인 가능합니다.", "결제가 완료되었어요",
          "받기 완료!받은", "수수료 : 무료"}},
        {kakaoBankException, {"[카카오뱅크]", "결제가 완료되었어요"}},
        {disasterSubsidyException,
         {"힘내라 우리국민", "힘내라 우리경제", "정부 긴급재난지원금",
          "페이북App을 통해 포인트 잔액 및 내역조회가 가능합니다", "문의 : 비씨카드 콜센터",
          "문의 : 우리카드"}},
        {IBKKiupException, {"IBK기업"}},
        {KeyumException, {"키움", "배당입금"}},
        {SinhanExcption, {"신한온누리"}},
        {SinhanInvestException, {"신한금융투자", "신한투자증권", "계좌명"}},
        {ChaiPayException, {"취소나 반품 및 교환은 구매하신 판매처에 문의해주세요"}},
        {AppleContentsException,
         {"[Apple]콘텐츠이용료 결제가 완료되었습니다.", "이용내역 문의처 :", "서비스업체"}},
        {SinhanCardException,
         // Plain parts of the marked phrases.
         {"제2차 경기도 재난기본소득", "재난기본소득 차감", "경기도 재난기본소득이란?"}},
        {JeonjuLoveException, {"전주사랑상품권"}},
        {smilePayException, {"스마일페이 기본 적립 :"}},
        {SinhanBankException, {"신한은행"}},
        {GS25Exception, {"(GS)25일"}},
        {hansalimException, {"hansalim"}},
        {kakaoReceipt, {"영수증이 발행되었습니다"}},
        {SCJeilException, {"[ 카드 사용 안내 ]"}},
        {OnnuriException, {"[온누리상품권 결제 승인]"}},
        {BCCardException, {"BC바로", "휴대폰메시지 표준약관", "문자(부고, 택배 등)"}},
        {KTSmallPayment, {"KT"}},
        {mireaAssetException, {"미래에셋증권"}},
        {KBPayException, {"[KB Pay 사용 알림]"}},
        {EtcException, {"정액권 사용내역", "결제가 완료되었어요"}},
    };
    // Built on the first call and shared by later ones. The groups are added in the order of
    // kRules, so group i belongs to rule i.
    static const SmsWordGate kGate = [] {
        std::vector<SmsWordGate::Group> groups;
        for (const GatedRule& r : kRules) groups.push_back(r.words);
        return SmsWordGate(std::move(groups));
    }();
    // One text goes along the chain, read once and again only after a rule
    // changed it. The gate reads a plain text on its bytes and any other
    // well-formed one through the text's folding, for every rule's words, as
    // the rules search it. An ill-formed text goes to every rule (any of
    // them repairs its bytes).
    SmsRuleText r(std::move(t));
    // Bit i stands for kRules[i]: a text holding only "IBK기업" sets bit 5, the value 32, and only
    // IBKKiupException is called. With one bit for each rule, the table can hold 64 at most.
    std::uint64_t may = r.groupsIn(kGate);
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        if ((may & (std::uint64_t{1} << i)) == 0) continue;
        kRules[i].rule(r);
        // A cut can remove a later rule's word or join two pieces into one, so the old bits no
        // longer hold. The loop only goes forward: a rule already passed is not run again, even if
        // its bit is now set.
        if (r.changedSinceAsked()) may = r.groupsIn(kGate);
    }
    return r.take();
}
