#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::cutAt;
using smstext::Pattern;
using smstext::remove;
using smstext::removeWords;
using smstext::replace;

namespace {

// A rule's text with its word operations, each what the text layer's
// operation leaves. A text of ASCII and Hangul syllables holds a word
// exactly where the word's bytes are, and keeps so when such words are cut
// or replaced: there an absent word is found absent by one byte search and
// left alone. Any other text that is well-formed is folded once for the
// words it lacks, and again after a change; an ill-formed one goes to the
// text layer, which repairs its bytes.
class RuleText {
  public:
    explicit RuleText(std::string_view text) : t_(text), plain_(SmsWordGate::plainText(text)) {
        refold();
    }
    RuleText(const RuleText&) = delete;
    RuleText& operator=(const RuleText&) = delete;
    bool has(std::string_view word) const {
        if (plain_) return t_.find(word) != std::string::npos;
        return folded_ ? folded_->contains(word) : contains(t_, word);
    }
    void cut(std::string_view word) {
        if (mayChange(word)) set(remove(t_, word));
    }
    void replaceBy(std::string_view word, std::string_view by) {
        if (mayChange(word)) set(replace(t_, word, by));
    }
    // Each word in turn, as removeWords does.
    void cutEach(std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) cut(w);
    }
    // Everything from the marker on, as cutAt does.
    void cutFrom(std::string_view marker) {
        if (mayChange(marker)) set(cutAt(t_, marker));
    }
    std::string take() {
        folded_.reset();
        return std::move(t_);
    }

  private:
    // An ill-formed text is changed by any operation (its bytes repaired).
    bool mayChange(std::string_view word) const { return (!plain_ && !folded_) || has(word); }
    void set(std::string next) {
        folded_.reset();
        t_ = std::move(next);
        refold();
    }
    void refold() {
        if (!plain_ && fnd::text::isValidUtf8(t_)) folded_.emplace(t_);
    }

    std::string t_;
    bool plain_;
    std::optional<fnd::text::FoldedText> folded_;  // of t_, for a text that is not plain
};

}  // namespace

std::string SmsParsingKor::MGCheckCardException(std::string_view text) {
    // Both words start with "MG", which only its own bytes spell.
    if (text.find("MG") == std::string_view::npos) return std::string(text);
    if (containsAll(text, {"MG스마트알림", "MG체크카드"})) return remove(text, "MG스마트알림");
    return std::string(text);
}

std::string SmsParsingKor::HanaCardException(std::string_view text) {
    RuleText t(text);
    if (!t.has("하나카드")) return t.take();
    t.replaceBy("[하나카드] 승인 안내", "[하나카드] 승인");
    t.cut("안내드립니다.");
    if (t.has("이용카드 : 하나")) t.cut("이용카드 : 하나");
    if (t.has("이용카드 : MG+ 하나")) t.cut("이용카드 : MG+ 하나");
    t.cutEach({"◆ 사용금액 :", "◆ 이용현황", "거래종류 :", "거래구분 :", "거래시간 :"});
    return t.take();
}

std::string SmsParsingKor::hyunDaeCardPasteStrException(std::string_view text) {
    RuleText t(text);
    t.replaceBy("현대카드 디지털러버", "현대카드");
    if (t.has("현대ZERO") && t.has("현대카드")) t.cut("현대카드");
    t.cutEach({"회원님", "승인 안내입니다", kStatementLink});
    return t.take();
}

std::string SmsParsingKor::kakaoPayPasteStrException(std::string_view text) {
    std::string t(text);
    if (contains(t, "카카오페이머니")) {
        static const Pattern kProduct(R"re(\-\s상품명\s\:\s(.){10,50}\;)re"),
            kPurchases(R"re(Purchases\son\s[0-9][1-9]\.[0-9][1-9])re"),
            kDetails(R"re(상세\s항목은(.){5,50}\s가능해요)re");
        for (const Pattern* p : {&kProduct, &kPurchases, &kDetails})
            t = smstext::removeMatches(t, *p);
        t = cutAt(t, "가맹점 주문번호");
    }
    RuleText r(t);
    r.cutEach({"현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
            "페이머니 충전 후 정기결제 등록이 완료되었습니다",
            "페이머니 충전 후 결제가 완료되었습니다", "페이머니 충전 후 결제가 완료되었어요",
            "※ 현금영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
            "선불전자영수증 발행정보는 카카오페이 이용내역에서 확인해주세요",
            "자세한 내용은 구매처에서 확인하세요", "[카카오페이 자동결제]", "카카오페이머니",
            "[카카오페이 카드 간편결제]", "[페이증권] 주간 수익 안내"});
    r.replaceBy("지난 주 페이증권 잔액에 대한 수익금이 입금되었습니다", "수익금");
    r.cutEach({"자세한 내역은 페이홈 > 내역보기에서 확인할 수 있습니다",
               "현금영수증 발행정보는 가맹점을 통해 확인해주세요",
               "상세 항목은 '앱스토어 > 계정 > 구입내역'에서 확인 가능합니다.",
               "결제가 완료되었어요"});
    r.cutFrom("받기 완료!받은");
    r.cut("수수료 : 무료");
    return r.take();
}

std::string SmsParsingKor::kakaoBankException(std::string_view text) {
    RuleText t(text);
    if (t.has("[카카오뱅크]")) t.replaceBy("[카카오뱅크] 카드결제", "[카카오뱅크]");
    t.cut("결제가 완료되었어요");
    return t.take();
}

std::string SmsParsingKor::disasterSubsidyException(std::string_view text) {
    RuleText t(text);
    t.cutEach({"힘내라 우리국민", "힘내라 우리경제", "정부 긴급재난지원금",
               "페이북App을 통해 포인트 잔액 및 내역조회가 가능합니다", "문의 : 비씨카드 콜센터",
               "문의 : 우리카드"});
    return t.take();
}

std::string SmsParsingKor::IBKKiupException(std::string_view text) {
    if (!contains(text, "IBK기업")) return std::string(text);
    return remove(replace(text, "IBK기업", "기업"), "BC카드");
}

std::string SmsParsingKor::KeyumException(std::string_view text) {
    RuleText r(text);
    if (r.has("키움"))
        r.cutEach({"[키움] 해외증권 배당금 입금 안내", "[키움]배당금이 입금되었습니다.",
                   "배당금이 입금되었습니다.", "거래내역을 확인해주시기 바랍니다.", "종목코드:",
                   "종목명:", "(문의) 키움금융센터"});
    if (!(r.has("배당입금") && r.has("세전") && r.has("세후"))) return r.take();
    static const Pattern kDividend(
        R"re(배당입금\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?(\s)?\(세전\)|배당입금\s\:\s[0-9]{1,3}.+세후\))re");
    return removeWords(smstext::cutAllMatchTexts(r.take(), kDividend), {"세전", "세후"});
}

std::string SmsParsingKor::SinhanExcption(std::string_view text) {
    if (contains(text, "신한온누리")) return cutAt(text, "거래내역 및 잔액확인은");
    return std::string(text);
}

std::string SmsParsingKor::SinhanInvestException(std::string_view text) {
    static const Pattern kFinal(R"re(최종\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?)re");
    static const Pattern kAccountName(R"re(계좌명\s\:\s\S{3})re");
    RuleText r(text);
    bool final = false;
    if (r.has("신한금융투자") || r.has("신한투자증권")) {
        r.cutEach({"[신한금융투자] 해외증권 배당금 입금 안내", "계좌번호 :", "종목 :", "해외배당금 :",
                   "입금 완료", "고객지원센터 해외주식팀 ☎ 02-3772-2525", "은행이체입금",
                   "상대계좌명 : "});
        final = r.has("최종");
    }
    // Without the final figure cut, the account name is looked for in the
    // same text.
    const bool account = !final && r.has("계좌명");
    std::string t = r.take();
    if (final) t = smstext::cutAllMatchTexts(t, kFinal);
    if (account || (final && contains(t, "계좌명"))) t = smstext::cutAllMatchTexts(t, kAccountName);
    return t;
}

std::string SmsParsingKor::ChaiPayException(std::string_view text) {
    return remove(text, "취소나 반품 및 교환은 구매하신 판매처에 문의해주세요");
}

std::string SmsParsingKor::AppleContentsException(std::string_view text) {
    RuleText r(text);
    r.cutEach({"[Apple]콘텐츠이용료 결제가 완료되었습니다.", "이용내역 문의처 :"});
    if (!r.has("서비스업체")) return r.take();
    static const Pattern kVendor(R"re(서비스업체\s\:\s((\S){1,10}))re");
    return smstext::cutFirstMatch(r.take(), kVendor);
}

std::string SmsParsingKor::SinhanCardException(std::string_view text) {
    RuleText t(text);
    t.cutEach({"‘제2차 경기도 재난기본소득’ [차감 안내]", "재난기본소득 차감"});
    t.cutFrom("☞경기도 재난기본소득이란?");
    return t.take();
}

std::string SmsParsingKor::JeonjuLoveException(std::string_view text) {
    if (!containsAll(text, {"전주사랑상품권", "승인"})) return std::string(text);
    return cutAt(cutAt(text, "(캐시백"), "캐시백");
}

std::string SmsParsingKor::smilePayException(std::string_view text) {
    return cutAt(text, "스마일페이 기본 적립 :");
}

std::string SmsParsingKor::SinhanBankException(std::string_view text) {
    std::string t(text);
    if (!contains(t, "신한은행")) return t;
    t = removeWords(t, {"대출이자 당일안내", "은 고객님의", "납입일 입니다", "이자금액"});
    static const Pattern kRate(R"re(금리\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?\%)re");
    if (contains(t, "금리")) t = smstext::cutAllMatchTexts(t, kRate);
    return t;
}

std::string SmsParsingKor::GS25Exception(std::string_view text) {
    if (contains(text, "(GS)25일")) return replace(text, "(GS)25일", "(GS)25");
    return std::string(text);
}

std::string SmsParsingKor::hansalimException(std::string_view text) {
    std::string t(text);
    if (!contains(t, "hansalim")) return t;
    static const Pattern kOrder(
        R"re(주문번호\s\:\s\d{2,4}|\D{2,10}님\,\s주문이\s완료되었습니다\.|사용액\(충전금\)\s\:|잔\s\s액\(충전금\)\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re");
    t = smstext::cutAllMatchTexts(t, kOrder);
    if (contains(t, "물품명 :")) t = remove(t, "물품명 :");
    return cutAt(t, "살림포인트 ");
}

std::string SmsParsingKor::kakaoReceipt(std::string_view text) {
    if (!contains(text, "영수증이 발행되었습니다")) return std::string(text);
    return removeWords(
        std::string(text),
        {"에서 결제한 영수증이 발행되었습니다. 영수증을 열어 상세 정보를 확인하세요.", "카드:"});
}

std::string SmsParsingKor::SCJeilException(std::string_view text) {
    return remove(text, "[ 카드 사용 안내 ]");
}

std::string SmsParsingKor::OnnuriException(std::string_view text) {
    return remove(text, "[온누리상품권 결제 승인]");
}

std::string SmsParsingKor::BCCardException(std::string_view text) {
    RuleText t(text);
    if (t.has("BC바로")) t.cut("BC 바로 K-패스");
    t.cutFrom("휴대폰메시지 표준약관");
    t.cutFrom("문자(부고, 택배 등)");
    return t.take();
}

std::string SmsParsingKor::KTSmallPayment(std::string_view text) {
    std::string t(text);
    if (containsAll(t, {"KT", "휴대폰 소액결제"})) t = cutAt(t, "참고사항");
    if (containsAll(t, {"KT", "휴대폰 휴대폰결제"}))
        t = cutAt(remove(t, "[KT] 휴대폰 휴대폰결제  완료 안내"), "휴대폰결제 관련");
    return t;
}

std::string SmsParsingKor::mireaAssetException(std::string_view text) {
    static const Pattern kMasked(R"re(\d{3}\-\d{2}\*{2}\-\*{2}\d{2}\-\d)re");
    if (contains(text, "미래에셋증권")) return smstext::removeMatches(text, kMasked);
    return std::string(text);
}

std::string SmsParsingKor::KBPayException(std::string_view text) {
    if (contains(text, "[KB Pay 사용 알림]")) return remove(text, "사용 알림");
    return std::string(text);
}

std::string SmsParsingKor::EtcException(std::string_view text) {
    RuleText t(text);
    if (t.has("정액권 사용내역")) {
        t.cutEach({"정액권 사용내역 안내문자입니다", "이용날짜"});
        t.cutFrom("남은금액");
    }
    t.cut("결제가 완료되었어요");
    return t.take();
}

std::string SmsParsingKor::applyExceptionRules(std::string t) {
    using Rule = std::string (*)(std::string_view);
    // Each rule with the words it looks for: a rule leaves a text that holds
    // none of them as it is, so the gate finds in one pass which rules can
    // change the text.
    struct GatedRule {
        Rule rule;
        SmsWordGate::Group words;
    };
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
    static const SmsWordGate kGate = [] {
        std::vector<SmsWordGate::Group> groups;
        for (const GatedRule& r : kRules) groups.push_back(r.words);
        return SmsWordGate(std::move(groups));
    }();
    // The gate reads a plain text on its bytes and folds any other
    // well-formed one once for every rule's words, as the rules search it.
    // An ill-formed text goes to every rule (any of them repairs its bytes).
    auto rulesFor = [](std::string_view text) { return kGate.groupsIn(text); };
    std::uint64_t may = rulesFor(t);
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        if ((may & (std::uint64_t{1} << i)) == 0) continue;
        std::string next = kRules[i].rule(t);
        if (next != t) {
            t = std::move(next);
            may = rulesFor(t);
        }
    }
    return t;
}
