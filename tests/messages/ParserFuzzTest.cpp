// Random and truncated variants of the table messages through every parser
// of the registry: none may fail, read past a text's end or leave a result
// the entry screen could not show.
#include <random>

#include "ParserFixture.h"
#include "messages/parsers/SmsParsers.h"

namespace parsertest {
namespace {

constexpr int kVariants = 10000;

// Messages the tables do not hold: marks, entities, styled letters, long
// digit runs, separators without digits.
const char* const kExtraSeeds[] = {
    "M&amp;S &#163;12.50 &lt;shop&gt;",
    "𝐌𝐨𝐧𝐳𝐨 £𝟏𝟐.𝟑𝟒 ＡＭＡＺＯＮ",
    "1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9 USD",
    "99999999999999999999999999999999.99 $ 99999999999999999999999 VND",
    "., ., ., / - / - 年月日 년월일 元 $ £ € TL AED SAR",
    "31/13/2024 00/00/0000 2024-00-00 99.99.99 9/99일 13月32日",
    "(+) CK cho TK 취소 Deposit received Zachislenie",
    "",
};

// Characters a mutation puts in.
const char* const kPieces[] = {"0", "5", "9",  ".",      ",",  "/",   "-",   " ",   ":",   "$",
                               "£", "€", "元", "年",     "月", "日",  "월",  "일",  "(",   ")",
                               "+", "*", "\n", "\u00A0", "TL", "USD", "Rs.", "INR", "VND", "SAR"};

// An amount as the entry screen reads it: an optional minus, digits, and
// optionally a point with digits.
bool isAmountText(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits) return false;
    if (i == text.size()) return true;
    if (text[i++] != '.' || i == text.size()) return false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i == text.size();
}

// The byte length of the UTF-8 character starting at `at`.
std::size_t characterLength(const std::string& text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// A character boundary at or before `at`.
std::size_t boundary(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

std::string mutate(std::string text, const std::vector<std::string>& seeds, std::mt19937& rng) {
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        const std::size_t at = text.empty() ? 0 : boundary(text, rng() % (text.size() + 1));
        switch (rng() % 8) {
            case 0:  // cut the end off
                text.resize(at);
                break;
            case 7:  // cut inside a character: a text that is not UTF-8
                text.resize(rng() % (text.size() + 1));
                break;
            case 1:  // cut the start off
                text.erase(0, at);
                break;
            case 2:  // a piece put in
                text.insert(at, kPieces[rng() % std::size(kPieces)]);
                break;
            case 3:  // a character taken out
                if (at < text.size()) text.erase(at, characterLength(text, at));
                break;
            case 4: {  // a span repeated
                const std::size_t end = boundary(text, at + rng() % 12);
                if (end > at && end <= text.size()) text.insert(at, text.substr(at, end - at));
                break;
            }
            case 5:  // another message spliced on
                text = text.substr(0, at) + seeds[rng() % seeds.size()];
                break;
            case 6:  // a digit changed
                if (at < text.size() && text[at] >= '0' && text[at] <= '9')
                    text[at] = static_cast<char>('0' + rng() % 10);
                break;
        }
    }
    return text;
}

class ParserFuzz : public ParserTest {};

TEST_F(ParserFuzz, RandomAndTruncatedVariantsThroughEveryParser) {
    book("USD", 2, {{"EUR", 2}, {"BYN", 2}});
    macros = {"Bank(.*)", "TK:", "工资卡", "Prior"};
    removal = {"SHOP", ""};
    std::vector<std::string> seeds;
    for (auto tables : {englishTables(), latinTables(), easternTables()})
        for (const Table& t : tables)
            for (const Expect& e : t.rows) seeds.emplace_back(e.text);
    seeds.insert(seeds.end(), std::begin(kExtraSeeds), std::end(kExtraSeeds));

    std::mt19937 rng(20240310);
    int failures = 0;
    for (int i = 0; i < kVariants && failures < 10; ++i) {
        const std::string text = mutate(seeds[rng() % seeds.size()], seeds, rng);
        for (const SmsParsers::Entry& e : SmsParsers::all()) {
            auto p = parse(std::string(e.name), text);
            ASSERT_TRUE(p);
            // The word-led reader leaves amount, direction and time unset
            // when it finds none.
            const bool wordLed = e.name.starts_with("SmsParsingAno parsingFoVi");
            const bool ok =
                (isAmountText(p->moneyMainStr()) || (wordLed && p->moneyMainStr().empty())) &&
                p->dpDate() && (wordLed || (!p->doTypeStr().empty() && !p->timeStampStr().empty()));
            if (!ok) {
                ++failures;
                ADD_FAILURE() << e.name << " on [" << text << "]: amount [" << p->moneyMainStr()
                              << "] direction [" << p->doTypeStr() << "] time ["
                              << p->timeStampStr() << "]";
            }
        }
    }
}

}  // namespace
}  // namespace parsertest
