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

namespace {

StoreStack* stack = nullptr;
std::shared_ptr<Currency> won;
std::vector<std::shared_ptr<MessageMacro2>> rows;
std::vector<MessageMacroData> users;

SmsParsingServices services() {
    SmsParsingServices s;
    s.builtInMacroNames = [] {
        std::vector<std::string> names;
        for (const auto& r : rows) names.push_back(r->macroAssetName());
        return names;
    };
    s.removalWords = [] { return std::vector<std::string>{"승인"}; };
    s.liveRecords = [] { return std::vector<std::shared_ptr<InOutCome>>{}; };
    s.recordBySmsOrigine = [](const std::string&) { return nullptr; };
    s.categories = [] { return std::vector<std::shared_ptr<CategoryMO>>{}; };
    s.subCurrencyByIso = [](const std::string&) -> std::shared_ptr<Currency> { return nullptr; };
    s.mainCurrency = [] { return won; };
    s.isUseSubCategory = [] { return false; };
    s.regionCode = [] { return std::string("KR"); };
    s.userMacros = []() -> const std::vector<MessageMacroData>& { return users; };
    s.builtInMacros = []() -> const std::vector<std::shared_ptr<MessageMacro2>>& { return rows; };
    s.liveAsset = [](const std::string&) { return nullptr; };
    s.turkishApp = [] { return false; };
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mbfuzz::useThrowAwayHome();
    const auto file = fnd::DataHome::documents() / "quenta.sqlite";
    stack = new StoreStack([file] { return file; });
    StoreStack::setShared(stack);
    store::Context* ctx = stack->managedObjectContext();
    if (!ctx) std::abort();
    won = mb::entity::as<Currency>(ctx->insertObject("Currency"));
    won->setIso("KRW");
    won->setPoint(0);
    for (const char* name : {"KB국민카드", "신한카드", "우체국", "하나", "삼성", "롯데", "농협",
                             "차이", "W", "미라은행"}) {
        auto row = mb::entity::as<MessageMacro2>(ctx->insertObject("MessageMacro2"));
        row->setUid(name);
        row->setMacroAssetName(name);
        rows.push_back(row);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 2);
    users.assign(1, MessageMacroData{});
    users.front().smsString = p[1];
    if (p[1].empty()) users.clear();
    std::string text = p[0];
    SmsParsingHelper::collapseWebMarkers(text);
    SmsParsingHelper::applyIssuerRule(text);
    SmsParsingHelper helper(services());
    helper.collectPasteAnalySis(text);
    helper.findMacroFromSMS(text);
    helper.multiIndex = 1;
    helper.methodForPaste(p[0]);
    helper.multiIndex = 0;
    helper.methodForPaste(p[0]);
    return 0;
}
