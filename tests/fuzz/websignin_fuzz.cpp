// The web sign-in's reading of an address a page navigates to: the query
// split, the result of the server's redirect and the check that only the
// API server's sign-in pages may end the sign-in.
#include <string>

#include "FuzzSupport.h"
#include "account/signin/SocialWeblLoginViewController.h"
#include "online/CloudUrl.h"

namespace {

constexpr const char* kBase = "https://api.mirabook.example";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const auto query = WebSignIn::queryOf(url);
    for (const auto& [key, value] : query) {
        // A key never holds the separators it was split at.
        mbfuzz::require(key.find('&') == std::string::npos && key.find('=') == std::string::npos);
        mbfuzz::require(value.find('&') == std::string::npos && value.find('=') == std::string::npos);
    }
    const auto r = WebSignIn::readRedirect(query);
    if (r.result == WebSignIn::kResultCode) mbfuzz::require(query.count("authCode") == 1);
    if (!r.result) mbfuzz::require(r.authCode.empty() && r.signUpToken.empty());
    if (WebSignIn::isServerRedirect(url, kBase)) {
        // Accepted pages are the API server's, in its sign-in folder, as the
        // address reads once its dot segments are resolved ("/api//../auth/"
        // is the folder "/api/auth/").
        mbfuzz::require(url.size() > 8);
        const auto page = CloudUrl::parse(url);
        mbfuzz::require(page && page->path.rfind("/api/auth/", 0) == 0 &&
                        page->path.find("/../") == std::string::npos);
    }
    return 0;
}
