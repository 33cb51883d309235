#include "online/CloudErrorText.h"

#include "foundation/LocalizableXmlUtil.h"

namespace {

std::string localized(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

std::string errorText(const net::Error* error, bool sync) {
    if (!error) return " (0)";
    switch (error->code) {
        case 404:
            return localized("cloud_fail");
        case 502:
            return localized(sync ? "cloud_offline_mode" : "cloud_server_stop");
        case -9000:
        case net::Error::NotConnectedToInternet:
            return localized(sync ? "cloud_offline_mode" : "cloud_network_not_connected");
        // A server that cannot be reached says so in words, as a missing
        // host does, rather than by the loader's domain.
        case net::Error::CannotFindHost:
        case net::Error::CannotConnectToHost:
        case net::Error::NetworkConnectionLost:
        case net::Error::TimedOut:
            // The loader's own words for the code, in the device's language;
            // a description the transfer library wrote is English only.
            return net::Error::url(static_cast<net::Error::Code>(error->code)).description + " (" +
                   std::to_string(error->code) + ")";
        default:
            return error->domain + " (" + std::to_string(error->code) + ")";
    }
}

}  // namespace

std::string CloudErrorText::errorMsg(const net::Error* error) {
    return errorText(error, false);
}

std::string CloudErrorText::errorMsgSync(const net::Error* error) {
    return errorText(error, true);
}

net::Error CloudErrorText::errorSimple() {
    net::Error error;
    error.domain = localized("cloud_fail");
    error.code = -987;
    return error;
}
