#pragma once

#include <string>

#include "messages/parsers/SmsParsingKor.h"

namespace mbtest {

// The Korean issuer rules applied one after another in their order, with
// no skipping: what the parser's gated chain must give for any text.
inline std::string koreanRulesInTurn(std::string t) {
    using K = SmsParsingKor;
    for (auto rule : {K::HanaCardException,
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
                      K::EtcException})
        t = rule(t);
    return t;
}

}  // namespace mbtest
