/*
 * Looks up and replaces headers in an ordered list, matching names without regard to case.
 */
#include "platform/net/URLRequest.h"

#include <strings.h>

namespace net {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    // Equal sizes are checked first because a string_view need not end in a null and strncasecmp()
    // would otherwise accept a mere prefix.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

const std::string* findHeader(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) return &value;
    }
    return nullptr;
}

void URLRequest::setValue(std::string value, std::string_view field) {
    for (auto& [key, existing] : headers) {
        if (sameName(key, field)) {
            // The entry keeps its position and its original spelling of the name.
            existing = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(field), std::move(value));
}

}  // namespace net
