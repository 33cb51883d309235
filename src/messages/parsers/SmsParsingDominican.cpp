#include "messages/parsers/SmsParsingDominican.h"

#include <cctype>

using How = SmsCut::How;
using smstext::Pattern;

namespace {

// Bytes that may belong to a character of the address's name and domain
// sets (outside ASCII: the letters that fold to ASCII ones, such as the
// Kelvin sign, counted generously).
bool mayBeNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool mayBeDomainByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b) || c == '.' || c == '-';
}

// Where the address search may start: an address needs a name character
// before its "@" and a domain character after it, and its name runs back to
// the first byte that cannot belong to it, so no match starts before the
// name of the first such "@". npos when no "@" qualifies (then there is no
// address; greetings such as "Estimad@ Cliente" are the common case).
std::size_t addressSearchStart(std::string_view text) {
    for (auto at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        if (at == 0 || at + 1 >= text.size() || !mayBeNameByte(text[at - 1]) ||
            !mayBeDomainByte(text[at + 1]))
            continue;
        std::size_t start = at - 1;
        while (start > 0 && mayBeNameByte(text[start - 1])) --start;
        return start;
    }
    return std::string_view::npos;
}

}  // namespace

const SmsCountryRules& SmsParsingDominican::rules() const {
    static const SmsCountryRules kRules{
        .amounts =
            {{.amount = Pattern(
                  R"re(((RD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[RD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(RD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(RD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(RD\$\))|(\d+)(\.[0-9]{1,2})(\(RD\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?RD\)?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "es_DO"},
        .issuers = {"Visa Gold Progreso"},
        .cuts = {{smspatterns::kTelephoneNumbers, How::AllMatches},
                 {R"re(Número de aprobación\:\s+\d{6})re"},
                 {R"re(\d{4}\spresenta)re"}},
        .words = "dominican",
    };
    return kRules;
}

std::string SmsParsingDominican::filterEmail(std::string_view text) {
    static const Pattern kAddress(R"re([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})re");
    const std::size_t start = addressSearchStart(text);
    if (start == std::string_view::npos) return std::string(text);
    // The search from there finds the leftmost address of the whole text;
    // its text is then removed wherever it occurs.
    auto found = smstext::firstMatch(text.substr(start), kAddress);
    return found ? smstext::remove(text, *found) : std::string(text);
}

std::string SmsParsingDominican::ownRemovals(std::string_view text) const {
    return filterEmail(text);
}
