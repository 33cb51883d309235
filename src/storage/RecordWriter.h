#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/Error.h"
#include "storage/RecordDraft.h"

class CurrencyLookup;
class DayTexts;
class CurrencyRepository;
class InOutCome;
class Photo;
class StoreStack;

// Writes records from drafts: the record with its amounts in the record's,
// the main and the account's currency, a transfer's incoming leg, its fee
// record, the tag links and the photos' owner, all in ONE store transaction.
// When any part fails nothing of the write reaches the file and the context
// takes back what it held before; on success the store-change notification
// is posted. Main thread only.
class RecordWriter {
  public:
    using Record = std::shared_ptr<InOutCome>;

    // What one draft became.
    struct Written {
        Record record;    // the record (a transfer's outgoing leg)
        Record otherLeg;  // a transfer's incoming leg; nullptr otherwise
        // The draft's photos' rows, in the draft's order; nullptr for one
        // passed over.
        std::vector<std::shared_ptr<Photo>> photos;
    };

    // Works on StoreStack::shared() at each call.
    RecordWriter();
    explicit RecordWriter(StoreStack& stack);

    // Writes the draft. `alongside` makes changes through other repositories
    // that belong with the record (a message macro's account): they are
    // written in the same transaction, and its false gives the whole write
    // up. The failure names what could not be written.
    [[nodiscard]] store::Result<Written> write(const RecordDraft& draft,
                                               const std::function<bool()>& alongside = {});
    // Writes every draft in one transaction: all of them or none.
    [[nodiscard]] store::Result<std::vector<Written>> write(
        const std::vector<RecordDraft>& drafts, const std::function<bool()>& alongside = {});

    // A write of many new records batch by batch in one transaction (the
    // context's held transaction), taken a batch at a time so that the
    // caller can let the main loop turn between batches: the book's other
    // saves are refused meanwhile, and nothing of it reaches the file before
    // commit(). A batch's objects are let go once it is written. Ended
    // without commit() (cancel(), a failure, destruction), nothing of it is
    // written.
    class Batches {
      public:
        // Begins the transaction on the shared store's stack.
        [[nodiscard]] static store::Result<std::unique_ptr<Batches>> begin();
        [[nodiscard]] static store::Result<std::unique_ptr<Batches>> begin(StoreStack& stack);
        ~Batches();
        Batches(const Batches&) = delete;
        Batches& operator=(const Batches&) = delete;

        [[nodiscard]] store::Result<void> write(const std::vector<RecordDraft>& batch);
        // Commits and posts the store change; answers how many were written.
        [[nodiscard]] store::Result<std::size_t> commit();
        void cancel();
        std::size_t written() const { return written_; }

      private:
        explicit Batches(StoreStack& stack);
        StoreStack& stack_;
        std::unique_ptr<CurrencyRepository> currencyRows_;
        std::unique_ptr<CurrencyLookup> currencies_;
        std::unique_ptr<DayTexts> days_;
        std::size_t written_ = 0;
        bool open_ = true;
    };

    // Writes many new records batch by batch in one transaction (the
    // context's held transaction): `next` hands the next batch (an empty one
    // ends the write) and a batch's objects are let go once it is written,
    // so the write holds one batch at a time. After each batch `goOn` hears
    // how many drafts are written; its false stops the write, and then, as
    // on any failure, nothing of it reaches the book. The store change is
    // posted once it is committed. Answers how many drafts were written.
    [[nodiscard]] store::Result<std::size_t> writeInBatches(
        const std::function<std::vector<RecordDraft>()>& next,
        const std::function<bool(std::size_t written)>& goOn = {});

    // A change of stored records made through the repositories (the records
    // tab's bulk edits and deletions): written in one transaction, all of it
    // or none; the store change is posted once it is written. `edit`
    // answers false when a part of it failed.
    [[nodiscard]] store::Result<void> change(std::string_view operation,
                                             const std::function<bool()>& edit);

    // Runs work spanning many repository calls as one transaction: the
    // repositories' saves are held back while it runs and one save writes
    // it all. Changes pending before are saved first (they belong to no
    // one's batch). When the work answers false, a repository gave up (rolled
    // the context back) or the save fails, nothing of it is written and the
    // context is rolled back; `operation` names it in the log line. Posts no
    // notification.
    [[nodiscard]] static store::Result<void> inOneTransaction(StoreStack& stack,
                                                              std::string_view operation,
                                                              const std::function<bool()>& work);

  private:
    StoreStack* stack() const;
    static bool writeOne(StoreStack& stack, const RecordDraft& draft, CurrencyLookup& currencies,
                         DayTexts& days, Written& out);
    bool writeOne(const RecordDraft& draft, CurrencyLookup& currencies, DayTexts& days, Written& out);
    static void noteAdded(StoreStack& stack, const store::Connection::FileMark& before,
                          const std::vector<Written>& written);

    StoreStack* stack_ = nullptr;
};
