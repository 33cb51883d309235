#include "extensions/intents/IntentHandler.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "extensions/intents/IntentScreeningLists.h"
#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr std::string_view kIntentHandlerTag = "IntentIntake";
constexpr std::string_view kTextClip = "textClip";
// Longer texts are refused unless they hold the phone-payment phrase.
constexpr std::size_t kMaxLength = 400;

bool has(std::string_view text, std::string_view needle) {
    return fnd::text::contains(text, needle);
}

// The text with its Hangul jamo (and other decomposed letters) composed, so
// that a search cannot end inside a syllable written as jamo: "매숙" holds
// no "매수" however it is spelt. Searches still match canonical equivalents.
std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) return std::string(text);
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) return std::string(text);
    status = U_ZERO_ERROR;
    const icu::UnicodeString normal = nfc->normalize(source, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    normal.toUTF8String(out);
    return out;
}

bool hasAny(std::string_view text, std::initializer_list<std::string_view> needles) {
    for (std::string_view needle : needles)
        if (has(text, needle)) return true;
    return false;
}

// Counts the words the (composed) text holds, in list order.
bool allContains(std::string_view text, const std::vector<std::string>& wordList) {
    std::size_t found = 0;
    for (const std::string& word : wordList) {
        if (has(text, word)) ++found;
        if (found == wordList.size()) return true;
    }
    return false;
}

// Keeps the text in the pending list; taken either way (appended or
// already there), the main program's fall-back text is now stale. False
// when a write fails.
bool keepInList(const std::string& text) {
    if (Util::keepSmsPaste(text) == Util::SmsPasteKept::WriteFailed) return false;
    std::optional<fnd::UserDefaults> group =
        fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    return group && group->setObject(std::string(), kTextClip) && group->synchronize();
}

}  // namespace

void IntentHandler::handleMessages(
    const MessagesIntent& intent,
    const std::function<void(const MessagesIntentResponse&)>& completion) {
    fnd::Log::info(kIntentHandlerTag, "handleMessages");
    if (!intent.text) {
        completion(MessagesIntentResponse::initWithCode(kMessagesIntentResponseCodeFailure, {}));
        return;
    }
    Config::SharedInstance();
    std::string text = *intent.text;

    if (intent.tossType == kTossTypeKeepInList) {
        if (isDefaultRejectStrInSms(text)) text.clear();
        if (!text.empty() && !keepInList(text)) {
            // Not a success: the text is not where the caller expects it.
            fnd::Log::error(kIntentHandlerTag, "the message list could not be written");
            completion(
                MessagesIntentResponse::initWithCode(kMessagesIntentResponseCodeFailure, {}));
            return;
        }
        completion(MessagesIntentResponse::initWithCode(kMessagesIntentResponseCodeSuccess, {}));
        return;
    }

    UserActivity activity{std::string(kActivityType), {{std::string(kTextKey), text}}};
    completion(MessagesIntentResponse::initWithCode(kMessagesIntentResponseCodeContinueInApp,
                                                    std::move(activity)));
}

bool IntentHandler::isDefaultRejectStrInSms(std::string_view original) {
    // The length counts the units as they came; the searches run on the
    // composed spelling.
    const std::string text = composed(original);
    if (fnd::text::length(original) > kMaxLength && !has(text, "휴대폰 결제가 완료되었습니다."))
        return true;
    if (hasAny(text, {"매도", "매수"}) && has(text, "체결")) return true;
    if (hasAny(text, {" 전량매수 ", " 일부매수 ", " 전량매도 ", " 일부매도 "})) return true;
    for (const std::string& phrase : rejectPhrases())
        if (has(text, phrase)) return true;
    for (const std::vector<std::string>& words : rejectWordSets())
        if (allContains(text, words)) return true;
    if (has(text, "이용해") && has(text, "주셔서") && has(text, "감사합니다") &&
        hasAny(text, {"슈퍼클럽", "생활필수"}))
        return true;
    if (hasAny(text, {"앱카드", "SMS"}) && has(text, "인증번호")) return true;
    if (hasAny(text, {",단순안내", ",내부통지", "신규거래에 진심", "해지거래가 완료",
                      "카드 사용등록 되었습니다", "통합한도가 초과되"}))
        return true;
    if (hasAny(text, {"인증서갱신", "인증서발급"}) && has(text, "아닐경우")) return true;
    return false;
}

bool IntentHandler::isAllContains(std::string_view text, const std::vector<std::string>& wordList) {
    return allContains(composed(text), wordList);
}

const std::vector<std::string>& IntentHandler::rejectPhrases() {
    return IntentScreeningLists::main().phrases;
}

const std::vector<std::vector<std::string>>& IntentHandler::rejectWordSets() {
    return IntentScreeningLists::main().wordSets;
}
