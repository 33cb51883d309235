// Messages per second through each country parser (and the Korean parser
// for comparison) on synthetic messages in that country's formats, with
// the book answered from memory so that the figure is the parser's own.
// The bare operation beside them: one compiled amount pattern searched in
// each of the same messages.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "messages/SmsParsing.h"
#include "messages/SmsText.h"
#include "messages/parsers/SmsParsers.h"
#include "tests/support/MessageBookStandIn.h"

namespace {

// Generates bank messages from a table of forms and measures how fast each parser reads them.
// forms() ties a parser's name to its message builders, corpusOf fills those builders with seeded
// random Fields, and both BM_Parser and BM_OnePattern take their texts from there, so the two
// figures of one name rest on identical messages. registerAll turns each table row into such a
// pair before the library runs them. With --messages= main takes another path, countInstructions,
// which parses the same corpus without the benchmark library's loop, for counting under valgrind.
struct Fields {
    std::string amount;  // with two decimals, thousands grouped with ","
    int amountCents;
    int day;
    int month;
    std::string shop;
};

// Pads to two digits, so 7 gives 07. The buffer holds seven characters and the terminator, ample
// for the days, months and cents passed in.
std::string two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Separators go in from the right, so an insertion never shifts the positions still to come:
// 123456789 cents give the whole part 1234567, then 1234,567, then 1,234,567, and with the
// decimals 1,234,567.89. The cents must not be negative, or the remainder would carry a sign of
// its own.
std::string grouped(int cents, char group, char decimal) {
    std::string whole = std::to_string(cents / 100);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), 1, group);
    return whole + decimal + two(cents % 100);
}

using Message = std::function<std::string(const Fields&)>;

// Two message forms per parser, in its country's formats.
const std::vector<std::pair<const char*, std::vector<Message>>>& forms() {
    // Built on the first call and kept until the program ends, so references to its lists and the
    // name pointers handed to the benchmarks stay valid. Each name must be one that
    // SmsParsers::named knows, as it is also the key for finding the parser.
    static const std::vector<std::pair<const char*, std::vector<Message>>> all = {
        {"SmsParsingEng",
         {[](const Fields& f) {
              return "Monzo: You spent £" + f.amount + " at " + f.shop + " on " + two(f.month) +
                     "/" + two(f.day);
          },
          [](const Fields& f) {
              return "Monzo: Deposit of £" + f.amount + " from " + f.shop + " 2024-" +
                     two(f.month) + "-" + two(f.day);
          }}},
        {"SmsParsingCanada",
         {[](const Fields& f) {
              return "RBC: A purchase of $" + f.amount +
                     " was made with your card ending in 1234 at " + f.shop + " on " + two(f.day) +
                     "/" + two(f.month) + "/2024";
          },
          [](const Fields& f) {
              // The amount stands twice, first with the dollar sign before it and then, in French,
              // with the sign after it; there is no date.
              return "Capital One alert: a transaction of $" + f.amount + " at " + f.shop +
                     " was approved. Alerte Capital One : Transaction de " + f.amount + " $";
          }}},
        {"SmsParsingUSA",
         {[](const Fields& f) {
              // The balance puts a second amount after the charge, marked USD where the charge has
              // a dollar sign.
              return "Bank of America: A charge of $" + f.amount +
                     " was made on your Credit card 4321 at " + f.shop + " on " + two(f.month) +
                     "/" + two(f.day) + "/24. Balance: USD 2,000.00";
          },
          [](const Fields& f) {
              return "Chase acct 1234: Direct Deposit of $" + f.amount + " posted " + two(f.month) +
                     "/" + two(f.day) + "/2024";
          }}},
        {"SmsParsingBrazil",
         {[](const Fields& f) {
              // Points group the thousands and a comma marks the decimals: 123456 cents read
              // 1.234,56.
              return "COMPRA APROVADA NO CARTAO FINAL 1234 VALOR DE R$ " +
                     grouped(f.amountCents, '.', ',') + " em " + two(f.day) + "/" + two(f.month) +
                     " 14:22 " + f.shop;
          },
          [](const Fields& f) {
              return "Compra aprovada R$ " + grouped(f.amountCents, '.', ',') + " " + f.shop + " " +
                     two(f.day) + "/" + two(f.month) + "/2024";
          }}},
        {"SmsParsingBelarus",
         {[](const Fields& f) {
              return "OPLATA " + f.amount + " BYN KARTA 4*1234 " + f.shop + " " + two(f.day) + "/" +
                     two(f.month) + "/2024 Ostatok 300.00 BYN";
          },
          [](const Fields& f) {
              // The month is the fixed text Mar, joined to the day as in Mar07, so f.month has no
              // effect here.
              return "Oplata " + f.amount + " USD " + f.shop + " Mar" + two(f.day);
          }}},
        {"SmsParsingRussia",
         {[](const Fields& f) {
              // A space groups the thousands, so 123456 cents read 1 234,56 and the amount itself
              // contains a blank, as does the balance at the end.
              return "Pokupka " + grouped(f.amountCents, ' ', ',') + " RUR " + f.shop + " " +
                     two(f.day) + "/" + two(f.month) + " Ostatok 10 000,00 RUR";
          },
          [](const Fields& f) {
              return "Покупка " + grouped(f.amountCents, ' ', ',') + " руб. " + f.shop + " " +
                     two(f.day) + "." + two(f.month) + ".2024 Карта *1234.";
          }}},
        {"SmsParsingIndia",
         {[](const Fields& f) {
              // The balance is grouped in the Indian way, 2,34,567.00, while the amount spent
              // keeps groups of three, so one message mixes both styles.
              return "INR " + f.amount + " spent on card 4321 at " + f.shop + " on " + two(f.day) +
                     "-Jan-2024 10:15. Avbl Bal: Rs. 2,34,567.00";
          },
          [](const Fields& f) {
              return "Rs." + f.amount + " debited from A/c XX1234 to " + f.shop + " on " +
                     two(f.day) + "-" + two(f.month) + "-24";
          }}},
        {"SmsParsingDominican",
         {[](const Fields& f) {
              return "Estimad@ Cliente Su tarjeta terminada en 1234 presenta el siguiente "
                     "consumo: Nombre del Comercio: " +
                     f.shop + " Monto: RD$" + f.amount + " Fecha y Hora: " + two(f.day) + "/" +
                     two(f.month) + "/2023 14:30 Respuesta Transacción: Aprobada";
          },
          [](const Fields& f) {
              return "Estimad@ Cliente Monto: RD " + f.amount + " " + f.shop + " " + two(f.day) +
                     "/" + two(f.month) + "/2024";
          }}},
        {"SmsParsingAUS",
         {[](const Fields& f) {
              return "Purchase of $" + f.amount + " at " + f.shop +
                     " has been withdrawn from your account 2023-" + two(f.month) + "-" +
                     two(f.day) + ". Log into online banking for more details.";
          },
          [](const Fields& f) { return "$" + f.amount + " at " + f.shop + " Mar" + two(f.day); }}},
        {"SmsParsingPortugal",
         {[](const Fields& f) {
              return "compra crédito aprovada  no valor  no cartao final 1234 RS " +
                     grouped(f.amountCents, '.', ',') + " Local: " + f.shop;
          },
          [](const Fields& f) {
              return "RS " + grouped(f.amountCents, '.', ',') + " em " + f.shop + " " + two(f.day) +
                     "/" + two(f.month) + "/2020";
          }}},
        {"SmsParsingSaudi",
         {[](const Fields& f) {
              // The balance comes before the purchase, so the first amount in the text is not the
              // one spent.
              return "Balance: SAR 12,345.67. PoS Purchase By: ***1234; Amount SAR " + f.amount +
                     " At: " + f.shop + " Date: " + two(f.month) + "/" + two(f.day) + "/2024";
          },
          [](const Fields& f) {
              return "Purchase SAR " + f.amount + " at " + f.shop + " on march " + two(f.day) +
                     ", 2024";
          }}},
        {"SmsParsingLebanon",
         {[](const Fields& f) {
              return "USD " + f.amount + " was debited from your account ***123 at " + f.shop +
                     " on 2024/" + two(f.month) + "/" + two(f.day);
          },
          [](const Fields& f) {
              return "Purchase of SAR " + f.amount + " at " + f.shop + " on " + two(f.day) + "." +
                     two(f.month) + ".24";
          }}},
        {"SmsParsingSwiss",
         {[](const Fields& f) {
              // An apostrophe groups the thousands, 1'234.56, in the amount as in the balance that
              // follows it; the second form writes the same sum as 1,234.56.
              return "CHF " + grouped(f.amountCents, '\'', '.') +
                     " wurden der Karte *1234* belastet. Verfügbarer Betrag: 5'000.00 CHF. " +
                     f.shop + " " + two(f.month) + "/" + two(f.day) + "/2024";
          },
          [](const Fields& f) {
              return "CHF " + f.amount + " charge at " + f.shop + " on Mar " + two(f.day) +
                     ", 2024";
          }}},
        {"SmsParsingUAE",
         {[](const Fields& f) {
              return "AED " + f.amount + " spent on your Credit Card XXXX12345 at " + f.shop +
                     " on " + two(f.day) + "-" + two(f.month) + "-2024. Avl.Bal AED 3,000.00";
          },
          [](const Fields& f) {
              return "AED " + f.amount + " at " + f.shop + " Mar " + two(f.day) + " 2024";
          }}},
        {"SmsParsingChina",
         {[](const Fields& f) {
              // Month and day go in without padding, as in 3月7日, and the text names no shop.
              return "【工商银行】您尾号1234的信用卡" + std::to_string(f.month) + "月" +
                     std::to_string(f.day) + "日 12:30 支出 " + f.amount + "元，余额1,234.00元。";
          },
          [](const Fields& f) {
              return "建设银行 " + f.shop + " 消费 " + f.amount + "元 2024年" +
                     std::to_string(f.month) + "月" + std::to_string(f.day) + "日";
          }}},
        {"SmsParsingItaly",
         {[](const Fields& f) {
              return "Autorizzato pagamento di " + grouped(f.amountCents, '.', ',') +
                     " Euro con Carta n.: *1234 presso " + f.shop + " Data " + two(f.day) + "/" +
                     two(f.month) + "/2024 Ora 18:22";
          },
          [](const Fields& f) {
              return "€ " + grouped(f.amountCents, '.', ',') + " presso " + f.shop + " (Euro)";
          }}},
        {"SmsParsingArmenia",
         {[](const Fields& f) {
              return "E-POS GNUM: " + f.amount + " AMD " + f.shop + " " + two(f.day) + "/" +
                     two(f.month) + "/2024 14:22 MNACORD: 100,000.00 AMD";
          },
          [](const Fields& f) {
              return "MUTQ HASHVIN: USD " + f.amount + " " + f.shop + " " + two(f.day) + "/" +
                     two(f.month) + "/2024";
          }}},
        {"SmsParsingColombia",
         {[](const Fields& f) {
              return "Bancolombia le informa Compra por $" + grouped(f.amountCents, '.', ',') +
                     " en " + f.shop + " " + two(f.day) + "/" + two(f.month) + "/2023";
          },
          [](const Fields& f) {
              // The cents go in as a plain integer: a draw of 123456 reads 123456 here but
              // 1.234,56 in the form above.
              return "Bancolombia le informa Pago por $" + std::to_string(f.amountCents) + " a " +
                     f.shop;
          }}},
        {"SmsParsingSG",
         {[](const Fields& f) {
              return "There was a charge of USD " + f.amount +
                     " on your Debit Card ending 1234 by " + f.shop + " on " + two(f.month) + "/" +
                     two(f.day);
          },
          [](const Fields& f) {
              return "A charge of $" + f.amount + " at " + f.shop + " " + two(f.day) + "/" +
                     two(f.month) + "/24";
          }}},
        {"SmsParsingMexico",
         {[](const Fields& f) {
              return "Tarjeta M.N. 1234: compra por $" + f.amount + " en el " + f.shop + " " +
                     two(f.month) + "/" + two(f.day) + "/2019";
          },
          [](const Fields& f) {
              // A limit of $80.00 stands before the charge, and the message carries no date.
              return "Alerta: $80.00 limit. Cargo de $" + f.amount + " en " + f.shop;
          }}},
        {"SmsParsingTR",
         {[](const Fields& f) {
              return "#Degerli Musterimiz, 1234 ile biten kartinizla " + two(f.day) + "." +
                     two(f.month) + ".2024 tarihinde " + f.shop + " firmasindan " +
                     grouped(f.amountCents, '.', ',') + " TL islem yapilmistir.";
          },
          [](const Fields& f) {
              return "Harcama: " + f.amount + " TL " + f.shop + " 2024." + two(f.month) + "." +
                     two(f.day);
          }}},
        {"SmsParsingVi",
         {[](const Fields& f) {
              // Ten times the cents gives larger figures: 123456 becomes 1234560 and reads
              // 12.345,60. The largest draw, 500099, reads 50.009,90, which is exactly the nine
              // characters substr lets through.
              return "TK 0123456789: -" + grouped(f.amountCents * 10, '.', ',').substr(0, 9) +
                     " VND luc " + two(f.day) + "/" + two(f.month) + "/2024 14:22. ND: " + f.shop +
                     ". So du:10.000.000VND";
          },
          [](const Fields& f) {
              return "THANH TOAN " + std::to_string(f.amountCents * 10) + "VND tai " + f.shop +
                     " " + two(f.day) + "." + two(f.month) + ".24";
          }}},
        {"SmsParsingKor",
         {[](const Fields& f) {
              // A line break follows the header, and a running total with its own 원 comes after
              // the shop, so the message holds two amounts in the same currency.
              return "[Web발신]\n신한카드(1234)승인 홍*동 " + grouped(f.amountCents, ',', '.') +
                     "원(일시불)" + two(f.month) + "/" + two(f.day) + " 12:30 " + f.shop +
                     " 누적1,234,567원";
          },
          [](const Fields& f) {
              return "[Web발신]\n신한 입금 " + grouped(f.amountCents, ',', '.') + "원 " +
                     two(f.month) + "/" + two(f.day) + " 09:00 " + f.shop + " 잔액 2,345,678원";
          }}},
    };
    return all;
}

std::vector<std::string> corpusOf(const std::vector<Message>& messages, std::size_t n) {
    const char* shops[] = {"WHOLE FOODS", "TIM HORTONS", "CARREFOUR", "LOJAS RENNER",
                           "MIGROS",      "ESSELUNGA",   "STARBUCKS", "GRAB"};
    // The fixed seed gives the same messages on every run and for every caller. All the fields
    // draw from this one sequence, so adding, removing or reordering a draw below changes the
    // whole corpus and makes new figures incomparable with earlier ones.
    std::mt19937 rng(42);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) {
        Fields f;
        // Draws run from 100 to 500099 cents, that is 1.00 to 5,000.99, so texts with and without
        // a thousands separator both occur.
        f.amountCents = 100 + static_cast<int>(rng() % 500000);
        f.amount = grouped(f.amountCents, ',', '.');
        // Stops at 28 so that the day exists in every month, February included.
        f.day = 1 + static_cast<int>(rng() % 28);
        f.month = 1 + static_cast<int>(rng() % 12);
        f.shop = shops[rng() % std::size(shops)];
        // The forms take turns, so with two forms and n = 1000 each supplies 500 messages.
        out.push_back(messages[i % messages.size()](f));
    }
    return out;
}

// A book without records or currencies: the figure is the parser's own.
mbtest::MessageBookStandIn memoryBook() {
    mbtest::MessageBookStandIn book;
    // The first two names are the ones the Korean forms above carry, 신한카드 in the card message and
    // 신한 in the deposit.
    book.macroNames = {"신한카드", "신한", "Prior"};
    book.region = "US";
    return book;
}

const std::vector<Message>& formsOf(const char* parser) {
    // Compares the characters, not the pointers, since a name may come from the command line
    // rather than from the table.
    for (const auto& [name, messages] : forms())
        if (std::string_view(name) == parser) return messages;
    // Static because a reference to it is returned, which a local list would not outlive.
    static const std::vector<Message> none;
    return none;
}

void BM_Parser(benchmark::State& state, const char* name) {
    // The texts are made before the timed loop, so building them does not count.
    const auto texts = corpusOf(formsOf(name), 1000);
    const SmsParsers::Entry* entry = SmsParsers::named(name);
    // A table name that SmsParsers::named does not know is reported as a skipped benchmark; the
    // return keeps the loop from running with a null entry.
    if (!entry || texts.empty()) {
        state.SkipWithError("no such parser");
        return;
    }
    mbtest::MessageBookStandIn book = memoryBook();
    std::size_t i = 0;
    for (auto _ : state) {
        // Each message gets a new parser, so no state passes from one message to the next through
        // the parser; the cost of making it is part of the figure. The book, in contrast, is
        // shared by all iterations.
        auto parser = entry->make(book);
        entry->run(*parser, texts[i++ % texts.size()], "", "");
        benchmark::DoNotOptimize(parser->moneyMainStr());
    }
    // One iteration parses one message, so the reported items per second are messages per second.
    state.SetItemsProcessed(state.iterations());
}

// The bare operation: one compiled amount pattern searched in each message.
void BM_OnePattern(benchmark::State& state, const char* name) {
    const auto texts = corpusOf(formsOf(name), 1000);
    // Static, so it is compiled once and never inside the timed loop. It needs a point before the
    // decimals: 1,234.56 matches whole, but of 1.234,56 it takes only 1.23. For such formats the
    // figure measures a search, not a correct reading of the amount.
    static const smstext::Pattern kAmount(
        R"re(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))re");
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(smstext::firstMatch(texts[i++ % texts.size()], kAmount));
    state.SetItemsProcessed(state.iterations());
}

void registerAll() {
    for (const auto& [name, messages] : forms()) {
        // The two benchmarks of a name are registered one after the other, so their results print
        // side by side. Only the pointer name is passed on; it points to a string literal and is
        // still good when the benchmark runs later.
        benchmark::RegisterBenchmark((std::string("BM_Parser/") + name).c_str(), BM_Parser, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_OnePattern/") + name).c_str(), BM_OnePattern,
                                     name)
            ->Unit(benchmark::kMicrosecond);
    }
}

// Instruction counts: `--messages=PARSER` parses 200 messages unmeasured,
// then 1,000 in parseMeasured, for
// `valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*parseMeasured*'`
// (instructions per message: its total over 1,000; the load of the machine
// does not change it).
[[gnu::noinline]] void parseMeasured(const SmsParsers::Entry& entry,
                                     const std::vector<std::string>& texts, MessageBook& book,
                                     std::size_t from, std::size_t count) {
    // Without noinline the body could be merged into countInstructions, and the toggle pattern
    // would find no function of this name. The index wraps, so from + count may exceed the number
    // of texts.
    for (std::size_t i = from; i < from + count; ++i) {
        auto parser = entry.make(book);
        entry.run(*parser, texts[i % texts.size()], "", "");
        benchmark::DoNotOptimize(parser->moneyMainStr());
    }
}

int countInstructions(const char* name) {
    const SmsParsers::Entry* entry = SmsParsers::named(name);
    const auto texts = corpusOf(formsOf(name), 1000);
    if (!entry || texts.empty()) return 2;
    mbtest::MessageBookStandIn book = memoryBook();
    // Whatever a parser sets up on first use happens in these 200 calls, 100 of each form, and so
    // stays out of the measured count.
    for (std::size_t i = 0; i < 200; ++i) {
        auto parser = entry->make(book);
        entry->run(*parser, texts[i], "", "");
    }
    // Covers indexes 200 to 1199, which wrap at 1000: texts 200 to 999 and then 0 to 199, each of
    // them once.
    parseMeasured(*entry, texts, book, 200, 1000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for before anything is registered or initialized, so a counting run never enters the
    // benchmark library's run. The prefix --messages= is 11 characters long, hence argv[i] + 11 is
    // the parser's name.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--messages=", 0) == 0)
            return countInstructions(argv[i] + 11);
    // Must come before RunSpecifiedBenchmarks, which runs only what has been registered by then.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
