#include "platform/store/ReadBatch.h"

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

}  // namespace store

namespace store {

void ContextImpl::pauseRead() {
    if (!readOpen) return;
    readOpen = false;
    if (core.db.inTransaction() && !core.db.exec("COMMIT")) (void)core.db.rollback();
}

void ContextImpl::resumeRead() {
    if (readBatches == 0 || readOpen || held || core.db.inTransaction()) return;
    readOpen = static_cast<bool>(core.db.exec("BEGIN"));
}

}  // namespace store
