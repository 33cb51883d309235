/*
 * Runs the account side of the cloud client: sign-up, sign-in, profile changes, policies, token
 * refresh and sign-out. Requests pass to a replaceable CloudServerRequest, directly or through
 * runDictionary, and signInWith is the common path of the sign-in calls. Two stores are shared
 * across these calls: CurrentUser, which holds the ids and tokens, and the app-group suite, which
 * holds message texts. A sign-in stores the ids first and then brings back that user's texts; a
 * sign-out reads the tokens and the user id first, then clears them and parks the texts under that
 * id.
 */
#include "online/CloudCore.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "online/SyncUi.h"
#include "online/SyncCore.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace {

constexpr std::string_view kCloudCoreTag = "CloudCore";

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A token that is stored but empty counts as missing, so logOut treats both cases alike.
bool hasToken(const std::optional<fnd::Secret>& token) {
    return token && !token->empty();
}

// The device's locale split into language and region ("ko_KR" → ko, KR).
std::pair<std::string, std::string> deviceLanguageAndRegion() {
    const std::string locale = fnd::Device::current()->locale;
    const auto cut = locale.find_first_of("_-");
    // A locale with no separator, such as "ko", is all language and gives an empty region.
    if (cut == std::string::npos) return {locale, {}};
    std::string region = locale.substr(cut + 1);
    // Drops what follows the region: "ko_KR@calendar=x" first leaves "KR@calendar=x", then "KR".
    // With nothing to cut, find_first_of gives npos and substr keeps the whole text.
    region = region.substr(0, region.find_first_of("_-@."));
    return {locale.substr(0, cut), region};
}

// Empty when the suite cannot be opened; both callers test for that and then leave the texts as
// they are.
std::optional<fnd::UserDefaults> groupSuite() {
    return fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
}

}  // namespace

// Held as a pointer rather than a reference so that setCloudServerRequest can point it at another
// instance later.
CloudCore::CloudCore() : cloudServerRequest_(&CloudServerRequest::sharedCloudServerRequest()) {}

// Built on the first call and kept until the program ends. The callbacks here that capture `this`
// rely on that lifetime, since a reply can arrive long after the call that asked for it.
CloudCore& CloudCore::sharedCloudCore() {
    static CloudCore instance;
    return instance;
}

// An empty id would give the key "_textClipMulti", which belongs to no user, so parkPendingTexts
// and getMySmsList both test the id before they use this.
std::string CloudCore::parkedTextsKey(std::string_view userId) {
    return std::string(userId) + "_" + kTextClipMulti;
}

// `body` may be null for a request without one. Callers pass the address of a local variable, so
// the pointer is good only until this call returns and must not be kept for later.
void CloudCore::runDictionary(std::string_view path, std::string_view method,
                              const nlohmann::json* body, bool isAuth,
                              DocumentCompletion completion) {
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest(path, method, body, isAuth), std::move(completion));
}

// ---- sign-up and availability

void CloudCore::checkEmail(const std::string& email, DocumentCompletion completion) {
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest("api/public/email/check", "GET", nullptr, false,
                                  {{"email", email}}),
        std::move(completion));
}

void CloudCore::checkNickName(const std::string& nickname, DocumentCompletion completion) {
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest("api/public/nickname/check", "GET", nullptr, false,
                                  {{"nickname", nickname}}),
        std::move(completion));
}

void CloudCore::addEmailUser(const nlohmann::json& body, DocumentCompletion completion) {
    runDictionary("api/public/user/signup", "POST", &body, false,
                  [completion = std::move(completion)](auto reply, auto error) {
                      // The overlay comes down on success and on failure, and before the
                      // completion, so whatever the completion shows is not under it. The reply is
                      // not stored: signing up does not sign the user in here.
                      SyncUi::current().hideLoading();
                      if (completion) completion(std::move(reply), std::move(error));
                  });
}

void CloudCore::findPassword(const std::string& email, ErrorCompletion completion) {
    cloudServerRequest().dictionaryTokenWithRequest(
        CloudRequest::makeRequest("api/public/password/sendResetPwEmail", "GET", nullptr, false,
                                  {{"email", email}}),
        [completion = std::move(completion)](auto, auto error) {
            // The reply document is dropped; an absent error is the caller's sign of success.
            if (completion) completion(std::move(error));
        });
}

// ---- sign-in

void CloudCore::signInWith(const std::string& path, const nlohmann::json& body,
                           bool errorWhenNoReply, ErrorCompletion completion) {
    // Ends in one of three ways: a reply without an error is stored and completes with no error;
    // an error is passed on as it came; neither of the two becomes the generic error when
    // errorWhenNoReply is set, and otherwise counts as success.
    runDictionary(path, "POST", &body, false,
                  [this, errorWhenNoReply, completion = std::move(completion)](
                      std::shared_ptr<const nlohmann::json> reply, std::optional<net::Error> error) {
                      if (reply && !error) {
                          // A reply whose ids cannot be used is refused whole.
                          if (!CurrentUser::setLoginInfo(*reply)) {
                              fnd::Log::warning(kCloudCoreTag, "sign-in reply refused");
                              if (completion) completion(CloudErrorText::errorSimple());
                              return;
                          }
                          // Has to follow setLoginInfo, because it looks up the parked texts by
                          // the user id just stored. Running before the completion means the
                          // caller already finds them pending.
                          getMySmsList();
                          if (completion) completion(std::nullopt);
                          return;
                      }
                      if (!error && errorWhenNoReply) error = CloudErrorText::errorSimple();
                      if (completion) completion(std::move(error));
                  });
}

void CloudCore::loginEmail(const std::string& email, const std::string& password,
                           ErrorCompletion completion) {
    // Only the e-mail is lowered; the password goes out exactly as typed.
    const nlohmann::json body = {{"email", asciiLower(email)},
                                 {"password", password},
                                 {"token", true},
                                 {"device", deviceInfo(CurrentUser::deviceId())}};
    signInWith("api/auth/login", body, true, std::move(completion));
}

void CloudCore::loginProvider(const std::string& provider, const std::string& token,
                              ErrorCompletion completion) {
    const nlohmann::json body = {{"providerId", provider},
                                 {"token", token},
                                 {"device", deviceInfo(CurrentUser::deviceId())}};
    // A success without a usable reply would sign nobody in: it is a failure.
    signInWith("api/auth/login/" + CloudRequest::encodePathSegment(provider) + "/t", body, true,
               std::move(completion));
}

void CloudCore::loginCode(const std::string& code, ErrorCompletion completion) {
    const nlohmann::json body = {{"code", code}, {"device", deviceInfo(CurrentUser::deviceId())}};
    signInWith("api/auth/token/code", body, true, std::move(completion));
}

// ---- the signed-in user

void CloudCore::userData(DocumentCompletion completion) {
    runDictionary("api/user", "GET", nullptr, true,
                  [this, completion = std::move(completion)](auto reply, auto error) {
                      // A reply that cannot be stored reaches the caller as a failure.
                      if (reply && !error && !CurrentUser::setLoginInfo(*reply, false)) {
                          fnd::Log::warning(kCloudCoreTag, "profile reply not stored");
                          // Both values change together, so the caller does not get a refused
                          // document next to an error.
                          reply = nullptr;
                          error = CloudErrorText::errorSimple();
                      }
                      if (completion) completion(reply, error);
                      const auto [language, region] = deviceLanguageAndRegion();
                      // Compared after the reply was stored, so it uses the newest language known.
                      // With "en" stored and a device locale of "ko_KR", it sends language "ko"
                      // and region "KR". No stored language counts as empty and so differs from
                      // any real one. The null completion means the outcome is not reported.
                      if (CurrentUser::lang().value_or("") != language)
                          userLang(language, region, nullptr);
                  });
}

void CloudCore::updateNickNameWithToken(const std::string& nickname,
                                        DocumentCompletion completion) {
    const nlohmann::json body = {{"nickname", nickname}};
    runDictionary("api/user/nickname", "PUT", &body, true, std::move(completion));
}

void CloudCore::updatePasswordWithToken(const std::string& password,
                                        const std::string& newPassword,
                                        DocumentCompletion completion) {
    const nlohmann::json body = {{"password", password}, {"newPassword", newPassword}};
    runDictionary("api/user/password/change", "PUT", &body, true, std::move(completion));
}

// Only sends the request. The ids, tokens and store on the device stay until cloudLogOut clears
// them.
void CloudCore::deleteMe(const std::string& password, DocumentCompletion completion) {
    const nlohmann::json body = {{"password", password}};
    runDictionary("api/user/deleteMe", "POST", &body, true, std::move(completion));
}

void CloudCore::sleepRestore(DocumentCompletion completion) {
    runDictionary("api/user/sleep/restore", "GET", nullptr, true, std::move(completion));
}

void CloudCore::verifiedEmailRequest(DocumentCompletion completion) {
    runDictionary("api/user/email/verify/resend", "GET", nullptr, true, std::move(completion));
}

void CloudCore::userLang(const std::string& lang, const std::optional<std::string>& locale,
                         DocumentCompletion completion) {
    // An absent locale is sent as an empty string, so the key is present in every request.
    // userData passes the region alone here, such as "KR".
    const nlohmann::json body = {{"lang", lang}, {"locale", locale.value_or("")}};
    runDictionary("api/user/lang", "PUT", &body, true, std::move(completion));
}

void CloudCore::updateMarketingConsent(bool consent, DocumentCompletion completion) {
    const nlohmann::json body = {{"marketingConsent", consent}};
    runDictionary("api/user/marketing-consent", "PUT", &body, true, std::move(completion));
}

void CloudCore::deviceUpdate(DocumentCompletion completion) {
    const nlohmann::json body = deviceInfo(CurrentUser::deviceId());
    runDictionary("api/user/device", "PUT", &body, true, std::move(completion));
}

void CloudCore::policyLatest(DocumentCompletion completion) {
    // Uses the list call instead of runDictionary because the reply is an array.
    cloudServerRequest().listTokenWithRequest(
        CloudRequest::makeRequest("api/public/policy/latest", "GET", nullptr, false),
        std::move(completion));
}

void CloudCore::logOut(DocumentCompletion completion) {
    const auto refresh = CurrentUser::refreshToken();
    const auto access = CurrentUser::accessToken();
    // Returns without calling the completion, so a caller must not depend on it for work that has
    // to happen. Past this line both optionals hold a value and can be dereferenced.
    if (!hasToken(refresh) || !hasToken(access)) return;
    const nlohmann::json body = {{"refreshToken", refresh->reveal()},
                                 {"accessToken", access->reveal()}};
    runDictionary("api/auth/logout", "POST", &body, true, std::move(completion));
}

void CloudCore::logOutAll(DocumentCompletion completion) {
    runDictionary("api/auth/logout/all", "GET", nullptr, true, std::move(completion));
}

void CloudCore::updateToken(ErrorCompletion completion) {
    // A document that cannot be stored becomes the generic error, but an error that came with the
    // response is kept.
    cloudServerRequest().updateRefreshToken([completion = std::move(completion)](CloudResponse response) {
        if (response.document && !CurrentUser::setAccessToken(*response.document) && !response.error)
            response.error = CloudErrorText::errorSimple();
        if (completion) completion(response.error);
    });
}

// ---- local

nlohmann::json CloudCore::deviceInfo(const std::string& deviceId) const {
    const auto device = fnd::Device::current();
    nlohmann::json record = {{"adId", CurrentUser::cloudAdId()},
                             {"name", device->deviceName},
                             {"model", device->model},
                             {"os", device->systemVersion},
                             {"version", UserSettings::appVersionRequestCloud()}};
    if (!deviceId.empty()) record["id"] = deviceId;
    return record;
}

void CloudCore::cloudLogOut(bool showWelcome) {
    cloudLogOut();
    // The second counts from this call, not from the end of the sign-out. The sign-out's own toast
    // is due 0.6 seconds after its sequence, so it normally appears before the sign-in screen is
    // asked for.
    if (showWelcome)
        fnd::RunLoop::main().after(1.0, [] {
            fnd::NotificationCenter::defaultCenter().post(kWelcomeNotification);
        });
}

void CloudCore::cloudLogOut() {
    fnd::RunLoop::main().async([this] { _cloudLogOut(); });
}

// The order of steps matters: save unsent changes, remove the store, send the server sign-out,
// clear the user, park the texts, and only then reload data and rebuild screens, so that the new
// screens show the signed-out state.
void CloudCore::_cloudLogOut() {
    fnd::Log::info(kCloudCoreTag, "_cloudLogOut");
    const auto storeFolder = PathUtil::dbFileDirectoryPath();
    // Changes not on the server yet survive the removal in a safety copy.
    if (storeFolder != PathUtil::document()) SyncCore::keepSafetyCopyOfUnsentChanges();
    // remove_all deletes the folder with everything in it, so it must not run when the store lies
    // directly in the document folder.
    if (storeFolder != PathUtil::document()) {
        // With an error code remove_all reports failure instead of throwing; a folder that cannot
        // be removed is logged and the sign-out goes on.
        std::error_code ec;
        std::filesystem::remove_all(storeFolder, ec);
        if (ec) fnd::Log::warning(kCloudCoreTag, "signed-in store not removed: " + ec.message());
    }
    // Must come before clearCurrentUser, because logOut reads both tokens from there. The reply is
    // not waited for, so the local sign-out also completes without a connection.
    logOut([](auto, auto) { SyncUi::current().hideLoading(); });
    // Copied before the clearing, as parkPendingTexts still needs the id afterwards.
    const std::string userId = CurrentUser::userId().value_or("");
    CurrentUser::clearCurrentUser();
    parkPendingTexts(userId);

    if (StoreStack* stack = StoreStack::shared()) stack->cleanAllData();
    SyncUi& ui = SyncUi::current();
    ui.settingDefaultData();
    CommonData::ReloadTheData();
    ui.rebuildScreens();

    fnd::Notification shown;
    shown.name = kShowCloudSyncButton;
    shown.object = false;
    fnd::NotificationCenter::defaultCenter().postNotification(std::move(shown));
    // Nested timers fix the order: the overlay goes at 0.5 seconds and the toast comes at 0.6.
    // This also takes the overlay down when logOut sent nothing and its completion did not run.
    fnd::RunLoop::main().after(0.5, [] {
        SyncUi::current().hideLoading();
        fnd::RunLoop::main().after(0.1, [] {
            SyncUi::current().showToast(
                LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_logout_desc"));
        });
    });
}

void CloudCore::parkPendingTexts(const std::string& userId) {
    auto group = groupSuite();
    if (!group) return;
    // One locked step, so a text an intake program adds meanwhile is either
    // parked with the rest or stays pending; none is lost.
    group->updateValues([&](fnd::DefaultsValue::Dictionary& values) {
        const auto pending = values.find(kTextClipMulti);
        if (!userId.empty()) {
            // Parking replaces an earlier parked list. With nothing pending the old entry is
            // erased, because getMySmsList leaves it in place: if user 42 got a text back at
            // sign-in and dealt with it, a kept entry would bring it back at the next sign-in.
            if (pending != values.end() && pending->second.asArray())
                values[parkedTextsKey(userId)] = pending->second;
            else
                values.erase(parkedTextsKey(userId));
        }
        // Runs for an empty id too, so the next user does not find these texts pending.
        values.erase(kTextClipMulti);
    });
}

void CloudCore::getMySmsList() {
    const auto userId = CurrentUser::userId();
    auto group = groupSuite();
    if (!userId || userId->empty() || !group) return;
    group->updateValues([&](fnd::DefaultsValue::Dictionary& values) {
        const auto parked = values.find(parkedTextsKey(*userId));
        // With no parked list the pending texts stay untouched.
        if (parked == values.end() || !parked->second.asArray()) return;
        // Copies rather than moves: the parked entry remains until this user's next sign-out
        // rewrites or erases it.
        values[kTextClipMulti] = parked->second;
    });
}
