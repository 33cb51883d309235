#pragma once

#include <string>

namespace net {

// A transport failure: the request got no HTTP answer. Codes and domain are
// those of the platform's URL loader, because callers compare them.
struct Error {
    static constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HTTPTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        DataLengthExceedsMaximum = -1103,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
    };

    std::string domain;
    int code = 0;
    std::string description;  // for a person, e.g. "The request timed out."

    // An error of the URL domain with the usual description of `code`, in
    // the device's language.
    static Error url(Code code);

    bool operator==(const Error&) const = default;
};

}  // namespace net
