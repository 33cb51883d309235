/*
 * Turns a transport error code into an Error of the URL domain. The code selects a fixed English
 * sentence, which the main bundle then puts into the device's language.
 */
#include "platform/net/Error.h"

#include "platform/foundation/Bundle.h"

namespace net {
namespace {

const char* describe(Error::Code code) {
    switch (code) {
        case Error::Cancelled:
            return "cancelled";
        case Error::BadURL:
            return "bad URL";
        case Error::TimedOut:
            return "The request timed out.";
        case Error::UnsupportedURL:
            return "unsupported URL";
        case Error::CannotFindHost:
            return "A server with the specified hostname could not be found.";
        case Error::CannotConnectToHost:
            return "Could not connect to the server.";
        case Error::NetworkConnectionLost:
            return "The network connection was lost.";
        case Error::HTTPTooManyRedirects:
            return "too many HTTP redirects";
        case Error::NotConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case Error::DataLengthExceedsMaximum:
            return "resource exceeds maximum size";
        case Error::SecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be "
                   "made.";
        case Error::ServerCertificateUntrusted:
            return "The certificate for this server is invalid.";
        // Unknown leaves the switch here, and an int cast to Code that matches no enumerator falls
        // past it too, so both end in the return below.
        case Error::Unknown:
            break;
    }
    return "unknown error";
}

}  // namespace

// The description is in the device's language, as the system's own texts are.
Error Error::url(Code code) {
    const std::string english = describe(code);
    // The English sentence serves as both arguments of the lookup, so rewording one in describe()
    // also changes what is looked up here.
    return Error{kURLErrorDomain, code, fnd::Bundle::mainBundle().localizedString(english, english)};
}

}  // namespace net
