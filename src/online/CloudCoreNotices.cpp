// The notice host's files, the desktop link and the device-log reports.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "online/CloudCore.h"
#include "online/ReplyJson.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "online/CloudSettings.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/NSDictionaryEasy.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"

namespace {

// Fetches small JSON files from the notice host, makes the desktop and weather calls, and posts
// device-log records. The notice files go through noticeRequest, which joins the configured base
// and a path; noticeUpdate and configLogInBox keep what they learn in user defaults. A sync error
// report runs from sendLogSyncError through sendLog, which wraps the data with deviceLogRecord and
// posts it directly through URLSession. The log reports take no completion, so their outcome is
// only written to the local log.
constexpr std::string_view kCloudNoticeTag = "CloudCore";

void postMainBanner() {
    fnd::NotificationCenter::defaultCenter().post(CloudCore::kShowMainBanner);
}

}  // namespace

// The result is a folder in the notice address, so an app running in French reads /en/notice.json.
std::string CloudCore::noticeLanguage() {
    if (Config::IsKorean() || Config::IsJapanese()) return Config::LanguageName();
    return "en";
}

void CloudCore::noticeRequest(const std::string& file, DocumentCompletion completion) {
    // A refused base does not end the call: an empty address goes on to makeNoticeRequest, and
    // answering the completion stays with the request layer in both cases.
    const auto base = CloudSettings::noticeBase();
    if (!base) fnd::Log::warning(kCloudNoticeTag, "the notice host's address is refused (https only)");
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeNoticeRequest(base ? *base + CloudRequest::encodeFragment(file) : ""),
        std::move(completion));
}

void CloudCore::listNotice(DocumentCompletion completion) {
    noticeRequest("/" + noticeLanguage() + "/notice.json", std::move(completion));
}

void CloudCore::joinStop(DocumentCompletion completion) {
    noticeRequest("/" + noticeLanguage() + "/join.json", std::move(completion));
}

void CloudCore::noticeUpdate() {
    // Without a login nothing is fetched and no banner is posted.
    if (!CurrentUser::isLogin()) return;
    const auto last = Util::getUserDefaultStandard(kLastNoticeRequestDate).asDate();
    // One download a day is enough: if the last one was today the difference is 0, and the banner
    // is posted at once for the notice already stored.
    if (last && DateHelper::newDiffDayOfDaysBetween(*last, fnd::Date::now()) <= 0) {
        postMainBanner();
        return;
    }
    // The reply is stored before the banner is posted, so an observer that reads the stored notice
    // finds the new one. A failure leaves the earlier notice in place and posts nothing.
    listNotice([](std::shared_ptr<const nlohmann::json> reply, std::optional<net::Error> error) {
        if (reply && !error) {
            Util::setUserDefaultStandard(kCloudNotice, reply->dump());
            postMainBanner();
        }
        // A failed download counts as the day's too.
        Util::setUserDefaultStandard(kLastNoticeRequestDate, fnd::Date::now());
    });
}

void CloudCore::configLogInBox() {
    const auto start = DateHelper::dateFromInt(kLogInBoxStartDay);
    // Counts the days from now to the end of the period, which is the start day plus
    // kLogInBoxDays. On the end day itself the count is 0, and a start day that cannot be read
    // gives 0 too; both turn the box off.
    const int daysLeft =
        start ? DateHelper::newDiffDayOfDaysBetween(fnd::Date::now(),
                                                    DateHelper::addDay(*start, kLogInBoxDays))
              : 0;
    // The flag is written as false, not just left alone, so a true stored by an earlier run does
    // not outlast the period.
    if (CurrentUser::isCloudLanguage() || daysLeft <= 0) {
        Util::setUserDefaultStandard(kConfigLogInBox, false);
        return;
    }
    noticeRequest("/en/configLogInBox.json",
                  [](std::shared_ptr<const nlohmann::json> reply, std::optional<net::Error> error) {
                      // Stays false unless the reply passes each test below, so a failed download
                      // or a malformed file also hides the box.
                      bool show = false;
                      // Both keys must be known to exist before the lookups below: operator[] on a
                      // const json object has no defined result for a missing key.
                      if (reply && !error && NSDictionaryEasy::isNotNull(*reply, "version") &&
                          NSDictionaryEasy::isNotNull(*reply, "isShow")) {
                          fnd::Log::info(kCloudNoticeTag, "configLogInBox " + reply->dump());
                          const auto& version = (*reply)["version"];
                          const auto& isShow = (*reply)["isShow"];
                          // The file speaks for one exact app version: a file for 2.1.0 does
                          // nothing in 2.1.1. The switch may be a boolean or a number, where 0 is
                          // off and 1 is on; a text such as "true" counts as off.
                          show = version.is_string() &&
                                 version.get<std::string>() == Config::appShortVersion() &&
                                 (isShow.is_boolean() ? isShow.get<bool>()
                                  : isShow.is_number() ? isShow.get<double>() != 0
                                                       : false);
                      }
                      Util::setUserDefaultStandard(kConfigLogInBox, show);
                  });
}

void CloudCore::pcStartAdConfig(bool isLoad, DocumentCompletion completion) {
    // The completion is still called, with neither document nor error, so a caller must be ready
    // for both to be empty. It runs before this method returns.
    if (!isLoad) {
        if (completion) completion(nullptr, std::nullopt);
        return;
    }
    noticeRequest("/resource/pcConfig.json", std::move(completion));
}

void CloudCore::desktopTime(DocumentCompletion completion) {
    runDictionary("api/desktop/connection", "GET", nullptr, true, std::move(completion));
}

// Same path as desktopTime, told apart by the method: GET reads the connection, POST sends this
// device's id and app version.
void CloudCore::desktopEnable(DocumentCompletion completion) {
    const nlohmann::json body = {{"version", UserSettings::appVersionRequestCloud()},
                                 {"deviceId", CurrentUser::deviceId()}};
    runDictionary("api/desktop/connection", "POST", &body, true, std::move(completion));
}

void CloudCore::weather(double lat, double lon, const std::string& units, const std::string& lang,
                        DocumentCompletion completion) {
    // The coordinates are sent as text with six decimals, so 37.5 becomes 37.500000.
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest("api/app-public/weather", "GET", nullptr, false,
                                  {{"lat", fnd::format("%f", lat)},
                                   {"lon", fnd::format("%f", lon)},
                                   {"units", units},
                                   {"lang", lang}}),
        std::move(completion));
}

// ---- device logs

nlohmann::json CloudCore::deviceLogRecord(const std::string& action,
                                          const nlohmann::json& data) const {
    const auto device = fnd::Device::current();
    // nlohmann turns a braced list into an object when each element is a pair that starts with a
    // text. An element of another shape would silently make the whole record an array.
    return {{"action", action},
            {"appVersion", UserSettings::appVersionRequestCloud()},
            {"data", data},
            {"info",
             {{"model", device->model},
              {"lang", Config::LanguageName()},
              {"os", device->systemVersion},
              // Nobody signed in (a migration's record): the empty text.
              {"userId", CurrentUser::userId().value_or("")}}}};
}

void CloudCore::sendLog(const std::string& action, const nlohmann::json& data) {
    std::string body;
    // dump throws on text that is not valid UTF-8, which data read from a log file can contain.
    // The record is then dropped with a warning so that reporting a problem does not raise
    // another.
    try {
        body = deviceLogRecord(action, data).dump();
    } catch (const nlohmann::json::exception& e) {
        fnd::Log::warning(kCloudNoticeTag, std::string("device log not serialised: ") + e.what());
        return;
    }
    const auto base = CloudSettings::deviceLogBase();
    if (!base) {
        fnd::Log::warning(kCloudNoticeTag, "the device-log address is refused (https only)");
        return;
    }
    net::URLRequest request(*base + CloudRequest::encodeFragment(CloudSettings::kDeviceLogPath));
    request.method = "POST";
    request.body = std::move(body);
    request.setValue("application/json", "Content-Type");
    net::URLSession::shared().dataTask(std::move(request), [](net::URLSession::Result result) {
        if (result.error) {
            fnd::Log::info(kCloudNoticeTag, "sendLog failed: " + result.error->description);
            return;
        }
        // An answer without a response object is logged as status 0.
        const int status = result.response ? result.response->statusCode : 0;
        std::string text = "sendLog status " + std::to_string(status);
        // The reply is added only for status 200 and only if it parses. The replace handler puts a
        // substitute character for invalid UTF-8 where plain dump would throw inside this
        // callback.
        if (status == 200) {
            if (const auto reply = ReplyJson::parse(result.data.value_or("")))
                text += " result " + reply->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        // The server's reply may echo passwords, tokens or mail addresses, so the line is masked
        // before it is logged.
        fnd::Log::info(kCloudNoticeTag, CloudLog::mask(text));
    });
}

void CloudCore::sendLogSyncError(int code) {
    const auto files = Util::listFileWithFolderPath(CloudLog::logFolder());
    if (!files) return;
    // Points into files, so the list must stay alive and unchanged until the chosen file has been
    // read.
    const BackupFile* newest = nullptr;
    for (const auto& file : *files) {
        // The general day logs share this folder; only names such as 2025-12-01_Sync.log are
        // candidates.
        if (file.fileName.find("Sync") == std::string::npos) continue;
        // Newest by change time; a tie (two days written within one clock
        // tick) goes to the later day in the name.
        const double at = file.date.timeIntervalSince1970();
        if (!newest || at > newest->date.timeIntervalSince1970() ||
            (at == newest->date.timeIntervalSince1970() && file.fileName > newest->fileName))
            newest = &file;
    }
    if (!newest) return;
    const auto text = fnd::FileUtil::readAll(newest->filePath);
    // An unreadable or empty log sends no report at all, not even the error code.
    if (!text || text->empty()) return;
    // The code becomes part of the action's name: code 5 is sent as syncError(5).
    sendLog("syncError(" + std::to_string(code) + ")",
            {{"userId", CurrentUser::userId().value_or("")}, {"log", *text}});
}
