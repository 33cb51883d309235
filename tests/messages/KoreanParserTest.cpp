#include <gtest/gtest.h>

#include "foundation/DateHelper.h"
#include "messages/parsers/SmsParsingKor.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"
#include "storage/StorageFixture.h"
#include "support/KoreanRulesInTurn.h"
#include "support/ManualClock.h"
#include "support/MessageBookStandIn.h"

namespace {

// 2024-03-10 14:05 UTC, a Sunday.
constexpr int64_t kMarch = 1710079500000;
// 2024-01-05 09:00 UTC.
constexpr int64_t kJanuaryFifth = 1704445200000;

struct Expect {
    const char* text;
    const char* amount;
    const char* date;  // yyyyMMdd
    const char* time;
    const char* doType;
    const char* installment;
    const char* payee;
    const char* currency = "";  // ISO of a kept sub-currency, "" for the main currency
};

class KoreanParser : public storagetest::StorageTest {
  protected:
    mbtest::ManualClock clock{kMarch};
    std::string region = "KR";
    std::vector<std::string> removal;
    std::vector<std::shared_ptr<Currency>> subs;
    std::shared_ptr<Currency> main = currency("KRW", 0);

    std::shared_ptr<Currency> currency(const std::string& iso, int point) {
        auto c = mb::entity::as<Currency>(context().insertObject("Currency"));
        c->setIso(iso);
        c->setPoint(point);
        return c;
    }

    MessageBook& services() {
        book_.macroNames = {"KB국민카드", "신한카드", "하나카드",  "우리카드",
                            "삼성카드",   "현대카드", "롯데카드",  "BC카드",
                            "카카오뱅크", "토스뱅크", "씨티 카드", "신한",
                            "하나",       "기업",     "롯데",      "삼성"};
        book_.removal = removal;
        book_.subs = subs;
        book_.main = main;
        book_.region = region;
        return book_;
    }
    mbtest::MessageBookStandIn book_;

    std::unique_ptr<SmsParsingKor> parse(const std::string& text, const std::string& macro = "",
                                         const std::string& keyword = "") {
        auto p = std::make_unique<SmsParsingKor>(services());
        p->parsing(text, macro, keyword);
        return p;
    }

    void check(const Expect& e, const std::string& macro = "") {
        auto p = parse(e.text, macro);
        SCOPED_TRACE(e.text);
        EXPECT_EQ(p->moneyMainStr(), e.amount);
        ASSERT_TRUE(p->dpDate());
        EXPECT_EQ(std::to_string(DateHelper::intDefault(*p->dpDate())), e.date);
        EXPECT_EQ(p->timeStampStr(), e.time);
        EXPECT_EQ(p->doTypeStr(), e.doType);
        EXPECT_EQ(p->installment(), e.installment);
        EXPECT_EQ(p->mainContentStr(), e.payee);
        EXPECT_EQ(p->currency() ? p->currency()->iso() : std::string(), e.currency);
        // The value the queue hands on gives the same answers.
        const SmsParseResult r = p->result();
        EXPECT_DOUBLE_EQ(r.amount, std::stod(e.amount));
        EXPECT_EQ(r.kind.text(), e.doType);
        EXPECT_EQ(r.time, SmsParseResult::clockTimeOf(e.time));
        EXPECT_EQ(r.instalment, std::stoi(e.installment));
        EXPECT_EQ(r.payee, e.payee);
        EXPECT_EQ(r.currencyIso, e.currency);
        EXPECT_TRUE(r.guessesCategory);
    }
};

TEST_F(KoreanParser, WonMessages) {
    const Expect cases[] = {
        // The running total is not the amount.
        {"[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남 "
         "누적1,234,567원",
         "12500", "20240309", "12:30", "1", "0", "스타벅스강남"},
        {"[Web발신]\nKB국민카드 1*2*승인\n홍*동님\n45,000원 3개월\n03/08 19:20\n이마트 성수점\n"
         "누적 345,000원",
         "45000", "20240308", "19:20", "1", "3", "이마트성수점"},
        // Income, with the balance after it.
        {"[Web발신]\n하나 입금 1,500,000원 03/10 09:00 (주)미라상사 잔액 2,345,678원", "1500000",
         "20240310", "9:00", "0", "0", "(주)미라상사"},
        // Only a balance: no amount.
        {"[Web발신] 잔액 12,345원 안내", "0", "20240310", "14:5", "1", "0", "안내"},
        // A cancellation is a negative expense.
        {"[Web발신]\n우리카드 승인취소 12,000원 03/07 11:11 GS25 역삼점", "-12000", "20240307",
         "11:11", "1", "0", "GS25역삼점"},
        // Cash-back without a deposit is a refund too.
        {"신한카드 캐시백1,200원 03/09 편의점", "-1200", "20240309", "14:5", "1", "0", "편의점"},
        // An income message with a cancelled sale.
        {"입금 매출취소 30,000원 03/09 가나상회", "-30000", "20240309", "14:5", "0", "0",
         "가나상회"},
        // Full-width digits and comma.
        {"신한 출금 ３，０００원 03/09 편의점", "3000", "20240309", "14:5", "1", "0", "편의점"},
        {"신한 출금 3，000원 03/09 편의점", "3000", "20240309", "14:5", "1", "0", "편의점"},
        // Afternoon and midnight hours.
        {"하나카드 승인 8,800원 03/09 12:10 PM 김밥천국", "8800", "20240309", "12:10 ", "1", "0",
         "김밥천국"},
        {"하나카드 승인 8,800원 03/09 12:10 AM 편의점", "8800", "20240309", "0:10 AM ", "1", "0",
         "편의점"},
    };
    for (const auto& e : cases) check(e);
}

TEST_F(KoreanParser, ForeignCurrencies) {
    // No sub-currency: the built-in rate into won.
    check({"[Web발신]\n삼성카드 해외승인 USD 12.34 03/05 08:15 AMAZON", "14865", "20240305", "8:15",
           "1", "0", "AMAZON"});
    check({"[Web발신]\n현대카드 JPY 1,000 해외승인 03/05 LAWSON", "11303", "20240305", "14:5", "1",
           "0", "LAWSON"});
    // A kept sub-currency: the amount stays in it.
    subs = {currency("USD", 2), currency("JPY", 0)};
    check({"삼성카드 해외승인 USD 12.34 03/05 AMAZON", "12.34", "20240305", "14:5", "1", "0",
           "AMAZON", "USD"});
    check({"현대카드 JPY 1,000 해외승인 03/05 LAWSON", "1000", "20240305", "14:5", "1", "0",
           "LAWSON", "JPY"});
    // Won inside a foreign-card message, unsigned.
    check({"신한카드 해외승인 KRW 12,345 03/04 AGODA", "12345", "20240304", "14:5", "1", "0",
           "AGODA"});
    // A pound amount without decimals is not a pound amount.
    check({"신한카드 GBP 12 03/04 3,000원 LONDON", "3000", "20240304", "14:5", "1", "0",
           "GBP12LONDON"});
}

TEST_F(KoreanParser, FallbackRatesOnlyIntoAWonBook) {
    // A dollar book: its own currency is never converted, another one has
    // no won rate to apply.
    main = currency("USD", 2);
    auto p = parse("신한카드 해외승인 USD 12.34 03/05 AMAZON");
    EXPECT_EQ(p->moneyMainStr(), "12.34");
    EXPECT_EQ(p->currency(), nullptr);
    p = parse("현대카드 JPY 1,000 해외승인 03/05 LAWSON");
    EXPECT_EQ(p->moneyMainStr(), "1000.00");
    EXPECT_EQ(p->currency(), nullptr);
    subs = {currency("JPY", 0)};
    p = parse("현대카드 JPY 1,000 해외승인 03/05 LAWSON");
    EXPECT_EQ(p->moneyMainStr(), "1000");
    EXPECT_EQ(p->currency()->iso(), "JPY");
}

TEST_F(KoreanParser, DatePatternsAndTheYearRule) {
    struct Case {
        int64_t now;
        const char* text;
        const char* date;
    } cases[] = {
        {kMarch, "신한카드 승인 1,000원 2023.03.15 가게", "20230315"},
        {kMarch, "신한카드 승인 1,000원 2023년 3월 15일 가게", "20230315"},
        {kMarch, "신한카드 승인 1,000원 2023-03-15- 가게", "20230315"},  // closing separator
        {kMarch, "신한카드 승인 1,000원 15/12/2023 가게", "20231215"},
        {kMarch, "신한카드 승인 1,000원 03/25/2023 가게", "20230325"},
        {kMarch, "신한카드 승인 1,000원 23.11.02 가게", "20231102"},
        {kMarch, "신한카드 승인 1,000원 3/5일 가게", "20240305"},
        {kMarch, "신한카드 승인 1,000원 02/28(수) 가게", "20240228"},
        {kMarch, "신한카드 승인 1,000원 03월05일 가게", "20240305"},
        {kMarch, "신한카드 승인 1,000원 3/7 가게", "20240307"},
        {kMarch, "신한카드 승인 1,000원 2031.01.02 가게", "20290102"},  // at most five years ahead
        {kMarch, "신한카드 승인 1,000원 가게", "20240310"},             // no date: today
        // At the turn of the year.
        {kJanuaryFifth, "신한카드 승인 1,000원 12/30 가게", "20231230"},
        {kJanuaryFifth, "신한카드 승인 1,000원 3/5일 가게", "20240305"},
        {kJanuaryFifth, "신한카드 승인 1,000원 01/02 가게", "20240102"},
        {kMarch, "신한카드 승인 1,000원 12/30 가게", "20241230"},
        // The issuer with a compact day.
        {kMarch, "SC은행 ]3/15 1,000원 가게", "20240315"},
    };
    for (const auto& c : cases) {
        clock.setWallMillis(c.now);
        auto p = parse(c.text);
        EXPECT_EQ(std::to_string(DateHelper::intDefault(*p->dpDate())), c.date) << c.text;
        EXPECT_TRUE(fnd::text::hasSuffix(p->mainContentStr(), "가게")) << c.text;
    }
}

// Each date form is looked for only where the text holds its figures: the
// forms written with other blanks or a decomposed syllable, which the
// pattern reads and a byte test alone would not, keep their reading.
TEST_F(KoreanParser, DateFormsBesideOtherBlanksAndDecomposedSyllables) {
    struct Case {
        const char* text;
        const char* date;
    } cases[] = {
        {"신한카드 승인 1,000원\u00A015/12/2023 가게", "20231215"},
        {"신한카드 승인 1,000원\u300003/25/2023 가게", "20230325"},
        {"신한카드 승인 1,000원 2023년\u00A03월\u00A015일 가게", "20230315"},
        {"신한카드 승인 1,000원 03.15\u00A0가게", "20240315"},
        {"신한카드 승인 1,000원\u00A03/15\u00A0가게", "20240315"},
        {"신한카드 승인 1,000원 3/5\u110B\u1175\u11AF 가게", "20240310"},
        {"신한카드 승인 1,000원 03/05\u110B\u1175\u11AF 가게", "20240305"},
        {"신한카드 승인 1,000원 \v03/05\v가게", "20240305"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.text);
        EXPECT_EQ(std::to_string(DateHelper::intDefault(*p->dpDate())), c.date) << c.text;
    }
}

TEST_F(KoreanParser, IssuerExceptionRules) {
    using K = SmsParsingKor;
    struct Case {
        std::string (*rule)(std::string_view);
        const char* hit;
        const char* hitResult;
        const char* miss;  // passes unchanged
    } cases[] = {
        {K::MGCheckCardException, "MG스마트알림 MG체크카드 1원", " MG체크카드 1원",
         "MG스마트알림 1원"},
        {K::HanaCardException, "[하나카드] 승인 안내 거래종류 : 일반", "[하나카드] 승인  일반",
         "[하나 카드] 승인 안내"},
        {K::hyunDaeCardPasteStrException, "현대카드 디지털러버 회원님 승인", "현대카드  승인",
         "현대 카드 회원 승인"},
        {K::kakaoBankException, "[카카오뱅크] 카드결제 1원", "[카카오뱅크] 1원",
         "[카카오 뱅크] 카드결제"},
        {K::IBKKiupException, "IBK기업 BC카드 1원", "기업  1원", "IBK 기업 BC카드"},
        {K::KeyumException, "키움 배당입금: 1,000원(세전) 세후 1원", "키움   1원", "키움증권 배당"},
        {K::SinhanExcption, "신한온누리 1원 거래내역 및 잔액확인은 앱", "신한온누리 1원 ",
         "신한 온누리 거래내역 및 잔액확인은"},
        {K::JeonjuLoveException, "전주사랑상품권 승인 1원 (캐시백 10%)", "전주사랑상품권 승인 1원 ",
         "전주사랑상품권 1원 (캐시백 10%)"},
        {K::SinhanBankException, "신한은행 대출이자 당일안내 금리 4.5% 1원", "신한은행   1원",
         "신한 은행 금리 4.5%"},
        {K::GS25Exception, "(GS)25일 1원", "(GS)25 1원", "(GS) 25일 1원"},
        {K::hansalimException, "hansalim 주문번호 : 1234 살림포인트 10", "hansalim  ",
         "Hansalim 주문번호 : 1234"},
        {K::kakaoReceipt,
         "가게에서 결제한 영수증이 발행되었습니다. 영수증을 열어 상세 정보를 확인하세요. 카드:1",
         "가게 1", "영수증 발행 카드:1"},
        {K::BCCardException, "BC바로 BC 바로 K-패스 1원", "BC바로  1원", "BC 바로 1원"},
        {K::KTSmallPayment, "KT 휴대폰 소액결제 1원 참고사항 끝", "KT 휴대폰 소액결제 1원 ",
         "KT 휴대폰 결제 참고사항"},
        {K::mireaAssetException, "미래에셋증권 123-45**-**67-8 입금", "미래에셋증권  입금",
         "미래에셋 123-45**-**67-8"},
        {K::KBPayException, "[KB Pay 사용 알림] 1원", "[KB Pay ] 1원", "[KB Pay] 사용 알림"},
        {K::EtcException, "정액권 사용내역 이용날짜 1원 남은금액 5원", "정액권 사용내역  1원 ",
         "정액권 사용 남은금액"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule(c.hit), c.hitResult) << c.hit;
        EXPECT_EQ(c.rule(c.miss), c.miss) << c.miss;
    }
    // The rules that act on every message.
    EXPECT_EQ(K::applyExceptionRules("승인 결제가 완료되었어요 회원님"), "승인  ");
    const std::string plain = "[Web발신] 신한카드 승인 1,000원 가게";
    EXPECT_EQ(K::applyExceptionRules(plain), plain);

    // The chain skips the rules whose words a message lacks: it gives what
    // every rule in turn gives, on texts that fire one rule, several, one
    // only after another has acted, or none, in plain and other scripts.
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.insert(texts.end(), {c.hit, c.miss});
    texts.insert(
        texts.end(),
        {"카카오페이머니 - 상품명 : 가나다라마바사아자차카; 1원 가맹점 주문번호 12",
         "[카카오페이 자동결제] 1원 받기 완료!받은 돈", "힘내라 우리경제 문의 : 우리카드 1원",
         "신한투자증권 계좌번호 : 1 최종 1,000원 계좌명 : 홍길동",
         "취소나 반품 및 교환은 구매하신 판매처에 문의해주세요 1원",
         "[Apple]콘텐츠이용료 결제가 완료되었습니다. 서비스업체 : 가게 1원",
         "‘제2차 경기도 재난기본소득’ [차감 안내] 1원 ☞경기도 재난기본소득이란? 끝",
         "재난기본소득 차감 1원", "스마일페이 기본 적립 : 10원", "[ 카드 사용 안내 ] 1원",
         "[온누리상품권 결제 승인] 1원", "문자(부고, 택배 등) 1원",
         "하나카드 IBK기업 BC카드 (GS)25일 KT 참고사항",
         "[KT] 휴대폰 휴대폰결제  완료 안내 휴대폰 휴대폰결제 1원 휴대폰결제 관련",
         "현대카드 디지털러버 현대ZERO 1원", "키움\u00A0배당입금 ◆ 1원", "하나카\u1103\u1173 승인",
         "결제가 완료되었어요"});
    for (const std::string& t : texts)
        EXPECT_EQ(K::applyExceptionRules(t), mbtest::koreanRulesInTurn(t)) << t;
    // The same texts made not plain but well-formed (a decomposed syllable
    // before them, an accent after them) and ill-formed (a bad byte).
    for (const std::string& t : texts)
        for (const std::string& other : {"\u1100\u1161 " + t, t + " e\u0301", t + "\xFF"})
            EXPECT_EQ(K::applyExceptionRules(other), mbtest::koreanRulesInTurn(other)) << other;
}

// Some forms are looked for only in a text that holds what each of them
// needs (a mark, a figure, a word): the forms at the edge of those tests
// still leave the payee.
TEST_F(KoreanParser, FormsLookedForOnlyWhereTheyCanBeAreStillFound) {
    const char* const texts[] = {
        // An account named without a digit or a mark.
        "신한카드 승인 12,000원 03/09 가게 충전계좌:가나다라마바",
        // Boiler-plate words with no figure left beside them.
        "신한카드 승인 12,000원 03/09 가게 메시지: 고맙다",
        "신한카드 승인 12,000원 03/09 가게 자세한 내역은 [이용내역]에서 확인하세요",
        "신한카드 승인 12,000원 03/09 가게 PG사명: 다날페이",
        // An issuer fragment after blanks, in small letters.
        "  우리BC 승인 12,000원 03/09 가게",
        "bc (승인) 12,000원 03/09 가게",
        // An approval number beside a masked name.
        "신한카드 1234 승인 홍*동 12,000원 03/09 가게",
    };
    for (const char* text : texts) check({text, "12000", "20240309", "14:5", "1", "0", "가게"});
    // A short date with its year, and days written after their month, in
    // ASCII and full-width digits.
    check({"신한카드 승인 12,000원 24.3.15. 가게", "12000", "20240315", "14:5", "1", "0", "가게"});
    check({"신한카드 승인 12,000원 3/5일 가게", "12000", "20240305", "14:5", "1", "0", "가게"});
    check({"신한카드 승인 12,000원 ３/５일 가게", "12000", "20240305", "14:5", "1", "0", "가게"});
}

TEST_F(KoreanParser, IssuerWordsUserWordsAndMacroNames) {
    // The shop keeps its name; the issuer's own word still goes.
    auto p = parse("롯데카드 승인 5,000원 03/09 롯데마트 잠실", "롯데");
    EXPECT_EQ(p->mainContentStr(), "롯데마트잠실");
    p = parse("삼성카드 승인 5,000원 03/09 삼성화재해상", "삼성카드");
    EXPECT_EQ(p->mainContentStr(), "삼성화재해상");
    p = parse("토스 승인 5,000원 03/09 이삭토스트", "토스");
    EXPECT_EQ(p->mainContentStr(), "토스이삭토스트");
    // With no macro name, the built-in name nearest the start is removed.
    p = parse("승인 5,000원 03/09 우리카드 편의점");
    EXPECT_EQ(p->mainContentStr(), "편의점");
    // A macro name is matched as text: pattern characters do nothing.
    p = parse("롯데(.*) 승인 5,000원 03/09 가게 롯데(.*)*1*", "롯데(.*)");
    EXPECT_EQ(p->moneyMainStr(), "5000");
    EXPECT_EQ(p->mainContentStr(), "가게");
    // User removal words never reach the payee.
    removal = {"강남"};
    p = parse("신한카드 승인 5,000원 03/09 스타벅스 강남");
    EXPECT_EQ(p->mainContentStr(), "스타벅스");
    // Naver Pay with nothing left.
    p = parse("네이버페이 결제 5,000원 03/09");
    EXPECT_EQ(p->mainContentStr(), "네이버페이");
}

TEST_F(KoreanParser, UsRegionDropsLimitsAndEnglishWords) {
    const char* text = "Card Purchase 12,000원 03/09 Remaining limit 500,000 STORE";
    auto p = parse(text);
    const std::string krPayee = p->mainContentStr();
    region = "US";
    p = parse(text);
    EXPECT_EQ(p->moneyMainStr(), "12000");
    EXPECT_NE(p->mainContentStr(), krPayee);
    EXPECT_EQ(p->mainContentStr(), "CardSTORE");
    // Each English word is removed once: a word that the removal joins
    // together again stays.
    EXPECT_EQ(p->lastWordsFilterUS("X i in n Y"), "X in Y");
}

}  // namespace

namespace {

// Figures that are not the amount leave nothing in the payee: an ungrouped
// balance, a negative running total, a running total written as 누적액.
TEST_F(KoreanParser, BalancesAndRunningTotalsLeaveNoDigitsInThePayee) {
    const Expect cases[] = {
        {"신한카드 승인 12,000원 03/09 12:30 스타벅스 잔액 200000원", "12000", "20240309", "12:30",
         "1", "0", "스타벅스"},
        {"신한카드 승인 12,000원 03/09 12:30 스타벅스 누적-4,645원", "12000", "20240309", "12:30",
         "1", "0", "스타벅스"},
        {"신한카드 승인 12,000원 03/09 12:30 스타벅스 누적액 34,500원", "12000", "20240309",
         "12:30", "1", "0", "스타벅스"},
    };
    for (const auto& e : cases) check(e, "신한카드");
}

// An instalment word apart from its months leaves nothing in the payee.
TEST_F(KoreanParser, InstalmentWordsApartFromTheMonths) {
    const Expect cases[] = {
        {"신한카드 승인 120,000원 11개월 할부 03/09 12:30 하이마트", "120000", "20240309", "12:30",
         "1", "11", "하이마트"},
        {"신한카드 승인 120,000원 할부/11개월 03/09 12:30 하이마트", "120000", "20240309", "12:30",
         "1", "11", "하이마트"},
        {"신한카드 승인 120,000원 할부 3개월 03/09 12:30 하이마트", "120000", "20240309", "12:30",
         "1", "3", "하이마트"},
    };
    for (const auto& e : cases) check(e, "신한카드");
}

}  // namespace
namespace {

// What is left of the issuer's name never reaches the payee: a fragment in
// front of it once the built-in name is gone, and a built-in name written
// with a trailing blank when a "(" follows it.
TEST_F(KoreanParser, IssuerNameFragmentsLeaveThePayee) {
    const std::pair<const char*, Expect> cases[] = {
        {"",
         {"[Web발신]\n우리BC(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
          "12:30", "1", "0", "스타벅스"}},
        {"우리 ",
         {"[Web발신]\n우리(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
          "12:30", "1", "0", "스타벅스"}},
        {"농협",
         {"[Web발신]\n농협BC(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
          "12:30", "1", "0", "스타벅스"}},
        {"신한",
         {"[Web발신]\n신한법인카드(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스", "12000",
          "20240309", "12:30", "1", "0", "스타벅스"}},
        {"하나",
         {"[Web발신]\n하나SK카드(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스", "12000",
          "20240309", "12:30", "1", "0", "스타벅스"}},
        // A payee that merely starts like an issuer keeps its name.
        {"신한카드",
         {"신한카드 승인 12,000원 03/09 12:30 BC마트", "12000", "20240309", "12:30", "1", "0",
          "BC마트"}},
    };
    for (const auto& [macro, e] : cases) check(e, macro);
}

// A cash-back word in an advertising tail leaves the expense an expense; one
// with its figure is still a refund.
TEST_F(KoreanParser, CashBackInAnAdvertisingTailIsNoRefund) {
    const Expect cases[] = {
        {"[Web발신]\n신한카드(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스 캐시백 이벤트", "12000",
         "20240309", "12:30", "1", "0", "스타벅스이벤트"},
        {"[Web발신]\n신한카드(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스 캐시백이벤트", "12000",
         "20240309", "12:30", "1", "0", "스타벅스이벤트"},
        {"[Web발신]\n신한카드(1234)승인 홍*동 12,000원 03/09 12:30 스타벅스 캐쉬백 이벤트", "12000",
         "20240309", "12:30", "1", "0", "스타벅스캐쉬백이벤트"},
        {"신한카드 캐시백1,200원 03/09 편의점", "-1200", "20240309", "14:5", "1", "0", "편의점"},
        // With a blank between the word and its figure the cash-back is paid
        // in, and its figure (the only one) is the amount.
        {"신한카드 캐시백 1,200원 03/09 편의점", "1200", "20240309", "14:5", "0", "0", "편의점"},
    };
    for (const auto& e : cases) check(e, "신한카드");
}

// A masked name glued to 승인 goes whole, and takes no syllable of 승인 with it.
TEST_F(KoreanParser, AMaskedNameGluedToTheApproval) {
    const Expect cases[] = {
        {"[Web발신]\n홍*동승인 신한카드 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
         "12:30", "1", "0", "스타벅스"},
        {"[Web발신]\n신한카드(1234)홍*동승인 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
         "12:30", "1", "0", "스타벅스"},
        {"[Web발신]\n신한카드 홍*길동승인 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
         "12:30", "1", "0", "스타벅스"},
        {"[Web발신]\n신한카드 홍*동승인 12,000원 03/09 12:30 스타벅스", "12000", "20240309",
         "12:30", "1", "0", "스타벅스"},
    };
    for (const auto& e : cases) check(e, "신한카드");
}

// The issuer is removed wherever it stands after headers, brackets and
// compound names, and labels and tails go as whole words; a merchant whose
// name begins like an issuer keeps it.
TEST_F(KoreanParser, IssuerHeadersBracketsAndCompoundNames) {
    struct Row {
        const char* text;
        const char* amount;
        const char* payee;
    };
    const Row rows[] = {
        {"[Web발신]\n[결제] KB국민체크(1234) 홍*동님 8,000원 03/09 12:30 메가커피", "8000",
         "메가커피"},
        {"[KB]03/09 12:30\n123456**789\n김철수\n입금\n150,000\n잔액1,234,567", "150000", "김철수"},
        {"[IBK]03/09 12:30 입금 150,000원 이영희 잔액2,000,000원", "150000", "이영희"},
        {"[신한카드] 신한가족(1234)승인 홍*동 9,900원(일시불)03/09 12:30 김밥천국", "9900",
         "김밥천국"},
        {"KB국민카드(가족)1234승인\n홍*동님\n9,900원 일시불\n03/09 12:30\n다이소", "9900",
         "다이소"},
        {"KB국민체크1*2*승인\n홍*동님\n9,900원\n03/09 12:30\n올리브영", "9900", "올리브영"},
        {"우리(1234)승인\n홍*동님\n9,900원 일시불\n03/09 12:30\n우리동네약국", "9900",
         "우리동네약국"},
        {"현대카드 ZERO 승인\n홍*동\n9,900원 일시불\n03/09 12:30\n쿠팡", "9900", "쿠팡"},
        {"NH카드1*2*승인\n홍*동\n9,900원 일시불\n03/09 12:30\n티몬", "9900", "티몬"},
        {"IBK BC(1234) 홍*동님 9,900원 승인 03/09 12:30 하나로마트 양재점", "9900",
         "하나로마트양재점"},
        {"[Sh수협카드] 홍*동님 9,900원 일시불 승인 03/09 12:30 빽다방", "9900", "빽다방"},
        {"MG새마을금고체크(1234)승인 홍*동님 9,900원 03/09 12:30 공차", "9900", "공차"},
        {"외환카드 승인\n홍*동님\n9,900원\n03/09 12:30\n피자헛", "9900", "피자헛"},
        {"[삼성증권] 03/09 12:30 입금 150,000원 홍길동", "150000", "홍길동"},
        {"[토스페이] 지마켓 9,900원 결제 03/09 12:30", "9900", "지마켓"},
        // Labels and tails.
        {"우리카드 할부취소 홍*동님 9,900원 03/09 12:30 노브랜드", "-9900", "노브랜드"},
        {"KB국민카드1234승인\n홍*동님\n9,900원 일시불\n03/09 12:30\n맥도날드\n할인예정 460원",
         "9900", "맥도날드"},
        {"롯데카드 승인 홍*동 9,900원 일시불 03/09 12:30 버거킹 (5% 청구할인)", "9900", "버거킹"},
        {"삼성카드 승인 홍*동 9,900원 일시불 03/09 12:30 AGODA (USA)", "9900", "AGODA"},
        {"현대카드 승인\n홍*동\n9,900원 일시불\n03/09 12:30\n쿠팡\n(광고) 포인트 2배 무료수신거부 "
         "080-000-0000",
         "9900", "쿠팡"},
        {"[현대카드] 카드대금 523,000원 03/05 출금 결제계좌:국민은행", "523000", "카드대금"},
        {"[KB]03/05 12:30\n123456**789\n보통예금\n홍길동\n입금\n50,000\n잔액1,234,567", "50000",
         "홍길동"},
        // A country mark not in parentheses and a bank word inside a name stay.
        {"삼성카드 승인 홍*동 9,900원 일시불 03/09 12:30 USA MART", "9900", "USAMART"},
        {"신한카드 승인 홍*동 9,900원 일시불 03/09 12:30 부산돼지국밥", "9900", "부산돼지국밥"},
        {"신한카드 승인 홍*동 9,900원 일시불 03/09 12:30 현대(주)정비", "9900", "현대(주)정비"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        auto p = parse(r.text);
        EXPECT_EQ(p->moneyMainStr(), r.amount);
        EXPECT_EQ(p->mainContentStr(), r.payee);
    }
}

// The payee rules by the class of what they remove: what stands before the
// merchant (card products, bonus and discount labels, approval status
// words, masked holder names, stray letters), what follows it (monthly-
// billing remarks, the authentication and account words, promotional
// sentences); a deposit keeps its masked sender; a branch alone is no payee.
TEST_F(KoreanParser, PayeeRulesByClass) {
    struct Row {
        const char* text;
        const char* amount;
        const char* doType;
        const char* payee;
    };
    const Row rows[] = {
        // Card products.
        {"[Web발신]\n삼성카드 taptap O 승인 홍*동 12,000원 일시불 03/09 12:30 스타벅스", "12000",
         "1", "스타벅스"},
        {"[Web발신]\n[신한카드] 신한 Deep Dream(1234) 승인 홍*동 12,000원 03/09 12:30 스타벅스",
         "12000", "1", "스타벅스"},
        {"[Web발신]\n현대카드 M Edition3 승인 홍*동 12,000원 일시불 03/09 12:30 스타벅스", "12000",
         "1", "스타벅스"},
        // Bonus and discount labels.
        {"[Web발신]\nKB국민카드 10% 스타벅스클럽 할인 홍*동님 12,000원 03/09 12:30 스타벅스",
         "12000", "1", "스타벅스"},
        {"[Web발신]\n하나카드 승인 홍*동님 12,000원 03/09 12:30 할인예정 스타벅스", "12000", "1",
         "스타벅스"},
        {"[Web발신]\n삼성카드 승인 홍*동 12,000원 일시불 03/05 12:30 스타벅스 10% 할인 적용",
         "12000", "1", "스타벅스"},
        // Approval words, status words and masked holder names.
        {"[Web발신]\n신한카드 사용승인 홍*동 12,000원 03/09 12:30 스타벅스", "12000", "1",
         "스타벅스"},
        {"[Web발신]\n신한카드승인 12,000원 03/09 12:30 스타벅스 (홍*동)", "12000", "1", "스타벅스"},
        {"[Web발신]\n우리카드 승인거절 홍*동 12,000원 03/09 12:30 스타벅스", "12000", "1",
         "스타벅스"},
        {"[Web발신]\n롯데카드 승인 HONG*GD 12,000원 03/09 12:30 스타벅스", "12000", "1",
         "스타벅스"},
        {"[Web발신]\nKB국민카드 1*2*승인 홍*동님 12,000원 일시불 03/09 12:30 S 스타벅스", "12000",
         "1", "스타벅스"},
        // Two letters are the brand's.
        {"[Web발신]\n[결제] KB국민체크(7677) 윤*호님 18,200원 03/08 22:48 CU 합정역점", "18200",
         "1", "CU합정역점"},
        // Monthly-billing remarks.
        {"[Web발신]\n롯데카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 이번달 누적 이용금액 "
         "345,000원",
         "12000", "1", "스타벅스"},
        {"[Web발신]\n롯데카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 당월 결제예정금액 345,000원",
         "12000", "1", "스타벅스"},
        {"[Web발신]\n신한카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 월 누적 345,000원", "12000",
         "1", "스타벅스"},
        // The authentication and account words.
        {"[Web발신]\n삼성카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 본인인증", "12000", "1",
         "스타벅스"},
        {"[Web발신]\n신한카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 계좌", "12000", "1",
         "스타벅스"},
        // Promotional sentences and closing thanks.
        {"[Web발신]\n하나카드 승인 홍*동님 12,000원 03/09 12:30 스타벅스 하나카드 이용 감사합니다",
         "12000", "1", "스타벅스"},
        {"[Web발신]\n신한카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 🎁 봄맞이 혜택 받으셨나요?",
         "12000", "1", "스타벅스"},
        {"[Web발신]\n신한카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 지금 앱에서 쿠폰 "
         "받아보세요!",
         "12000", "1", "스타벅스"},
        // A shop's own number stays.
        {"[Web발신]\n롯데카드 승인 홍*동 12,000원 03/09 12:30 스타벅스 1004호점", "12000", "1",
         "스타벅스1004호점"},
        // A deposit's masked sender, as written.
        {"[Web발신]\n국민은행 03/09 12:30 입금 50,000원 김*수 잔액 1,234,567원", "50000", "0",
         "김*수"},
        {"[Web발신]\nNH농협 입금 50,000원 03/09 12:30 이*희님 잔액 1,000원", "50000", "0", "이*희"},
        {"[Web발신]\n[KB]03/09 12:30 123456**789 입금 50,000 박*준 잔액1,234,567", "50000", "0",
         "박*준"},
        // A branch alone is no merchant.
        {"[Web발신]\n[우리은행] 03/09 12:30 출금 30,000원 강남역지점 잔액 200,000원", "30000", "1",
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        auto p = parse(r.text);
        EXPECT_EQ(p->moneyMainStr(), r.amount);
        EXPECT_EQ(p->doTypeStr(), r.doType);
        EXPECT_EQ(p->mainContentStr(), r.payee);
    }
}

}  // namespace
