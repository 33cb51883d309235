// Messages parsed per second through the Korean parser on a corpus of
// synthetic messages, with the book answered from memory so that the
// figure is the parser's own. Reports p50 and p95 per message beside the
// bare cost of one compiled pattern over the same texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "messages/SmsParsingHelper.h"
#include "messages/SmsText.h"
#include "messages/parsers/SmsParsers.h"
#include "messages/parsers/SmsParsingKor.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"
#include "tests/support/KoreanRulesInTurn.h"
#include "tests/support/MessageBookStandIn.h"

namespace {

std::vector<std::string> corpus(std::size_t n) {
    const char* issuers[] = {"신한카드", "KB국민카드", "하나카드",
                             "우리카드", "삼성카드",   "현대카드"};
    const char* shops[] = {"스타벅스 강남점", "이마트 성수점", "GS25 역삼점", "김밥천국",
                           "(주)미라상사",    "쿠팡",          "CGV 용산",    "교보문고"};
    std::mt19937 rng(42);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string issuer = issuers[rng() % 6], shop = shops[rng() % 8];
        const int won = 1000 + static_cast<int>(rng() % 300) * 100;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d,%03d원", won / 1000, won % 1000);
        const std::string day =
            "0" + std::to_string(1 + rng() % 9) + "/1" + std::to_string(rng() % 9);
        switch (i % 5) {
            case 0:
                out.push_back("[Web발신]\n" + issuer + "(1234)승인 홍*동 " + amount + "(일시불)" +
                              day + " 12:30 " + shop + " 누적1,234,567원");
                break;
            case 1:
                out.push_back("[Web발신]\n" + issuer + " 1*2*승인\n홍*동님\n" + amount +
                              " 3개월\n" + day + " 19:20\n" + shop + "\n누적 345,000원");
                break;
            case 2:
                out.push_back("[Web발신]\n신한 입금 " + std::string(amount) + " " + day +
                              " 09:00 홍길동 잔액 2,345,678원");
                break;
            case 3:
                out.push_back("[Web발신]\n" + issuer + " 해외승인 USD 12.34 " + day +
                              " 08:15 AMAZON");
                break;
            default:
                out.push_back(issuer + " 승인취소 " + amount + " " + day + " 11:11 " + shop);
        }
    }
    return out;
}

// A book without records or currencies: the figure is the parser's own.
mbtest::MessageBookStandIn memoryBook() {
    mbtest::MessageBookStandIn book;
    book.macroNames = {"KB국민카드", "신한카드", "하나카드", "우리카드", "삼성카드",
                       "현대카드",   "신한",     "하나",     "기업"};
    book.region = "KR";
    return book;
}

void BM_KoreanParser(benchmark::State& state) {
    const auto texts = corpus(1000);
    mbtest::MessageBookStandIn book = memoryBook();
    std::vector<double> micros;
    micros.reserve(texts.size() * 4);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SmsParsingKor parser(book);
        parser.parsing(texts[i++ % texts.size()], "", "");
        benchmark::DoNotOptimize(parser.moneyMainStr());
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.SetItemsProcessed(state.iterations());
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    }
}
BENCHMARK(BM_KoreanParser)->Unit(benchmark::kMicrosecond);

// The same messages with every Hangul syllable written as its jamo (as a
// text keeps them when copied from a system that stores Hangul decomposed):
// such a text does not search on bytes, so every word is looked for in its
// folded form.
std::string decomposed(std::string_view text) {
    std::string out;
    auto put = [&out](char32_t c) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto* b = reinterpret_cast<const unsigned char*>(text.data());
        if (!fnd::text::hangulSyllableAt(b, i, text.size())) {
            out += text[i++];
            continue;
        }
        const char32_t s = (((b[i] & 0x0Fu) << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu)) - 0xAC00;
        put(0x1100 + s / 588);
        put(0x1161 + (s % 588) / 28);
        if (s % 28 != 0) put(0x11A7 + s % 28);
        i += 3;
    }
    return out;
}

void BM_KoreanParserDecomposed(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const std::string& text : corpus(1000)) texts.push_back(decomposed(text));
    mbtest::MessageBookStandIn book = memoryBook();
    std::size_t i = 0;
    for (auto _ : state) {
        SmsParsingKor parser(book);
        parser.parsing(texts[i++ % texts.size()], "", "");
        benchmark::DoNotOptimize(parser.moneyMainStr());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KoreanParserDecomposed)->Unit(benchmark::kMicrosecond);

// The bare operation: one compiled pattern removed from each message.
void BM_OnePattern(benchmark::State& state) {
    const auto texts = corpus(1000);
    static const smstext::Pattern kBalance(
        R"((\s카드\s|통장)?잔액(:|-)?\s?([0-9]{1,3}(,[0-9]{3})*)\s?원?)");
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(smstext::removeMatches(texts[i++ % texts.size()], kBalance));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnePattern)->Unit(benchmark::kMicrosecond);

// Instruction counts: `--messages` parses 200 messages unmeasured, then
// 1,000 in parseMeasured, for
// `valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*parseMeasured*'`
// (instructions per message: its total over 1,000).
[[gnu::noinline]] void parseMeasured(const std::vector<std::string>& texts, MessageBook& book,
                                     std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        SmsParsingKor parser(book);
        parser.parsing(texts[i % texts.size()], "", "");
        benchmark::DoNotOptimize(parser.moneyMainStr());
    }
}

int countInstructions() {
    const auto texts = corpus(1000);
    mbtest::MessageBookStandIn book = memoryBook();
    for (std::size_t i = 0; i < 200; ++i) {
        SmsParsingKor parser(book);
        parser.parsing(texts[i], "", "");
    }
    parseMeasured(texts, book, 200, 1000);
    return 0;
}

// `--dump` reads one message a line from standard input ("\\n" in a line is
// a line break) and prints what the parser read from each, the parser the
// intake's country rules choose in several regions, the text after the
// intake's issuer rule and after the Korean issuer rules, the intake's
// split and every parser's amount, payee and direction, so that two builds
// can be compared on the same messages.
int dumpFields() {
    mbtest::MessageBookStandIn book = memoryBook();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += line[i];
            }
        }
        SmsParsingKor parser(book);
        parser.parsing(text, "", "");
        const double day = parser.dpDate() ? parser.dpDate()->timeIntervalSince1970() : -1;
        std::cout << parser.moneyMainStr() << '\t' << parser.mainContentStr() << '\t'
                  << parser.doTypeStr() << '\t' << parser.installment() << '\t'
                  << parser.timeStampStr() << '\t' << static_cast<long long>(day) << '\t'
                  << (parser.currency() ? parser.currency()->iso() : std::string());
        for (const char* region : {"KR", "CA", "US", "BY", "IN", "SA", "LB", "AE", "SG", "VN"})
            std::cout << '\t' << SmsParsers::choose(text, region, false).name;
        std::cout << '\t' << SmsParsers::choose(text, "KR", true).name;
        // Every parser of the list on the message: its amount, payee and
        // direction.
        for (const SmsParsers::Entry& entry : SmsParsers::all()) {
            auto each = entry.make(book);
            entry.run(*each, text, "", "");
            std::cout << '\t' << each->moneyMainStr() << '|'
                      << smstext::replace(each->mainContentStr(), "\n", "\\n") << '|'
                      << each->doTypeStr();
        }
        std::string cleaned = text;
        const bool ruled = SmsParsingHelper::applyIssuerRule(cleaned);
        std::cout << '\t' << ruled << '\t' << smstext::replace(cleaned, "\n", "\\n");
        // The Korean issuer rules on the message as it came: the gated chain
        // and every rule in turn.
        for (const std::string& t :
             {SmsParsingKor::applyExceptionRules(text), mbtest::koreanRulesInTurn(text)})
            std::cout << '\t' << smstext::replace(t, "\n", "\\n");
        // The intake's split of the message as it came and after the issuer
        // rule, and its marker search with the web and direction lists.
        const SmsParsingHelper helper(book);
        for (const ResultSmsStrCut& cut :
             {helper.collectPasteAnalySis(text), helper.collectPasteAnalySis(cleaned),
              helper.checkSMSpasteStr("Web발신", text),
              helper.checkSMSpasteStr("[입금]:[출금]", text)})
            std::cout << '\t' << cut.isCut << ' ' << cut.collectCount << ' '
                      << smstext::replace(cut.severalStr, "\n", "\\n");
        std::cout << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--messages") return countInstructions();
        if (std::string_view(argv[i]) == "--dump") return dumpFields();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
