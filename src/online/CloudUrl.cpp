/*
 * Splits an absolute address with libcurl's URL API and copies the parts into a CloudUrl. Cutting
 * an address for logs is a plain text search instead, so it also works on text that does not
 * parse.
 */
#include "online/CloudUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string cloudUrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    // A part the address lacks makes libcurl return an error code, which reads as "" here.
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<CloudUrl> CloudUrl::parse(std::string_view text) {
    // c_str() would end at a NUL, so the text behind it would go unparsed.
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string copy(text);
    // The flag lets schemes libcurl does not support parse too; judging the scheme is left to the
    // caller.
    if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    CloudUrl parts;
    parts.scheme = lowerCase(cloudUrlPart(url.get(), CURLUPART_SCHEME));
    parts.host = lowerCase(cloudUrlPart(url.get(), CURLUPART_HOST));
    if (parts.host.size() > 2 && parts.host.front() == '[' && parts.host.back() == ']')
        parts.host = parts.host.substr(1, parts.host.size() - 2);
    parts.port = cloudUrlPart(url.get(), CURLUPART_PORT);
    parts.user = cloudUrlPart(url.get(), CURLUPART_USER);
    parts.path = cloudUrlPart(url.get(), CURLUPART_PATH);
    parts.query = cloudUrlPart(url.get(), CURLUPART_QUERY);
    if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
    return parts;
}

std::string CloudUrl::withoutQuery(std::string_view text) {
    const auto cut = text.find_first_of("?#");
    return std::string(cut == std::string_view::npos ? text : text.substr(0, cut));
}
