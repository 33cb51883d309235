// The daily reminder and the update-news notice.
#include <cstdlib>

#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr const char* kquentaAppDelegateNotificationsTag = "notifications";
constexpr const char* kUpdateNewsId = "UpdateNews_2_11_X";
constexpr const char* kUpdateNewsMarker = "Add_UpdateNews_2_11_X_Noti";
constexpr const char* kRepeatIdFormat = "NotificationRepeat_";

std::string stringDefault(const std::string& key) {
    const fnd::DefaultsValue v = Util::getUserDefaultStandard(key);
    const std::string* s = v.asString();
    return s ? *s : std::string();
}

std::string repeatKey(int weekdayIndex) {
    return "NotificationRepeat_" + DateHelper::stringEnFromWeekday(weekdayIndex);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string textOr(const std::string& key, const std::string& fallback) {
    const std::string text = NSStringLocalized::localizedXml(key);
    return text.empty() || text == key ? fallback : text;
}

}  // namespace

void quentaAppDelegate::checkNotification() {
    if (!UserSettings::isNotificationRegister()) {
        registerNotification();
    } else {
        fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    }
}

void quentaAppDelegate::registerNotification() {
    auto& center = un::UserNotificationCenter::currentNotificationCenter();
    center.setDelegate(weak_from_this());
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    center.requestAuthorization([weak](bool granted) {
        if (stringDefault("isNotificationRegister") != "YES") {
            fnd::DefaultsValue::Dictionary settings = {{"isNotificationRegister", "YES"},
                                                       {"NotificationUseType", "1"},
                                                       {"NotificationTime", "21:00"}};
            for (int day = 0; day < 7; ++day) settings[repeatKey(day)] = "YES";
            Util::setUserDefaultsStandard(settings);
            if (granted)
                if (auto self = weak.lock()) self->fireLocalNotification();
        }
        fnd::RunLoop::main().async(
            [] { fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart"); });
    });
}

void quentaAppDelegate::fireLocalNotification() {
    fireLocalNotification_();
}

void quentaAppDelegate::fireLocalNotification_() {
    auto& center = un::UserNotificationCenter::currentNotificationCenter();
    std::vector<std::string> ids;
    for (int j = 0; j < 7; ++j) ids.push_back(kRepeatIdFormat + std::to_string(j));
    center.removePendingNotificationRequestsWithIdentifiers(ids);
    if (std::atoi(stringDefault("NotificationUseType").c_str()) != 1) return;
    const auto time = split(stringDefault("NotificationTime"), ':');
    int chosen = 0;
    for (int day = 0; day < 7; ++day) chosen += stringDefault(repeatKey(day)) == "YES";
    if (chosen == 0 || time.size() < 2) return;

    un::NotificationContent content;
    content.title = textOr("notification_daily_check", "오늘 가계부 작성 잊지는 않으셨나요?");
    content.defaultSound = true;
    const fnd::Date today = fnd::Date::now();
    std::vector<un::NotificationRequest> requests;
    for (int j = 0; j < 7; ++j) {
        const fnd::Date day = DateHelper::addDay(today, j);
        const int weekday = DateHelper::weekday(day);  // 1 Sunday … 7 Saturday
        if (stringDefault(repeatKey(weekday - 1)) != "YES") continue;
        un::NotificationRequest request;
        request.identifier = kRepeatIdFormat + std::to_string(j);
        request.content = content;
        request.trigger.kind = un::NotificationTrigger::Kind::Calendar;
        request.trigger.components.hour = std::atoi(time[0].c_str());
        request.trigger.components.minute = std::atoi(time[1].c_str());
        request.trigger.components.second = 0;
        request.trigger.components.weekday = weekday;
        request.trigger.repeats = true;
        requests.push_back(std::move(request));
    }
    center.addNotificationRequests(requests);
}

void quentaAppDelegate::addNotiUpdateNews_2_11_X() {
    if (!stringDefault(kUpdateNewsMarker).empty()) return;
    if (!(Config::IsKorean() || Config::IsJapanese() || Config::IsEnglish())) return;
    auto& center = un::UserNotificationCenter::currentNotificationCenter();
    center.removePendingNotificationRequestsWithIdentifiers({kUpdateNewsId});
    const auto parts = split(
        textOr("updateAlarmDetailTxt", "업데이트 소식 : 최신 환율 업데이트 기능이 추가되었습니다."),
        ':');
    un::NotificationRequest request;
    request.identifier = kUpdateNewsId;
    request.content.title = parts[0];
    if (parts.size() == 2) request.content.body = NSStringEasy::trimWhitespaceAndNewline(parts[1]);
    request.content.defaultSound = true;
    request.content.userInfo = {{"notiType", "updateNews"}};
    request.trigger.kind = un::NotificationTrigger::Kind::TimeInterval;
    request.trigger.timeInterval = 3600;
    request.trigger.repeats = false;
    center.addNotificationRequest(request, [](std::optional<std::string> error) {
        if (error) {
            fnd::Log::warning(kquentaAppDelegateNotificationsTag, "update news notification not scheduled: " + *error);
        } else {
            fnd::Log::info(kquentaAppDelegateNotificationsTag, "update news notification scheduled");
        }
        Util::setUserDefaultStandard(kUpdateNewsMarker, "YES");
    });
}

void quentaAppDelegate::didReceiveNotificationResponse(const un::NotificationRequest& request,
                                                       std::function<void()> completionHandler) {
    if (request.identifier == kUpdateNewsId) widgetUrl_ = kUpdateNewsId;
    if (completionHandler) completionHandler();
}
