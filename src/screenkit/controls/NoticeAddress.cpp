/*
 * Cuts the host out of an address and walks the comma-separated list until an entry matches; an
 * address that doesn't fit the form, or matches no entry, gives false.
 */
#include "screenkit/controls/NoticeAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace mb::notice {

bool isTrustedNoticeAddress(const std::string& address, const std::string& list) {
    constexpr std::string_view scheme = "https://";
    if (address.compare(0, scheme.size(), scheme) != 0) return false;
    std::string host = address.substr(scheme.size());
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.find('@') != std::string::npos || host.find(':') != std::string::npos) return false;
    // Host names ignore case, so the host is lowered; list entries are compared as written and
    // have to be in lower case already.
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string allowed = list.substr(start, comma - start);
        start = comma + 1;
        if (allowed.empty()) continue;
        if (host == allowed) return true;
        // With the entry "site", "m.site" passes, while "msite" ends the same way but has 'm'
        // where the dot must be.
        if (host.size() > allowed.size() &&
            host.compare(host.size() - allowed.size(), allowed.size(), allowed) == 0 &&
            host[host.size() - allowed.size() - 1] == '.')
            return true;
    }
    return false;
}

}  // namespace mb::notice
