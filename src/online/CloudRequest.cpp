/*
 * Builds net::URLRequest values for the cloud client but sends none of them. API addresses are put
 * together here from the configured base, an encoded path and an encoded query, while storage and
 * notice addresses arrive whole and are used as given. A storage address must first pass a check
 * of its origin and of the user's id in its path. Settings and the access token are read at each
 * call, so a built request carries the token of that moment.
 */
#include "online/CloudRequest.h"

#include <nlohmann/json.hpp>

#include "online/CloudSettings.h"
#include "online/CloudUrl.h"
#include "foundation/CurrentUser.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/Log.h"

namespace {

constexpr std::string_view kCloudRequestTag = "CloudRequest";

// Plain ranges keep the result independent of the locale. Bytes from 0x80 up fail the test, so
// UTF-8 text is encoded byte by byte.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// "%" is not in the set, so text that is already encoded is encoded again: "%20" becomes "%2520".
bool isFragmentChar(unsigned char c) {
    static constexpr std::string_view kMore = "!$&'()*+,;=:@/?";
    return isUnreserved(c) || kMore.find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename Keep>
std::string percentEncode(std::string_view text, Keep keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes must be unsigned, because both halves index kHex: 0xC3 gives 12 and 3, written
    // "%C3". A negative char would index outside the table.
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string CloudRequest::encodeQueryValue(std::string_view text) {
    return percentEncode(text, isUnreserved);
}

std::string CloudRequest::encodeFragment(std::string_view text) {
    return percentEncode(text, isFragmentChar);
}

std::string CloudRequest::userAgent() {
    return "Zentally/" + UserSettings::appVersionRequestCloud();
}

net::URLRequest CloudRequest::makeRequest(std::string_view path, std::string_view method,
                                          const nlohmann::json* params, bool isAuth,
                                          const Query& query) {
    net::URLRequest request;
    if (const auto base = CloudSettings::apiBase()) {
        std::string address = *base + "/" + encodeFragment(path);
        // The first pair follows "?", later ones "&": (a, "1&2") and (b, "x y") give
        // "?a=1%262&b=x%20y".
        char separator = '?';
        for (const auto& [name, value] : query) {
            address += separator;
            address += encodeQueryValue(name) + "=" + encodeQueryValue(value);
            separator = '&';
        }
        request.url = std::move(address);
    } else {
        fnd::Log::warning(kCloudRequestTag, "the cloud server's address is refused (https only)");
    }
    request.timeoutSeconds = kTimeoutSeconds;
    request.setValue("application/json", "Content-Type");
    if (params && !params->is_null()) request.body = params->dump();
    request.method = std::string(method);
    if (isAuth) {
        // The header is set even when no token is stored. CloudServerRequest takes its presence as
        // the sign that the tokens need checking, and an empty access token then counts as due for
        // refresh.
        const auto token = CurrentUser::accessToken();
        request.setValue("Bearer " + (token ? token->reveal() : std::string()), "authorization");
    }
    request.setValue(userAgent(), "User-Agent");
    return request;
}

bool CloudRequest::isAcceptedStorageAddress(std::string_view address, std::string_view userId) {
    // The path "/a/b" starts with an empty segment, which would equal an empty id and let the
    // address pass.
    if (userId.empty()) return false;
    const auto url = CloudUrl::parse(address);
    if (!url || !url->user.empty()) return false;
    bool originOk = false;
    if (url->scheme == "https") {
        for (const auto& host : CloudSettings::storageHosts())
            if (url->host == host) originOk = true;
    }
    if (!originOk && url->scheme == "http" && CloudSettings::isLoopbackHost(url->host)) {
        // Only the API server's own loopback origin (a server on this
        // machine), never another port or host.
        const auto base = CloudSettings::apiBase();
        const auto api = base ? CloudUrl::parse(*base) : std::nullopt;
        // The base must itself be http, so with an https API server no http storage address is
        // accepted.
        originOk = api && api->scheme == "http" && api->host == url->host && api->port == url->port;
    }
    if (!originOk) return false;
    std::string_view rest = url->path;
    // Compares whole segments: for "/bucket/u12/f" the loop sees "", "bucket" and "u12", so the id
    // "u12" matches and "u1" does not.
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == userId) return true;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return false;
}

std::optional<net::URLRequest> CloudRequest::makeRequestGCP(std::string_view address,
                                                            std::string_view method,
                                                            std::optional<net::Data> data,
                                                            std::string_view contentType,
                                                            std::string_view userId) {
    if (!isAcceptedStorageAddress(address, userId)) {
        // The query of a signed address carries its signature, so it is kept out of the log.
        fnd::Log::warning(kCloudRequestTag,
                          "storage address refused: " + CloudUrl::withoutQuery(address));
        return std::nullopt;
    }
    net::URLRequest request{std::string(address)};
    request.timeoutSeconds = kTimeoutSeconds;
    request.setValue(contentType.empty() ? std::string("application/json") : std::string(contentType),
                     "Content-Type");
    if (data && !data->empty()) request.body = std::move(*data);
    request.method = method.empty() ? std::string("GET") : std::string(method);
    return request;
}

// The address is neither checked nor encoded here, so the caller must pass a complete, encoded
// one.
net::URLRequest CloudRequest::makeNoticeRequest(std::string_view address) {
    net::URLRequest request{std::string(address)};
    request.timeoutSeconds = kTimeoutSeconds;
    request.setValue("application/json", "Content-Type");
    request.method = "GET";
    request.setValue(userAgent(), "User-Agent");
    // Never from a cache: the session keeps none, and the header tells
    // proxies the same.
    request.setValue("no-cache", "Cache-Control");
    return request;
}
