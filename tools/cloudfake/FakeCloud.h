#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloudfake/LoopbackServer.h"

namespace mbtest {

// A cloud service on a loopback server that keeps state and speaks the
// client's contract: users and their sign-in (e-mail, provider token, web
// sign-in code), access and refresh tokens with issue and expiry times, the
// profile calls, books, data files behind signed storage addresses on the
// same server, photos, policies, notice files, the device-log endpoint and
// exchange rates. Faults can be switched on per path.
//
// Its clock is the process's (fnd::Date::now()), so a ManualClock moves
// token expiry too. Made with a folder it keeps its state there (the local
// cloud program): read when it starts, written after every request that
// changed it and before the answer goes out, the stored files beside it. The API lives at base(), the notice files at
// noticeBase(), the device log at base() + "/zt-device-log".
//
// Server rules the client does not fix: an upload address for a delta file
// is a version conflict when the name's sync version differs from the
// book's current store's (DELTA_SYNC_VERSION_CONFLICT) or its schema is not
// 19 (DELTA_DB_VERSION_CONFLICT); one for a store when its sync version is
// not above the current store's (DB_SYNC_VERSION_CONFLICT) or its schema is
// not 19 (DB_VERSION_CONFLICT); both answer 409. A password change or an
// account deletion with the wrong password is USER_PASSWORD_NOT_CORRECT, a
// new password equal to the old USER_PASSWORD_SAME; an account without a
// password is deleted with the word "delete" in any case. The latest files of a book
// are its current store (highest sync version), the delta files of that
// sync version and its request files. A book that is added becomes the
// user's default book; when the default book is deleted the first one left
// takes its place.
class FakeCloud {
  public:
    struct User {
        std::string id;
        std::string email;  // lower case
        std::string password;      // in the clear, for the test kit
        std::string passwordHash;  // what a cloud with a folder keeps instead
        std::string nickname;
        std::string status = "NORMAL";  // "SLEEP" for a dormant account
        std::string statusUpdateTime;   // ISO 8601, when the status last changed
        std::string lang = "en";
        bool isVerifiedEmail = true;
        bool marketingConsent = false;
        // provider name → the identity token that signs in with it
        std::map<std::string, std::string> providerTokens;
        nlohmann::json device = nlohmann::json::object();  // last device record
        int devicesIssued = 0;  // device ids given to devices that came without one
    };
    struct StoredFile {
        std::string name;
        std::string bytes;
        std::string contentType;
        double timeCreated = 0;
        // When set the content lies in this file instead of `bytes`.
        std::filesystem::path path{};
    };

    FakeCloud();
    // A cloud whose state lies in `folder` (made when missing), on `port`
    // (0: a free one). Throws when the state cannot be read or the port
    // not taken.
    explicit FakeCloud(const std::filesystem::path& folder, uint16_t port = 0);
    ~FakeCloud();
    FakeCloud(const FakeCloud&) = delete;
    FakeCloud& operator=(const FakeCloud&) = delete;

    LoopbackServer& server() { return server_; }
    std::string base() const;        // http://127.0.0.1:<port>
    std::string noticeBase() const;  // base() + "/notice"

    // ---- users and tokens
    void addUser(User user);
    std::optional<User> user(const std::string& id) const;
    std::optional<User> userByEmail(const std::string& email) const;
    // A code that signs the user in at "api/auth/token/code" once.
    void addSignInCode(const std::string& code, const std::string& userId);
    // Lifetimes of the tokens issued from now on, and how far ahead of now
    // the access tokens' issue time is written (as seen from a device whose
    // clock runs behind).
    void setTokenLifetimes(double accessSeconds, double refreshSeconds);
    void setAccessIssueAhead(double seconds);
    // A sign-in reply for the user with fresh tokens, as the server answers
    // a sign-in (for tests that start signed in).
    nlohmann::json signInReply(const std::string& userId, const std::string& deviceId = "device1");
    // Makes every access token issued so far expired (the server's view).
    void expireAccessTokens();
    int refreshCount() const;
    // Mails the server would have sent (address of each reset mail).
    std::vector<std::string> resetMails() const;
    // The person opens the link of the verification mail.
    void verifyEmail(const std::string& userId);
    // The user ids the verification mail went to, once per mail (an e-mail
    // sign-up sends one; new e-mail users start unverified).
    std::vector<std::string> verificationMails() const;
    // The address in the latest verification mail of the user: opening it
    // verifies the address. Empty when none went out.
    std::string verificationLink(const std::string& userId) const;
    // Each mail the server would send, as one line for a person (to whom,
    // and the link or what it says), on the server's threads.
    using MailSink = std::function<void(const std::string& line)>;
    void onMail(MailSink sink);

    // ---- books, files, photos
    nlohmann::json books(const std::string& userId) const;
    void addBook(const std::string& userId, int bookId, const std::string& name, bool isDefault);
    // A file as stored behind the book's storage (store, delta or request).
    void putFile(const std::string& userId, int bookId, StoredFile file);
    std::optional<StoredFile> file(const std::string& userId, int bookId,
                                   const std::string& name) const;
    // The book's server backups (as uploaded through a backup address).
    void putBackup(const std::string& userId, int bookId, StoredFile file);
    std::vector<StoredFile> backups(const std::string& userId, int bookId) const;
    // From now on bodies sent to storage are written into files of this
    // folder as they arrive, and stored files are served from there, so a
    // store of any size passes without being held in memory.
    void storeFilesIn(const std::filesystem::path& folder);
    // A signed storage address of the file (it need not exist yet).
    std::string signedAddress(const std::string& userId, int bookId, const std::string& name) const;

    // ---- notices, policies, device logs
    void setNoticeFile(const std::string& path, nlohmann::json body);
    // A static file served at `path` (the macro feed, help pages).
    void setStaticFile(const std::string& path, std::string contentType, std::string body);
    void setPolicies(nlohmann::json list);
    std::vector<nlohmann::json> deviceLogs() const;

    // ---- faults
    // The next `times` requests whose path starts with `pathPrefix` get
    // this reply instead of the fake's own answer.
    void failNext(const std::string& pathPrefix, HttpReply reply, int times = 1);
    // Every request answers 502, as a stopped server does; false resumes.
    void setStopped(bool stopped);
    static HttpReply errorReply(int status, const std::string& code, const std::string& message = "");

  private:
    struct State;
    std::optional<HttpReply> answer(const HttpRequest& request);
    std::optional<HttpReply> answerLocked(const HttpRequest& request);

    LoopbackServer server_;
    std::unique_ptr<State> state_;
};

}  // namespace mbtest
