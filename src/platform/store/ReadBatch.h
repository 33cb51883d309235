#pragma once

namespace store {

class Context;

// One read transaction on a context's connection for as long as this lives:
// a run of fetches takes the file's lock, looks for a hot journal and reads
// the change counter once instead of once each, and every fetch sees the
// file as it was when the batch began (with the context's pending changes,
// as always). A save of the context inside it writes in its own transaction
// and the batch reads on after it, seeing what was written. Does nothing
// when the connection is already in a transaction (a held long write, an
// enclosing batch). For reads: another connection cannot commit a write
// while one is held.
class ReadBatch {
  public:
    explicit ReadBatch(Context& context);
    ~ReadBatch();
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;

  private:
    Context& context_;
};

}  // namespace store
