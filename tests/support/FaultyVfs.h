#pragma once

#include <cstdint>

namespace mbtest {

// A SQLite file system over the default one that fails writes on request,
// for fault tests of the save path. While it lives it is SQLite's default,
// so every connection opened meanwhile (the store's and raw ones) writes
// through it; close those connections before it goes. One at a time.
class FaultyVfs {
  public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // The n-th write from now (1: the next one) fails with an I/O error; the
    // writes after it work again. 0 fails none.
    void failWrite(long n);
    // A full disk: once `bytes` more bytes are written, every write fails
    // with SQLITE_FULL until heal().
    void fillDiskAfter(std::int64_t bytes);
    // Every write works again; the write count starts over.
    void heal();

    // Writes seen since the last failWrite, fillDiskAfter or heal.
    long writes() const;
    // Writes that were made to fail since then.
    long failures() const;
    // Write transactions that ended (committed or rolled back) since then:
    // a store in the rollback-journal mode deletes its journal at each end.
    long transactions() const;
};

}  // namespace mbtest
