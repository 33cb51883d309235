// The predicate format parser on any text, and each predicate it accepts
// run against the book's model: as SQL for saved records and in memory for
// pending ones.
#include <filesystem>
#include <memory>

#include "FuzzSupport.h"
#include "platform/foundation/DataHome.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"
#include "storage/InOutCome.h"
#include "storage/StoreStack.h"

namespace {

// Created once by LLVMFuzzerInitialize and shared by every run after it; it is not freed, so both
// records set up there stay available to each fetch.
StoreStack* stack = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Must come before the documents path is read, so that the store file is placed under the
    // throw-away home.
    mbfuzz::useThrowAwayHome();
    const auto file = fnd::DataHome::documents() / "quenta.sqlite";
    stack = new StoreStack([file] { return file; });
    store::Context* ctx = stack->managedObjectContext();
    if (!ctx) std::abort();
    auto saved = mb::entity::as<InOutCome>(ctx->insertObject(InOutCome::kEntityName, "saved"));
    saved->setContent("점심 12,000원");
    saved->setAmount(12000);
    if (!ctx->save()) std::abort();
    // Inserted after the only save, so this record stays pending in the context while the first is
    // already in the store.
    auto pending = mb::entity::as<InOutCome>(ctx->insertObject(InOutCome::kEntityName, "pending"));
    pending->setContent("Café");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    // The arguments are the same for every input: a text, an integer and a text that spells an
    // attribute's name.
    const std::vector<store::Argument> args = {store::Argument(std::string("12,000")),
                                               store::Argument(int64_t{7}),
                                               store::Argument(std::string("amount"))};
    const auto predicate = store::Predicate::parse(mbfuzz::bytes(data, size), args);
    (void)predicate.description();
    // Rejected text has been described by now too; only a valid predicate goes on to the fetch,
    // whose result is dropped because no answer is checked.
    if (!predicate.isValid()) return 0;
    store::FetchRequest request(InOutCome::kEntityName, predicate);
    (void)stack->managedObjectContext()->fetch(request);
    return 0;
}
