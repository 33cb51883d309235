#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "foundation/DateHelper.h"
#include "messages/SmsCategory.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParsing.h"
#include "messages/SmsText.h"
#include "messages/SmsWords.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "storage/CategoryMO.h"
#include "storage/InOutCome.h"
#include "storage/StorageFixture.h"
#include "storage/StoreMessageBook.h"
#include "support/ManualClock.h"
#include "support/MessageBookStandIn.h"
#include "support/RandomTexts.h"

namespace {

// 2024-03-10 14:05 UTC.
constexpr int64_t kNow = 1710079500000;

// A book without macros, in Korea, with sub-categories in use.
mbtest::MessageBookStandIn koreanBook() {
    mbtest::MessageBookStandIn book;
    book.useSubCategory = true;
    book.region = "KR";
    return book;
}

// The store's book with sub-categories in use.
class SubCategoryStoreBook final : public StoreMessageBook {
  public:
    bool isUseSubCategory() override { return true; }
};

class BaseFilters : public ::testing::Test {
  protected:
    mbtest::TempHome home{"ko_KR", "UTC"};
    mbtest::ManualClock clock{kNow};
    mbtest::MessageBookStandIn book = koreanBook();
    SmsParsing parser{book};
};

TEST_F(BaseFilters, TimeOfDay) {
    struct Case {
        const char* text;
        const char* time;
        const char* rest;
    } cases[] = {
        {"승인 03:30 PM 스타벅스", "15:30 ", "승인 스타벅스 "},
        {"승인 12:30 PM 식당", "12:30 ", "승인 식당 "},
        {"승인 12:30 AM 식당", "0:30 AM ", "승인 식당 "},
        {"승인 09:15 AM 식당", "9:15 AM ", "승인 식당 "},
        {"01/02 13:45 김밥", "13:45", "01/02  김밥"},
        {"01/02 08:05:59 김밥", "8:05", "01/02  김밥"},
        {"오후 03:30 결제", "15:30", " 결제"},
        {"10시 20분 결제", "10:20", " 결제"},
        {"24.01.15 13.45 마트", "13:45", "24.01.15  마트"},
        {"결제 29:10 확인", "14:5", "결제  확인"},  // not a time of day: the clock's time stays
        {"시간 없는 문자", "14:5", "시간 없는 문자"},
        // Without "m" or "M" in the text the pattern runs without its AM/PM
        // parts; with one anywhere the whole pattern does.
        {"승인 9:30 PM 식당", "21:30", "승인  식당 "},
        {"승인 9:30pm 식당", "9:30pm", "승인  식당"},
        {"Mart 9:05 결제", "9:05 ", "Mart 결제"},
        {"마트 9:05 결제", "9:05 ", "마트 결제"},
        {"승인 19:20:45 EDT", "19:20", "승인 "},
    };
    for (const auto& c : cases) {
        const std::string rest = parser.timerFilter(c.text);
        EXPECT_EQ(parser.timeStampStr(), c.time) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

// The time texts read on bytes are the patterns' matches (the loose
// pattern's, trimmed, when the strict one finds none), for texts made of the
// pieces the branches are built from and their neighbours.
TEST(ClockTimes, ReadOnBytesAsThePatternsFindThem) {
    const smstext::Pattern strict(SmsParsing::kClockTimePattern);
    const smstext::Pattern loose(SmsParsing::kLooseClockTimePattern);
    auto byPattern = [&](const std::string& t) {
        auto found = smstext::allMatches(t, strict);
        if (found.empty())
            for (const std::string& m : smstext::allMatches(t, loose))
                found.push_back(fnd::text::trimWhitespace(m));
        return found;
    };
    std::vector<std::string> texts = {"",
                                      "12:30",
                                      "승인 03:30 PM 스타벅스",
                                      "12:30:45.12 pm edt",
                                      "19:20:45 EDT",
                                      "오후 3:30",
                                      "오전03:30",
                                      "10시 20분",
                                      "10시20분",
                                      "1:30pm",
                                      "11:30 AM",
                                      "12h30",
                                      "9:05 결제",
                                      "결제 9:05",
                                      "\t9:05",
                                      "\n9:05 Am\f",
                                      "29:10",
                                      "123:456:789",
                                      "06/15 19:20\n",
                                      "0:00am 1:1"};
    const char* const pieces[] = {"0", "1", "2", "3",  "5",  "6",  "9",  ":",  ":",   "h",  "H",
                                  " ", " ", "\t", "\n", "\f", ".",  "a",  "A",  "p",   "P",  "m",
                                  "M", "E", "D",  "T",  "시", "분", "오전", "오후", "오", "가"};
    mbtest::appendRandomTexts(texts, 11, pieces, 30000, 14);
    for (const std::string& t : texts) {
        const auto read = SmsParsing::clockTimesOnBytes(t);
        ASSERT_TRUE(read) << t;
        EXPECT_EQ(std::vector<std::string>(read->begin(), read->end()), byPattern(t)) << t;
    }
    // Other blanks and controls, other scripts and digits, decomposed
    // syllables and ill-formed bytes are left to the patterns.
    for (const char* t : {"12:30\r", "12:30\v", "12:30\u00A0PM", "12:30\u3000", "１２:30",
                          "\u0661\u0662:30", "12时30分", "\u110B\u1169 12:30", "12:30\xEC",
                          "\x1F"
                          "12:30"})
        EXPECT_FALSE(SmsParsing::clockTimesOnBytes(t)) << t;
}

// The instalment phrases read on bytes are the patterns' first matches.
TEST(Instalments, ReadOnBytesAsThePatternsFindThem) {
    const smstext::Pattern months(SmsParsing::kInstalmentPattern);
    const smstext::Pattern mark(SmsParsing::kMonthMarkPattern);
    std::vector<std::string> texts = {"",           " 3개월 할부",  " 12개월할부", "할부 / 3개월",
                                      "할부/(12개월)", "할부(3)",     "할부  3개월",  "123개월",
                                      "(3월)",        "(12월) 결제", "(123월)",     "할부 (3개월)",
                                      "3개월",        "\t3개월\f할부", "할부\n/\n3개월"};
    const char* const pieces[] = {" ",  "\t", "\n", "\f", "/",  "(",  ")",  "0",  "1",
                                  "2",  "9",  "개월", "할부", "월",  "개",  "할",  "가", "a"};
    mbtest::appendRandomTexts(texts, 13, pieces, 30000, 10);
    for (const std::string& t : texts)
        for (bool monthMark : {false, true}) {
            const auto read = SmsParsing::instalmentOnBytes(t, monthMark);
            ASSERT_TRUE(read) << t;
            const auto found = smstext::firstMatch(t, monthMark ? mark : months);
            EXPECT_EQ(std::string(*read), found.value_or("")) << t << " " << monthMark;
        }
    for (const char* t : {"\u00A03개월", "3개월\r할부", "\uFF13개월", "\u1112\u1161\u11AF부(3)"})
        EXPECT_FALSE(SmsParsing::instalmentOnBytes(t, false)) << t;
}

TEST_F(BaseFilters, Installments) {
    struct Case {
        const char* doType;
        const char* text;
        const char* months;
        const char* rest;
    } cases[] = {
        {"1", "신한카드 3개월할부 50,000원", "3", "신한카드 50,000원"},
        {"1", "결제 할부(3) 이마트", "3", "결제  이마트"},
        {"1", "결제 (12월) 이마트", "12", "결제  이마트"},
        {"0", "입금 (12월) 이마트", "0", "입금 (12월) 이마트"},
        {"1", "일시불 결제", "0", "일시불 결제"},
        {"0", "제주은행 급여 3개월", "", "제주은행 급여 3개월"},
    };
    for (const auto& c : cases) {
        parser.setInstallment("");
        parser.setDoTypeStr(c.doType);
        EXPECT_EQ(parser.installmentFilter(c.text), c.rest) << c.text;
        EXPECT_EQ(parser.installment(), c.months) << c.text;
    }
}

TEST_F(BaseFilters, CharactersBlanksAddressesAndMarkers) {
    EXPECT_EQ(parser.ectSpeciallCharFilter("(주)이마트"), "(주)이마트");
    EXPECT_EQ(parser.ectSpeciallCharFilter("(스타벅스)"), "스타벅스");
    EXPECT_EQ(parser.ectSpeciallCharFilter("【쿠팡】*결제:"), "쿠팡결제");
    EXPECT_EQ(parser.ectSpeciallCharFilter("이마트)"), "이마트");
    EXPECT_EQ(parser.ectSpeciallCharFilter("A（B）"), "A(B)");
    EXPECT_EQ(parser.emptyStringFilter(" 스타 벅스\n 강남\t"), "스타벅스강남");
    EXPECT_EQ(parser.filterUrl("안내 http://bit.ly/abc 확인"), "안내 ");
    EXPECT_EQ(parser.filterUrl("www.shop.com/x"), "shop/x");  // no dot left: the rest stays
    EXPECT_EQ(SmsParsing::removeWordNotNecessary("[Web발신]\n[WEB 발신] 토스카드 결제 1원"),
              "토스 1원");
    EXPECT_EQ(SmsParsing::removeLineChange(" a\r\nb\nc\rd\u00A0e "), "a b c d e");
    // Breaks found eight bytes at a time: at a block's edge, a backspace, a
    // lone 0xC2, a decomposed syllable (the text no longer searches on bytes).
    EXPECT_EQ(SmsParsing::removeLineChange("신한카드\n12345678\r\n\b9\u00A0끝"), "신한카드 12345678  9 끝");
    EXPECT_EQ(SmsParsing::removeLineChange("abcdefg\nhijklmno\r"), "abcdefg hijklmno");
    // The last answer is kept: asked again, and for a text of the same length.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(SmsParsing::removeLineChange(" 승인\n12:30 "), "승인 12:30");
        EXPECT_EQ(SmsParsing::removeLineChange(" 승인\n12:31 "), "승인 12:31");
    }
    EXPECT_EQ(SmsParsing::removeLineChange(std::string("abc\xC2 d\ne")), "abc\uFFFD d e");
    EXPECT_EQ(SmsParsing::removeLineChange("\u1107\u1161\u11AF\n신\r\n"), "\u1107\u1161\u11AF \uC2E0");
    // Blanks: on bytes for ASCII and Hangul, else by the pattern (an
    // ideographic space, a no-break space and a vertical tab are blanks).
    EXPECT_EQ(parser.emptyStringFilter("스타\u3000벅스 \u00A0강남"), "스타벅스강남");
    EXPECT_EQ(parser.emptyStringFilter("스타 벅스\x0b"), "스타벅스");
    EXPECT_EQ(parser.emptyStringFilter("\u1107\u1161\u11AF 신"), "\u1107\u1161\u11AF\uC2E0");
    // Web markers: a decomposed syllable is the same marker.
    EXPECT_EQ(SmsParsing::removeWordNotNecessary("[Web \u1107\u1161\u11AF신] 승인"), "승인");
    EXPECT_EQ(SmsParsing::removeWordNotNecessary("[web발신][web발신] 승인 [WEB발신]"), "승인 ");
    EXPECT_EQ(parser.lastWordsFilter("[승인] 스타벅스 잔액"), " 스타벅스 ");
    // Word lists find canonical spellings too: a decomposed text, a decomposed word.
    EXPECT_EQ(
        parser.lastWordsFilter(
            "\u1112\u1161\u11AB \u110B\u1175\u11AF\u1109\u1175\u1107\u116E\u11AF \uC794\uC561"),
        "\u1112\u1161\u11AB  ");
    EXPECT_EQ(smstext::removeWords("caf\u00E9 \uCE74\uD398", {"cafe\u0301"}), " \uCE74\uD398");
    EXPECT_TRUE(SmsParsing::isSmsTailAssetName("기업"));
    EXPECT_FALSE(SmsParsing::isSmsTailAssetName("기업은행"));
}

TEST_F(BaseFilters, IncomeTest) {
    struct Case {
        const char* text;
        bool income;
    } cases[] = {
        {"입금 50,000원 홍길동", true},
        {"출금 50,000원 이마트", false},
        {"급여 3,000,000원", true},
        {"월급여통장 출금 1,000원", false},
        {"지방세입금 10,000원", false},
        {"토스머니 캐시백 100원", false},
        {"토스머니 캐시백 입금 100원", true},
        {"카카오페이 송금 보낸 돈이 도착했습니다", true},
        {"입금 휴대폰결제가 완료되었습니다.", false},
        {"Payroll Direct Deposit of 100", true},
    };
    for (const auto& c : cases) EXPECT_EQ(parser.isInCome(c.text), c.income) << c.text;
}

TEST(SmsText, LongWordListsCutInTurn) {
    // Long lists are read through an index; a cut can still make a later
    // word of the list, which then goes too.
    std::vector<std::string> words = {"b"};
    for (int i = 0; i < 16; ++i) words.push_back("w" + std::to_string(i));
    words.push_back("ac");
    words.push_back("카드");
    const smstext::WordList list(words);
    struct Case {
        const char* text;
        const char* left;
    } cases[] = {
        {"abcc w3 w15", "c  5"},
        {"acb", ""},
        {"w1w10 x", "0 x"},
        {"신한카bb드", "신한"},
        {"nothing here", "nothing here"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(smstext::removeWords(c.text, list), c.left) << c.text;
}

// The in-place forms leave the text as the value forms return it, and say
// whether they changed it.
TEST(SmsText, InPlaceFormsAnswerAsTheValueForms) {
    const smstext::Pattern digits("[0-9]+원");
    const smstext::Pattern none("없는말");
    for (const char* text : {"신한카드 1,000원 승인 500원", "승인 카드", "\u1112\u1161\u11AB 500원 카드",
                             "\xFF 500원 카드", "", "카드카드카드"}) {
        for (const char* word : {"카드", "500원", "없음", "\xFF", ""}) {
            std::string t = text;
            const bool changed = smstext::removeIn(t, word);
            EXPECT_EQ(t, smstext::remove(text, word)) << text << " / " << word;
            EXPECT_EQ(changed, t != text) << text << " / " << word;
        }
        for (const smstext::Pattern* p : {&digits, &none}) {
            std::string a = text, b = text, c = text;
            const bool removed = smstext::removeMatchesIn(a, *p);
            const bool cutFirst = smstext::cutFirstMatchIn(b, *p);
            const bool cutAll = smstext::cutAllMatchTextsIn(c, *p);
            EXPECT_EQ(a, smstext::removeMatches(text, *p)) << text;
            EXPECT_EQ(b, smstext::cutFirstMatch(text, *p)) << text;
            EXPECT_EQ(c, smstext::cutAllMatchTexts(text, *p)) << text;
            EXPECT_EQ(removed, a != text) << text;
            EXPECT_EQ(cutFirst, b != text) << text;
            EXPECT_EQ(cutAll, c != text) << text;
        }
    }
}

TEST(SmsText, ReplacesBytesInPlaceFrontToBack) {
    struct Case {
        const char* text;
        const char* word;
        const char* by;
        const char* left;
        bool cut;
    } cases[] = {
        {"승인 홍*동 승인", "승인", "", " 홍*동 ", true},  // at both ends
        {"aaa", "aa", "", "a", true},                     // occurrences do not overlap
        {"aaaa", "aa", "", "", true},                     // side by side
        {"가나다", "나", "", "가다", true},
        {"가나다", "라", "", "가나다", false},
        {"가나다", "", "", "가나다", false},
        {"", "가", "", "", false},
        {"（1）（2）", "（", "(", "(1）(2）", true},      // a shorter replacement
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(smstext::replaceBytesIn(text, c.word, c.by), c.cut) << c.text << " / " << c.word;
        EXPECT_EQ(text, c.left) << c.text << " / " << c.word;
    }
}

TEST(SmsText, SearchesAndLowerCasingAnswerAsTheTextLayer) {
    for (const char* text : {"KB국민카드 승인", "Ä카페 ÉCOLE", "cafe\u0301 x", "\xFF bad x", ""})
        for (const char* word : {"국민", "카페", "caf\u00E9", "", "x", "ÉCOLE", "\xFF"})
            EXPECT_EQ(smstext::TextSearch(text).contains(word), fnd::text::contains(text, word))
                << text << " / " << word;
    EXPECT_TRUE(smstext::TextSearch("KB국민카드").containsAll({"KB", "카드"}));
    // Korean words are looked for by their third byte: at the start, at the
    // end, after a near miss and in a text shorter than the word.
    for (const char* text : {"카드", "카드 승인", "승인 카드", "카다 카드", "카도카드"})
        EXPECT_TRUE(smstext::TextSearch(text).contains("카드")) << text;
    for (const char* text : {"카", "카다", "드카", "카 드"})
        EXPECT_FALSE(smstext::TextSearch(text).contains("카드")) << text;
    EXPECT_FALSE(smstext::TextSearch("KB국민카드").containsAny({"kb", "신한"}));
    EXPECT_EQ(smstext::lowercase("KB국민 ABC"), "kb국민 abc");
    // ASCII is lowered eight bytes at a time: every letter and its
    // neighbours in blocks cut at each place, beside syllables.
    for (const char* text : {"ÄÉ카드", "\u0130stanbul", "ΣΑΣ", "\xFF" "AB",
                             "@AZ[`az{ ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
                             "KB국민ABCDEFGHI카드XYZ@[`{", "abcdefgHIJKLMNOP", "1234567A가"})
        EXPECT_EQ(smstext::lowercase(text), fnd::text::lowercase(text)) << text;
}

TEST(SmsCategoryList, RowsNeedThreeFieldsAndTheFirstHitWins) {
    mbtest::TempHome home;
    const auto path = home.path() / "category_sms.xml";
    // The third row's text comes in several runs (an entity and a comment).
    std::ofstream(path) << "<resources><item>식비;외식</item><item>a;b;c;스타</item>"
                           "<item>식비;커피&amp;차;스<!-- x -->타벅스</item>"
                           "<item>식비;외식;스타</item></resources>";
    SmsCategory list(path.string());
    EXPECT_EQ(list.findCategoryString("스타벅스 강남"),
              (std::make_pair(std::string("식비"), std::string("커피&차"))));
    EXPECT_EQ(list.findCategoryString("스타필드"),
              (std::make_pair(std::string("식비"), std::string("외식"))));
    EXPECT_FALSE(list.findCategoryString("없음"));
    EXPECT_FALSE(SmsCategory((home.path() / "missing.xml").string()).findCategoryString("스타"));
}

// The main bundle's lists are kept between parsers, but a bundle pointed
// elsewhere is read: a kept list must not outlive its folder.
TEST(SmsCategoryList, MainBundleListsFollowTheBundleFolder) {
    mbtest::TempHome home;
    auto bundleWith = [&](const std::string& folder, const std::string& row,
                          const std::string& word) {
        const auto dir = home.path() / folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "category_sms.xml")
            << "<resources><item>" << row << "</item></resources>";
        std::ofstream(dir / "message_words.xml")
            << "<resources><item list=\"probe\">" << word << "</item></resources>";
        return dir;
    };
    const auto first = bundleWith("a", "식비;외식;스타", "하나");
    const auto second = bundleWith("b", "교통;택시;스타", "둘");
    fnd::Bundle::setMainBundlePath(first);
    EXPECT_EQ(SmsCategory().findCategoryString("스타"),
              (std::make_pair(std::string("식비"), std::string("외식"))));
    EXPECT_EQ(SmsWords::list("probe", SmsWords::Order::AsListed).words(),
              std::vector<std::string>{"하나"});
    fnd::Bundle::setMainBundlePath(second);
    EXPECT_EQ(SmsCategory().findCategoryString("스타"),
              (std::make_pair(std::string("교통"), std::string("택시"))));
    EXPECT_EQ(SmsWords::list("probe", SmsWords::Order::AsListed).words(),
              std::vector<std::string>{"둘"});
    fnd::Bundle::setMainBundlePath({});
    EXPECT_NE(SmsCategory().findCategoryString("스타"),
              (std::make_pair(std::string("교통"), std::string("택시"))));
}

// Category guess and duplicate check over a real store.
class BaseStore : public storagetest::StorageTest {
  protected:
    mbtest::ManualClock clock{kNow};

    std::shared_ptr<CategoryMO> category(const std::string& uid, const std::string& name,
                                         int doType, int order, const std::string& parent = "") {
        auto c = mb::entity::as<CategoryMO>(context().insertObject("Category", uid));
        c->setName(name);
        c->setDoType(doType);
        c->setOrder(order);
        c->setStatus(parent.empty() ? 0 : 2);
        c->setPUid(parent);
        c->setIsDel(0);
        return c;
    }
    std::shared_ptr<InOutCome> record(const std::string& uid, const std::string& doType,
                                      const std::string& cat, fnd::Date date) {
        auto r = mb::entity::as<InOutCome>(context().insertObject("InOutCome", uid));
        r->setDo_Type(doType);
        r->setCategoryUid(cat);
        r->setDate(date);
        return r;
    }
    SubCategoryStoreBook book;
    SmsParseResolver resolver() { return SmsParseResolver(book); }
    // The category guess for a payee read in a message of the kind.
    SmsParseResolver::CategoryGuess guess(mb::RecordKind kind, const std::string& payee,
                                          const std::string& second) {
        return resolver().findCategoryFromSMSKo(payee, second, kind);
    }
    // Whether a message of the day (none: an older one) is in the book already.
    bool overlaps(const std::string& text, std::optional<fnd::Date> day) {
        return resolver().getIsPastOverlap(text, day);
    }
};

TEST_F(BaseStore, CategoryGuessOrder) {
    const fnd::Date now = fnd::Date::now();
    category("IN", "월급", 0, 1);
    category("FOOD", "식비", 1, 2);
    category("CAFE", "커피·간식", 1, 1, "FOOD");
    category("SHOP", "쇼핑", 1, 3);
    category("FUN", "문화", 1, 4);
    auto byPayee = record("R1", "1", "SHOP", now);
    byPayee->setSmsParseContents("Starbucks");
    auto byContent = record("R2", "1", "FUN", DateHelper::addDay(now, -1));
    byContent->setContent("starbucks");
    auto income = record("R3", "0", "IN", DateHelper::addDay(now, 1));  // newest, wrong kind
    income->setSmsParseContents("starbucks");
    auto byMemo = record("R4", "1", "FUN", now);
    byMemo->setMemo("점심 김밥천국 강남");
    ASSERT_TRUE(context().save());

    const auto Expense = mb::RecordKind::Expense;
    EXPECT_EQ(guess(Expense, "STARBUCKS", "").cateObject->uid(), "SHOP");  // 1. parsed payee of a past record

    byPayee->setSmsParseContents("");
    EXPECT_EQ(guess(Expense, "STARBUCKS", "").cateObject->uid(), "FUN");  // 2. content of a past record

    EXPECT_EQ(guess(Expense, "김밥천국", "").cateObject->uid(), "FUN");  // 3. memo containing it

    const auto hinted = guess(Expense, "스타벅스강남", "");  // 4. built-in hint, sub-category first
    EXPECT_EQ(hinted.cateObject->uid(), "FOOD");
    EXPECT_EQ(hinted.cateSubObject->uid(), "CAFE");

    EXPECT_EQ(guess(Expense, "알수없는곳", "스타벅스").cateSubObject->uid(), "CAFE");  // 5. hint from the second text

    const auto first = guess(mb::RecordKind::Income, "알수없는곳", "");  // 6. first category of the direction
    EXPECT_EQ(first.cateObject->uid(), "IN");
    EXPECT_EQ(first.cateSubObject, nullptr);
}

TEST_F(BaseStore, DuplicateCheck) {
    const fnd::Date now = fnd::Date::now();
    const std::string text = "[Web발신] 신한카드 승인 12,000원 스타벅스";
    auto old = record("R1", "1", "", DateHelper::addDay(now, -30));
    old->setSmsOrigine(text);
    auto deleted = record("R2", "1", "", now);
    deleted->setSmsOrigine("지운 문자");
    deleted->setIsDel(1);
    ASSERT_TRUE(context().save());

    // today's message, stored 30 days ago: another purchase
    EXPECT_FALSE(overlaps(text, now));
    // an older message: the same one again
    EXPECT_TRUE(overlaps(text, DateHelper::addDay(now, -1)));

    old->setDate(DateHelper::addDay(now, -20));
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(overlaps(text, now));

    EXPECT_FALSE(overlaps("지운 문자", std::nullopt));  // deleted records do not count
    EXPECT_FALSE(overlaps("처음 보는 문자", std::nullopt));

    // Unsaved changes count as they will be saved: a new record with the
    // text, and a saved record deleted.
    auto fresh = record("R3", "1", "", now);
    fresh->setSmsOrigine("저장 전 문자");
    EXPECT_TRUE(overlaps("저장 전 문자", std::nullopt));
    old->setIsDel(1);
    EXPECT_FALSE(overlaps(text, std::nullopt));
}

// The resolver adds to a parse what only the book knows, and nothing the
// parse did not ask for.
TEST_F(BaseStore, ResolverAddsCategoryCurrencyAndDuplicate) {
    const fnd::Date now = fnd::Date::now();
    category("FOOD", "식비", 1, 2);
    category("CAFE", "커피·간식", 1, 1, "FOOD");
    category("PAY", "월급", 0, 1);
    const std::string text = "[Web발신] 신한카드 승인 12,000원 스타벅스강남";
    auto old = record("R1", "1", "", DateHelper::addDay(now, -2));
    old->setSmsOrigine(text);
    ASSERT_TRUE(context().save());

    SmsParseResult parse;
    parse.amount = 12000;
    parse.kind = mb::RecordKind::Expense;
    parse.payee = "스타벅스강남";
    parse.date = DateHelper::addDay(now, -1);
    parse.guessesCategory = true;
    SmsParseResolver resolver(book);

    SmsResolvedParse got = resolver.resolve(parse, text);
    ASSERT_TRUE(got.cateObject);
    EXPECT_EQ(got.cateObject->uid(), "FOOD");
    ASSERT_TRUE(got.cateSubObject);
    EXPECT_EQ(got.cateSubObject->uid(), "CAFE");
    EXPECT_EQ(got.currency, nullptr);
    EXPECT_TRUE(got.isPastOverlap);

    // An income finds the income side's category; a new text is no duplicate.
    parse.kind = mb::RecordKind::Income;
    parse.payee = "알수없는곳";
    got = resolver.resolve(parse, "처음 보는 문자");
    ASSERT_TRUE(got.cateObject);
    EXPECT_EQ(got.cateObject->uid(), "PAY");
    EXPECT_FALSE(got.isPastOverlap);

    // A parser that guesses no category gets none.
    parse.guessesCategory = false;
    EXPECT_EQ(resolver.resolve(parse, text).cateObject, nullptr);
}

}  // namespace
