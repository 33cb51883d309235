/*
 * Turns a tab-separated import file into records of the book and takes the saved lines out of the
 * file again. read() checks the sizes, keeps the bytes with the span of each line, and lists each
 * data line with its place, type and first problem; showing or saving a line decodes it and looks
 * its names up anew. Save works in a fixed order: begin() collects the incoming transfers and
 * stages the rewritten file, step() writes drafts in batches, and finish() commits before it
 * replaces the file. An index passed in counts listed lines, while fileLine counts lines of the
 * file.
 */
#include "backup/RecoveryFile.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "backup/RecoveryJournal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "foundation/StorableAmount.h"
#include "foundation/Util.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyLookup.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/BaseRepository.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordDraft.h"
#include "storage/RecordWriter.h"

namespace {

constexpr const char* kRecoveryTag = "RecoverFromFile";
// Columns of a line, counted from 0.
constexpr size_t kColDate = 0, kColAccount = 1, kColCategory = 2, kColSub = 3, kColContent = 4,
                 kColAmount = 5, kColType = 6, kColMemo = 7, kColAmountSub = 8,
                 kColCurrency = 9, kColAmountAccount = 10;
// The columns up to the type (0 to 6) must be there, because readBook() indexes them without a
// check. Memo and the columns after it are optional, so each use of them tests cells.size() first.
constexpr size_t kReadableCells = 7;

std::string xmlText(const char* key) { return NSStringLocalized::localizedXml(key); }
std::string bundleText(const char* key) { return NSStringEasy::localized(key); }

std::string trimmed(const std::string& text) { return NSStringEasy::trimWhitespace(text); }
// Also strips line ends, for a cell that may stand last on its line.
std::string trimmedLine(const std::string& text) {
    return NSStringEasy::trimWhitespaceAndNewline(text);
}

std::string withDollar(const char* key, const std::string& name) {
    return fnd::text::replaceOccurrences(xmlText(key), "$", name);
}

// Grouping commas are dropped before the conversion, so "1,234.50" gives 1234.5.
double amountValue(const std::string& text) {
    return fnd::text::doubleValue(fnd::text::replaceOccurrences(text, ",", ""));
}

// The first problem wins and later calls do nothing, so the order of the checks is the order of
// priority: date, account, type, category or other account, sub-category, currency, amount. A
// caller can therefore report a follow-on problem without asking whether an earlier one is set.
void setProblem(RecoveryData& line, const char* code, std::string text,
                std::vector<std::string> needs = {},
                std::shared_ptr<CategoryMO> parent = nullptr) {
    if (line.menuItem) return;
    line.menuItem = std::make_shared<const RecoveryData::Problem>(
        RecoveryData::Problem{code, std::move(text), std::move(needs), std::move(parent)});
}

// The parent category is compared by pointer, so two separately loaded objects of one category
// count as different; the lines then just keep separate copies.
bool sameProblem(const RecoveryData::Problem& a, const RecoveryData::Problem& b) {
    return a.menuId == b.menuId && a.text == b.text && a.arraySubMenu == b.arraySubMenu &&
           a.parentCategory == b.parentCategory;
}

std::string mainIso() {
    auto main = mb::CurrencySettings::shared().mainCurrency;
    return main ? main->iso() : std::string();
}

}  // namespace

// The book's currency rows as one pass over a file asks for them: a file
// names the same few currencies on every line, so each is fetched once.
class RecoveryFile::Currencies {
  public:
    // The main currency is asked for on each call, so the look-up is made under the one set at
    // that moment.
    CurrencyRepository::CurrencyPtr byIso(const std::string& iso) {
        return lookup_.byMainIsoAndIso(mainIso(), iso);
    }
    CurrencyRepository::CurrencyPtr byUid(const std::string& uid) { return lookup_.byUid(uid); }

  private:
    // Must stay declared before lookup_, which is built with a reference to it; members are
    // initialized in the order of declaration.
    CurrencyRepository repository_;
    CurrencyLookup lookup_{repository_};
};

// Only the default for a file without a byte-order mark. extension() includes the dot, hence
// ".tsv".
fnd::TextFile::Encoding RecoveryFile::encodingForFileName(const std::string& fileName) {
    const std::filesystem::path path(fileName);
    return path.extension() == ".tsv" ? fnd::TextFile::Encoding::Utf8
                                      : fnd::TextFile::Encoding::Utf16LE;
}

// The locale arranges the template's fields its own way, and the reader derives the order from
// that pattern; one that gives "MM/dd/yyyy" puts the month first.
RecoveryFile::DateOrder RecoveryFile::defaultDateOrder() {
    return RecoveryLineReader::dateOrderFromTemplate(
        fnd::DateFormatter::dateFormatFromTemplate("yyyyMMdd", fnd::Locale::current()));
}

// Takes the app's own words in the current language as well as fixed English spellings, so a file
// with English type names is understood under any language setting. The match is exact after
// trimming: case and inner spaces count.
int RecoveryFile::getDoType(const std::string& name) {
    const std::string t = trimmedLine(name);
    if (t == Config::appTextIncome() || t == "Income") return RecoveryData::kIncome;
    if (t == Config::appTextExpenses() || t == "Expenses" || t == "Expense")
        return RecoveryData::kExpense;
    if (t == xmlText("dotype_3") || t == "Transfer out" || t == "Transfer-Out")
        return RecoveryData::kTransferOut;
    if (t == xmlText("dotype_4") || t == "Transfer in" || t == "Transfer-In")
        return RecoveryData::kTransferIn;
    return RecoveryData::kUnknownType;
}

RecoveryFile RecoveryFile::read(const std::string& fileName, DateOrder order) {
    RecoveryFile file;
    file.fileName_ = fileName;
    file.path_ = PathUtil::document() / fileName;
    // Settling comes before the size check and the read because it may rewrite the file; bytes
    // read earlier would still hold lines that are already records. The callback tells whether the
    // first record of the interrupted save is in the book, which decides between finishing the
    // rewrite and dropping it.
    const RecoveryJournal journal(file.path_);
    if (!journal.settle([](const std::string& uid) {
            return InOutComeRepository().inOutComeByUid(uid) != nullptr;
        }))
        fnd::Log::warning(kRecoveryTag, "a saved import could not be taken out of its file yet");
    // A missing size is not a refusal: the read below fails by itself and the file comes back with
    // no text and Refusal::None. A file of exactly kMaxFileBytes (8 << 20 = 8388608) is still
    // read.
    const auto size = fnd::FileUtil::fileSize(file.path_);
    if (size && *size > kMaxFileBytes) {
        file.refusal_ = Refusal::FileTooLarge;
        return file;
    }
    auto bytes = fnd::FileUtil::readAll(file.path_);
    if (!bytes) return file;
    // Line by line, so that a line past the cap is found before any of it
    // is decoded.
    std::size_t number = 1;
    // The <= gives the part after the last line feed its own pass, even when it is empty; at then
    // becomes size + 1 and the loop ends. Lengths are in bytes, not characters, so a UTF-16 line
    // reaches the cap with fewer characters.
    for (std::size_t at = 0; at <= bytes->size(); ++number) {
        std::size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        if (end - at > kMaxLineBytes) {
            file.refusal_ = Refusal::LineTooLong;
            file.longLine_ = number;
            return file;
        }
        at = end + 1;
    }
    // The digest has to be taken before the bytes are moved away on the next line.
    file.digest_ = RecoveryJournal::digestOf(*bytes);
    file.bytes_ = std::move(*bytes);
    // The spans are offsets into bytes_ rather than pointers, so they stay right when the whole
    // object is moved. bytes_ must not change after this.
    file.text_ = fnd::TextFile::scan(file.bytes_, encodingForFileName(fileName), file.spans_);
    file.order_ = order;
    file.readLines();
    return file;
}

// Gives an empty text when nothing was refused. The size is shown in whole megabytes: 8388608 >>
// 20 = 8.
std::string RecoveryFile::refusalText() const {
    switch (refusal_) {
        case Refusal::FileTooLarge:
            return fnd::format(bundleText("The file is larger than %ld MB; split it into smaller files to import it."),
                               static_cast<long>(kMaxFileBytes >> 20));
        case Refusal::LineTooLong:
            return fnd::format(bundleText("Line %ld is longer than %ld bytes; the file was not read."),
                               static_cast<long>(longLine_), static_cast<long>(kMaxLineBytes));
        case Refusal::None:
            break;
    }
    return {};
}

// The view points into bytes_ and lives no longer than this object. The index is not checked;
// callers pass 0 or a line found by the scan.
std::string_view RecoveryFile::rawLine(std::size_t fileLine) const {
    const fnd::TextFile::Span span = spans_[fileLine];
    return std::string_view(bytes_).substr(span.offset, span.size);
}

std::string RecoveryFile::textOf(std::size_t fileLine, fnd::TextFile::Decoder& decoder) const {
    return RecoveryLineReader::withoutQuotes(decoder(rawLine(fileLine)));
}

// Fills `line` only once the line is known to be listed, so the other two answers leave it as it
// was. An undecodable name or amount does not make a line unreadable; it is listed with a problem
// instead.
RecoveryFile::LineRead RecoveryFile::readLine(std::size_t fileLine, fnd::TextFile::Decoder& decoder,
                                              Currencies& currencies, RecoveryData& line) const {
    std::string text = textOf(fileLine, decoder);
    const auto cells = RecoveryLineReader::cells(text);
    if (!RecoveryLineReader::isDataLine(text, cells.size())) return LineRead::NotData;
    std::optional<RecoveryLineReader::DateCell> date;
    // Two levels of failure: no DateCell at all (or fewer than 7 cells) means the line cannot be
    // read and ends the reading, while a DateCell without a date inside is a listed line with
    // problem "1".
    if (cells.size() >= kReadableCells) date = RecoveryLineReader::readDate(cells[kColDate], order_);
    if (!date) return LineRead::Unreadable;
    line.recoverStrOrg = std::move(text);
    line.fileLine = fileLine;
    line.fileName = fileName_;
    line.recoveryFileEncoding = text_->encoding();
    line.date = date->date;
    if (line.date) {
        line.intDate = DateHelper::intDefault(*line.date);
    } else {
        setProblem(line, "1", fnd::format("%@ : %@", date->shownText, xmlText("popup_message35")));
    }
    line.content = cells[kColContent];
    if (cells.size() > kColMemo) line.memo = cells[kColMemo];
    // Called after the date check so that a date problem takes precedence over those of the book.
    readBook(line, cells, currencies);
    return LineRead::Listed;
}

void RecoveryFile::readLines() {
    fnd::TextFile::Decoder decoder(text_->encoding());
    Currencies currencies;
    std::shared_ptr<const RecoveryData::Problem> lastProblem;
    for (std::size_t i = 1; i < spans_.size(); ++i) {
        RecoveryData line;
        const LineRead read = readLine(i, decoder, currencies, line);
        if (read == LineRead::NotData) continue;
        // Stored 1-based for display, so the line at index 7 is reported as 8; keptLines()
        // subtracts the 1 again.
        if (read == LineRead::Unreadable) {
            // This line and the ones after it stay in the file untouched.
            failedLine_ = i + 1;
            fnd::Log::warning(kRecoveryTag, fnd::format("exception : line %ld cannot be read",
                                                      static_cast<long>(failedLine_)));
            return;
        }
        // Lines in a row with the same problem (a file naming an account
        // the book lacks on every line) share its one copy.
        if (line.menuItem && lastProblem && sameProblem(*line.menuItem, *lastProblem))
            line.menuItem = lastProblem;
        // Set to null by a line without a problem, so a copy is shared only within an unbroken run
        // of listed lines. Must come before the move on the next line, which empties
        // line.menuItem.
        lastProblem = line.menuItem;
        listed_.push_back({static_cast<std::uint32_t>(i), line.doTypeInt, std::move(line.menuItem)});
    }
}

// The book is consulted again, so the result can carry another problem than the one stored in
// listed_. Null when the line no longer reads as a listed one.
RecoveryFile::Line RecoveryFile::lineOf(std::size_t index, fnd::TextFile::Decoder& decoder,
                                        Currencies& currencies) const {
    auto line = std::make_shared<RecoveryData>();
    if (readLine(listed_[index].fileLine, decoder, currencies, *line) != LineRead::Listed) return nullptr;
    return line;
}

// The bounds check also guards text_: a listed line exists only if the file was read. A new
// Currencies on each call keeps rows fetched for an earlier call from being reused.
RecoveryFile::Line RecoveryFile::line(std::size_t index) const {
    if (index >= listed_.size()) return nullptr;
    fnd::TextFile::Decoder decoder(text_->encoding());
    Currencies currencies;
    return lineOf(index, decoder, currencies);
}

std::string RecoveryFile::shownLine(std::size_t index) const {
    if (index >= listed_.size()) return {};
    fnd::TextFile::Decoder decoder(text_->encoding());
    return fnd::text::replaceOccurrences(textOf(listed_[index].fileLine, decoder), "\t", " | ");
}

// Reports the state at the time of read(), not the book's present one; line() looks again. The
// pointer is valid as long as the list entry, and null stands both for no problem and for an index
// out of range.
const RecoveryData::Problem* RecoveryFile::problem(std::size_t index) const {
    return index < listed_.size() ? listed_[index].problem.get() : nullptr;
}

// Goes on after a problem and fills what it can, since a line with a problem is still handed out
// by line() and an incoming transfer still has to serve as the partner of an outgoing one.
void RecoveryFile::readBook(RecoveryData& line, const std::vector<std::string>& cells,
                            Currencies& currencies) const {
    const std::string accountName = trimmed(cells[kColAccount]);
    auto account = CommonData::getAssetByName(accountName);
    if (account)
        line.assetUid = account->uid();
    else
        setProblem(line, "4", withDollar("popup_message37", accountName), {accountName});

    line.doTypeInt = getDoType(cells[kColType]);
    // Incoming transfers are recognized but not saved on their own: the outgoing line makes the
    // record and the incoming one only supplies its account amount. This problem, or an earlier
    // one, is what keeps them out of the savable lines.
    if (line.doTypeInt == RecoveryData::kTransferIn || line.doTypeInt == RecoveryData::kUnknownType)
        setProblem(line, "2",
                   fnd::format(bundleText("Only [%@], [%@], [%@]"), Config::appTextIncome(),
                               Config::appTextExpenses(), xmlText("dotype_3")));

    const std::string categoryName = trimmed(cells[kColCategory]);
    // For a transfer the category cell holds the name of the other account, so a name not found
    // there is an account problem ("4") too.
    if (line.isTransfer()) {
        if (auto other = CommonData::getAssetByName(categoryName))
            line.categoryUid = other->uid();
        else
            setProblem(line, "4", withDollar("popup_message37", categoryName), {categoryName});
    } else {
        auto category = CommonData::getCategoryByName(categoryName, line.doTypeInt);
        if (!category)
            setProblem(line, "3", withDollar("popup_message36", categoryName),
                       {categoryName, std::to_string(line.doTypeInt)});
        const std::string subName = trimmed(cells[kColSub]);
        CommonData::CategoryPtr sub;
        if (category && !subName.empty()) {
            sub = CommonData::getSubCategoryByName(subName, line.doTypeInt, category->uid());
            // Only a sub-category whose parent carries the line's category name counts.
            auto parent = sub ? CommonData::categoryByUid(sub->pUid()) : nullptr;
            if (!parent || trimmed(parent->Name()) != categoryName) sub = nullptr;
        }
        // The last branch is also reached when the category itself is missing; problem "3" is set
        // by then and this call changes nothing. Where the category exists, it goes along so that
        // the fix knows under which parent the sub-category belongs.
        if (sub)
            line.categoryUid = sub->uid();
        else if (category && subName.empty())
            line.categoryUid = category->uid();
        else
            setProblem(line, "5", fnd::format("%@ - %@.", subName, bundleText("No subcategory")),
                       {subName}, category);
    }

    // The currency may be the last cell of its line, so a carriage return left on it is removed;
    // "USD\r" would not match a row.
    const std::string iso = cells.size() > kColCurrency
                                ? fnd::text::replaceOccurrences(trimmed(cells[kColCurrency]), "\r", "")
                                : std::string();
    // An empty or absent cell means the main currency. With an unknown code line.currency stays
    // empty and problem "9" carries the code.
    if (iso.empty()) {
        line.currency = mainIso();
    } else if (currencies.byIso(iso)) {
        line.currency = iso;
    } else {
        setProblem(line, "9", fnd::format(bundleText("%@ - No currency."), iso), {iso});
    }

    // Three amounts are kept apart: amount in the main currency, amountSub in the record's
    // currency, and amountAccount in the currency of the account.
    line.amount = Util::getMoneyCheckDot(cells[kColAmount]);
    const auto beyondBound = [](const std::string& amount) {
        return !mb::isStorableAmount(amountValue(amount));
    };
    // The sub amount is used only if the line reaches the currency column, that is, has at least
    // 10 cells; otherwise it equals the amount.
    line.amountSub = cells.size() > kColCurrency && !cells[kColAmountSub].empty()
                         ? Util::getMoneyCheckDot(cells[kColAmountSub])
                         : line.amount;
    if (cells.size() > kColAmountAccount && !cells[kColAmountAccount].empty()) {
        line.amountAccount = Util::getMoneyCheckDot(cells[kColAmountAccount]);
    } else if (account) {
        // Without an amount in the file it is derived: the sub amount when the account keeps the
        // record's currency, the plain amount when it keeps the main one or none is found, else
        // the amount divided by the rate. An amount of 12,000 at a rate of 1200 gives "10.000000".
        // A rate of zero or one that is not finite leaves the text empty, and draftOf() then falls
        // back to the amount.
        auto accountCurrency = currencies.byUid(account->currencyUid());
        auto main = mb::CurrencySettings::shared().mainCurrency;
        if (accountCurrency && accountCurrency->iso() == line.currency)
            line.amountAccount = line.amountSub;
        else if (!accountCurrency || (main && accountCurrency->uid() == main->uid()))
            line.amountAccount = line.amount;
        else if (accountCurrency->rate() != 0 && std::isfinite(accountCurrency->rate()))
            line.amountAccount = fnd::format("%f", amountValue(line.amount) / accountCurrency->rate());
    }
    // An amount the book cannot hold exactly is not saved as a wrong one.
    if (beyondBound(line.amount) || beyondBound(line.amountSub) || beyondBound(line.amountAccount))
        setProblem(line, "6", bundleText("The amount is larger than the book can hold."));
}

namespace {

int mainDigits() {
    auto main = mb::CurrencySettings::shared().mainCurrency;
    return main ? main->point() : 0;
}

}  // namespace

// The file's incoming transfer lines by what an outgoing line's match
// compares (the date, the accounts the other way round, memo and content
// without their spaces, the amount in the main currency's digits), each
// key holding its first line in file order: one look-up per outgoing line
// instead of a pass over the file.
class RecoveryFile::IncomingLegs {
  public:
    // The digits are fixed once for the object, so the keys of both directions are rounded alike.
    IncomingLegs() : digits_(mainDigits()) {}

    // Lines are added in file order; a later one with the same key is not kept.
    void add(const RecoveryData& in) {
        // On an incoming line the receiving account is assetUid and the sending one categoryUid.
        // For a transfer from A to B the incoming line has asset B and category A, the outgoing
        // one asset A and category B; both give the key into B, from A.
        first_.emplace(keyOf(in, in.assetUid, in.categoryUid), in.amountAccount);
    }

    // The account amount text of the first incoming line matching the
    // outgoing one, or nullptr.
    const std::string* firstFor(const RecoveryData& out) const {
        // The entry stays after a match, so two identical outgoing lines both get the amount of
        // the first incoming one.
        auto it = first_.find(keyOf(out, out.categoryUid, out.assetUid));
        return it == first_.end() ? nullptr : &it->second;
    }

  private:
    struct Key {
        int date;
        std::string into, from, memo, content;
        double amount;
        // Compares the amounts exactly, which works only because keyOf() has brought both to the
        // same number of digits.
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<int>{}(k.date);
            for (const std::string* part : {&k.into, &k.from, &k.memo, &k.content})
                h = h * 31 + std::hash<std::string>{}(*part);
            return h * 31 + std::hash<double>{}(k.amount);
        }
    };

    Key keyOf(const RecoveryData& line, const std::string& into, const std::string& from) const {
        const double amount = Util::getAmountByMaximumFractionDigits(amountValue(line.amount), digits_);
        // -0 equals 0 and must find the same key.
        return {line.intDate, into, from, trimmed(line.memo), trimmedLine(line.content),
                amount == 0 ? 0.0 : amount};
    }

    int digits_;
    std::unordered_map<Key, std::string, KeyHash> first_;
};

namespace {

// An empty result stands for an unknown account as well as for one whose currency is not found.
std::string currencyIsoOfAccount(RecoveryFile::Currencies& currencies, const std::string& assetUid) {
    auto account = CommonData::assetByUid(assetUid);
    if (!account) return {};
    auto currency = currencies.byUid(account->currencyUid());
    return currency ? currency->iso() : std::string();
}

// The account amount of a transfer's incoming leg: the file's own incoming
// line for it, else the amount in the currency the receiving account keeps.
std::optional<double> incomingAccountAmount(const RecoveryData& out, const RecoveryFile::IncomingLegs& legs,
                                            RecoveryFile::Currencies& currencies) {
    // The sources are tried from the most to the least direct, and an incoming line with an empty
    // amount counts as no match. With EUR as the main currency, a USD record going to a USD
    // account takes the sub amount, one going to a EUR account the plain amount.
    if (const std::string* in = legs.firstFor(out); in && !in->empty()) return amountValue(*in);
    const std::string receiving = currencyIsoOfAccount(currencies, out.categoryUid);
    if (receiving.empty()) return std::nullopt;
    if (receiving == mainIso()) return amountValue(out.amount);
    if (receiving == out.currency) return amountValue(out.amountSub.empty() ? out.amount : out.amountSub);
    // Both accounts keep the same currency here, so what leaves one is what arrives in the other.
    // If this fails too, no amount is made up and the draft's field stays empty.
    if (receiving == currencyIsoOfAccount(currencies, out.assetUid) && !out.amountAccount.empty())
        return amountValue(out.amountAccount);
    return std::nullopt;
}

}  // namespace

// Looks up each uid rather than relying on its text being filled, and expects a category for
// income and expense but an account for a transfer.
bool RecoveryFile::savable(const RecoveryData& line, Currencies& currencies) {
    const bool transfer = line.doTypeInt == RecoveryData::kTransferOut;
    return !line.menuItem && line.date && line.doTypeInt != RecoveryData::kTransferIn &&
           line.doTypeInt != RecoveryData::kUnknownType && CommonData::assetByUid(line.assetUid) &&
           (transfer ? CommonData::assetByUid(line.categoryUid) != nullptr
                     : CommonData::categoryByUid(line.categoryUid) != nullptr) &&
           currencies.byIso(line.currency);
}

// Call only for a line that savable() accepts: the date is dereferenced unchecked and the currency
// is taken as found. An empty sub or account amount falls back to the plain amount.
RecordDraft RecoveryFile::draftOf(const RecoveryData& line, Currencies& currencies,
                                  const IncomingLegs& legs) const {
    const bool transfer = line.doTypeInt == RecoveryData::kTransferOut;
    RecordDraft draft;
    draft.kind = transfer ? mb::RecordKind::TransferOut : mb::RecordKind::fromCode(line.doTypeInt);
    draft.amount = amountValue(line.amount);
    draft.amountSub = line.amountSub.empty() ? draft.amount : amountValue(line.amountSub);
    draft.amountAccount = line.amountAccount.empty() ? draft.amount : amountValue(line.amountAccount);
    draft.currency = currencies.byIso(line.currency);
    draft.assetUid = line.assetUid;
    if (transfer) {
        draft.toAssetUid = line.categoryUid;
        draft.otherLegAmountAccount = incomingAccountAmount(line, legs, currencies);
    } else {
        draft.categoryUid = line.categoryUid;
    }
    draft.date = *line.date;
    draft.content = line.content;
    draft.memo = line.memo;
    return draft;
}

store::Result<std::unique_ptr<RecoveryFile::Save>> RecoveryFile::Save::begin(RecoveryFile& file) {
    // A null pointer, here and below, is success with nothing to do, unlike an error.
    if (!file.text_) return std::unique_ptr<Save>();
    // The lines without a problem are saved (each is read again batch by
    // batch); the incoming transfer lines give their amounts first.
    Currencies currencies;
    fnd::TextFile::Decoder decoder(file.text_->encoding());
    auto legs = std::make_unique<IncomingLegs>();
    std::vector<std::size_t> savable;
    std::vector<std::size_t> kept;
    // The whole file is passed over before the first record is written, since an incoming line may
    // stand after its outgoing one. Incoming lines have a problem and so also land in kept, which
    // leaves them in the file.
    for (std::size_t i = 0; i < file.listed_.size(); ++i) {
        const Listed& listed = file.listed_[i];
        if (listed.type == RecoveryData::kTransferIn)
            if (Line line = file.lineOf(i, decoder, currencies)) legs->add(*line);
        (listed.problem ? kept : savable).push_back(i);
    }
    if (savable.empty()) return std::unique_ptr<Save>();
    // The new contents are put together here, from the header, the kept lines and the unread tail,
    // so that the journal and finish() use the very same bytes.
    std::unique_ptr<Save> save(
        new Save(file, std::move(savable), file.text_->join(file.keptLines(kept)), std::move(legs)));
    // The rewrite is staged before the save, under the uid of the save's
    // first record: a process that ends after the commit has it finished
    // by the next read, one that ends before has it dropped.
    const RecoveryJournal journal(file.path_);
    if (!journal.stage(file.digest_, save->firstUid_, save->newBytes_))
        return store::Error::make(store::Error::Kind::File,
                                  "the import could not note what it is about to save");
    auto batches = RecordWriter::Batches::begin();
    // Cancelled by hand so that the staged journal is dropped: no record was written that it could
    // belong to.
    if (!batches) {
        save->cancel();
        return batches.error();
    }
    save->batches_ = std::move(*batches);
    return save;
}

// Expects a file that was read, as the decoder takes its encoding from text_; begin() has checked
// that.
RecoveryFile::Save::Save(RecoveryFile& file, std::vector<std::size_t> savable, std::string newBytes,
                         std::unique_ptr<IncomingLegs> legs)
    : file_(file),
      savable_(std::move(savable)),
      newBytes_(std::move(newBytes)),
      firstUid_(BaseRepository::newUid()),
      currencies_(std::make_unique<Currencies>()),
      decoder_(std::make_unique<fnd::TextFile::Decoder>(file.text_->encoding())),
      legs_(std::move(legs)) {}

// Covers a save dropped midway, such as by an early return of its owner: the open write is
// cancelled and the staged journal cleared.
RecoveryFile::Save::~Save() {
    cancel();
}

store::Result<bool> RecoveryFile::Save::step() {
    if (!batches_) return store::Error::make(store::Error::Kind::Invalid, "the save has ended");
    // Drafts are made a batch at a time, so the save holds one batch of
    // records, not the whole file's.
    std::vector<RecordDraft> batch;
    // next_ runs on across calls. With 1200 savable lines the calls write 500, 500 and 200 records
    // and answer true, true, false.
    for (; next_ < savable_.size() && batch.size() < kSaveBatch; ++next_) {
        RecoveryData line;
        // The book may have changed since the file was read (an account
        // gone by a sync): then nothing is saved and the list is read again.
        if (file_.readLine(file_.listed_[savable_[next_]].fileLine, *decoder_, *currencies_, line) !=
                LineRead::Listed ||
            !savable(line, *currencies_)) {
            cancel();
            return store::Error::make(store::Error::Kind::Invalid,
                                      "a line can no longer be saved as the book stands; nothing was saved");
        }
        batch.push_back(file_.draftOf(line, *currencies_, *legs_));
        // The journal was staged under this uid, so the first record must carry it; otherwise the
        // next read could not tell whether the commit took place.
        if (next_ == 0) batch.back().uid = firstUid_;
    }
    // A failed batch ends the whole save, including the batches written before it.
    if (auto written = batches_->write(batch); !written) {
        cancel();
        return written.error();
    }
    return next_ < savable_.size();
}

store::Result<int> RecoveryFile::Save::finish() {
    if (!batches_) return store::Error::make(store::Error::Kind::Invalid, "the save has ended");
    // Writes whatever is left, so finish() may be called at any point. A failing step() has
    // already cancelled, so its error is simply passed on.
    while (next_ < savable_.size())
        if (auto more = step(); !more) return more.error();
    // The commit comes before the rewrite: the other way round, a failed commit would leave lines
    // that are neither in the file nor in the book. Resetting batches_ ends the save, so that a
    // later step() or finish() gets an error and cancel() no longer touches the committed write.
    auto written = batches_->commit();
    batches_.reset();
    const RecoveryJournal journal(file_.path_);
    // Nothing reached the book, so the staged rewrite must go, and the file keeps its lines.
    if (!written) {
        if (!journal.clear()) fnd::Log::warning(kRecoveryTag, "a dropped import journal stays");
        return written.error();
    }
    fnd::Log::info(kRecoveryTag, fnd::format("countSave %ld", static_cast<long>(*written)));
    // The records are in the book; a file that cannot be rewritten would
    // offer them again, so that is told as well (the journal stays, and the
    // next read tries the rewrite again).
    if (!fnd::FileUtil::writeAtomically(file_.path_, newBytes_, 0644))
        return store::Error::make(store::Error::Kind::File,
                                  "the records were saved but the file could not be rewritten");
    if (!journal.clear()) fnd::Log::warning(kRecoveryTag, "a finished import journal stays");
    return static_cast<int>(*written);
}

void RecoveryFile::Save::cancel() {
    // Bytes still held while batches_ is null are the case where the journal was staged but the
    // write could not be opened. After a cancel both are empty, so a second call returns here.
    if (!batches_ && newBytes_.empty()) return;
    if (batches_) batches_->cancel();
    batches_.reset();
    newBytes_.clear();
    if (!RecoveryJournal(file_.path_).clear())
        fnd::Log::warning(kRecoveryTag, "a dropped import journal stays");
}

store::Result<int> RecoveryFile::saveAll(const SaveProgress& goOn) {
    auto save = Save::begin(*this);
    if (!save) return save.error();
    if (!*save) return 0;
    for (;;) {
        auto more = (*save)->step();
        if (!more) return more.error();
        // Asked after each batch, the last included, so the save can still be stopped until the
        // commit. An empty function means no one is listening.
        if (goOn && !goOn((*save)->saved(), (*save)->total())) {
            (*save)->cancel();
            return store::Error::make(store::Error::Kind::Invalid, "the import was stopped");
        }
        if (!*more) break;
    }
    return (*save)->finish();
}

// Only the file changes; the list and the bytes held here do not. Read the file again before the
// next removal, or the rewrite from the old bytes would bring this line back.
bool RecoveryFile::removeLine(std::size_t index) {
    if (index >= listed_.size()) return false;
    std::vector<std::size_t> kept;
    for (size_t i = 0; i < listed_.size(); ++i)
        if (i != index) kept.push_back(i);
    return rewrite(kept);
}

// The views point into bytes_, so write or join them while this object lives. Lines that were read
// as no data belong to neither group and are left out of the result.
std::vector<std::string_view> RecoveryFile::keptLines(const std::vector<std::size_t>& kept) const {
    std::vector<std::string_view> out;
    out.push_back(rawLine(0));
    for (const std::size_t index : kept) out.push_back(rawLine(listed_[index].fileLine));
    // The tail starts with the unreadable line itself: failedLine_ 8 is index 7. It was never
    // listed, so no line appears twice.
    if (failedLine_ > 0)
        for (size_t i = failedLine_ - 1; i < spans_.size(); ++i) out.push_back(rawLine(i));
    return out;
}

bool RecoveryFile::rewrite(const std::vector<std::size_t>& kept) const {
    if (!text_) return false;
    return text_->write(path_, keptLines(kept));
}

// Reads the file afresh and finds the line by its text, not by fileLine, since earlier removals
// may have moved it.
bool RecoveryData::saveAction() const {
    const auto path = PathUtil::document() / fileName;
    auto file = fnd::TextFile::read(path, recoveryFileEncoding);
    if (!file) return false;
    const auto& raw = file->lines();
    std::vector<std::string_view> out;
    bool removed = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        // The comparison uses the text without quotes, as recoverStrOrg was stored, while the raw
        // form is what gets written back. The header is skipped even if it is equal, and of
        // several equal lines only the first goes.
        if (!removed && i > 0 && RecoveryLineReader::withoutQuotes(raw[i].text) == recoverStrOrg) {
            removed = true;
            continue;
        }
        out.push_back(raw[i].raw);
    }
    if (!removed) return false;
    if (out.size() <= 1) return Util::removeItemAtPath(path);
    return file->write(path, out);
}
