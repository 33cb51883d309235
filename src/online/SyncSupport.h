#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/CurrentUser.h"
#include "platform/net/URLRequest.h"

// Small helpers the parts of the sync engine share.
namespace SyncSupport {

// A signed storage address must carry the signed-in user's id.
inline bool urlIsUsers(const std::string& url) {
    const std::string userId = CurrentUser::userId().value_or("");
    return !userId.empty() && url.find(userId) != std::string::npos;
}

inline std::vector<std::string> splitUnderscore(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto cut = text.find('_', start);
        parts.push_back(text.substr(start, cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

// The leading whole number of a name part; 0 when it has none.
inline int toInt(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}

// A storage PUT was taken: no transport error, status 200, an empty body.
inline bool putSucceeded(const std::optional<net::Data>& data,
                         const std::optional<net::HTTPURLResponse>& response,
                         const std::optional<net::Error>& error) {
    return !error && response && response->statusCode == 200 && (!data || data->empty());
}

}  // namespace SyncSupport
