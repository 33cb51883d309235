#pragma once

#include <string>
#include <utility>

#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsRuleText.h"

namespace mbtest {

// The Korean issuer rules applied one after another in their order, with
// no skipping: what the parser's gated chain must give for any text.
inline std::string koreanRulesInTurn(std::string t) {
    using K = SmsParsingKor;
    using Rule = void (*)(SmsRuleText&);
    const Rule rules[] = {K::HanaCardException,
                          K::hyunDaeCardPasteStrException,
                          K::kakaoPayPasteStrException,
                          K::kakaoBankException,
                          K::disasterSubsidyException,
                          K::IBKKiupException,
                          K::KeyumException,
                          K::SinhanExcption,
                          K::SinhanInvestException,
                          K::ChaiPayException,
                          K::AppleContentsException,
                          K::SinhanCardException,
                          K::JeonjuLoveException,
                          K::smilePayException,
                          K::SinhanBankException,
                          K::GS25Exception,
                          K::hansalimException,
                          K::kakaoReceipt,
                          K::SCJeilException,
                          K::OnnuriException,
                          K::BCCardException,
                          K::KTSmallPayment,
                          K::mireaAssetException,
                          K::KBPayException,
                          K::EtcException};
    // One text along the rules, as the chain hands it.
    SmsRuleText text(std::move(t));
    for (Rule rule : rules) rule(text);
    return text.take();
}

}  // namespace mbtest
