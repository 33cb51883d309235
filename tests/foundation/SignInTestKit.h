#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Base64.h"

namespace mbtest {

// A token whose payload carries the given claims (header and signature are
// placeholders: only the payload is ever read).
inline std::string tokenWithClaims(const nlohmann::json& claims) {
    std::string payload = fnd::Base64::encode(claims.dump());
    for (char& c : payload) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!payload.empty() && payload.back() == '=') payload.pop_back();
    return "eyJhbGciOiJIUzI1NiJ9." + payload + ".c2lnbmF0dXJl";
}

// A sign-in reply of the cloud server for the given user, device and book.
inline nlohmann::json signInReply(const std::string& userId, const std::string& deviceId,
                                  int bookId = 7) {
    return {
        {"user", {{"id", userId}, {"email", "Kim@Example.com"}, {"nickname", "kim"}}},
        {"device", {{"id", deviceId}}},
        {"book", nlohmann::json::array(
                     {{{"id", "b-1"}, {"bookId", 1}, {"name", "Old"}, {"isDefault", false}},
                      {{"id", "b-7"}, {"bookId", bookId}, {"name", "Home"}, {"isDefault", true}}})},
        {"accessToken", "access-token-text"},
        {"refreshToken", "refresh-token-text"},
    };
}

}  // namespace mbtest
