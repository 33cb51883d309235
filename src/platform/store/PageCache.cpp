/*
 * Raises SQLite's cache_size on a context's connection for the lifetime of an object and restores
 * the earlier setting if it was changed.
 */
#include "platform/store/PageCache.h"

#include <string>

#include "platform/foundation/Log.h"
#include "platform/store/internal/ContextImpl.h"

namespace store {
namespace {

bool setCacheSize(Connection& db, int size) {
    auto r = db.exec("PRAGMA cache_size = " + std::to_string(size));
    if (!r) fnd::Log::error("store", "page cache not set: " + r.error().message);
    return static_cast<bool>(r);
}

}  // namespace

PageCache::PageCache(Context& context, int kib) : context_(context) {
    Connection& db = ContextImpl::connectionOf(context_);
    Statement st = db.prepare("PRAGMA cache_size");
    if (!st.next()) return;
    const int current = static_cast<int>(st.columnInt64(0));
    // Never lower it: a connection set larger keeps its size.
    if (current < 0 && -current >= kib) return;
    if (setCacheSize(db, -kib)) previous_ = current;
}

PageCache::~PageCache() {
    if (previous_ != 0) setCacheSize(ContextImpl::connectionOf(context_), previous_);
}

}  // namespace store
