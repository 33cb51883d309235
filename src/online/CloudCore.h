#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/CloudServerRequest.h"
#include "online/SyncDataFile.h"
#include "foundation/BackupFile.h"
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
    using FilesCompletion = std::function<void(std::optional<std::vector<SyncDataFile>> files,
                                               std::optional<net::Error> error)>;
    using FileCompletion = std::function<void(std::optional<SyncDataFile> file,
                                              std::optional<net::Error> error)>;
    using ListCompletion = std::function<void(std::optional<nlohmann::json> list,
                                              std::optional<net::Error> error)>;
    using DoneCompletion = std::function<void(bool done, std::optional<net::Error> error)>;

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
    // The weather of a place from the API server's public weather route.
    void weather(double lat, double lon, const std::string& units, const std::string& lang,
                 DocumentCompletion completion);

    // ---- books (every request of these sections carries the bearer token)
    // Stores the list (which also makes its default book the current one).
    void listBook(ListCompletion completion);
    // Book id 0 adds a book named `name`; any other renames that book.
    void addBook(const std::string& name, int bookId, DocumentCompletion completion);
    void deleteBook(int bookId, DocumentCompletion completion);
    // Nothing to send: completes at once with true.
    void syncRequest(DoneCompletion completion);

    // ---- server files of a book
    // The current store, its delta files and the request files.
    void urlDataFiles(int bookId, FilesCompletion completion);
    void urlDBList(int bookId, FilesCompletion completion);
    void urlDeltaList(int bookId, int syncVersion, FilesCompletion completion);
    // The current book's server backups.
    void urlBackupDataFiles(FilesCompletion completion);
    // Signed upload addresses in the current book: this device's delta
    // file, and a whole store of the given name.
    void newUploadDelta(FileCompletion completion);
    void newUploadSqlite(const std::string& name, FileCompletion completion);

    // ---- photos of the current book
    void urlPhotoRead(const std::vector<std::string>& names, FilesCompletion completion);
    // One page of read addresses ("fileUrls") and the next "pageToken".
    void urlPhotoReadWithPage(const std::string& pageToken, DocumentCompletion completion);
    // Without names both fail at once on the calling thread, unsent.
    void urlPhotoDelete(const std::optional<std::vector<std::string>>& names,
                        FilesCompletion completion);
    // Completes on a worker thread, not the main loop.
    void urlPhotoWrite(const std::optional<std::vector<std::string>>& names,
                       FilesCompletion completion);
    static constexpr int kPhotoDeleteNoFiles = -5002;
    static constexpr int kPhotoWriteNoFiles = -5003;

    // ---- storage downloads (block the calling thread)
    // The body of a signed storage address; an address not accepted for the
    // signed-in user fails unsent.
    CloudResponse downloadGCP(const std::string& address, const std::string& contentType);
    // A whole store, streamed into `file` (replaced) rather than held in
    // memory; the response's data is empty. Only status 200 succeeds (else
    // the generic failure, code 0) and the file is removed on any failure.
    // The wait is an idle time-out: a transfer that stalls fails with it.
    CloudResponse downloadSqliteGCP(const std::string& address, const std::string& contentType,
                                    const std::filesystem::path& file);
    // Bounds a streamed store download.
    static constexpr std::size_t kMaxStoreBytes = std::size_t{8} << 30;

    // ---- server backups
    // The daily backup of the active store in the cross-platform layout;
    // at most one a calendar day, none when the server has one of today.
    void checkBackupCloudAuto(ErrorCompletion completion);
    // Uploads one file gzip-compressed as a server backup: the store file's
    // own bytes with isIosOrgUpload, else its cross-platform copy. A
    // rejected upload keeps the compressed file in the cloud temporary
    // folder; an address that is not the user's signs out, uncompleted.
    void backupCloudAuto(const std::optional<BackupFile>& file, bool isIosOrgUpload,
                         ErrorCompletion completion);
    // "yyyyMMdd_<server store name>" of the day.
    static std::string autoBackupFileName(fnd::Date day);
    static constexpr int kBackupRejected = -7000;
    static constexpr int kBackupNoAddress = -7001;
    static constexpr int kBackupNoData = -7002;
    static constexpr int kBackupExistsToday = -7003;
    static constexpr int kBackupNotNeeded = -7005;

  private:
    CloudCore();
    using Query = std::vector<std::pair<std::string, std::string>>;
    void runFiles(std::string_view path, std::string_view method, const nlohmann::json* body,
                  const Query& query, FilesCompletion completion);
    void runFile(std::string_view path, const Query& query, FileCompletion completion);
    void signInWith(const std::string& path, const nlohmann::json& body, bool errorWhenNoReply,
                    ErrorCompletion completion);
    void runDictionary(std::string_view path, std::string_view method, const nlohmann::json* body,
                       bool isAuth, DocumentCompletion completion);
    void noticeRequest(const std::string& file, DocumentCompletion completion);
    void parkPendingTexts(const std::string& userId);

    CloudServerRequest* cloudServerRequest_;
};
