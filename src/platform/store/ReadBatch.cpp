/*
 * Counts the live batches on a context and keeps a read transaction open between the first and the
 * last. The first batch to open calls resumeRead and the last to close calls pauseRead, so nested
 * batches share one transaction.
 */
#include "platform/store/ReadBatch.h"

#include "platform/foundation/Log.h"
#include "platform/store/internal/ContextImpl.h"

namespace store {

ReadBatch::ReadBatch(Context& context) : context_(context) {
    ContextImpl& impl = ContextImpl::of(context_);
    impl.checkThread("ReadBatch");
    if (++impl.readBatches == 1) impl.resumeRead();
}

ReadBatch::~ReadBatch() {
    ContextImpl& impl = ContextImpl::of(context_);
    if (--impl.readBatches == 0) impl.pauseRead();
}

void ContextImpl::pauseRead() {
    if (!readOpen) return;
    readOpen = false;
    // A COMMIT that fails can leave the transaction open, so it is rolled back to free the
    // connection.
    if (!core.db.inTransaction() || core.db.exec("COMMIT")) return;
    if (auto r = core.db.rollback(); !r)
        fnd::Log::error("store", "a read batch's transaction not ended: " + r.error().message);
}

void ContextImpl::resumeRead() {
    if (readBatches == 0 || readOpen || held || core.db.inTransaction()) return;
    // A batch that cannot begin reads as without one, each fetch on its own.
    readOpen = static_cast<bool>(core.db.exec("BEGIN"));
}

}  // namespace store
