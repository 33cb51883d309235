#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/Error.h"

// Exchange rates against one currency: ISO code → the value of one unit of
// that code in the requested currency. A reply holds only usable values
// (finite and above zero); a code whose value was missing, empty, "NaN",
// zero, negative or not a number is simply absent.
using CurrencyRateReply = std::map<std::string, double>;

// The public exchange-rate request of the cloud API server: GET
// "<base>/api/app-public/currency?currency=<code>" without authentication.
// Replies are status-checked (only 200 is a reply), size-capped and read
// without trusting their shape: anything but a JSON object of codes is a
// failed download. Completions run on the main run loop. Main thread.
class CurrencyRateClient {
  public:
    // The user default holding the time of the last successful download.
    static constexpr const char* kLastUpdateKey = "LastCurrencyRateUpdateTime";
    // With the update check, a download this recent answers at once.
    static constexpr long kUpdateIntervalMinutes = 360;
    // A full table of rates is a few kilobytes.
    static constexpr std::size_t kMaxReplyBytes = 256 * 1024;
    static constexpr double kDefaultTimeoutSeconds = 60;
    static constexpr const char* kPath = "api/app-public/currency?currency=";

    // (reply, nothing) after a download; (nothing, nothing) inside the
    // update window; (nothing, error) when the download failed.
    using Completion =
        std::function<void(std::optional<CurrencyRateReply> reply, std::optional<net::Error> error)>;

    // Asks for the rates against `code`. With isUpdateCheck and a download
    // at most kUpdateIntervalMinutes old, completes with no reply and no
    // error and sends nothing. A successful download stores its time; a
    // failed one leaves the stored time as it was. A code that is not 1-16
    // ASCII letters or digits fails without sending anything.
    static void currencyRate(const std::string& code, bool isUpdateCheck, Completion completion);

    // Whether the update check lets a request through now: no download
    // stored, or the last one more than kUpdateIntervalMinutes ago. A stored
    // time in the future (a clock set back) does not hold requests back.
    static bool isDownloadDue();

    // The rates of a reply body; nothing when the body is not a JSON object.
    // Members whose name is not a code, or whose value is not a usable rate
    // (number, or text that is wholly a number), are left out.
    static std::optional<CurrencyRateReply> parseReply(std::string_view body);

    // The cloud API server's base address (an https origin without a
    // trailing "/"): the one set here, else the environment's
    // MIRABOOK_CLOUD_API_BASE, else the build setting MB_CLOUD_API_BASE.
    static std::string serverBase();
    // Overrides the base address for this process (nothing: the default).
    static void setServerBase(std::optional<std::string> base);
    // The idle time-out of a request (kDefaultTimeoutSeconds unless set).
    static double timeoutSeconds();
    static void setTimeoutSeconds(std::optional<double> seconds);

    // The error of a reply that is not a rate table.
    static constexpr const char* kBadReplyDomain = "DATA_NULL";
    // The error of a code that cannot go into a request.
    static constexpr const char* kBadCodeDomain = "CURRENCY_CODE";

    static bool isValidCode(std::string_view code);
    // The number a text wholly is ("." as decimal sign, blanks around it
    // allowed), else nothing; "nan" and "inf" read as themselves.
    static std::optional<double> numberOfText(std::string_view text);
};
