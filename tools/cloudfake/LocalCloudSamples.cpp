/*
 * Fills a running fake cloud with fixed sample content through its setters: notice files, static
 * files and the policy list. Two helpers build the repeated JSON, one as a json object, the other
 * as ready text. Notice paths leave out kNoticeFolder, while static paths carry their /static/
 * prefix. Links inside the samples are absolute, so they hold only for the address the cloud has
 * when install() runs.
 */
#include "cloudfake/LocalCloudSamples.h"

#include <string>

namespace mbtest {

namespace {

// Times are in milliseconds, hence the LL constant, which does not fit in 32 bits. json::array
// spells out the one-element list, because nlohmann's plain braces can turn into either an object
// or an array.
nlohmann::json noticeFile(const std::string& title, const std::string& description) {
    // Shown from 1970 to 2100, to everyone, as the records tab's banner.
    return {{"notice",
             nlohmann::json::array({{{"id", 1},
                                     {"title", title},
                                     {"description", description},
                                     {"display_option", "main_banner"},
                                     {"target", "all"},
                                     {"icon", "info"},
                                     {"url", ""},
                                     {"startTime", 0},
                                     {"endTime", 4102444800000LL}}})}};
}

// The pieces are pasted in without JSON escaping, so a quote or backslash in them would break the
// file. base must end in a slash, as "static/help/sync.html" is appended directly.
std::string helpFile(const std::string& base, const std::string& first, const std::string& second) {
    return R"([{"section":")" + first + R"(","content":[{"title":")" + second + R"(","url":")" + base +
           R"(static/help/sync.html"}]}])";
}

}  // namespace

void LocalCloudSamples::install(FakeCloud& cloud) {
    cloud.setNoticeFile("/en/notice.json", noticeFile("Local cloud", "This notice comes from local-cloud."));
    cloud.setNoticeFile("/ko/notice.json", noticeFile("로컬 클라우드", "local-cloud가 보낸 공지입니다."));
    cloud.setNoticeFile("/ja/notice.json", noticeFile("Local cloud", "This notice comes from local-cloud."));
    for (const char* language : {"en", "ko", "ja"})
        cloud.setNoticeFile(std::string("/") + language + "/join.json", {{"isJoinStop", false}, {"joinStopMsg", ""}});

    // An item holds six fields parted by semicolons; the fourth is empty, which is why two
    // semicolons stand together.
    cloud.setStaticFile(kMacroFeedPath, "application/xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
                        "    <item>macro001;KB국민카드;2;;20260301;Y</item>\n"
                        "    <item>macro003;신한카드;2;;20260301;Y</item>\n"
                        "</resources>\n");
    const std::string base = cloud.base() + "/";
    // These help and question files all link to the one page set at /static/help/sync.html below.
    // Korean gets a single file, the Japanese ones reuse the English text.
    cloud.setStaticFile("/static/zt2/iOS/enHelp.json", "application/json", helpFile(base, "Sync", "Sync two books"));
    cloud.setStaticFile("/static/zt2/iOS/enFaq.json", "application/json", helpFile(base, "Questions", "Why sync?"));
    cloud.setStaticFile("/static/zt2/iOS/koHelp2.json", "application/json", helpFile(base, "동기화", "두 기기 동기화"));
    cloud.setStaticFile("/static/zt2/iOS/jaHelp.json", "application/json", helpFile(base, "Sync", "Sync two books"));
    cloud.setStaticFile("/static/zt2/iOS/jaFaq.json", "application/json", helpFile(base, "Questions", "Why sync?"));
    // The terms and the privacy policy the sign-up asks to agree to.
    nlohmann::json policies = nlohmann::json::array();
    // Adds two entries per language, S for the terms and P for the privacy policy, so six in all;
    // the languages share the two pages.
    for (const char* language : {"en", "ko", "ja"}) {
        policies.push_back({{"policyType", "S"}, {"version", 1}, {"lang", language}, {"contentUrl", base + "static/terms.html"}});
        policies.push_back({{"policyType", "P"}, {"version", 1}, {"lang", language}, {"contentUrl", base + "static/privacy.html"}});
    }
    cloud.setPolicies(policies);
    cloud.setStaticFile("/static/terms.html", "text/html; charset=utf-8",
                        "<!doctype html><title>Terms</title><p>The local cloud's sample terms.</p>\n");
    cloud.setStaticFile("/static/privacy.html", "text/html; charset=utf-8",
                        "<!doctype html><title>Privacy</title><p>The local cloud keeps what you send in its folder.</p>\n");
    cloud.setStaticFile("/static/help/sync.html", "text/html; charset=utf-8",
                        "<!doctype html><title>Sync</title><p>Sign in on two data homes with the same "
                        "address; each sync sends this book's changes and takes the other's.</p>\n");
}

}  // namespace mbtest
