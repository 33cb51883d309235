#pragma once

namespace store {

class Context;

// The page cache of a context's connection raised to `kib` KiB for as long
// as this lives, then set back. A save that writes many rows into a large
// table changes pages all over its indexes; with SQLite's default cache
// (about 2 MB) the transaction spills changed pages to the file and reads
// them back over and over. The cache takes memory only for pages read.
class PageCache {
  public:
    PageCache(Context& context, int kib);
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

  private:
    Context& context_;
    int previous_ = 0;  // SQLite's cache_size (negative: KiB); 0: unchanged
};

}  // namespace store
