#pragma once

// The least a person would write by hand to read one card message of one
// issuer: the text mended and composed once (ICU), then a few patterns
// (the platform's regex) for the amount, the date, the time and the
// instalment, a byte search for the issuer and the direction, and what is
// left as the payee. The floor the message and intake fuzz targets are
// measured against (bench/RESULTS.md); no product code.
#include <string>
#include <string_view>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "platform/foundation/Regex.h"

namespace mbfloor {

struct Read {
    std::string amount, date, time, instalment, payee;
    bool income = false;
    bool issuer = false;
};

// Bad bytes as U+FFFD, then composed, once.
inline std::string composed(std::string_view text) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) u = nfc->normalize(u, status);
    std::string out;
    u.toUTF8String(out);
    return out;
}

class MessageFloor {
  public:
    MessageFloor()
        : amount_(*fnd::Regex::compile(R"(([0-9]{1,3}(,[0-9]{3})*|[0-9]+)원)")),
          date_(*fnd::Regex::compile(R"([0-9]{1,2}/[0-9]{1,2})")),
          time_(*fnd::Regex::compile(R"([0-9]{1,2}:[0-9]{2})")),
          instalment_(*fnd::Regex::compile(R"(일시불|[0-9]{1,2}개월)")) {}

    Read read(std::string_view message) const {
        Read r;
        std::string t = composed(message);
        r.issuer = t.find("신한카드") != std::string::npos;
        r.income = t.find("입금") != std::string::npos;
        auto take = [&t](const fnd::Regex& re, std::string& into) {
            if (auto m = re.firstMatchString(t)) {
                into = *m;
                t.erase(t.find(into), into.size());
            }
        };
        take(amount_, r.amount);
        take(date_, r.date);
        take(time_, r.time);
        take(instalment_, r.instalment);
        for (std::string_view w : {"[Web발신]", "신한카드", "승인", "취소", "입금"})
            for (std::size_t at = t.find(w); at != std::string::npos; at = t.find(w, at))
                t.erase(at, w.size());
        const std::size_t b = t.find_first_not_of(" \t");
        const std::size_t e = t.find_last_not_of(" \t");
        r.payee = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
        return r;
    }

  private:
    fnd::Regex amount_, date_, time_, instalment_;
};

}  // namespace mbfloor
