#pragma once

#include <optional>
#include <string>
#include <string_view>

// The parts of an absolute address, read by the URL parser of the network
// library (never by hand). Nothing when the text is no absolute URL.
struct CloudUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case, without brackets
    std::string port;    // "" when none was given
    std::string user;    // "" when none was given
    std::string path;    // as sent, still encoded
    std::string query;   // "" when none

    static std::optional<CloudUrl> parse(std::string_view text);

    // The address without its query and fragment (for logs).
    static std::string withoutQuery(std::string_view text);
};
