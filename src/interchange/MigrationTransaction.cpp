/*
 * Runs a piece of work against the stack's context and reports whether its changes were stored.
 * Earlier changes are saved first, then the work runs, then one save writes its result. A failed
 * save, or a rollback during the work, ends in a rollback and false.
 */
#include "interchange/MigrationTransaction.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/StoreStack.h"

namespace {
constexpr std::string_view kMigrationTransactionTag = "MigrationTransaction";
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
    // The work returns nothing, so this counter shows whether it gave up: 4 before and 5 after
    // means a rollback happened inside, and whatever was changed since then is discarded too.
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
