// Every message parser on any text, with a macro name and a user keyword cut
// from the same input. Parsers read only the message book they are handed,
// which answers here from a small fixed set.
#include <cstdlib>
#include <functional>
#include <memory>

#include "FuzzSupport.h"
#include "messages/SmsParsing.h"
#include "messages/parsers/SmsParsers.h"
#include "messages/parsers/SmsParsingKor.h"
#include "platform/foundation/DataHome.h"
#include "storage/Currency.h"
#include "storage/StoreStack.h"
#include "support/KoreanRulesInTurn.h"
#include "support/MessageBookStandIn.h"

namespace {

StoreStack* stack = nullptr;
// The book the parsers read: Korean macro names and removal words, in won.
mbtest::MessageBookStandIn book;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mbfuzz::useThrowAwayHome();
    const auto file = fnd::DataHome::documents() / "quenta.sqlite";
    stack = new StoreStack([file] { return file; });
    StoreStack::setShared(stack);
    store::Context* ctx = stack->managedObjectContext();
    if (!ctx) std::abort();
    book.main = mb::entity::as<Currency>(ctx->insertObject("Currency"));
    book.main->setIso("KRW");
    book.main->setPoint(0);
    book.macroNames = {"KB국민카드", "신한카드",   "하나카드", "우리카드",
                       "BC카드",     "카카오뱅크", "신한",     "하나"};
    book.removal = {"승인", "감사합니다"};
    book.region = "KR";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A message is short; longer inputs only slow the runs down.
    if (size > 256) return 0;
    const std::string_view input = mbfuzz::bytes(data, size);
    const auto p = mbfuzz::parts(input, 3);
    // One parser class of the list per input, chosen by the input's hash
    // (every class of the list in turn over the runs, so a new country's
    // parser joins here without an edit).
    const auto& all = SmsParsers::all();
    const auto& entry = all[std::hash<std::string_view>{}(input) % all.size()];
    auto parser = entry.make(book);
    entry.run(*parser, p[0], p[1], p[2]);
    // The value handed on reads the parser's fields, whatever they hold.
    (void)parser->result();
    // The Korean issuer rules skip the rules whose words a text lacks: the
    // chain must give what every rule in turn gives.
    if (SmsParsingKor::applyExceptionRules(p[0]) != mbtest::koreanRulesInTurn(p[0])) std::abort();
    return 0;
}
