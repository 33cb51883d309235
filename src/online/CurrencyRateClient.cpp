/*
 * Downloads a table of exchange rates and turns each outcome into one call of the completion.
 * currencyRate first applies the update window and the code check, which answer without a request,
 * and then sends the GET. Its reply handler sorts the result in order: transport error, status
 * other than 200, unreadable body, rate table. Only the last of these stores the download time,
 * which isDownloadDue reads on the next update check. The overrides for base address and time-out
 * are process-wide and read when a request is built.
 */
#include "online/CurrencyRateClient.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "online/ReplyJson.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"

#ifndef MB_CLOUD_API_BASE
#define MB_CLOUD_API_BASE "https://api.mirabook.example"
#endif

namespace {

constexpr std::string_view kCurrencyRateClientTag = "CurrencyRateClient";
constexpr const char* kBaseEnvironment = "MIRABOOK_CLOUD_API_BASE";
constexpr std::size_t kMaxCodeLength = 16;

std::optional<std::string>& baseOverride() {
    static std::optional<std::string> base;
    return base;
}

std::optional<double>& timeoutOverride() {
    static std::optional<double> seconds;
    return seconds;
}

// numberOfText reads "nan" and "inf" as numbers, so this check is what keeps them, zero and
// negatives out of a reply.
bool isUsableRate(double value) {
    return std::isfinite(value) && value > 0;
}

}  // namespace

std::optional<double> CurrencyRateClient::numberOfText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    // from_chars ignores the locale, so "." is the decimal sign on every device. It stops at the
    // first character that does not fit, hence the end check: "1.5x" stops at "x" and is refused,
    // and so is "1,5".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {

// The error of a non-200 answer: the server's own code when its body says
// one, else the generic cloud failure; the status is the error's code.
net::Error statusError(int status, const std::string& body) {
    net::Error error;
    error.code = status;
    // A body that is not JSON becomes a null document, so the error still carries the status and
    // the generic domain.
    const nlohmann::json document = ReplyJson::parse(body).value_or(nlohmann::json());
    if (document.is_object()) {
        // The domain is text either way: a code of 1234 becomes "1234". An empty text or a code of
        // another type leaves the domain empty, and the localized failure text fills it below.
        const auto code = document.find("code");
        if (code != document.end() && code->is_string() && !code->get<std::string>().empty())
            error.domain = code->get<std::string>();
        else if (code != document.end() && code->is_number_integer())
            error.domain = std::to_string(code->get<long long>());
        const auto message = document.find("message");
        if (message != document.end() && message->is_string())
            error.description = message->get<std::string>();
    }
    if (error.domain.empty()) error.domain = NSStringLocalized::localizedXml("cloud_fail");
    return error;
}

// Errors made by this client itself carry code 0, where statusError carries the HTTP status.
net::Error plainError(const char* domain) {
    net::Error error;
    error.domain = domain;
    error.code = 0;
    return error;
}

std::string requestAddress(const std::string& code) {
    std::string base = CurrencyRateClient::serverBase();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + CurrencyRateClient::kPath + code;
}

void storeDownloadTime() {
    Util::setUserDefaultStandard(CurrencyRateClient::kLastUpdateKey, fnd::Date::now());
}

// Runs the completion on the next turn of the main loop, as a reply would.
void completeLater(CurrencyRateClient::Completion completion,
                   std::optional<CurrencyRateReply> reply, std::optional<net::Error> error) {
    // Answering later even when nothing is sent means the completion does not run before
    // currencyRate has returned to its caller.
    fnd::RunLoop::main().async([completion = std::move(completion), reply = std::move(reply),
                                error = std::move(error)]() mutable {
        if (completion) completion(std::move(reply), std::move(error));
    });
}

}  // namespace

bool CurrencyRateClient::isValidCode(std::string_view code) {
    // Letters and digits only also keeps "&", "#" and "%" from changing the request's query.
    if (code.empty() || code.size() > kMaxCodeLength) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string CurrencyRateClient::serverBase() {
    if (baseOverride()) return *baseOverride();
    if (const char* env = std::getenv(kBaseEnvironment); env && *env) return env;
    return MB_CLOUD_API_BASE;
}

void CurrencyRateClient::setServerBase(std::optional<std::string> base) {
    baseOverride() = std::move(base);
}

double CurrencyRateClient::timeoutSeconds() {
    return timeoutOverride().value_or(kDefaultTimeoutSeconds);
}

void CurrencyRateClient::setTimeoutSeconds(std::optional<double> seconds) {
    timeoutOverride() = seconds;
}

bool CurrencyRateClient::isDownloadDue() {
    const auto last = Util::getUserDefaultStandard(kLastUpdateKey).asDate();
    // A stored value that does not read as a date counts as no download.
    if (!last) return true;
    const auto minutes = DateHelper::diffMinOfDaysBetween(*last, fnd::Date::now());
    // A difference of 360 minutes still holds the request back; 361 lets it through.
    return minutes < 0 || minutes > kUpdateIntervalMinutes;
}

std::optional<CurrencyRateReply> CurrencyRateClient::parseReply(std::string_view body) {
    const nlohmann::json document = ReplyJson::parse(body).value_or(nlohmann::json());
    if (!document.is_object()) return std::nullopt;
    CurrencyRateReply reply;
    for (const auto& [key, value] : document.items()) {
        // Other members are skipped rather than failing the table:
        // {"USD":1,"EUR":"0.92","JPY":"NaN","a-b":2} gives USD and EUR. An object without a usable
        // rate gives an empty table, not nothing.
        if (!isValidCode(key)) continue;
        std::optional<double> rate;
        if (value.is_number()) {
            rate = value.get<double>();
        } else if (value.is_string()) {
            rate = numberOfText(value.get_ref<const std::string&>());
        }
        if (rate && isUsableRate(*rate)) reply[key] = *rate;
    }
    return reply;
}

void CurrencyRateClient::currencyRate(const std::string& code, bool isUpdateCheck,
                                      Completion completion) {
    // The window comes before the code check, so inside it even an invalid code completes without
    // an error.
    if (isUpdateCheck && !isDownloadDue()) {
        completeLater(std::move(completion), std::nullopt, std::nullopt);
        return;
    }
    if (!isValidCode(code)) {
        fnd::Log::warning(kCurrencyRateClientTag, "currency code refused");
        completeLater(std::move(completion), std::nullopt, plainError(kBadCodeDomain));
        return;
    }
    net::URLRequest request(requestAddress(code));
    request.method = "GET";
    request.timeoutSeconds = timeoutSeconds();
    request.maxResponseBytes = kMaxReplyBytes;
    request.setValue("application/json", "Content-Type");
    request.setValue("Zentally/" + UserSettings::appVersionRequestCloud(), "User-Agent");
    net::URLSession::shared().dataTask(
        std::move(request), [completion = std::move(completion)](net::URLSession::Result result) {
            if (result.error) {
                fnd::Log::info(kCurrencyRateClientTag, "rate download failed: " + result.error->description);
                completion(std::nullopt, result.error);
                return;
            }
            // A result with neither error nor response counts as status 0 and so fails as a
            // non-200 answer.
            const int status = result.response ? result.response->statusCode : 0;
            const std::string body = result.data.value_or(std::string());
            if (status != 200) {
                fnd::Log::info(kCurrencyRateClientTag, "rate download answered " + std::to_string(status));
                completion(std::nullopt, statusError(status, body));
                return;
            }
            auto reply = parseReply(body);
            if (!reply) {
                fnd::Log::info(kCurrencyRateClientTag, "rate reply is not a rate table");
                completion(std::nullopt, plainError(kBadReplyDomain));
                return;
            }
            // Stored only once the body has parsed, so a failed download can be retried at once.
            // It comes before the completion, so an update check made from there already sees the
            // new time.
            storeDownloadTime();
            completion(std::move(reply), std::nullopt);
        });
}
