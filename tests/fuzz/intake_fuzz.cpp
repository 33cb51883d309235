// The intake on any text: the web-marker collapse, the issuer rules, the
// multi-message split (marker searches and the name fallback, with a user
// keyword cut from the same input), macro matching and the whole driver,
// counting and parsing.
#include <memory>

#include "FuzzSupport.h"
#include "messages/MessageMacroData.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "platform/foundation/DataHome.h"
#include "storage/Currency.h"
#include "storage/MessageMacro2.h"
#include "storage/StoreStack.h"
#include "support/MessageBookStandIn.h"

namespace {

StoreStack* stack = nullptr;
// The book the intake reads: the built-in macros below, one user keyword of
// the input's, in Korea.
mbtest::MacroRowsBookStandIn book;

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
    book.removal = {"승인"};
    book.region = "KR";
    for (const char* name : {"KB국민카드", "신한카드", "우체국", "하나", "삼성", "롯데", "농협",
                             "차이", "W", "미라은행"}) {
        auto row = mb::entity::as<MessageMacro2>(ctx->insertObject("MessageMacro2"));
        row->setUid(name);
        row->setMacroAssetName(name);
        book.macros.push_back(row);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 2);
    book.users.assign(1, MessageMacroData{});
    book.users.front().smsString = p[1];
    if (p[1].empty()) book.users.clear();
    std::string text = p[0];
    SmsParsingHelper::collapseWebMarkers(text);
    SmsParsingHelper::applyIssuerRule(text);
    SmsParsingHelper helper(book);
    helper.collectPasteAnalySis(text);
    helper.findMacroFromSMS(text);
    helper.multiIndex = 1;
    helper.methodForPaste(p[0]);
    helper.multiIndex = 0;
    helper.methodForPaste(p[0]);
    return 0;
}
