// The intake driver: web-marker collapse, the issuer rule table, the cut,
// the macro and account, and the country parser.
#include "messages/SmsParsingHelper.h"

#include "foundation/StorableAmount.h"
#include "foundation/Util.h"
#include "messages/MessageMacroData.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelperNames.h"
#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"
#include "messages/parsers/SmsParsers.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/MessageMacro2.h"

using smstext::contains;

namespace {

constexpr const char* kSmsParsingHelperTag = "SmsParsingHelper";
constexpr std::string_view kWebMarker = "[Web발신]";
constexpr std::string_view kLineMark = "|^|";

using smsnames::kIssuerRuleWords;
using IssuerRuleWords = SmsWordSet<kIssuerRuleWords.size()>;

const IssuerRuleWords& issuerRuleWords() {
    static const IssuerRuleWords words(kIssuerRuleWords);
    return words;
}

consteval std::size_t issuerWord(std::string_view word) {
    return SmsWordSet<kIssuerRuleWords.size()>::id(kIssuerRuleWords, word);
}

// The first issuer rule whose words `in` (what the text holds) has.
std::optional<std::string> ruleApplied(std::string_view t, const IssuerRuleWords::In& in) {
    using H = SmsParsingHelper;
    auto has = [&](std::size_t w) { return in.has(w); };
    if (has(issuerWord("삼성카드쇼핑"))) {
        return smstext::replace(t, "삼성카드쇼핑", "쇼핑");
    } else if (has(issuerWord("[카카오뱅크]")) && has(issuerWord("카카오뱅크스마"))) {
        return smstext::remove(t, "카카오뱅크스마");
    } else if (has(issuerWord("스마일카드")) || has(issuerWord("스마일페이"))) {
        return H::smileCardException(t);
    } else if (has(issuerWord("신한카드")) || has(issuerWord("슈퍼SOL"))) {
        return H::sinhanCardException(t);
    } else if (has(issuerWord("미래에셋증권"))) {
        return H::miraeAssetException(t);
    } else if (has(issuerWord("우리"))) {  // "우리카드" holds "우리"
        return H::wooriCardException(t);
    } else if (has(issuerWord("NH카드")) && has(issuerWord("NH농협카드"))) {
        return H::nongHyupCardException(t);
    } else if (has(issuerWord("농협 "))) {
        return H::nongHyupException(t);
    } else if (has(issuerWord("KB국민카드")) && has(issuerWord("KB국민카드_"))) {
        return smstext::remove(t, "KB국민카드_");
    } else if (has(issuerWord(H::kPaymentServiceDomain))) {
        return H::siren24Exception(t);
    } else if (has(issuerWord("롯데")) && !has(issuerWord("롯데몰"))) {
        return H::rotteException(t);
    } else if (has(issuerWord("차이머니"))) {
        return H::chaiPayException(t);
    } else if (has(issuerWord("하나카드"))) {
        return H::hanaCardException(t);
    } else if (has(issuerWord("현대카드"))) {
        return H::hyundaeCardException(t);
    } else if (has(issuerWord("삼성증권"))) {
        return H::samsungStockException(t);
    } else if (has(issuerWord("토스뱅크카드")) || has(issuerWord("[토스뱅크] 체크카드"))) {
        return H::tossBankCardException(t);
    } else if (has(issuerWord("MG스마트알림")) && has(issuerWord("MG체크카드"))) {
        return smstext::remove(t, "MG스마트알림");
    }
    return std::nullopt;
}

}  // namespace

SmsParsingHelper::SmsParsingHelper() = default;

SmsParsingHelper::SmsParsingHelper(MessageBook& book) : book_(&book) {}

bool SmsParsingHelper::isCanadaSMS(std::string_view lowered) {
    static const std::vector<std::string> phrases = [] {
        std::vector<std::string> out;
        for (const char* p : {"rbc credit card", "rogers bank", "capital one",
                              "tangerine world mastercard", "capital one alert", "RBC acct",
                              "at OLG", "FREEDOM MOBILE", "RBC Royal Bank", "CANADA"})
            out.push_back(fnd::text::lowercase(p));
        return out;
    }();
    const smstext::TextSearch in(lowered);
    for (const auto& p : phrases)
        if (in.contains(p)) return true;
    return false;
}

bool SmsParsingHelper::collapseWebMarkers(std::string& text) {
    // A doubled marker holds "발신]" twice, which only its own bytes spell
    // (the marker's letters may differ in case).
    const std::size_t first = text.find("발신]");
    if (first == std::string::npos || text.find("발신]", first + 1) == std::string::npos) return false;
    if (!contains(text, kWebMarker)) return false;
    static const smstext::Pattern doubled("\\[Web발신\\].{1,7}\\|\\^\\|\\[Web발신\\]");
    const std::string marked = smstext::replace(text, "\n", kLineMark);
    const auto found = smstext::allMatches(marked, doubled);
    for (const auto& match : found)
        text = smstext::replace(text, smstext::replace(match, kLineMark, "\n"), kWebMarker);
    return !found.empty();
}

std::optional<std::string> SmsParsingHelper::issuerRuleApplied(std::string_view t) {
    return issuerRuleApplied(t, fnd::text::searchesOnBytes(t));
}

std::optional<std::string> SmsParsingHelper::issuerRuleApplied(std::string_view t,
                                                               bool textOnBytes) {
    return ruleApplied(t, issuerRuleWords().in(t, textOnBytes));
}

bool SmsParsingHelper::applyIssuerRule(std::string& text) {
    auto ruled = issuerRuleApplied(text);
    if (!ruled) return false;
    text = std::move(*ruled);
    return true;
}

std::unique_ptr<SmsParsing> SmsParsingHelper::methodForPaste() {
    return methodForPaste(Util::stringPastBoard());
}

std::unique_ptr<SmsParsing> SmsParsingHelper::methodForPaste(const std::string& received) {
    const std::string region = book().regionCode();
    if (received.empty()) {
        if (resultSmsStrCut) *resultSmsStrCut = ResultSmsStrCut{};
        return nullptr;
    }
    std::string text = received;
    bool exception = collapseWebMarkers(text);
    // The country rules read the text before the issuer rule. A text of
    // ASCII and Hangul syllables (most messages) is told once: it searches
    // on bytes, and lower-cases on bytes for the country rules.
    const std::string& choiceText = text;
    const bool asciiAndHangul = SmsParsers::asciiAndHangul(text);
    // The rules' own searches then find the text known.
    if (asciiAndHangul) fnd::text::keepSearchingOnBytes(text);
    const bool onBytes = asciiAndHangul || fnd::text::searchesOnBytes(text);
    // A text that searches on bytes is read once for the issuer rule words,
    // the payment phrases and the split's markers. When the rule leaves it
    // as it is and it holds no payment phrase (which then has nothing to
    // remove), the split's counts are those of this text too.
    thread_local smsnames::IntakeScan scan;
    std::optional<std::string> ruled;
    if (onBytes) {
        smsnames::scanIntake(text, scan);
        ruled = ruleApplied(text, IssuerRuleWords::In(issuerRuleWords(), text,
                                                      IssuerRuleWords::Mask{scan.ruleWords}));
    } else {
        ruled = issuerRuleApplied(text, false);
    }
    if (ruled) exception = true;
    const std::string& afterRule = ruled ? *ruled : text;
    const bool scanned = onBytes && !scan.paymentPhrase && (!ruled || *ruled == text);
    std::string cleaned = scanned ? afterRule : kakaoPayException(afterRule);

    ResultSmsStrCut cut =
        scanned ? collectPasteAnalySis(cleaned, scan.hits, {true, asciiAndHangul})
                : collectPasteAnalySis(cleaned);
    cut.isException = exception || cleaned != afterRule;
    cut.pasteStr = std::move(cleaned);
    cut.orgPasteStr = received;
    resultSmsStrCut = std::move(cut);
    if (multiIndex != 0) return nullptr;

    const std::string& single = resultSmsStrCut->severalStr;
    const FindMacro found = findMacroFromSMS(single);
    resolveMacro(found);

    const bool turkish = book().turkishApp();
    const SmsParsers::Entry& entry =
        asciiAndHangul ? SmsParsers::chooseForAsciiAndHangul(choiceText, region, turkish)
                       : SmsParsers::choose(choiceText, region, turkish);
    auto parser = entry.make(book());
    parser->setPastDate(pastDate);
    entry.run(*parser, single, found.macroName,
              found.userMacro ? found.userMacro->smsString : std::string());
    // An amount past what the book holds exactly is no amount: the message
    // then reads as one without, rather than as a wrong number.
    if (!parser->moneyMainStr().empty() &&
        !mb::isStorableAmount(fnd::text::doubleValue(parser->moneyMainStr()))) {
        fnd::Log::warning(kSmsParsingHelperTag, "an amount past the bound was dropped");
        parser->setMoneyMainStr(std::string());
    }
    return parser;
}

void SmsParsingHelper::resolveMacro(const FindMacro& found) {
    if (found.userMacro) {
        theMacroObject = *found.userMacro;
    } else {
        if (!theMacroObject) theMacroObject = MessageMacroData{};
        theMacroObject->smsString = found.macro ? found.macro->macroAssetName() : std::string();
        theMacroObject->uid = found.macro ? found.macro->uid() : std::string();
        theMacroObject->conAsset =
            found.macro ? book().liveAsset(found.macro->conAssetUid()) : nullptr;
    }
    if (theMacroObject->conAsset) assetObject = theMacroObject->conAsset;
    // A deleted account, or one in a deleted group, names no account.
    if (assetObject && !book().liveAsset(assetObject->uid())) assetObject = nullptr;
}
