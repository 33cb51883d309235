#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/FindMacro.h"
#include "messages/MessageMacroData.h"
#include "messages/ResultSmsStrCut.h"
#include "platform/foundation/Date.h"
#include "storage/MessageBook.h"

class Asset;
class SmsParsing;

// The intake driver: turns one received text (pasted, shared or handed over)
// into a finished parse. It collapses doubled web-sender markers, applies at
// most one issuer clean-up rule and the payment-service clean-up, cuts the
// first message out of a text that holds several, finds the macro that names
// the account, chooses the country parser and runs it on that one message.
// Main thread only, synchronous.
class SmsParsingHelper {
  public:
    // Reads the installed book at each use.
    SmsParsingHelper();
    explicit SmsParsingHelper(MessageBook& book);

    // The whole intake of the pasteboard text (Util::stringPastBoard).
    std::unique_ptr<SmsParsing> methodForPaste();
    // The whole intake of one text; nullptr for an empty text, and whenever
    // multiIndex is not 0 (then only the cut result is filled).
    std::unique_ptr<SmsParsing> methodForPaste(const std::string& text);

    // ---- the steps, each usable alone
    static bool isCanadaSMS(std::string_view lowered);
    // Collapses "[Web발신]", a short line, "[Web발신]" into one marker; true
    // when it changed something.
    static bool collapseWebMarkers(std::string& text);
    // The first issuer rule whose keywords the text holds, applied; false
    // (text unchanged) when none applies.
    static bool applyIssuerRule(std::string& text);
    // The same as a new text; nothing when no rule applies.
    static std::optional<std::string> issuerRuleApplied(std::string_view text);
    // The same for a text the caller knows to search on bytes, or not.
    static std::optional<std::string> issuerRuleApplied(std::string_view text, bool textOnBytes);
    // The split of a text into messages.
    ResultSmsStrCut collectPasteAnalySis(const std::string& text) const;
    // One marker search with a ":"-separated marker list.
    ResultSmsStrCut checkSMSpasteStr(std::string_view list, const std::string& text) const;
    static std::string addNumberingAssetTitle(std::string list, std::string_view name);
    static std::string assetNameModifyCase(const std::string& name);
    // The macros one message names.
    FindMacro findMacroFromSMS(const std::string& text) const;
    static std::string macroNameAddEmtpy(const std::string& name);

    // ---- issuer clean-up rules (text in, cleaned text out)
    static std::string smileCardException(std::string_view text);
    static std::string sinhanCardException(std::string_view text);
    static std::string miraeAssetException(std::string_view text);
    static std::string wooriCardException(std::string_view text);
    static std::string nongHyupCardException(std::string_view text);
    static std::string nongHyupException(std::string_view text);
    static std::string siren24Exception(std::string_view text);
    static std::string rotteException(std::string_view text);
    static std::string chaiPayException(std::string_view text);
    static std::string hanaCardException(std::string_view text);
    static std::string hyundaeCardException(std::string_view text);
    static std::string samsungStockException(std::string_view text);
    static std::string tossBankCardException(std::string_view text);
    static std::string kakaoPayException(std::string_view text);
    // The mobile-payment service's web domain that chooses siren24Exception.
    static constexpr const char* kPaymentServiceDomain = "siren24.com";

    // Position of the text in the queue's list: any value but 0 stops after
    // the cut (counting only).
    int multiIndex = 0;
    // Fallback date for messages that carry none.
    std::optional<fnd::Date> pastDate;
    // The macro of the last text: the user keyword macro, or a value made
    // from the built-in macro (empty fields when none matched); nothing
    // before the first text.
    std::optional<MessageMacroData> theMacroObject;
    // The live account the macro names, or nullptr.
    std::shared_ptr<Asset> assetObject;
    // The cut of the last non-empty text.
    std::optional<ResultSmsStrCut> resultSmsStrCut;

    MessageBook& book() const { return MessageBook::handedOr(book_); }

  private:
    // What the split knows of its text: whether it searches on bytes, and
    // whether it is of ASCII and Hangul syllables (nothing: not told yet).
    struct TextKind {
        bool onBytes = false;
        std::optional<bool> asciiAndHangul;
    };
    // The split with the counts smsnames::scanIntake found in the text.
    ResultSmsStrCut collectPasteAnalySis(const std::string& text, const std::vector<int>& hits,
                                         TextKind kind) const;
    ResultSmsStrCut fallbackCut(const std::string& text, TextKind kind) const;
    void resolveMacro(const FindMacro& found);

    MessageBook* book_ = nullptr;
};
