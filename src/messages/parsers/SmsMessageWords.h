#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SmsPayeeRules;

// What the words of a bank message say beyond its amount and date, in the
// languages the country parsers read: who was paid or who paid, and whether
// money came in or went out.
namespace smsmessagewords {

// The merchant or counterpart named after the word or label that
// introduces it ("at", "to", "Merchant:", "в магазине", "presso", "tai" …),
// its words joined without blanks; dates, times and amounts right after the
// introducer are skipped, and the name ends at a stop word, a full stop, a
// comma or after five words. Nothing when no introducer names anything.
std::optional<std::string> introducedPayee(std::string_view message);
// The same with a country's own introducers, closers, markers after a name
// and dropped words (see SmsPayeeRules), tried before the shared ones.
// A name keeps its own digits and signs ("AMZN*2K4", "#0123"); a bare
// number at its end is the terminal's, not the name's.
std::optional<std::string> introducedPayee(std::string_view message, const SmsPayeeRules& rules);
// The same for Chinese messages, whose words stand without blanks: the
// name after a label ("商户：") up to the next mark, or between an
// introducer and the word that closes it (在…消费, 在…支付, 向…转账,
// 于…支付, 来自…的转账, 收到…转账), without a date or time right after the
// introducer and without brackets around it. Nothing when none is found.
std::optional<std::string> chineseIntroducedPayee(std::string_view message);
// The same with a country's own starts and closers tried first.
std::optional<std::string> chineseIntroducedPayee(std::string_view message,
                                                  const SmsPayeeRules& rules);

// Whether the lower-cased text holds the word as a whole word (a word of
// CJK script anywhere).
bool holdsWord(std::string_view lowered, std::string_view word);
// Where the word first stands as a whole word in the lower-cased text from
// `from` on, or npos.
std::size_t wordPlace(std::string_view lowered, std::string_view word, std::size_t from = 0);

// Whether the first word of direction in the message is one of money coming
// in ("credited", "received", "refund", "зачисление", "abono", "入账" …):
// true, of money going out ("debited", "spent", "покупка", "compra" …):
// false; nothing when it holds neither.
std::optional<bool> incomeByWords(std::string_view message);

}  // namespace smsmessagewords
