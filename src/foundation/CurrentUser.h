#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Book.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

// The cloud account on this device: profile, server-issued device id, tokens,
// books and current book, sync bookkeeping and a per-installation id.
//
// Nothing is cached: every call reads or writes persistent storage, so all
// programs of the data home and all threads see one state. Profile and sync
// state live in the user suite, which sign-out removes; "lastUserId" and the
// installation id live in two suites that survive sign-out. Tokens live in
// the keychain only, never in defaults, files or logs.
//
// Ids from the server become folder and file names (PathUtil, the delta file
// name), so a user or device id must be one safe name (PathUtil::isSafeId).
// An unsafe one is refused when it arrives and reads as missing if found
// stored; either way the device counts as signed out for it.
//
// The names of suites and keychain items carry "_Lite" in the ad-supported
// edition, so the two editions keep separate accounts.
class CurrentUser {
  public:
    // Posted (no object) after a sign-out.
    static constexpr std::string_view kCheckCloudVersionLimit = "CheckCloudVersionLimit";
    // The sync schema version named in delta file names.
    static constexpr int kSyncSchemaVersion = 19;

    // --- Suites and keys ------------------------------------------------------
    static fnd::UserDefaults currentUserDefaults();
    static fnd::UserDefaults lastUserDefaults();
    static fnd::UserDefaults currentDeviceDefaults();
    static std::string currentSuiteName();        // "CurrentUser"
    static std::string lastUserSuiteName();       // "LastUser"
    static std::string currentDeviceSuiteName();  // "CurrentDevice"
    static std::string accessTokenKey();          // "accessToken"
    static std::string refreshTokenKey();         // "refreshToken"
    static std::string cloudAdIdKey();            // "cloudAdId"

    // --- State tests ------------------------------------------------------------
    // User id, device id and refresh token all present; the access token is
    // refreshed by the cloud client when needed and plays no part.
    static bool isLogin();
    // Someone has signed in on this device before (survives sign-out).
    static bool isLastLoginUser();
    // The cloud service is offered: a cloud language or an earlier sign-in.
    static bool isCloudUser();
    static bool isCloudLanguage();     // Korean or Japanese
    static bool isLoadRewardAdUser();  // always false

    // --- Profile ------------------------------------------------------------------
    static std::optional<std::string> userId();
    static std::optional<std::string> email();  // lower-cased
    static std::string nickname();              // "" when never stored
    static std::string birth();
    static std::string photoUrl();
    static std::optional<std::string> lang();
    static std::optional<std::string> locale();
    static bool isVerifiedEmail();
    static std::optional<std::string> status();  // "SLEEP" for a dormant account
    static std::optional<fnd::Date> statusUpdateTime();
    static bool marketingConsent();
    static std::optional<std::string> providerEmailAddress();
    static void setProviderEmailAddress(std::string_view address);
    static bool isPorviderGoogle();
    static bool isPorviderApple();
    static bool isPorviderKakao();
    static bool isPorviderEmail();
    static void setIsProviderGoogle(bool value);
    static void setIsProviderApple(bool value);
    static void setIsProviderKakao(bool value);
    static void setIsProviderEmail(bool value);

    // --- Device -----------------------------------------------------------------
    // "" when missing, empty or not a safe id.
    static std::string deviceId();
    // Stores the id; an empty one clears it. False (and the stored id
    // cleared) when the id is not a safe id.
    static bool setDeviceId(std::string_view deviceId);
    // The per-installation id: made (upper-case UUID) and stored when none or
    // the all-zero UUID is stored; stable until the program is removed.
    static std::string cloudAdId();
    static void setCloudAdId(std::string_view cloudAdId);

    // --- Tokens (keychain) ------------------------------------------------------
    static std::optional<fnd::Secret> accessToken();
    static std::optional<fnd::Secret> refreshToken();
    // Saves the dictionary's non-empty "accessToken" and "refreshToken"
    // texts; an absent one leaves the stored token as it was. False when a
    // token could not be saved; that token is then missing.
    [[nodiscard]] static bool setAccessToken(const nlohmann::json& dictionary);
    // The tokens' "iat" and "exp" dates; 1970-01-01 for a missing token or
    // claim. Only these dates are ever read from a token.
    static fnd::Date accessTokenIssueDate();
    static fnd::Date accessTokenExpirationDate();
    static fnd::Date refreshTokenIssueDate();
    static fnd::Date refreshTokenExpirationDate();

    // --- Books ------------------------------------------------------------------
    // The server's book dictionaries as stored (null when none).
    static nlohmann::json listBook();
    // Stores the list and makes its first default entry the current book
    // (none when no entry is the default).
    static void setListBook(const nlohmann::json& books);
    // The stored current book, else the list's first default entry.
    static std::optional<Book> currentBook();
    // Makes the stored list's book of this id the current one; false (and
    // nothing changed) when the list has no such book.
    static bool setCurrentBook(int bookId);

    // --- Sign-in and sign-out -----------------------------------------------
    // Takes a sign-in or profile reply: "user", "book", "device", the tokens
    // and "userProviders", in that order; with isLogin the sign-in time is
    // stamped. A reply whose user id or device id is not a safe id is refused
    // as a whole: nothing of it is stored, the stored user id is removed (so
    // the device reads as signed out) and false is returned. A reply that is
    // not an object is refused with nothing changed. When its tokens cannot
    // be saved, the stored user id is removed and false is returned.
    [[nodiscard]] static bool setLoginInfo(const nlohmann::json& reply);
    [[nodiscard]] static bool setLoginInfo(const nlohmann::json& reply, bool isLogin);
    // Copies the server's user dictionary; absent members keep their stored
    // value, "birth" and "photoUrl" become "" when absent. An unsafe "id"
    // refuses the dictionary as setLoginInfo does.
    static bool setUser(const nlohmann::json& user);
    static void updateLastLoginDate();
    static std::optional<fnd::Date> lastLoginDate();
    // Signs out: deletes both tokens and the whole user suite, then posts
    // kCheckCloudVersionLimit. The last-user and device suites stay.
    static void clearCurrentUser();

    // --- Sync bookkeeping -------------------------------------------------------
    static int sqliteSyncVersion();
    static void setSqliteSyncViersion(int version);
    static int sqliteResetId();
    static void setSqliteResetId(int resetId);
    static int sqliteDBVersion();
    static void setSqliteDBVersion(int version);
    static std::optional<std::string> sycnType();
    // The empty text removes the stored sync mode.
    static void setSyncType(std::string_view type);
    static std::string syncRequestDate();  // "" when missing
    static void setSyncRequestDate(std::string_view date);
    static std::optional<std::string> syncScreen();
    static void setSyncScreen(std::string_view screen);
    static bool mustDeltaFileUpload();
    static void setMustDeltaFileUpload(bool value);
    static std::optional<fnd::Date> lastDateSyncAll();
    static void setLastDateSyncAll(std::optional<fnd::Date> date);
    static std::optional<fnd::Date> lastAutoCloudBackupDate();
    static void setLastAutoCloudBackupDate(std::optional<fnd::Date> date);
    static std::optional<fnd::Date> lastDeltaFileUpdateDate();
    static void setLastDeltaFileUpdateDate(std::optional<fnd::Date> date);
    static std::optional<fnd::Date> lastSqliteFileUpdateDate();
    static void setLastSqliteFileUpdateDate(std::optional<fnd::Date> date);
    static std::optional<fnd::Date> lastSqliteFileDownloadDate();
    static void setLastSqliteFileDownloadDate(std::optional<fnd::Date> date);
    // A text under a caller's key in the user suite (the sync engine keeps
    // "<server delta file>_size" here).
    static void setDeltaFileKeyWithSize(std::string_view key, std::string_view size);
    static std::optional<std::string> getDeltaFileKey(std::string_view key);
    // This device's delta file of the current book:
    // "<sync version>_19_<book number, 0 without a book>_<device id>.delta".
    static std::string deltaFileName();

    // --- Screen flags -------------------------------------------------------------
    static bool isShowedSyncAd();
    static void setIsShowedSyncAd(bool value);
    // False when stored false; otherwise true unless the notice service has
    // switched the sign-up box off.
    static bool isJoinStop();
    static void setIsJoinStop(bool value);
    static int countKeepShowOffModeMsg();
    static void setCountKeepShowOffModeMsg(int count);
    static bool isBetaTester();
    static void setIsBetaTester(bool value);
    static std::optional<fnd::Date> lastBetaTesterChekDate();
    static void setLastBetaTesterChekDate(std::optional<fnd::Date> date);
};
