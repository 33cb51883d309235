#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/URLRequest.h"

// Builds the requests of the cloud client: to the API server, to a signed
// storage address, and to a static notice file.
class CloudRequest {
  public:
    static constexpr double kTimeoutSeconds = 60;
    using Query = std::vector<std::pair<std::string, std::string>>;

    // A request to the API server: base, "/", path (the path's own text is
    // encoded with the URL-fragment set, which leaves "/" as it is), then
    // the query with each name and value percent-encoded with the unreserved
    // set, so "&", "=", "+", "?" in a value stay inside that value. The body
    // is params as compact JSON when given (null: no body). With isAuth the
    // stored access token goes as bearer. The address is empty (the request
    // fails unsent) when the base address setting is refused.
    static net::URLRequest makeRequest(std::string_view path, std::string_view method,
                                       const nlohmann::json* params, bool isAuth,
                                       const Query& query = {});
    // A request to a signed storage address, sent as given: no bearer, no
    // user agent; "GET" and "application/json" when method or content type
    // are empty. Nothing when the address is not accepted for the user
    // (isAcceptedStorageAddress).
    static std::optional<net::URLRequest> makeRequestGCP(std::string_view address,
                                                         std::string_view method,
                                                         std::optional<net::Data> data,
                                                         std::string_view contentType,
                                                         std::string_view userId);
    // A GET of a notice file at an absolute address (user agent, no bearer).
    static net::URLRequest makeNoticeRequest(std::string_view address);

    // A signed storage address may be used when it is https on one of the
    // storage hosts (or has the API server's own loopback origin) and one
    // whole segment of its path is the user's id.
    static bool isAcceptedStorageAddress(std::string_view address, std::string_view userId);

    // Percent-encoding with the unreserved set (letters, digits, - . _ ~).
    static std::string encodeQueryValue(std::string_view text);
    // Percent-encoding with the URL-fragment set (also ! $ & ' ( ) * + , ;
    // = : @ / ? stay).
    static std::string encodeFragment(std::string_view text);
    // One path segment (a name put into a path): the unreserved set.
    static std::string encodePathSegment(std::string_view text) { return encodeQueryValue(text); }

    static std::string userAgent();
};
