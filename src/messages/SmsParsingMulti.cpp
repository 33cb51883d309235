/*
 * Steps through waiting messages held in two places: a single text on the pasteboard (or handed
 * over in its stead) and a list in the app group's defaults. A parse picks the list when it has
 * entries and the single text otherwise, then leaves the current result, its helper and the counts
 * in members. Moving on cuts the current message off the text it came from, writes the remainder
 * back and parses again, so it relies on the helper and head left by the preceding parse. Cut
 * results and record hints are cached across these steps until a new run begins.
 */
#include "messages/SmsParsingMulti.h"

#include <algorithm>

#include "foundation/Config.h"
#include "foundation/Util.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsRecordHints.h"
#include "messages/SmsText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kSmsParsingMultiTag = "SmsParsingMulti";
constexpr std::string_view kTextClip = "textClip";
constexpr std::string_view kTextClipMulti = "textClipMulti";

std::optional<fnd::UserDefaults> group() {
    return fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
}

// The stored list of saved texts (items that are not texts read as empty).
std::vector<std::string> storedList() {
    std::vector<std::string> out;
    auto g = group();
    if (!g) return out;
    // Synchronizing first lets the read pick up texts that other processes have put in the group.
    g->synchronize();
    if (auto list = g->arrayForKey(kTextClipMulti))
        for (const auto& item : *list) {
            const std::string* text = item.asString();
            out.push_back(text ? *text : std::string());
        }
    return out;
}

// A missing parse and a zero amount both count as no amount; parsingMulti() uses this to decide
// whether a pasted text may go in front of the list.
bool hasAmount(const std::optional<SmsParseResult>& parse) {
    return parse && parse->amount != 0;
}

// The parse of the intake driver as a value.
std::optional<SmsParseResult> resultOf(const std::unique_ptr<SmsParsing>& parser) {
    if (!parser) return std::nullopt;
    return parser->result();
}

// A remainder that is blank or holds just this header line carries no message, so next() drops the
// list entry instead of storing it back.
bool isBareMarker(const std::string& rest) {
    return rest.empty() || rest == "\n[Web발신]" || rest == "[Web발신]\n" || rest == "[Web발신]";
}

}  // namespace

SmsParsingMulti::SmsParsingMulti() = default;

SmsParsingMulti::SmsParsingMulti(MessageBook& book) : book_(&book) {}

SmsParsingMulti::~SmsParsingMulti() = default;

SmsParseResolver& SmsParsingMulti::resolver() {
    SmsRecordHintsSource& run = *this;
    // Built on first use and kept across runs. It holds this object as its hints source, so a new
    // run reaches it through recordHints() without rebuilding it.
    if (!resolver_) resolver_ = std::make_unique<SmsParseResolver>(book_, run);
    return *resolver_;
}

void SmsParsingMulti::beginRun() {
    cuts_.clear();
    hints_.reset();
}

// An empty text clears the slot, so handedOver_ never holds an empty string and pasteboardText()
// falls back to the real pasteboard once the handed-over text is used up.
void SmsParsingMulti::setHandedOverText(std::string text) {
    if (text.empty())
        handedOver_.reset();
    else
        handedOver_ = std::move(text);
}

void SmsParsingMulti::noteSavedRecord(const InOutCome& record) {
    // Before the hints are gathered there is nothing to update.
    if (hints_) hints_->note(record);
}

std::shared_ptr<const SmsRecordHints> SmsParsingMulti::recordHints() {
    if (!hints_) hints_ = SmsRecordHints::gather();
    return hints_;
}

std::shared_ptr<SmsParsingHelper> SmsParsingMulti::makeHelper(int index) {
    auto helper =
        book_ ? std::make_shared<SmsParsingHelper>(*book_) : std::make_shared<SmsParsingHelper>();
    helper->multiIndex = index;
    return helper;
}

std::string SmsParsingMulti::pasteboardText() const {
    if (handedOver_) return *handedOver_;
    return Util::stringPastBoard();
}

// While a handed-over text is active, the new text replaces it and the pasteboard stays untouched.
// Otherwise the text goes to the pasteboard and is mirrored under the group's textClip key.
void SmsParsingMulti::putPasteboardText(const std::string& text) {
    if (handedOver_) {
        setHandedOverText(text);
        return;
    }
    if (fnd::Pasteboard* board = Util::GeneralPasteboard()) board->setString(text);
    if (auto g = group()) g->setObject(text, kTextClip);
}

// Parses a text just for its message count and cleaned form, once per distinct text until
// beginRun(). The throwaway helper has index -1 and leaves the current parse alone. The returned
// reference survives later insertions, since unordered_map never moves its elements, but not a
// clear.
const SmsParsingMulti::Cut& SmsParsingMulti::cutOf(const std::string& text) {
    auto it = cuts_.find(text);
    if (it != cuts_.end()) return it->second;
    const auto counter = makeHelper(-1);
    counter->methodForPaste(text);
    Cut cut;
    if (const auto& counted = counter->resultSmsStrCut) {
        cut.count = counted->collectCount;
        if (counted->isException && !counted->pasteStr.empty()) cut.cleaned = counted->pasteStr;
    }
    return cuts_.emplace(text, std::move(cut)).first->second;
}

void SmsParsingMulti::resetData() {
    countSms_ = 0;
    countSmsMulti_ = 0;
    smsParsingOfMultiPastBoard_.reset();
    if (!smsParsingHelper) smsParsingHelper = makeHelper(0);
    smsParsingHelper->theMacroObject.reset();
    smsParsingHelper->assetObject = nullptr;
}

void SmsParsingMulti::parsing() {
    // A list holding nothing but empty entries still selects list mode, because the vector itself
    // is not empty.
    arraySmsMulti_ = storedList();
    if (!arraySmsMulti_.empty())
        parsingMulti();
    else
        parsingSingle();
    fnd::Log::info(kSmsParsingMultiTag, "countSmsMulti " + std::to_string(countSmsMulti_) + " countSms " +
                             std::to_string(countSms_));
}

int SmsParsingMulti::getCountSms() const {
    return smsParsingType == 1 ? countSms_ : countSmsMulti_;
}

// Counts from the stored list as it is now, so a pasted text placed in front is not included.
int SmsParsingMulti::getCountMultiSms() {
    int count = 0;
    for (const auto& text : storedList())
        if (!text.empty()) count += cutOf(text).count;
    return count;
}

// Drops as many characters as first has, without checking that whole begins with it, then at most
// one newline and one carriage return. With a first of 40 characters and a whole of 50 whose next
// character is a newline, 9 remain and the result is empty; a whole of 51 leaves 10, which are
// kept.
std::string SmsParsingMulti::getNextSms(const std::string& first, const std::string& whole) {
    const std::size_t skip = fnd::text::length(first);
    std::string rest =
        fnd::text::length(whole) > skip ? fnd::text::substringFrom(whole, skip) : std::string();
    if (!rest.empty() && rest.front() == '\n') rest.erase(0, 1);
    if (!rest.empty() && rest.front() == '\r') rest.erase(0, 1);
    return fnd::text::length(rest) <= 9 ? std::string() : rest;
}

// When several messages are cut from a cleaned text, that form replaces the pasteboard text,
// because next() removes the first message by its length and must measure against the same text.
void SmsParsingMulti::parsingSingle() {
    resetData();
    smsParsingType = 1;
    const std::string text = pasteboardText();
    smsParsing = resultOf(smsParsingHelper->methodForPaste(text));
    const auto& cut = smsParsingHelper->resultSmsStrCut;
    countSms_ = cut ? cut->collectCount : 0;
    // Only a text that reads an amount is kept in its cleaned form.
    if (cut && cut->isException && countSms_ > 1 && !cut->pasteStr.empty() &&
        hasAmount(smsParsing))
        putPasteboardText(cut->pasteStr);
}

void SmsParsingMulti::parsingMulti() {
    resetData();
    smsParsingType = 2;
    std::vector<std::string> copy = arraySmsMulti_;
    cleanedOf_.clear();
    headStored_.clear();
    int index = 0;
    for (auto& entry : copy) {
        if (entry.empty()) continue;
        const std::string stored = entry;
        int count = 0;
        std::string cleaned;
        // Only the first non-empty entry gets a full parse that becomes the current message; the
        // others are merely counted.
        if (index == 0) {
            auto helper = makeHelper(0);
            smsParsing = resultOf(helper->methodForPaste(entry));
            smsParsingHelper = helper;
            headStored_ = stored;
            const ResultSmsStrCut& cut = *helper->resultSmsStrCut;
            count = cut.collectCount;
            if (cut.isException && !cut.pasteStr.empty()) cleaned = cut.pasteStr;
            // Seeds the cache so that getCountMultiSms() does not parse the head a second time.
            cuts_[stored] = Cut{count, cleaned};
        } else {
            const Cut& cut = cutOf(entry);
            count = cut.count;
            cleaned = cut.cleaned;
        }
        countSmsMulti_ += count;
        if (!cleaned.empty()) {
            // Keyed by the stored form, since storage still holds that one and next() has to find
            // the entry there.
            cleanedOf_[stored] = cleaned;
            entry = cleaned;
        }
        ++index;
    }

    const std::string board = pasteboardText();
    // The pasteboard may hold an entry in its stored or its cleaned form; either match empties it
    // so the same message is not offered twice.
    if (!board.empty() && (std::find(copy.begin(), copy.end(), board) != copy.end() ||
                           std::find(arraySmsMulti_.begin(), arraySmsMulti_.end(), board) !=
                               arraySmsMulti_.end())) {
        putPasteboardText("");
        arraySmsMulti_ = std::move(copy);
        return;
    }
    arraySmsMulti_ = std::move(copy);
    if (board.empty()) return;
    auto helper = makeHelper(0);
    std::optional<SmsParseResult> parsed = resultOf(helper->methodForPaste(board));
    // Without an amount the pasted text stays where it is and the list's head remains current.
    if (!hasAmount(parsed)) return;
    const ResultSmsStrCut& cut = *helper->resultSmsStrCut;
    std::string queued = board;
    if (cut.isException && !cut.pasteStr.empty()) {
        queued = cut.pasteStr;
        putPasteboardText(queued);
    }
    arraySmsMulti_.insert(arraySmsMulti_.begin(), queued);
    // The pasted text adds one however many messages it holds: entries counting 2 and 1 give 3,
    // and 4 with it.
    countSmsMulti_ += 1;
    smsParsing = parsed;
    smsParsingHelper = helper;
    // Tells next() that the current message came from the pasteboard, so the stored list must not
    // lose its head.
    smsParsingOfMultiPastBoard_ = parsed;
}

void SmsParsingMulti::next() {
    countSms_ = 0;
    countSmsMulti_ = 0;
    // The conditional yields a copy whose life the reference extends, so the cut does not change
    // when a later parse replaces the helper.
    const auto& cut = smsParsingHelper ? smsParsingHelper->resultSmsStrCut
                                       : std::optional<ResultSmsStrCut>();
    if (smsParsingType == 1) {
        const std::string rest = cut && cut->collectCount != 1
                                     ? getNextSms(cut->severalStr, pasteboardText())
                                     : std::string();
        putPasteboardText(rest);
        parsingSingle();
        return;
    }
    if (hasAmount(smsParsingOfMultiPastBoard_)) {
        putPasteboardText(cut ? getNextSms(cut->severalStr, pasteboardText()) : std::string());
        arraySmsMulti_ = storedList();
        parsingMulti();
        return;
    }
    if (!headStored_.empty()) {
        const std::string head = cleanedOf_.count(headStored_) ? cleanedOf_[headStored_]
                                                               : headStored_;
        const std::string first = cut ? cut->severalStr : std::string();
        // Nothing left of the head: it goes. The head always shrinks, so no
        // message is shown twice.
        std::optional<std::string> rest;
        // A rest is kept only if the list holds more than one message in total and the head really
        // starts with the current one; otherwise the whole entry goes.
        if (getCountMultiSms() != 1 && !first.empty() &&
            fnd::text::hasPrefix(head, first)) {
            std::string r = getNextSms(first, head);
            if (!isBareMarker(r)) rest = std::move(r);
        }
        const std::string stored = headStored_;
        const auto cleaned = cleanedOf_;
        if (auto g = group()) {
            const bool written =
                g->update(kTextClipMulti, [&](const fnd::DefaultsValue& current) {
                    const fnd::DefaultsValue::Array* list = current.asArray();
                    if (!list) return current;
                    fnd::DefaultsValue::Array out;
                    // Only the first entry equal to the head is replaced or removed. With A, B, A
                    // stored and R left of A, the list becomes R, B, A, apart from cleaned forms
                    // being swapped in.
                    bool headDone = false;
                    for (const auto& item : *list) {
                        const std::string* text = item.asString();
                        if (text && !headDone && *text == stored) {
                            headDone = true;
                            if (rest) out.push_back(*rest);
                            continue;
                        }
                        auto c = text ? cleaned.find(*text) : cleaned.end();
                        out.push_back(c != cleaned.end() ? fnd::DefaultsValue(c->second) : item);
                    }
                    return fnd::DefaultsValue(std::move(out));
                });
            if (!written) fnd::Log::error(kSmsParsingMultiTag, "cannot write the saved-text list");
        }
    }
    // List mode persists even when the list has run out; getCountSms() then reports 0 unless a
    // pasted text with an amount is put in front.
    arraySmsMulti_ = storedList();
    parsingMulti();
}
