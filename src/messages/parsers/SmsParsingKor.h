#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "messages/SmsParsing.h"

class SmsRuleText;

// The parser of Korean bank, card, payment-service and shop messages, and
// the parser of every message no other country parser claims. One long
// chain of text steps: issuer exception rules, time of day, numbers that
// are not the amount, the amount, the date, the instalment, the issuer and
// account words, approval numbers, masked names, addresses, telephone,
// account and card numbers, boiler-plate and closing words; what is left is
// the payee, on which the category guess runs.
class SmsParsingKor : public SmsParsing {
  public:
    using SmsParsing::SmsParsing;

    // Built-in fallback rates: the value of one unit in won, used only in a
    // won book for a currency the user keeps no sub-currency of.
    static constexpr const char* kRateBaseIso = "KRW";

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string accountFilter(std::string_view text, const std::string& findMacroName,
                              const std::string& findUserMacroName) const;
    std::string addressStringFilter(std::string_view text) const;
    std::string lastWordsFilterUS(std::string_view text) const;

    // ---- amount: sets moneyMainStr (and currency), returns the text without it
    std::string moneyMainStrFilter(std::string_view text);
    std::string krwMoneyFilter(std::string_view text, const smstext::Pattern& expre,
                               std::initializer_list<std::string_view> arrayNotDeleteStr);
    std::string currencyMoneyFilter(std::string_view text, const smstext::Pattern& expre,
                                    const std::string& strIso, double rate);

    // ---- date: sets dpDate (never empty afterwards), returns the text without it
    std::string dateFilter(std::string_view text);

    // ---- issuer exception rules, in the order the parse runs them
    static std::string MGCheckCardException(std::string_view text);
    // Each rule works on the chain's one text (read once for all of them),
    // or on a text of its own.
    static void HanaCardException(SmsRuleText& text);
    static std::string HanaCardException(std::string_view text);
    static void hyunDaeCardPasteStrException(SmsRuleText& text);
    static std::string hyunDaeCardPasteStrException(std::string_view text);
    static void kakaoPayPasteStrException(SmsRuleText& text);
    static std::string kakaoPayPasteStrException(std::string_view text);
    static void kakaoBankException(SmsRuleText& text);
    static std::string kakaoBankException(std::string_view text);
    static void disasterSubsidyException(SmsRuleText& text);
    static std::string disasterSubsidyException(std::string_view text);
    static void IBKKiupException(SmsRuleText& text);
    static std::string IBKKiupException(std::string_view text);
    static void KeyumException(SmsRuleText& text);
    static std::string KeyumException(std::string_view text);
    static void SinhanExcption(SmsRuleText& text);
    static std::string SinhanExcption(std::string_view text);
    static void SinhanInvestException(SmsRuleText& text);
    static std::string SinhanInvestException(std::string_view text);
    static void ChaiPayException(SmsRuleText& text);
    static std::string ChaiPayException(std::string_view text);
    static void AppleContentsException(SmsRuleText& text);
    static std::string AppleContentsException(std::string_view text);
    static void SinhanCardException(SmsRuleText& text);
    static std::string SinhanCardException(std::string_view text);
    static void JeonjuLoveException(SmsRuleText& text);
    static std::string JeonjuLoveException(std::string_view text);
    static void smilePayException(SmsRuleText& text);
    static std::string smilePayException(std::string_view text);
    static void SinhanBankException(SmsRuleText& text);
    static std::string SinhanBankException(std::string_view text);
    static void GS25Exception(SmsRuleText& text);
    static std::string GS25Exception(std::string_view text);
    static void hansalimException(SmsRuleText& text);
    static std::string hansalimException(std::string_view text);
    static void kakaoReceipt(SmsRuleText& text);
    static std::string kakaoReceipt(std::string_view text);
    static void SCJeilException(SmsRuleText& text);
    static std::string SCJeilException(std::string_view text);
    static void OnnuriException(SmsRuleText& text);
    static std::string OnnuriException(std::string_view text);
    static void BCCardException(SmsRuleText& text);
    static std::string BCCardException(std::string_view text);
    static void KTSmallPayment(SmsRuleText& text);
    static std::string KTSmallPayment(std::string_view text);
    static void mireaAssetException(SmsRuleText& text);
    static std::string mireaAssetException(std::string_view text);
    static void KBPayException(SmsRuleText& text);
    static std::string KBPayException(std::string_view text);
    static void EtcException(SmsRuleText& text);
    static std::string EtcException(std::string_view text);
    // The issuer rules in their order (the MG rule runs before the base entry).
    static std::string applyExceptionRules(std::string text);

    // The statement link one issuer appends to its messages.
    static constexpr const char* kStatementLink = "*hdcd.kr/앱_명세서";

  private:
    // Read once per parse: the region is asked of the device.
    bool isUsRegion() const;
    mutable std::optional<bool> usRegion_;
    bool amountIsZero() const;

    // The steps of parsing, in their order, each cutting from the working
    // text in place (a text they leave is not copied).
    void removeFiguresThatAreNotTheAmount(std::string& w) const;
    void removeFiguresBesideTheAmount(std::string& w) const;
    void removeLumpSumMarks(std::string& w) const;
    void removeIssuerWords(std::string& w, const std::string& findMacroName,
                           const std::string& findUserMacroName) const;
    // Issuer headers, tags and joined names left around the payee, then the
    // labels and tails no merchant's name holds (whole words only).
    static void removeIssuerTraces(std::string& w);
    static void removeLabelsAndTails(std::string& w);
    // Card products, bonus and discount labels, approval status words and
    // (in spending) masked Latin holder names, before the issuer leaves.
    void removeCardProductsAndLabels(std::string& w) const;
    // Monthly-billing remarks, the authentication and account words,
    // promotional sentences and letters before the merchant; a branch name
    // alone leaves nothing.
    static void removeNotesAroundThePayee(std::string& w);
    // The masked name of a deposit's sender, as written, or nothing.
    std::optional<std::string> maskedSender(std::string_view w) const;
    void removeApprovalNumbers(std::string& w) const;
    void removeNamesAndNumbers(std::string& w) const;
    void removeBoilerPlate(std::string& w) const;
    std::string payeeText(std::string_view text) const;
    std::string withoutBlanks(std::string_view text) const;
    void guessCategory(const std::string& findMacroName, const std::string& findUserMacroName);
};
