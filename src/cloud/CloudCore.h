#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudServerRequest.h"
#include "platform/net/Error.h"

// The client of the cloud API server: one operation per endpoint, each
// building its request with CloudRequest and running it through the shared
// CloudServerRequest. Completions run on the main loop. Values that go
// into an address (an e-mail, a nickname) travel as encoded query values,
// never as address text.
class CloudCore {
  public:
    using DocumentCompletion = CloudServerRequest::DocumentCompletion;
    using ErrorCompletion = std::function<void(std::optional<net::Error> error)>;

    // Keys of the app-group suite: the pending message texts, and the texts
    // parked for a user ("<user id>_textClipMulti") while nobody is signed in.
    static constexpr const char* kTextClipMulti = "textClipMulti";
    static std::string parkedTextsKey(std::string_view userId);

    // Posted (no object) to ask the shell for the sign-in screen.
    static constexpr const char* kWelcomeNotification = "WelComeViewController";
    // Posted with a bool object after a sign-out (false: hide the sync button).
    static constexpr const char* kShowCloudSyncButton = "ShowCloudSyncButton";
    // Posted (no object) when a new notice may be shown.
    static constexpr const char* kShowMainBanner = "ShowMainBanner";

    // Standard user-default keys of the notices.
    static constexpr const char* kLastNoticeRequestDate = "LastNoitceRequestDate";
    static constexpr const char* kCloudNotice = "CloudNotice";
    static constexpr const char* kConfigLogInBox = "configLogInBox";
    // The sign-in box is offered until 7 days after this day.
    static constexpr int kLogInBoxStartDay = 20251010;
    static constexpr int kLogInBoxDays = 7;

    static CloudCore& sharedCloudCore();

    CloudServerRequest& cloudServerRequest() const { return *cloudServerRequest_; }
    void setCloudServerRequest(CloudServerRequest& request) { cloudServerRequest_ = &request; }

    // ---- sign-up and availability
    void checkEmail(const std::string& email, DocumentCompletion completion);
    void checkNickName(const std::string& nickname, DocumentCompletion completion);
    // The sign-up body as the sign-up form made it; the overlay comes down.
    void addEmailUser(const nlohmann::json& body, DocumentCompletion completion);
    void findPassword(const std::string& email, ErrorCompletion completion);

    // ---- sign-in (a successful one stores the sign-in state and brings
    // back the user's parked texts)
    void loginEmail(const std::string& email, const std::string& password,
                    ErrorCompletion completion);
    void loginProvider(const std::string& provider, const std::string& token,
                       ErrorCompletion completion);
    void loginCode(const std::string& code, ErrorCompletion completion);

    // ---- the signed-in user
    void userData(DocumentCompletion completion);
    void updateNickNameWithToken(const std::string& nickname, DocumentCompletion completion);
    void updatePasswordWithToken(const std::string& password, const std::string& newPassword,
                                 DocumentCompletion completion);
    void deleteMe(const std::string& password, DocumentCompletion completion);
    void sleepRestore(DocumentCompletion completion);
    void verifiedEmailRequest(DocumentCompletion completion);
    void userLang(const std::string& lang, const std::optional<std::string>& locale,
                  DocumentCompletion completion);
    void updateMarketingConsent(bool consent, DocumentCompletion completion);
    void deviceUpdate(DocumentCompletion completion);
    // The latest policies (an array).
    void policyLatest(DocumentCompletion completion);
    // The server sign-out; sent only when both tokens are stored.
    void logOut(DocumentCompletion completion);
    void logOutAll(DocumentCompletion completion);
    // Refreshes the tokens now and stores them.
    void updateToken(ErrorCompletion completion);

    // ---- local
    // The device record of sign-ins and device updates ("id" only when
    // deviceId is not empty).
    nlohmann::json deviceInfo(const std::string& deviceId) const;
    // Signs the user out on this device (from any thread); with
    // showWelcome the sign-in screen is asked for 1 second later.
    void cloudLogOut(bool showWelcome);
    void cloudLogOut();
    // The sign-out sequence itself (main loop).
    void _cloudLogOut();
    // Puts the user's parked texts back as the pending ones.
    void getMySmsList();

    // ---- validators
    static bool validationPassword(std::string_view text);
    static bool validationNickName(std::string_view text);
    static bool validationCheckEmail(std::string_view text);

    // ---- device logs
    // The device-log record of an action with the caller's data.
    nlohmann::json deviceLogRecord(const std::string& action, const nlohmann::json& data) const;
    // Sends one record; its outcome reaches the system log only.
    void sendLog(const std::string& action, const nlohmann::json& data);
    // Sends the newest sync log as "syncError(<code>)"; nothing when there
    // is none or it is empty.
    void sendLogSyncError(int code);

    // ---- notice host and public data
    // "ko" or "ja" for a Korean or Japanese app, else "en".
    static std::string noticeLanguage();
    void listNotice(DocumentCompletion completion);
    // At most one notice download a calendar day; posts ShowMainBanner.
    void noticeUpdate();
    void joinStop(DocumentCompletion completion);
    // Stores whether the sign-in box shows on the settings tab.
    void configLogInBox();
    void pcStartAdConfig(bool isLoad, DocumentCompletion completion);
    void desktopTime(DocumentCompletion completion);
    void desktopEnable(DocumentCompletion completion);

  private:
    CloudCore();
    void signInWith(const std::string& path, const nlohmann::json& body, bool errorWhenNoReply,
                    ErrorCompletion completion);
    void runDictionary(std::string_view path, std::string_view method, const nlohmann::json* body,
                       bool isAuth, DocumentCompletion completion);
    void noticeRequest(const std::string& file, DocumentCompletion completion);
    void parkPendingTexts(const std::string& userId);

    CloudServerRequest* cloudServerRequest_;
};
