/*
 * Turns a parsed message into the book's own objects: a category with an optional sub-category, a
 * currency, and a flag for a message already recorded. The category guess goes from strong
 * evidence to weak and stops at the first usable answer: past records with the same text, then the
 * built-in keyword hints, then the first live category of the message's direction. Each guess
 * reloads the categories first, since the lookups by uid search that loaded list and not the book.
 */
#include "messages/SmsParseResolver.h"

#include "foundation/DateHelper.h"
#include "messages/SmsCategory.h"
#include "messages/SmsRecordHints.h"
#include "messages/SmsText.h"
#include "platform/foundation/Text.h"
#include "storage/CategoryMO.h"
#include "storage/Currency.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"

namespace {

constexpr int kSubCategoryStatus = 2;
// Categories of this status are passed over both by the main-name match and by the fallback on
// direction.
constexpr int kSpecialCategoryStatus = 3;
// Days around today within which a stored copy of today's message counts
// as the same message.
constexpr int kOverlapDays = 20;

bool isLive(const CategoryMO& c) {
    return mb::isLiveRow(c.isDel());
}

}  // namespace

SmsParseResolver::SmsParseResolver() = default;

SmsParseResolver::SmsParseResolver(MessageBook& book) : book_(&book) {}

// The resolver keeps a plain pointer to the run and does not own it, so the run must outlive the
// resolver.
SmsParseResolver::SmsParseResolver(MessageBook* book, SmsRecordHintsSource& run)
    : book_(book), run_(&run) {}

// Defined here because the header only forward-declares SmsCategory, and destroying the unique_ptr
// needs the complete type.
SmsParseResolver::~SmsParseResolver() = default;

SmsResolvedParse SmsParseResolver::resolve(const SmsParseResult& parse,
                                           const std::string& messageText) {
    SmsResolvedParse out;
    // Without this flag both category fields stay null, but the currency and the overlap are still
    // worked out.
    if (parse.guessesCategory) {
        CategoryGuess guess = findCategoryFromSMSKo(parse.payee, parse.categoryText, parse.kind);
        out.cateObject = std::move(guess.cateObject);
        out.cateSubObject = std::move(guess.cateSubObject);
    }
    if (!parse.currencyIso.empty()) out.currency = book().subCurrencyByIso(parse.currencyIso);
    out.isPastOverlap = getIsPastOverlap(messageText, parse.date);
    return out;
}

void SmsParseResolver::loadCategories() {
    categories_ = book().categories();
}

void SmsParseResolver::takeOutTheObjectInOutcome() {
    dataInExArray_ = book().liveRecords();
}

std::shared_ptr<CategoryMO> SmsParseResolver::categoryByUid(const std::string& uid) const {
    if (uid.empty()) return nullptr;
    for (const auto& c : categories_)
        if (c->uid() == uid) return c;
    return nullptr;
}

// Gives a category that is not a sub-category back as it is, and a sub-category's parent
// otherwise. An unknown uid, a missing parent or a parent that is itself a sub-category gives
// nullptr. Whether the result is live is left to the caller.
std::shared_ptr<CategoryMO> SmsParseResolver::mainCategoryOf(const std::string& categoryUid) const {
    auto category = categoryByUid(categoryUid);
    if (!category || category->Status() != kSubCategoryStatus) return category;
    auto parent = categoryByUid(category->pUid());
    if (parent && parent->Status() == kSubCategoryStatus) return nullptr;
    return parent;
}

std::shared_ptr<CategoryMO> SmsParseResolver::subCategoryOf(const std::string& categoryUid) const {
    auto category = categoryByUid(categoryUid);
    return category && category->Status() == kSubCategoryStatus ? category : nullptr;
}

// A past record's category serves when it is live and of the message's
// direction.
bool SmsParseResolver::isValidCategory(const std::string& categoryUid, const std::string& doType,
                                       mb::RecordKind kind, CategoryGuess& out) const {
    // `out` is written only once every test has passed, so a rejected record leaves nothing behind
    // for the next candidate. A sub-category of the other direction is left out without rejecting
    // its main category.
    auto category = mainCategoryOf(categoryUid);
    if (!category) return false;
    const mb::RecordKind recordKind = mb::RecordKind::of(doType);
    if (!recordKind.isIncomeOrExpense() || recordKind.code() != category->doType() ||
        !isLive(*category) || doType != kind.text())
        return false;
    out.cateObject = category;
    auto sub = subCategoryOf(categoryUid);
    if (sub && sub->doType() == recordKind.code()) out.cateSubObject = sub;
    return true;
}

SmsParseResolver::CategoryGuess SmsParseResolver::findCategoryFromSMSKo(
    const std::string& content, const std::string& secondFindTargetStr, mb::RecordKind kind) {
    CategoryGuess out;
    loadCategories();
    const std::string lowered = smstext::lowercase(content);
    // With no run, or a run that returns no hints, the live records are fetched from the book for
    // this guess and walked directly.
    auto hints = run_ ? run_->recordHints() : nullptr;
    if (!hints) takeOutTheObjectInOutcome();
    if (!lowered.empty() && hints) {
        // The same walk over the few records that carry the text.
        auto take = [&](const std::vector<const SmsRecordHints::Use*>& uses) {
            for (const auto* use : uses)
                if (isValidCategory(use->categoryUid, use->doType, kind, out)) return true;
            return false;
        };
        // The order is the priority: equal parsed content, then equal content, then a memo that
        // merely contains the payee. A record whose category fails isValidCategory does not end
        // the search; the next one is tried.
        if (take(hints->equalTo(SmsRecordHints::ParsedContent, lowered)) ||
            take(hints->equalTo(SmsRecordHints::Content, lowered)) ||
            take(hints->memoContaining(lowered)))
            return out;
    } else if (!lowered.empty()) {
        // Each call goes through all records with one test, so an exact match late in the list
        // still beats a memo match early in it.
        auto walk = [&](auto matches) {
            for (const auto& record : dataInExArray_)
                if (matches(*record) &&
                    isValidCategory(record->categoryUid(), record->Do_Type(), kind, out))
                    return true;
            return false;
        };
        if (walk([&](const InOutCome& r) {
                return fnd::text::lowercase(r.smsParseContents()) == lowered;
            }))
            return out;
        if (walk([&](const InOutCome& r) { return fnd::text::lowercase(r.Content()) == lowered; }))
            return out;
        if (walk([&](const InOutCome& r) {
                return smstext::contains(fnd::text::lowercase(r.memo()), lowered);
            }))
            return out;
    }

    // Made at the first guess that gets past the records, then kept for the resolver's lifetime.
    if (!smsCategory_) smsCategory_ = std::make_unique<SmsCategory>();
    auto hint = smsCategory_->findCategoryString(lowered);
    if (!hint) hint = smsCategory_->findCategoryString(secondFindTargetStr);
    if (hint) {
        const auto& [mainName, subName] = *hint;
        // For a hint of main name A and sub name B, the first live sub-category whose name
        // contains B is taken, and its parent becomes the main category even if the parent's name
        // lacks A.
        if (book().isUseSubCategory()) {
            for (const auto& c : categories_)
                if (c->Status() == kSubCategoryStatus && isLive(*c) &&
                    smstext::contains(c->Name(), subName)) {
                    out.cateSubObject = c;
                    break;
                }
        }
        auto parent = out.cateSubObject ? categoryByUid(out.cateSubObject->pUid()) : nullptr;
        if (parent && isLive(*parent)) {
            out.cateObject = parent;
        } else {
            // A sub-category without a live parent is dropped, so that the result never pairs it
            // with a main category found by name alone.
            out.cateSubObject = nullptr;
            for (const auto& c : categories_)
                if (c->Status() != kSubCategoryStatus && c->Status() != kSpecialCategoryStatus &&
                    isLive(*c) && smstext::contains(c->Name(), mainName)) {
                    out.cateObject = c;
                    break;
                }
        }
        // A hint that names no category in this book falls through to the choice by direction.
        if (out.cateObject) return out;
    }

    // A message that is neither income nor expense gets no fallback, so both fields may return
    // null.
    if (kind.isIncomeOrExpense()) {
        for (const auto& c : categories_)
            if (c->Status() != kSubCategoryStatus && c->Status() != kSpecialCategoryStatus &&
                c->doType() == kind.code() && isLive(*c)) {
                out.cateObject = c;
                break;
            }
    }
    return out;
}

bool SmsParseResolver::getIsPastOverlap(const std::string& text,
                                        const std::optional<fnd::Date>& day) const {
    auto record = book().recordBySmsOrigine(text);
    if (!record) return false;
    const fnd::Date now = fnd::Date::now();
    // A message without a date skips this block, so any stored copy counts. For today's message a
    // copy 20 days away on either side still counts, one 21 days away does not, and neither does a
    // copy without a date.
    if (day && DateHelper::intDefault(*day) == DateHelper::intDefault(now)) {
        const auto stored = record->Date();
        if (!stored) return false;
        const int days = DateHelper::newDiffDayOfDaysBetween(now, *stored);
        if (days < -kOverlapDays || days > kOverlapDays) return false;
    }
    return true;
}
