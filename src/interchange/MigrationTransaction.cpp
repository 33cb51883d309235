#include "interchange/MigrationTransaction.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/StoreStack.h"

namespace {
constexpr std::string_view kMigrationTransactionTag = "MigrationTransaction";

// Holds the stack's saves back for its lifetime, even when the work throws.
class DeferredSaves {
  public:
    explicit DeferredSaves(StoreStack& stack) : stack_(stack), was_(stack.defersSaves()) {
        stack_.setDefersSaves(true);
    }
    ~DeferredSaves() { stack_.setDefersSaves(was_); }
    DeferredSaves(const DeferredSaves&) = delete;
    DeferredSaves& operator=(const DeferredSaves&) = delete;

  private:
    StoreStack& stack_;
    bool was_;
};

}  // namespace

bool MigrationTransaction::run(StoreStack& stack, std::string_view name,
                               const std::function<void()>& work) {
    store::Context* ctx = stack.managedObjectContext();
    if (!ctx) {
        fnd::Log::error(kMigrationTransactionTag, fnd::format("%@: no store", name));
        return false;
    }
    // What was pending before belongs to nobody's batch: written first, so
    // that a rollback of this work cannot take it along.
    if (auto r = ctx->save(); !r) {
        ctx->rollback();
        fnd::Log::error(kMigrationTransactionTag, fnd::format("%@: earlier changes not saved: %@", name,
                                          r.error().message));
        return false;
    }
    const auto rollbacks = ctx->rollbackCount();
    {
        DeferredSaves deferred(stack);
        work();
    }
    if (ctx->rollbackCount() != rollbacks) {
        ctx->rollback();
        fnd::Log::error(kMigrationTransactionTag, fnd::format("%@ gave up; nothing of it was written", name));
        return false;
    }
    if (auto r = ctx->save(); !r) {
        ctx->rollback();
        fnd::Log::error(kMigrationTransactionTag, fnd::format("%@ not written: %@", name, r.error().message));
        return false;
    }
    return true;
}
