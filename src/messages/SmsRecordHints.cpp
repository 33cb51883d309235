/*
 * Condenses records into candidate lists keyed by lower-cased text, so a lookup need not read the
 * records again. Bulk loading and single additions both pass through add, which keeps the newest
 * use per category and direction whatever order they arrive in. Lookups return pointers into these
 * lists; a later add may move or overwrite the entries, so results must be used before it.
 */
#include "messages/SmsRecordHints.h"

#include <algorithm>
#include <limits>

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/LiveRows.h"

namespace {

// The lowest finite double puts undated records after dated ones; two undated records tie here and
// are ordered by uid.
constexpr double kNoDate = -std::numeric_limits<double>::max();

// Newest date first, then uid descending: the order of the record walk.
bool newer(const SmsRecordHints::Use& a, const SmsRecordHints::Use& b) {
    // Uids compare as strings, so on equal dates "9" comes before "10".
    if (a.date != b.date) return a.date > b.date;
    return a.uid > b.uid;
}

void sortNewest(std::vector<const SmsRecordHints::Use*>& uses) {
    std::sort(uses.begin(), uses.end(), [](auto* a, auto* b) { return newer(*a, *b); });
}

}  // namespace

std::shared_ptr<SmsRecordHints> SmsRecordHints::gather() {
    auto hints = std::make_shared<SmsRecordHints>();
    InOutComeRepository().forEachCategoryHint([&](const InOutComeRepository::CategoryHint& row) {
        const Use use{row.categoryUid, row.doType, row.hasDate ? row.date : kNoDate, row.uid};
        if (!row.smsParseContents.empty()) hints->add(ParsedContent, row.smsParseContents, use);
        if (!row.content.empty()) hints->add(Content, row.content, use);
        if (!row.memo.empty()) hints->add(Memo, row.memo, use);
    });
    return hints;
}

void SmsRecordHints::add(Field field, const std::string& text, Use use) {
    auto lower = lowered_.find(text);
    if (lower == lowered_.end()) lower = lowered_.emplace(text, smstext::lowercase(text)).first;
    // Raw "Cafe" and "CAFE" share the key "cafe". The memo list stores the key's address, which
    // stays valid through rehashing as long as the entry is not erased.
    auto [at, added] = byText_[field].try_emplace(lower->second);
    if (added && field == Memo)
        memos_.emplace_back(&at->first, fnd::text::searchesOnBytes(at->first));
    auto& uses = at->second;
    for (auto& u : uses)
        if (u.categoryUid == use.categoryUid && u.doType == use.doType) {
            // With a stored date of 5, a use dated 7 replaces it and one dated 3 is dropped.
            if (newer(use, u)) u = std::move(use);
            return;
        }
    uses.push_back(std::move(use));
}

void SmsRecordHints::note(const InOutCome& record) {
    if (!mb::isLiveRow(record.isDel())) return;
    const auto date = record.Date();
    const Use use{record.categoryUid(), record.Do_Type(),
                  date ? date->timeIntervalSinceReferenceDate() : kNoDate, record.uid()};
    if (!record.smsParseContents().empty()) add(ParsedContent, record.smsParseContents(), use);
    if (!record.Content().empty()) add(Content, record.Content(), use);
    if (!record.memo().empty()) add(Memo, record.memo(), use);
}

// The key must already be lower-cased, since it is looked up as given.
std::vector<const SmsRecordHints::Use*> SmsRecordHints::equalTo(Field field,
                                                                const std::string& lowered) const {
    std::vector<const Use*> out;
    auto it = byText_[field].find(lowered);
    if (it == byText_[field].end()) return out;
    for (const auto& u : it->second) out.push_back(&u);
    sortNewest(out);
    return out;
}

std::vector<const SmsRecordHints::Use*> SmsRecordHints::memoContaining(
    const std::string& lowered) const {
    std::vector<const Use*> out;
    // An empty text must not take the byte path: find would report it at position 0 of every memo.
    const bool bytes = !lowered.empty() && fnd::text::searchesOnBytes(lowered);
    for (const auto& [text, onBytes] : memos_) {
        const bool holds = bytes && onBytes ? text->find(lowered) != std::string::npos
                                            : smstext::contains(*text, lowered);
        if (holds)
            for (const auto& u : byText_[Memo].at(*text)) out.push_back(&u);
    }
    sortNewest(out);
    return out;
}

// A text used both as content and as memo counts twice.
std::size_t SmsRecordHints::textCount() const {
    return byText_[0].size() + byText_[1].size() + byText_[2].size();
}
