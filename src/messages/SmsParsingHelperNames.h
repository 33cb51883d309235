#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "messages/SmsNameIndex.h"

class MessageMacro2;

namespace smsnames {

// The built-in macro names made searchable, once per macro list: the keys
// of the macro search (names with their blank) and the names the split's
// fallback may use.
struct BuiltInNames {
    std::vector<std::shared_ptr<MessageMacro2>> rows;
    std::uint64_t generation = 0;  // CommonData::macroGeneration() then
    SmsNameIndex keys;
    SmsNameIndex splitNames;
    std::vector<bool> excludedFromSplit;
    // Per row: its name, read once (each read goes through the store's
    // object), and which of the macro search's special cases it is.
    std::vector<std::string> names;
    enum class HeldBack : std::uint8_t { No, Always, WithoutNongHyupShops };
    std::vector<HeldBack> heldBack;
    std::vector<bool> chaiKey;
    // Rows named "하나", and rows whose name may be followed by a digit
    // ("삼성", "하나", "롯데"), in row order.
    std::vector<std::size_t> hanaRows, digitRows;
};

// The names of this list; built again when the list's rows change or the
// macro lists are reloaded (a row may have been renamed in place).
const BuiltInNames& builtInNames(const std::vector<std::shared_ptr<MessageMacro2>>& rows);

// The words that choose an issuer rule, in the order of the rules (the
// rule table names one by its place).
inline constexpr auto kIssuerRuleWords = std::to_array<std::string_view>(
    {"삼성카드쇼핑", "[카카오뱅크]", "카카오뱅크스마", "스마일카드", "스마일페이", "신한카드", "슈퍼SOL",
     "미래에셋증권", "우리", "NH카드", "NH농협카드", "농협 ", "KB국민카드", "KB국민카드_",
     "siren24.com", "롯데", "롯데몰", "차이머니", "하나카드", "현대카드", "삼성증권", "토스뱅크카드",
     "[토스뱅크] 체크카드", "MG스마트알림", "MG체크카드"});

// The payment service's phrases that every text loses.
inline constexpr auto kPaymentPhrases = std::to_array<std::string_view>(
    {"페이머니 충전 후 결제가 완료되었습니다", "페이머니 충전 후  결제가 완료되었습니다",
     "현금영수증 발행 정보는 카카오페이 이용내역에서 확인해주세요", "송금이 완료되었어요",
     "*(안내) 남은 잔액에 매일 이자 혜택은 물론, 송금 수수료 무료 업데이트가 가능해요"});

// What one pass over a text that searches on bytes finds for the driver:
// how often the entries of each issuer list and of the web and direction
// markers and placeholders occur (the split's marker searches), which
// issuer rule words it holds (bit i for kIssuerRuleWords[i]) and whether
// it holds a payment-service phrase.
struct IntakeScan {
    std::vector<int> hits;
    std::uint64_t ruleWords = 0;
    bool paymentPhrase = false;
};
void scanIntake(std::string_view text, IntakeScan& scan);

}  // namespace smsnames
