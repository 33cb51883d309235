// Messages read through the intake driver (issuer rules, split, macro match,
// country parser, category guess) on generated books of 100k and 1M records,
// one message at a time, beside the least a person would write by hand for
// the same fields: one compiled amount pattern and the payee's category from
// a map filled once per run by one statement. The books are given the
// built-in macros first, as the first run writes them. Also: the duplicate
// check the entry screen runs on a parsed message beside one indexed
// statement per message, what a run gathers for the category guess beside
// one hand-written statement into a map, and stepping through saved texts
// with the pending-message queue beside parsing each message once.
//
// Run it on one core (taskset -c N). Books are made on first use and kept
// (MIRABOOK_BENCH_BOOKS, else the build folder's bench-books).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "messages/MessageMacroLists.h"
#include "messages/MessageMacroRepository.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingMulti.h"
#include "messages/SmsRecordHints.h"
#include "messages/SmsText.h"
#include "platform/foundation/Installed.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/CachedMessageBook.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"

namespace {

using mb::bench::Bare;
using mb::bench::PairRunner;

// Synthetic messages whose payees are contents the book holds (a person's
// merchants come back), in the layouts of the Korean issuers.
std::vector<std::string> corpus(std::size_t n, const std::vector<std::string>& payees) {
    const char* issuers[] = {"신한카드", "KB국민카드", "하나카드", "우리카드", "삼성카드", "현대카드"};
    std::mt19937 rng(42);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string issuer = issuers[rng() % 6];
        const std::string shop = payees[rng() % payees.size()];
        const int won = 1000 + static_cast<int>(rng() % 300) * 100;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d,%03d원", won / 1000, won % 1000);
        const std::string day = "0" + std::to_string(1 + rng() % 9) + "/1" + std::to_string(rng() % 9);
        switch (i % 4) {
            case 0:
                out.push_back("[Web발신]\n" + issuer + "(1234)승인 홍*동 " + amount + "(일시불)" +
                              day + " 12:30 " + shop + " 누적1,234,567원");
                break;
            case 1:
                out.push_back("[Web발신]\n" + issuer + " 1*2*승인\n홍*동님\n" + amount +
                              " 3개월\n" + day + " 19:20\n" + shop);
                break;
            case 2:
                out.push_back("[Web발신]\n" + issuer + " 승인 " + amount + " " + day + " 11:11 " + shop);
                break;
            default:
                out.push_back(issuer + " 승인취소 " + amount + " " + day + " 11:11 " + shop);
        }
    }
    return out;
}

std::vector<std::string> payeesOf(Bare& bare) {
    std::vector<std::string> out;
    bare.run("SELECT DISTINCT ZCONTENT FROM ZINOUTCOME WHERE ZCONTENT != '' LIMIT 40", {}, {},
             [&](sqlite3_stmt* st) {
                 out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
             });
    if (out.empty()) out = {"스타벅스", "이마트"};
    return out;
}

// The hand-written run map: each content's newest record's category.
std::unordered_map<std::string, std::string> bareMap(Bare& bare) {
    std::unordered_map<std::string, std::string> map;
    bare.run("SELECT ZCONTENT, ZCATEGORYUID FROM ZINOUTCOME WHERE (ZISDEL IS NULL OR ZISDEL != 1) "
             "AND ZCONTENT != '' ORDER BY ZDATE",
             {}, {}, [&](sqlite3_stmt* st) {
                 const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                 const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                 map[c ? c : ""] = k ? k : "";
             });
    return map;
}

void measure(PairRunner& runner, const std::string& book, const std::filesystem::path& file) {
    // A book in use holds the built-in macros (written with the first-run
    // data), and every parse matches the text against them.
    MessageMacroRepository().saveBasicMessageMacro();
    MessageMacroLists lists;
    fnd::Installed<MessageMacroSource>::Scope listsScope(lists);
    CommonData::ReloadAppDataMacro();
    runner.note("driver " + book + ": " + std::to_string(CommonData::macroList().size()) +
                " built-in macros in the cache");
    Bare bare(file);
    const auto texts = corpus(1000, payeesOf(bare));

    runner.run("hints gathered for a run", book,
               [] { return static_cast<double>(SmsRecordHints::gather()->textCount() > 0); },
               [&] { return static_cast<double>(!bareMap(bare).empty()); });

    // The book the app installs.
    CachedMessageBook services;
    const auto map = bareMap(bare);
    static const smstext::Pattern amountPattern("([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})원");

    // One call reads the whole corpus, so every call sees the same messages
    // and the first-use costs (patterns compiled on first use) are paid by
    // the warm-up call.
    runner.run(
        "1,000 messages through the driver", book,
        [&] {
            double read = 0;
            for (const auto& text : texts) {
                SmsParsingHelper helper(services);
                auto parsed = helper.methodForPaste(text);
                read += parsed->moneyMainStr().empty() ? 0 : 1;
            }
            return read;
        },
        [&] {
            double read = 0;
            for (const auto& text : texts) {
                const auto amount = smstext::firstMatch(text, amountPattern);
                std::string category;
                for (const auto& [payee, uid] : map)
                    if (text.size() >= payee.size() &&
                        text.compare(text.size() - payee.size(), payee.size(), payee) == 0) {
                        category = uid;
                        break;
                    }
                read += amount ? 1 : 0;
            }
            return read;
        });

    // The entry screen's duplicate check on each parsed message: one indexed
    // statement a message on either side.
    std::vector<std::shared_ptr<SmsParsing>> parsed;
    for (const auto& text : texts) parsed.push_back(SmsParsingHelper(services).methodForPaste(text));
    runner.run(
        "duplicate check of 1,000 messages", book,
        [&] {
            double seen = 0;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                seen += SmsParseResolver(services).getIsPastOverlap(texts[i], parsed[i]->dpDate())
                            ? 1
                            : 0;
            }
            return seen;
        },
        [&] {
            double seen = 0;
            for (const auto& text : texts)
                bare.run("SELECT 1 FROM ZINOUTCOME WHERE ZSMSORIGINE = ? AND (ZISDEL IS NULL OR "
                         "ZISDEL != 1) LIMIT 1",
                         {}, {text}, [&](sqlite3_stmt*) { seen += 1; });
            return seen;
        });

    // Stepping: 100 saved texts (a third of them with two messages) through
    // the queue, beside parsing each message once.
    for (int count : {10, 100}) {
        std::vector<std::string> saved;
        for (int k = 0; k < count; ++k)
            saved.push_back(k % 3 == 0 ? texts[k] + "\n" + texts[k + 500] : texts[k]);
        auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
        runner.run(mb::bench::Pair{
            "stepping through " + std::to_string(count) + " saved texts", book,
            [&] {
                SmsParsingMulti queue(services);
                queue.beginRun();
                queue.parsing();
                int steps = 0;
                while (queue.getCountSms() > 0) {
                    queue.next();
                    ++steps;
                }
                return static_cast<double>(steps);
            },
            [&] {
                int steps = 0;
                for (const auto& t : saved) {
                    SmsParsingHelper helper(services);
                    helper.methodForPaste(t);
                    steps += std::max(1, static_cast<int>(helper.resultSmsStrCut->collectCount));
                    for (int extra = 1; extra < helper.resultSmsStrCut->collectCount; ++extra)
                        helper.methodForPaste(t);
                }
                return static_cast<double>(steps);
            },
            [&] {
                fnd::DefaultsValue::Array list;
                for (const auto& t : saved) list.push_back(t);
                group->setObject(fnd::DefaultsValue(list), "textClipMulti");
            },
            nullptr});
    }
}

}  // namespace

int main(int argc, char** argv) { return mb::bench::runOnStandardBooks(argc, argv, measure); }
