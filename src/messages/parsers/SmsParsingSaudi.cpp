#include "messages/parsers/SmsParsingSaudi.h"

#include "platform/foundation/Text.h"

using How = SmsCut::How;
using smsdate::Ymd;
using smstext::Pattern;

const SmsCountryRules& SmsParsingSaudi::rules() const {
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(\$([0-9]{1,3}(,?[0-9]{3})*)(\.[0-9]{1,2})\slimit|Balance:\sSAR\s([0-9]{1,3}(,?[0-9]{3})*)(\.[0-9]{1,2}))re",
              How::AllMatches}},
        // The riyal's code, its short sign "SR" as a word, or its Arabic
        // name, before or after the amount.
        .amounts =
            {{.amount = Pattern(
                  R"re((A charge of\s)?(SAR\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[SAR\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(SAR(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(SAR(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?SAR\)?)re"
                  // The riyal's short sign "SR", before or after the amount, as a word.
                  R"re(|(?<![A-Za-z])SR\s?(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?SR(?![A-Za-z])|(ريال|ر\.س)\s?(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?(ريال|ر\.س))re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "SAR",
              .decides = true}},
        .issuers = {"Bank of America", "Discover Card", "VISA"},
        .cuts = {{smspatterns::kTelephoneNumbers, How::AllMatches},
                 {std::string(smspatterns::kCardNumbers) +
                  R"re(|PoS\sPurchase\sBy\:\s\*{3}\d{4}(\;)?)re"},
                 {std::string(smspatterns::kReferences) + R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5})re"}},
        .directionSigns = {{"Deposit", mb::RecordKind::Income}},
        .words = "saudi",
        // "شراء … لدى جرير في …": after "at" or "from", before "in", the
        // purchase words around the name dropped.
        .payee = {.introducers = {{"لدى"}, {"من"}},
                  .closers = {"في", "بتاريخ", "بمبلغ", "مبلغ", "رصيد", "الرصيد", "بطاقة", "بطاقتك",
                              "حساب", "حسابك"},
                  .dropped = {"شراء", "انترنت", "عبر", "نقاط", "البيع", "مدى", "عملية", "محلي",
                              "دولي", "ابل", "باي"}},
    };
    return kRules;
}

// One date, else a month name; a date text that names no day leaves the
// date to the entry's fallback. Without a date the record takes today.
// Four-digit years first stand first; slashed dates with a four-digit year
// are month first; dotted and slashed dates with a two-digit year are day
// first, as the banks here write them; a hyphened two-digit year stands
// first; a slashed day and month without a year is day first, in the year
// the year rule gives. Two-digit years are years of this century. A dotted pair without
// a year is a balance's decimals as often as a date and is not read.
std::string SmsParsingSaudi::dateFilter(std::string_view text) {
    static const Pattern kNumeric(
        R"re(20[0-9]{2}[-/.][0-1][0-9][-/.][0-3][0-9]|[0-1][0-9]/[0-3][0-9]/20[0-9]{2}|[0-3][0-9]\.[0-1][0-9]\.(20)?[0-9]{2}(?![0-9])|[0-3][0-9]/[0-1][0-9]/[0-9]{2}(?![0-9])|(20)?[0-9]{2}-[0-1][0-9]-[0-3][0-9](?![0-9])|\s[1-9]/[0-3][0-9]\s|(?<![0-9/.])[0-3][0-9]/[0-1][0-9](?![0-9/]))re");
    static const Pattern kMonthName(R"re([a-z]{3,9}\s[0-1][0-9],\s20[0-3][0-9])re");
    std::string w(text);
    setDate(smsdate::today());
    std::optional<Ymd> read;
    if (auto found = smstext::firstMatch(w, kNumeric)) {
        w = smstext::remove(w, *found);
        const bool dotted = found->find('.') != std::string::npos;
        const bool hyphened = found->find('-') != std::string::npos;
        std::string date = smstext::replace(smstext::replace(*found, "-", "/"), ".", "/");
        const auto parts = fnd::text::componentsSeparatedBy(date, "/");
        const std::size_t firstLength = fnd::text::length(parts[0]);
        const std::size_t lastLength = fnd::text::length(parts.back());
        if (parts.size() == 2 && firstLength == 2) {
            // A day and month without a year, day first as written here.
            const std::vector<int> dm = smsdate::readParts(date, "/");
            const Ymd today = smsdate::today();
            const std::optional<fnd::Date> day =
                smsdate::exactDay({smsdate::yearOf(dm[1], today), dm[1], dm[0]});
            dpDate_ = day;
            return w;
        }
        std::string format = "MM/dd/yyyy";
        if (firstLength == 4)
            format = "yyyy/MM/dd";
        else if (hyphened && parts.size() == 3)
            format = "yy/MM/dd";
        else if (parts.size() == 3 && (dotted || lastLength == 2))
            format = lastLength == 4 ? "dd/MM/yyyy" : "dd/MM/yy";
        read = smsdate::parse(date, format, "en");
    } else if (auto named = smstext::firstMatch(w, kMonthName)) {
        w = smstext::remove(w, *named);
        read = smsdate::parse(*named, "MMM dd, yyyy", "en");
    } else {
        return w;
    }
    dpDate_ = read ? smsdate::startOfDay(*read) : std::nullopt;
    return w;
}
