#include "storage/RecordWriter.h"

#include <algorithm>
#include <cmath>

#include "foundation/NSStringEasy.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/AccountAmount.h"
#include "storage/Asset.h"
#include "storage/BaseRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyLookup.h"
#include "storage/DayTexts.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/AddPhoto.h"
#include "storage/RecordPhotos.h"
#include "storage/Photo.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "storage/TagRepository.h"
#include "storage/TransferLegs.h"
#include "storage/TxTag.h"

namespace {

constexpr std::string_view kRecordWriterTag = "RecordWriter";
// The record's save is the record update, whatever goes with it.
constexpr std::string_view kRecordSave = "updateInOutCome";

bool isNoKey(const std::string& key) {
    return key.empty() || key == "0";
}

bool usable(double value) {
    return std::isfinite(value) && value != 0;
}

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

int decimalsOf(const Currency* currency) {
    return currency ? currency->point() : 0;
}

std::shared_ptr<Currency> recordCurrency(const RecordDraft& draft) {
    return draft.currency ? draft.currency : mainCurrency();
}

// The repository save that writes a whole batch: BaseRepository::save with
// its roll-back and log line, reached from here.
class BatchSave : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    store::Result<void> run(std::string_view operation) { return save(operation); }
};

store::Error failure(std::string message) {
    return store::Error::make(store::Error::Kind::Invalid, std::move(message));
}

// The account of a record: the shared cache's, else the store's, which
// also holds an account made in the same transaction.
std::shared_ptr<Asset> accountOf(CurrencyLookup& currencies, const std::string& assetUid) {
    if (auto cached = CommonData::assetByUid(assetUid)) return cached;
    return mb::entity::as<Asset>(currencies.repository().dataByUid(Asset::kEntityName, assetUid));
}

// The currency uid of the account's currency; "" for an unknown account.
std::string accountCurrencyUid(CurrencyLookup& currencies, const std::string& assetUid) {
    auto account = accountOf(currencies, assetUid);
    if (!account) return {};
    auto currency = currencies.byUid(account->currencyUid());
    return currency ? currency->uid() : std::string();
}

// Whether the edit changed a currency the stored amounts were reckoned in:
// the record's own, its account's, or the receiving account's of a transfer.
bool changesACurrency(const RecordDraft& draft, CurrencyLookup& currencies) {
    const InOutCome& record = *draft.record;
    const auto c = recordCurrency(draft);
    if (c && c->uid() != record.currencyUid()) return true;
    if (accountCurrencyUid(currencies, record.assetUid()) !=
        accountCurrencyUid(currencies, draft.assetUid))
        return true;
    return draft.kind.isTransferOut() && draft.otherLeg &&
           accountCurrencyUid(currencies, draft.otherLeg->assetUid()) !=
               accountCurrencyUid(currencies, draft.toAssetUid);
}

// The amount in the account's currency of s in the draft's currency and m
// in the main currency (mb::accountAmount); r is the main-per-account ratio
// of the stored leg (amount / amountAccount), used only while the edit keeps
// the stored ratios.
double amountInAccount(const RecordDraft& draft, CurrencyLookup& currencies,
                       const Asset* asset, double s, double m, double r, bool keepsRatios) {
    std::shared_ptr<Currency> k;
    if (asset) k = currencies.byUid(asset->currencyUid());
    if (!k) k = mainCurrency();
    const auto c = recordCurrency(draft);
    const auto main = mainCurrency();
    const bool converts =
        k && !(c && k->uid() == c->uid()) && !(main && k->uid() == main->uid());
    if (converts && keepsRatios && usable(r) && usable(draft.shownRatios->main)) {
        // An edit that changed no currency keeps the stored leg's own ratio.
        double value = draft.shownRatios->main * s / r;
        if (!std::isfinite(value)) value = m;
        return Util::getAmountByMaximumFractionDigits(value, decimalsOf(k.get()));
    }
    return mb::accountAmount(c.get(), k.get(), s, m);
}

// An account amount the source stated, rounded to the account currency's
// digits; a value that is no number counts as 0.
double statedInAccount(CurrencyLookup& currencies, const Asset* asset, double value) {
    std::shared_ptr<Currency> k;
    if (asset) k = currencies.byUid(asset->currencyUid());
    if (!k) k = mainCurrency();
    return Util::getAmountByMaximumFractionDigits(std::isfinite(value) ? value : 0,
                                                  decimalsOf(k.get()));
}

void writeAmounts(const RecordDraft& draft, CurrencyLookup& currencies, InOutCome& record,
                  double s, double m, bool keepsRatios) {
    const auto c = recordCurrency(draft);
    auto account = accountOf(currencies, record.assetUid());
    const double storedRatio = draft.shownRatios ? draft.shownRatios->account : 0;
    record.setAmountAccount(
        draft.amountAccount
            ? statedInAccount(currencies, account.get(), *draft.amountAccount)
            : amountInAccount(draft, currencies, account.get(), s, m, storedRatio, keepsRatios));
    record.setAmount(Util::getAmountByMaximumFractionDigits(m, decimalsOf(mainCurrency().get())));
    record.setAmountSub(Util::getAmountByMaximumFractionDigits(s, decimalsOf(c.get())));
    record.setCurrencyUid(c ? std::optional<std::string>(c->uid()) : std::nullopt);
}

// The kind with what belongs to it: a transfer's target account and pair
// key, a fee key while a fee is given; a category otherwise, and no fee key
// on a record that can no longer carry a fee.
void writeKind(const RecordDraft& draft, InOutCome& record) {
    if (draft.kind.isTransferOut()) {
        record.setToAssetUid(draft.toAssetUid);
        record.setKind(mb::RecordKind::TransferOut);
        if (!draft.fee) {
            record.setTxUidFee(std::nullopt);
        } else if (isNoKey(record.txUidFee())) {
            record.setTxUidFee(BaseRepository::newUid());
        }
        if (isNoKey(record.txUidTrans())) record.setTxUidTrans(BaseRepository::newUid());
        return;
    }
    record.setCategoryUid(draft.categoryUid);
    const bool wasFeeRecord = record.kind().isExpense();
    if (!isNoKey(record.txUidFee()) &&
        (record.kind().isTransfer() || (wasFeeRecord && !draft.kind.isExpense())))
        record.setTxUidFee(std::nullopt);
    if (draft.kind.isIncomeOrExpense()) record.setToAssetUid(std::nullopt);
    record.setKind(draft.kind);
}

bool writeTags(const RecordDraft& draft, TagRepository& tags,
               const std::shared_ptr<InOutCome>& record) {
    std::vector<std::string> linked;
    // A record made just now under a fresh uid has no links to read.
    const bool fresh = !draft.record && draft.uid.empty();
    if (!fresh)
        for (const auto& link : record->getTxTagList())
            if (std::find(linked.begin(), linked.end(), link->tagUid()) == linked.end())
                linked.push_back(link->tagUid());
    const auto& wanted = draft.tagUids;
    for (const auto& uid : wanted)
        if (std::find(linked.begin(), linked.end(), uid) == linked.end())
            if (!tags.addTxTag(uid, record)) return false;
    for (const auto& uid : linked)
        if (std::find(wanted.begin(), wanted.end(), uid) == wanted.end())
            tags.removeTxTag(uid, record);
    return true;
}

// The incoming leg of the outgoing leg `out`: the stored one refreshed, or
// a new one.
std::shared_ptr<InOutCome> writeIncomingLeg(const RecordDraft& draft, InOutComeRepository& records,
                                            RecordPhotos& photos, CurrencyLookup& currencies, const InOutCome& out,
                                            bool keepsRatios) {
    auto leg = draft.otherLeg;
    double legRatio = 0;
    if (leg) {
        legRatio = leg->amountAccount() != 0 ? leg->amount() / leg->amountAccount() : 0;
    } else {
        leg = mb::entity::as<InOutCome>(
            draft.otherLegUid.empty()
                ? records.newObjectForEntityForName(InOutCome::kEntityName)
                : records.newObjectForEntityForName(InOutCome::kEntityName, draft.otherLegUid));
        if (!leg) return nullptr;
    }
    leg->setTxUidTrans(out.txUidTrans());
    leg->setDate(out.Date());
    leg->setTxDateStr(out.txDateStr());
    leg->setContent(out.Content());
    leg->setMemo(out.memo());
    leg->setAmount(out.amount());
    leg->setAmountSub(out.amountSub());
    leg->setCurrencyUid(out.currencyUid());
    leg->setAssetUid(draft.toAssetUid);
    leg->setToAssetUid(draft.assetUid);
    leg->setMark(out.mark());
    leg->setCardTimeStampStr(out.cardTimeStampStr());
    leg->setIsDel(0);
    leg->setKind(mb::RecordKind::TransferIn);
    if (!isNoKey(out.txUidFee())) leg->setTxUidFee(out.txUidFee());
    leg->setCardDivideMonth(out.cardDivideMonth());
    leg->setCardDivideMonthStr(out.cardDivideMonthStr());
    leg->setCardDivideUid(out.cardDivideUid());
    auto account = accountOf(currencies, draft.toAssetUid);
    leg->setAmountAccount(
        draft.otherLegAmountAccount
            ? statedInAccount(currencies, account.get(), *draft.otherLegAmountAccount)
            : amountInAccount(draft, currencies, account.get(), out.amountSub(), out.amount(),
                              legRatio, keepsRatios));
    if (!records.updateInOutCome(leg)) return nullptr;
    photos.copyUpdatePhoto(*leg, out);
    return leg;
}

}  // namespace

RecordWriter::RecordWriter() = default;

RecordWriter::RecordWriter(StoreStack& stack) : stack_(&stack) {}

StoreStack* RecordWriter::stack() const {
    return stack_ ? stack_ : StoreStack::shared();
}

bool RecordWriter::writeOne(const RecordDraft& draft, CurrencyLookup& currencies, DayTexts& days,
                            Written& out) {
    return writeOne(*this->stack(), draft, currencies, days, out);
}

bool RecordWriter::writeOne(StoreStack& stack, const RecordDraft& draft, CurrencyLookup& currencies,
                            DayTexts& days, Written& out) {
    InOutComeRepository records(stack);
    RecordPhotos photos(stack);
    TransferLegs legs(stack);
    TagRepository tags(stack);
    const bool transfer = draft.kind.isTransferOut();

    Record record = draft.record;
    std::string oldAssetUid, oldToAssetUid;
    if (record) {
        oldAssetUid = record->assetUid();
        oldToAssetUid = record->toAssetUid();
    } else {
        record = mb::entity::as<InOutCome>(
            draft.uid.empty()
                ? records.newObjectForEntityForName(InOutCome::kEntityName)
                : records.newObjectForEntityForName(InOutCome::kEntityName, draft.uid));
        if (!record) return false;
        record->setSmsOrigine(draft.smsOrigine);
        record->setSmsParseContents(draft.smsParseContents);
        record->setIsDel(0);
    }
    const std::string ownFeeKey = record->txUidFee();

    // A transfer changed into another kind takes its other leg away.
    if (draft.record && record->kind().isTransfer() && !transfer && draft.otherLeg) {
        draft.otherLeg->setIsDel(mb::IsDel::Deleted);
        if (!records.updateInOutCome(draft.otherLeg)) return false;
    }

    if (!draft.recurrence.empty()) record->setCardDivideMonth(draft.recurrence);
    if (draft.plan) {
        record->setCardDivideMonth(draft.plan->mark);
        record->setCardDivideUid(draft.plan->uid.empty() ? record->uid() : draft.plan->uid);
        record->setCardDivideMonthStr(draft.plan->label);
    }
    const bool keepsRatios =
        draft.shownRatios && !(draft.record && changesACurrency(draft, currencies));

    record->setDate(draft.date);
    record->setTxDateStr(days.of(draft.date));
    record->setAssetUid(draft.assetUid);
    record->setMemo(NSStringEasy::trimWhitespace(draft.memo));
    record->setMark(draft.mark);
    const double amount = std::isfinite(draft.amount) ? draft.amount : 0;
    writeAmounts(draft, currencies, *record, draft.amountSub, amount, keepsRatios);
    record->setContent(NSStringEasy::trimWhitespaceAndNewline(draft.content));
    writeKind(draft, *record);
    record->setCardTimeStampStr(draft.cardTimeStampStr);
    if (!records.updateInOutCome(record)) return false;

    out.photos.clear();
    for (const auto& photo : draft.photos) {
        const bool named = photo.uid.empty() && !photo.photoFileName.empty();
        // A stored row that is gone, or a picture without its file, adds
        // nothing; a failed row write fails the batch's save.
        out.photos.push_back(photo.uid.empty() && !named
                                 ? nullptr
                                 : photos.addPhoto(photo, record->uid(), named));
    }
    if (!writeTags(draft, tags, record)) return false;

    Record leg;
    if (transfer) {
        leg = writeIncomingLeg(draft, records, photos, currencies, *record, keepsRatios);
        if (!leg) return false;
    }
    if (draft.fee) {
        if (!legs.updateFee(record, draft.fee->money, draft.shownFee, draft.fee->currency,
                            oldAssetUid, oldToAssetUid))
            return false;
    } else if (transfer && draft.shownFee && !isNoKey(draft.shownFee->txUidFee()) &&
               draft.shownFee->txUidFee() == ownFeeKey) {
        // Only this transfer's own fee record goes with a hidden fee row: a
        // fee shown from an earlier transfer between the same accounts stays.
        if (!records.deleteWithInOutCome(draft.shownFee)) return false;
    }
    out.record = record;
    out.otherLeg = leg;
    return true;
}

store::Result<RecordWriter::Written> RecordWriter::write(const RecordDraft& draft,
                                                         const std::function<bool()>& alongside) {
    auto all = write(std::vector<RecordDraft>{draft}, alongside);
    if (!all) return all.error();
    return all->front();
}

store::Result<std::vector<RecordWriter::Written>> RecordWriter::write(
    const std::vector<RecordDraft>& drafts, const std::function<bool()>& alongside) {
    StoreStack* stack = this->stack();
    if (!stack || !stack->managedObjectContext()) return failure("no store");
    // Inside a caller's batch the caller's save writes it, and the caller
    // tells of the change once that save worked.
    const bool batched = stack->defersSaves();
    std::vector<Written> written(drafts.size());
    // New records alone (no fee record, nothing edited) can be taken by a
    // list in place; the mark is taken once earlier changes are saved.
    const bool onlyAdds = !batched && !stack->managedObjectContext()->hasChanges() &&
                          std::all_of(drafts.begin(), drafts.end(), [](const RecordDraft& d) {
                              return !d.record && !d.fee && !d.shownFee;
                          });
    const auto before = onlyAdds ? stack->myDB().fileMark() : store::Connection::FileMark{};
    // The currency rows every draft's amounts are reckoned in, fetched once
    // for the write (which changes none).
    CurrencyRepository currencyRows(*stack);
    CurrencyLookup currencies(currencyRows);
    DayTexts days;
    auto saved = inOneTransaction(*stack, kRecordSave, [&] {
        if (alongside && !alongside()) return false;
        for (std::size_t i = 0; i < drafts.size(); ++i)
            if (!writeOne(drafts[i], currencies, days, written[i])) return false;
        return true;
    });
    if (!saved) return saved.error();
    if (onlyAdds) noteAdded(*stack, before, written);
    if (!batched) StoreChange::post();
    return written;
}

store::Result<std::unique_ptr<RecordWriter::Batches>> RecordWriter::Batches::begin() {
    StoreStack* stack = StoreStack::shared();
    if (!stack) return failure("no store");
    return begin(*stack);
}

store::Result<std::unique_ptr<RecordWriter::Batches>> RecordWriter::Batches::begin(StoreStack& stack) {
    store::Context* ctx = stack.managedObjectContext();
    if (!ctx) return failure("no store");
    if (stack.defersSaves() || ctx->inTransaction())
        return failure("a write in batches cannot be part of another batch");
    if (auto begun = ctx->beginTransaction(); !begun) return begun.error();
    return std::unique_ptr<Batches>(new Batches(stack));
}

RecordWriter::Batches::Batches(StoreStack& stack)
    : stack_(stack),
      currencyRows_(std::make_unique<CurrencyRepository>(stack)),
      currencies_(std::make_unique<CurrencyLookup>(*currencyRows_)),
      days_(std::make_unique<DayTexts>()) {}

RecordWriter::Batches::~Batches() {
    cancel();
}

store::Result<void> RecordWriter::Batches::write(const std::vector<RecordDraft>& batch) {
    store::Context* ctx = stack_.managedObjectContext();
    if (!open_ || !ctx || !ctx->inTransaction()) return failure("the write in batches has ended");
    const auto rollbacks = ctx->rollbackCount();
    std::vector<Written> written(batch.size());
    bool done = true;
    {
        DeferredSaves deferred(stack_);
        for (std::size_t i = 0; done && i < batch.size(); ++i)
            done = writeOne(stack_, batch[i], *currencies_, *days_, written[i]);
    }
    if (!done || ctx->rollbackCount() != rollbacks) {
        fnd::Log::error(kRecordWriterTag,
                        fnd::format("%@ gave up; nothing of it was written", kRecordSave));
        cancel();
        return failure(fnd::format("%@ gave up", kRecordSave));
    }
    // The store logs a refused save; the transaction has ended with it.
    if (auto saved = ctx->saveInTransaction(); !saved) {
        cancel();
        return saved;
    }
    written_ += batch.size();
    return {};
}

store::Result<std::size_t> RecordWriter::Batches::commit() {
    store::Context* ctx = stack_.managedObjectContext();
    if (!open_ || !ctx) return failure("the write in batches has ended");
    open_ = false;
    if (auto committed = ctx->commitTransaction(); !committed) return committed.error();
    StoreChange::post();
    return written_;
}

void RecordWriter::Batches::cancel() {
    if (!open_) return;
    open_ = false;
    if (store::Context* ctx = stack_.managedObjectContext()) ctx->rollbackTransaction();
}

store::Result<std::size_t> RecordWriter::writeInBatches(
    const std::function<std::vector<RecordDraft>()>& next,
    const std::function<bool(std::size_t)>& goOn) {
    StoreStack* stack = this->stack();
    if (!stack) return failure("no store");
    auto batches = Batches::begin(*stack);
    if (!batches) return batches.error();
    for (auto batch = next(); !batch.empty(); batch = next()) {
        if (auto written = (*batches)->write(batch); !written) return written.error();
        if (goOn && !goOn((*batches)->written())) {
            (*batches)->cancel();
            fnd::Log::info(kRecordWriterTag, "a write in batches was stopped; nothing of it was written");
            return failure("the write was stopped");
        }
    }
    return (*batches)->commit();
}

void RecordWriter::noteAdded(StoreStack& stack, const store::Connection::FileMark& before,
                             const std::vector<Written>& written) {
    std::vector<InOutComeRow> rows;
    for (const auto& w : written)
        for (const auto& r : {w.record, w.otherLeg})
            if (r) rows.push_back(InOutComeRow::of(*r));
    stack.recordChanges().noteAdded(before, stack.myDB().fileMark(), std::move(rows));
}

store::Result<void> RecordWriter::change(std::string_view operation,
                                         const std::function<bool()>& edit) {
    StoreStack* stack = this->stack();
    if (!stack || !stack->managedObjectContext()) return failure("no store");
    const bool batched = stack->defersSaves();
    auto saved = inOneTransaction(*stack, operation, edit);
    if (saved && !batched) StoreChange::post();
    return saved;
}

store::Result<void> RecordWriter::inOneTransaction(StoreStack& stack, std::string_view operation,
                                                   const std::function<bool()>& work) {
    store::Context* ctx = stack.managedObjectContext();
    if (!ctx) return failure("no store");
    const auto rollbacks = ctx->rollbackCount();
    // Inside a batch of the caller: the caller's one save writes this too,
    // and a rollback here tells the caller that part of its batch gave up.
    if (stack.defersSaves()) {
        if (work() && ctx->rollbackCount() == rollbacks) return {};
        ctx->rollback();
        return failure(fnd::format("%@ gave up", operation));
    }
    if (ctx->hasChanges()) {
        BatchSave earlier(stack);
        if (auto r = earlier.run(fnd::format("%@: earlier changes", operation)); !r) return r;
    }
    const auto before = ctx->rollbackCount();
    bool done = false;
    {
        DeferredSaves deferred(stack);
        done = work();
    }
    if (!done || ctx->rollbackCount() != before) {
        ctx->rollback();
        fnd::Log::error(kRecordWriterTag,
                        fnd::format("%@ gave up; nothing of it was written", operation));
        return failure(fnd::format("%@ gave up", operation));
    }
    return BatchSave(stack).run(operation);
}
