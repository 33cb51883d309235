/*
 * Plays the cloud's server for accounts, tokens, books, data files, backups, photos and notices.
 * An HTTP request enters through answer(), which holds the one mutex while answerLocked() picks
 * the reply and the state is saved, and only then lets the reply go. The methods that seed or
 * inspect the state lock the same mutex, while the helpers of State do not lock and rely on their
 * caller. Without a folder the state stays in memory; with one it is kept in state.json and read
 * back at the next start. Uploads become files once storeFilesIn() has named a place for them.
 */
#include "cloudfake/FakeCloud.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <random>
#include <stdexcept>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PasswordHash.h"

namespace mbtest {

namespace {

using nlohmann::json;

HttpReply jsonReply(const json& body, int status = 200) {
    return HttpReply{status, {{"Content-Type", "application/json"}}, body.dump()};
}

std::string lowered(std::string text) {
    // tolower is undefined for negative values, so each byte goes through unsigned char first.
    // Bytes of accented letters would be negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The URL form of Base64 used in token parts: '+' becomes '-', '/' becomes '_' and the padding is
// dropped.
std::string base64Url(const std::string& text) {
    std::string out = fnd::Base64::encode(text);
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty text gives one empty part. Callers
// that count the parts therefore notice a doubled or trailing separator.
std::vector<std::string> splitName(const std::string& name, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const auto cut = name.find(by, start);
        // When no separator is left, cut is npos and the count is far too large; substr shortens
        // it to the rest of the text.
        parts.push_back(name.substr(start, cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

// Reads the number a file name starts with, so "12_19_x.delta" gives 12. A text without a leading
// number, or with one too large for int, gives -1 and so ranks below the numbered names.
int leadingNumber(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

struct FakeCloud::State {
    // Times are in seconds since 1970, unlike the milliseconds in the token's text. The server
    // goes by these fields and does not read the claims back.
    struct Token {
        std::string userId;
        double iat = 0;
        double exp = 0;
        bool revoked = false;
    };
    mutable std::mutex mutex;
    std::map<std::string, User> users;  // by id
    // Sign-in code to user id. An entry is removed when its code is used.
    std::map<std::string, std::string> codes;
    std::map<std::string, Token> accessTokens;
    std::map<std::string, Token> refreshTokens;
    double accessLifetime = 3600;
    double refreshLifetime = 30 * 86400.0;
    // Shifts only the issue time claimed by access tokens, which lets a test act as a server whose
    // clock runs ahead.
    double accessIssueAhead = 0;
    // Goes into each token as its jti claim, so two tokens for one user within the same second
    // still differ. The token's text is the key of its map, and the counter is kept in the folder
    // so that it goes on after a restart.
    int issued = 0;
    int refreshes = 0;
    std::vector<std::string> resetMails;
    std::vector<std::string> verificationMails;  // user ids
    std::map<std::string, json> books;  // user id → array
    std::map<std::string, std::map<std::string, StoredFile>> files;  // "user/book" → name → file
    std::map<std::string, json> notices;
    json policies = json::array();
    std::vector<json> deviceLogs;
    // Path prefix and reply. A request uses up the first entry whose prefix matches, and other
    // entries keep their place.
    std::deque<std::pair<std::string, HttpReply>> faults;
    bool stopped = false;
    std::string base;
    std::filesystem::path storageFolder;
    // code → user id of each verification mail, oldest first
    std::vector<std::pair<std::string, std::string>> verifyCodes;
    MailSink mailSink;
    std::map<std::string, std::pair<std::string, std::string>> staticFiles;  // path → type, body
    // Where the state is kept (empty: in memory only) and what was last written.
    std::filesystem::path folder;
    std::string saved;
    long partCount = 0;

    // The password sits in one of two fields: as plain text in a cloud without a folder, as a hash
    // in one with a folder.
    bool hasPassword(const User& user) const { return !user.password.empty() || !user.passwordHash.empty(); }
    // A hash takes precedence over plain text. An account with neither matches nothing, not even
    // an empty typed password, so callers treat that case separately.
    bool passwordIs(const User& user, const std::string& typed) const {
        if (!user.passwordHash.empty()) return fnd::PasswordHash::verify(fnd::Secret(typed), user.passwordHash);
        return !user.password.empty() && user.password == typed;
    }
    // A cloud with a folder keeps only a salted hash of a password.
    void setPassword(User& user, const std::string& text) const {
        // The old hash goes first, because passwordIs would prefer it to a new plain text. An
        // empty text returns early and leaves the account without a password.
        user.passwordHash.clear();
        user.password = text;
        if (folder.empty() || text.empty()) return;
        user.passwordHash = fnd::PasswordHash::make(fnd::Secret(text));
        user.password.clear();
    }

    void mail(const std::string& line) const {
        // Runs with the mutex held, so a sink that calls back into a locking method of the cloud
        // would deadlock.
        if (mailSink) mailSink(line);
    }

    // Needs only the id and address, so sign-up can call it before the user is stored. The code
    // has six digits, from 100000 to 999999, and codes sent earlier stay in the list and keep
    // working.
    void sendVerification(const User& user) {
        std::random_device random;
        const std::string code = std::to_string(100000 + random() % 900000);
        verifyCodes.emplace_back(code, user.id);
        verificationMails.push_back(user.id);
        mail("verification mail to " + user.email + ": open " + base + "/verify-email?code=" + code);
    }

    double now() const { return fnd::Date::now().timeIntervalSince1970(); }

    // Whole seconds are used throughout. At 1000.7 with a lifetime of 3600 the record holds iat
    // 1000 and exp 4600, and the claims read 1000000 and 4600000. An issueAhead of 120 makes the
    // claimed iat 1120000, while the expiry and the record stay as they were.
    std::string makeToken(const std::string& userId, double lifetime, std::map<std::string, Token>& into,
                          double issueAhead = 0) {
        const double iat = static_cast<double>(static_cast<long long>(now()));
        const double exp = iat + lifetime;
        // The claims are in milliseconds, as the cloud's are.
        const json claims = {{"sub", userId},
                             {"iat", static_cast<long long>(iat + issueAhead) * 1000},
                             {"exp", static_cast<long long>(exp) * 1000},
                             {"jti", ++issued}};
        // The first and last parts are the same in each token. The server recognises a token by
        // finding its whole text in the map, not by checking a signature.
        std::string token = "eyJhbGciOiJIUzI1NiJ9." + base64Url(claims.dump()) + ".c2ln";
        into[token] = Token{userId, iat, exp, false};
        return token;
    }

    // An empty statusUpdateTime is sent as null rather than as an empty text. The password and the
    // provider tokens are left out.
    json userJson(const User& user) const {
        return {{"id", user.id},
                {"email", user.email},
                {"nickname", user.nickname},
                {"lang", user.lang},
                {"locale", ""},
                {"isVerifiedEmail", user.isVerifiedEmail},
                {"status", user.status},
                {"marketingConsent", user.marketingConsent},
                {"statusUpdateTime", user.statusUpdateTime.empty() ? json() : json(user.statusUpdateTime)}};
    }

    // A password counts as a provider named "email", and only that entry carries the address. An
    // account without a password lists just its outside providers.
    json providersJson(const User& user) const {
        json list = json::array();
        if (hasPassword(user)) list.push_back({{"providerId", "email"}, {"email", user.email}});
        for (const auto& [provider, token] : user.providerTokens) list.push_back({{"providerId", provider}});
        return list;
    }

    // The first look at a user without books creates a default book with bookId 1 and keeps it, so
    // a mere GET can change the state. The list is returned as a copy; a caller that edits it has
    // to store it again.
    json booksOf(const std::string& userId) {
        auto& list = books[userId];
        if (!list.is_array() || list.empty())
            list = json::array({{{"id", "b" + userId}, {"bookId", 1}, {"name", "Book"}, {"isDefault", true}}});
        return list;
    }

    // A device object replaces the stored one as a whole, id included, while a null device leaves
    // the stored one in use. For user u1 the first device issued is "device-u1" and the second
    // "device-u1-2".
    json signIn(User& user, const json& device) {
        if (device.is_object()) user.device = device;
        // Each device that has no id yet gets one of its own, so two
        // devices of one user keep apart delta files.
        if (!user.device.contains("id")) {
            const int issued = ++user.devicesIssued;
            user.device["id"] = "device-" + user.id + (issued > 1 ? "-" + std::to_string(issued) : "");
        }
        return {{"user", userJson(user)},
                {"book", booksOf(user.id)},
                {"device", {{"id", user.device["id"]}}},
                {"accessToken", makeToken(user.id, accessLifetime, accessTokens, accessIssueAhead)},
                {"refreshToken", makeToken(user.id, refreshLifetime, refreshTokens)},
                {"userProviders", providersJson(user)}};
    }

    std::string fileKey(const std::string& userId, int bookId) const {
        return userId + "/" + std::to_string(bookId);
    }

    // The expiry lies 900 seconds ahead and is there for the client to read. The storage route
    // itself compares only X-Signature.
    std::string signed_(const std::string& userId, int bookId, const std::string& name) const {
        return base + "/storage/" + userId + "/" + std::to_string(bookId) + "/" + name +
               "?X-Signature=fake&expires=" + std::to_string(static_cast<long long>(now()) + 900);
    }

    // The server writes times as ISO 8601 with milliseconds in UTC.
    static std::string isoTime(double seconds) {
        // The whole seconds give the date and the remainder the milliseconds: 1.5 becomes
        // 1970-01-01T00:00:01.500Z.
        const auto whole = static_cast<std::time_t>(seconds);
        std::tm utc{};
        gmtime_r(&whole, &utc);
        char text[80];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>((seconds - static_cast<double>(whole)) * 1000));
        return text;
    }

    // Server backups live beside the book's files, under "<book>-backup".
    static std::string backupKey(const std::string& userId, int bookId) {
        // For user u1 and book 1 this is "u1/1-backup". The storage route joins the first two
        // parts of its path in the same way, so /storage/u1/1-backup/name reaches the backups
        // without a case of its own.
        return userId + "/" + std::to_string(bookId) + "-backup";
    }

    json fileEntry(const std::string& userId, int bookId, const StoredFile& file) const {
        // The size comes from the disk for a file with a path and from the bytes otherwise. A file
        // that cannot be measured is listed with size "0" instead of failing the whole list.
        std::error_code ec;
        const auto size = file.path.empty() ? file.bytes.size()
                                            : static_cast<std::size_t>(std::filesystem::file_size(file.path, ec));
        return {{"name", file.name},
                {"size", std::to_string(ec ? 0 : size)},
                {"timeCreated", isoTime(file.timeCreated)},
                {"url", signed_(userId, bookId, file.name)},
                {"contentType", file.contentType}};
    }

    // ---- the state as kept in the folder
    static json tokensJson(const std::map<std::string, Token>& tokens) {
        // Starts as an object so that an empty map is written as {} and not as null.
        json out = json::object();
        for (const auto& [text, t] : tokens)
            out[text] = {{"userId", t.userId}, {"iat", t.iat}, {"exp", t.exp}, {"revoked", t.revoked}};
        return out;
    }
    static std::map<std::string, Token> tokensFrom(const json& in) {
        std::map<std::string, Token> out;
        for (const auto& [text, t] : in.items())
            out[text] = Token{t.value("userId", ""), t.value("iat", 0.0), t.value("exp", 0.0), t.value("revoked", false)};
        return out;
    }

    // Leaves out what is meant for one run: plain passwords, recorded mails, notices, policies,
    // static files, device logs, faults, the refresh count and the stopped flag. These start
    // afresh after a restart.
    json toJson() const {
        json out;
        json userList = json::array();
        for (const auto& [id, u] : users)
            userList.push_back({{"id", u.id}, {"email", u.email}, {"passwordHash", u.passwordHash},
                                {"nickname", u.nickname}, {"status", u.status},
                                {"statusUpdateTime", u.statusUpdateTime}, {"lang", u.lang},
                                {"isVerifiedEmail", u.isVerifiedEmail}, {"marketingConsent", u.marketingConsent},
                                {"providerTokens", u.providerTokens}, {"device", u.device},
                                {"devicesIssued", u.devicesIssued}});
        out["users"] = userList;
        out["codes"] = codes;
        out["accessTokens"] = tokensJson(accessTokens);
        out["refreshTokens"] = tokensJson(refreshTokens);
        out["accessLifetime"] = accessLifetime;
        out["refreshLifetime"] = refreshLifetime;
        out["issued"] = issued;
        out["verifyCodes"] = verifyCodes;
        out["books"] = books;
        // Only the name of a stored file is written, and readJson joins it to the current storage
        // folder, so the folder may move. Bytes held in memory go in as Base64, since JSON text
        // cannot carry arbitrary bytes.
        json fileList = json::object();
        for (const auto& [key, book] : files)
            for (const auto& [name, f] : book)
                fileList[key][name] = {{"file", f.path.filename().string()}, {"bytes", fnd::Base64::encode(f.bytes)},
                                       {"contentType", f.contentType}, {"timeCreated", f.timeCreated}};
        out["files"] = fileList;
        return out;
    }

    // A missing member takes its default, so a state without newer fields still loads. The storage
    // folder has to be set beforehand, because file paths are built from it here.
    void readJson(const json& in) {
        for (const auto& u : in.value("users", json::array())) {
            User user;
            user.id = u.value("id", "");
            user.email = u.value("email", "");
            user.passwordHash = u.value("passwordHash", "");
            user.nickname = u.value("nickname", "");
            user.status = u.value("status", "NORMAL");
            user.statusUpdateTime = u.value("statusUpdateTime", "");
            user.lang = u.value("lang", "en");
            user.isVerifiedEmail = u.value("isVerifiedEmail", true);
            user.marketingConsent = u.value("marketingConsent", false);
            user.providerTokens = u.value("providerTokens", std::map<std::string, std::string>{});
            user.device = u.value("device", json::object());
            user.devicesIssued = u.value("devicesIssued", 0);
            users[user.id] = user;
        }
        codes = in.value("codes", std::map<std::string, std::string>{});
        accessTokens = tokensFrom(in.value("accessTokens", json::object()));
        refreshTokens = tokensFrom(in.value("refreshTokens", json::object()));
        accessLifetime = in.value("accessLifetime", accessLifetime);
        refreshLifetime = in.value("refreshLifetime", refreshLifetime);
        issued = in.value("issued", 0);
        verifyCodes = in.value("verifyCodes", verifyCodes);
        // Held in a variable because items() only refers to the object. Called on the temporary
        // that value() returns, it would dangle during the loop.
        const json bookLists = in.value("books", json::object());
        for (const auto& [id, list] : bookLists.items()) books[id] = list;
        const json fileLists = in.value("files", json::object());
        for (const auto& [key, book] : fileLists.items())
            for (const auto& [name, f] : book.items()) {
                StoredFile file{name, {}, f.value("contentType", ""), f.value("timeCreated", 0.0)};
                const std::string kept = f.value("file", "");
                if (!kept.empty()) file.path = storageFolder / kept;
                const auto bytes = fnd::Base64::decode(f.value("bytes", ""));
                if (bytes) file.bytes = *bytes;
                files[key][name] = std::move(file);
            }
    }

    std::filesystem::path statePath() const { return folder / "state.json"; }

    // Writes the state when it changed (temp file and rename, so a kill
    // leaves the old or the new state, never half of one).
    void save() {
        // Without a folder nothing is ever written. Otherwise the whole state is turned into text
        // and compared with the last one written, which works because the maps keep their keys in
        // a fixed order.
        if (folder.empty()) return;
        std::string text = toJson().dump();
        if (text == saved) return;
        if (!fnd::FileUtil::writeAtomically(statePath(), text))
            throw std::runtime_error("cannot write " + statePath().string());
        // Remembered only after the write succeeded, so a failed write is tried again at the next
        // request.
        saved = std::move(text);
    }

    // The store with the highest sync version; nothing when none.
    const StoredFile* currentStore(const std::map<std::string, StoredFile>& book) const {
        // Compares the leading numbers and not the names, so 10_… beats 9_…, which text order
        // would place last. Equal numbers keep the first name in map order. The pointer refers
        // into the map passed in and is valid only while that entry exists.
        const StoredFile* best = nullptr;
        for (const auto& [name, file] : book) {
            if (name.find(".sqlite") == std::string::npos) continue;
            if (!best || leadingNumber(name) > leadingNumber(best->name)) best = &file;
        }
        return best;
    }
};

FakeCloud::FakeCloud() : state_(std::make_unique<State>()) {
    state_->base = server_.url("");
    // Installed last, when state_ and its base address are there for answer() to use.
    server_.handle([this](const HttpRequest& request) { return answer(request); });
}

FakeCloud::FakeCloud(const std::filesystem::path& folder, uint16_t port)
    : server_(port), state_(std::make_unique<State>()) {
    state_->base = server_.url("");
    server_.keepRequests(false);
    state_->folder = folder;
    if (!fnd::FileUtil::createDirectory(folder / "files"))
        throw std::runtime_error("cannot make " + (folder / "files").string());
    // Tokens and password hashes are for the owner only.
    for (const auto& made : {folder, folder / "files"})
        std::filesystem::permissions(made, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    // Comes before the state is read, because readJson places the kept files in the folder set
    // here.
    storeFilesIn(folder / "files");
    if (fnd::FileUtil::fileExists(state_->statePath())) {
        const auto text = fnd::FileUtil::readAll(state_->statePath());
        // The parse does not throw: broken JSON gives a discarded value and an unreadable file a
        // null, and neither is an object. Stopping here keeps the next save from replacing the
        // file with an empty state.
        const json kept = text ? json::parse(*text, nullptr, false) : json();
        if (!kept.is_object()) throw std::runtime_error("cannot read " + state_->statePath().string());
        state_->readJson(kept);
        // Serialises the state again instead of taking the text from the file, so a difference in
        // form alone does not cause a write.
        state_->saved = state_->toJson().dump();
    }
    server_.handle([this](const HttpRequest& request) { return answer(request); });
}

FakeCloud::~FakeCloud() {
    // The handler captures this, so it is taken away before the members are destroyed.
    server_.handle(nullptr);
}

std::string FakeCloud::base() const {
    return state_->base;
}

std::string FakeCloud::noticeBase() const {
    return state_->base + "/notice";
}

// Addresses are stored in lower case because the lookups compare with a lowered one. The password
// fields are taken as given, without going through setPassword, and a user with the same id is
// replaced.
void FakeCloud::addUser(User user) {
    std::lock_guard lock(state_->mutex);
    user.email = lowered(user.email);
    state_->users[user.id] = std::move(user);
}

// Returns a copy, which the caller can read after the lock is gone while requests change the
// original.
std::optional<FakeCloud::User> FakeCloud::user(const std::string& id) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->users.find(id);
    if (it == state_->users.end()) return std::nullopt;
    return it->second;
}

std::optional<FakeCloud::User> FakeCloud::userByEmail(const std::string& email) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& [id, user] : state_->users)
        if (user.email == lowered(email)) return user;
    return std::nullopt;
}

// The code signs in once; the token/code route removes it.
void FakeCloud::addSignInCode(const std::string& code, const std::string& userId) {
    std::lock_guard lock(state_->mutex);
    state_->codes[code] = userId;
}

// Affects only tokens issued from now on. Like the other setters it does not write to the folder;
// the change is saved with the next answered request.
void FakeCloud::setTokenLifetimes(double accessSeconds, double refreshSeconds) {
    std::lock_guard lock(state_->mutex);
    state_->accessLifetime = accessSeconds;
    state_->refreshLifetime = refreshSeconds;
}

void FakeCloud::setAccessIssueAhead(double seconds) {
    std::lock_guard lock(state_->mutex);
    state_->accessIssueAhead = seconds;
}

// Signs in without an HTTP request. The stored device is replaced by one that holds just the given
// id, so signIn issues none. An unknown user gives a null JSON value.
nlohmann::json FakeCloud::signInReply(const std::string& userId, const std::string& deviceId) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->users.find(userId);
    if (it == state_->users.end()) return nullptr;
    return state_->signIn(it->second, json{{"id", deviceId}});
}

// Changes the server's records only; the claim inside a token keeps its old expiry. A client that
// trusts the claim learns of it from a 401 with EXPIRED_TOKEN, and its refresh token still works.
void FakeCloud::expireAccessTokens() {
    std::lock_guard lock(state_->mutex);
    for (auto& [token, entry] : state_->accessTokens) entry.exp = 0;
}

int FakeCloud::refreshCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->refreshes;
}

std::vector<std::string> FakeCloud::resetMails() const {
    std::lock_guard lock(state_->mutex);
    return state_->resetMails;
}

// Walks backwards to find the user's newest mail; empty when none was sent.
std::string FakeCloud::verificationLink(const std::string& userId) const {
    std::lock_guard lock(state_->mutex);
    for (auto it = state_->verifyCodes.rbegin(); it != state_->verifyCodes.rend(); ++it)
        if (it->second == userId) return state_->base + "/verify-email?code=" + it->first;
    return {};
}

void FakeCloud::onMail(MailSink sink) {
    std::lock_guard lock(state_->mutex);
    state_->mailSink = std::move(sink);
}

void FakeCloud::verifyEmail(const std::string& userId) {
    std::lock_guard lock(state_->mutex);
    if (auto it = state_->users.find(userId); it != state_->users.end()) it->second.isVerifiedEmail = true;
}

std::vector<std::string> FakeCloud::verificationMails() const {
    std::lock_guard lock(state_->mutex);
    return state_->verificationMails;
}

// Unlike booksOf, this creates no default book, so a test can see that a user has none yet.
nlohmann::json FakeCloud::books(const std::string& userId) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->books.find(userId);
    return it == state_->books.end() ? json::array() : it->second;
}

// A book added before the user's first request keeps booksOf from creating the default one. The
// default flag is stored as given, and other books keep theirs.
void FakeCloud::addBook(const std::string& userId, int bookId, const std::string& name,
                        bool isDefault) {
    std::lock_guard lock(state_->mutex);
    auto& list = state_->books[userId];
    if (!list.is_array()) list = json::array();
    list.push_back({{"id", "b" + std::to_string(bookId)}, {"bookId", bookId}, {"name", name},
                    {"isDefault", isDefault}});
}

// A creation time of 0 stands for now. A file of the same name in that book is replaced.
void FakeCloud::putFile(const std::string& userId, int bookId, StoredFile file) {
    std::lock_guard lock(state_->mutex);
    if (file.timeCreated == 0) file.timeCreated = state_->now();
    state_->files[state_->fileKey(userId, bookId)][file.name] = std::move(file);
}

std::optional<FakeCloud::StoredFile> FakeCloud::file(const std::string& userId, int bookId,
                                                     const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto book = state_->files.find(state_->fileKey(userId, bookId));
    if (book == state_->files.end()) return std::nullopt;
    auto it = book->second.find(name);
    if (it == book->second.end()) return std::nullopt;
    return it->second;
}

void FakeCloud::putBackup(const std::string& userId, int bookId, StoredFile file) {
    std::lock_guard lock(state_->mutex);
    if (file.timeCreated == 0) file.timeCreated = state_->now();
    state_->files[State::backupKey(userId, bookId)][file.name] = std::move(file);
}

std::vector<FakeCloud::StoredFile> FakeCloud::backups(const std::string& userId, int bookId) const {
    std::lock_guard lock(state_->mutex);
    std::vector<StoredFile> list;
    auto it = state_->files.find(State::backupKey(userId, bookId));
    if (it != state_->files.end())
        for (const auto& [name, file] : it->second) list.push_back(file);
    return list;
}

std::string FakeCloud::signedAddress(const std::string& userId, int bookId,
                                     const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    return state_->signed_(userId, bookId, name);
}

// The lock is released before the sink is installed, since the sink takes the same mutex when it
// is called.
void FakeCloud::storeFilesIn(const std::filesystem::path& folder) {
    {
        std::lock_guard lock(state_->mutex);
        state_->storageFolder = folder;
    }
    server_.sinkBodies([this](const HttpRequest& head) -> std::filesystem::path {
        // Chooses where a body goes from the request's head alone. An empty path means no file is
        // used, and the storage route then keeps the body in memory.
        if (head.method != "PUT" || head.path.rfind("/storage/", 0) != 0) return {};
        std::string name = head.path.substr(9);
        // Flattens the path into one name: the first upload to /storage/u1/1/5_19_a.sqlite lands
        // in u1_1_5_19_a.sqlite.part-1.
        for (char& c : name)
            if (c == '/') c = '_';
        if (name.find("..") != std::string::npos) return {};
        // The body lands beside its place and takes it only once whole, so
        // a cut upload leaves the file that was there.
        std::lock_guard lock(state_->mutex);
        // The counter gives two uploads of the same name separate part files.
        return state_->storageFolder / (name + ".part-" + std::to_string(++state_->partCount));
    });
}

void FakeCloud::setNoticeFile(const std::string& path, nlohmann::json body) {
    std::lock_guard lock(state_->mutex);
    state_->notices[path] = std::move(body);
}

void FakeCloud::setStaticFile(const std::string& path, std::string contentType, std::string body) {
    std::lock_guard lock(state_->mutex);
    state_->staticFiles[path] = {std::move(contentType), std::move(body)};
}

void FakeCloud::setPolicies(nlohmann::json list) {
    std::lock_guard lock(state_->mutex);
    state_->policies = std::move(list);
}

std::vector<nlohmann::json> FakeCloud::deviceLogs() const {
    std::lock_guard lock(state_->mutex);
    return state_->deviceLogs;
}

// Queues one copy for each time. With prefix "/api/book" and times 2, the next two requests under
// it get this reply, /api/book/list included, before any route sees them.
void FakeCloud::failNext(const std::string& pathPrefix, HttpReply reply, int times) {
    std::lock_guard lock(state_->mutex);
    for (int i = 0; i < times; ++i) state_->faults.emplace_back(pathPrefix, reply);
}

void FakeCloud::setStopped(bool stopped) {
    std::lock_guard lock(state_->mutex);
    state_->stopped = stopped;
}

HttpReply FakeCloud::errorReply(int status, const std::string& code, const std::string& message) {
    return jsonReply({{"code", code}, {"message", message}, {"stack", "fake"}}, status);
}

// An empty optional passes through unchanged and means that no route took the request.
std::optional<HttpReply> FakeCloud::answer(const HttpRequest& request) {
    std::lock_guard lock(state_->mutex);
    auto reply = answerLocked(request);
    // Kept before the answer goes out: what was answered survives a kill.
    try {
        state_->save();
    } catch (const std::exception& error) {
        // Reached when the state cannot be written or cannot be turned into text. The prepared
        // reply is dropped, so a client is not told of a success that a restart would lose.
        return errorReply(500, "STATE_NOT_SAVED", error.what());
    }
    return reply;
}

// Expects the mutex to be held. It is not recursive, so nothing here may call a public method that
// locks; base() does not and may be used. The order of the checks matters: stopped, then queued
// faults, then routes without a token, then the token, then the account's status.
std::optional<HttpReply> FakeCloud::answerLocked(const HttpRequest& request) {
    State& s = *state_;
    if (s.stopped) return HttpReply{502, {}, "<html>502 Bad Gateway</html>"};
    for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
        if (request.path.rfind(it->first, 0) == 0) {
            HttpReply reply = it->second;
            // The reply was copied out first, as erasing destroys the entry and ends the use of
            // the iterator.
            s.faults.erase(it);
            return reply;
        }
    }
    const std::string& path = request.path;
    const std::string& method = request.method;
    // Does not throw on bad input: a body that is not JSON becomes a discarded value, for which
    // member() below returns an empty text.
    const json body = json::parse(request.body, nullptr, false);
    auto member = [&](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_string()
                   ? body[key].get<std::string>()
                   : std::string();
    };

    // ---- the link of a verification mail, static files
    if (path == "/verify-email" && method == "GET") {
        // The code is not removed, so opening the link again succeeds again. A code whose user has
        // been deleted is passed over and ends in the 404.
        for (const auto& [code, userId] : s.verifyCodes) {
            auto user = s.users.find(userId);
            if (code != request.queryValue("code") || user == s.users.end()) continue;
            user->second.isVerifiedEmail = true;
            return HttpReply{200, {{"Content-Type", "text/plain; charset=utf-8"}},
                             "The address " + user->second.email + " is verified.\n"};
        }
        return HttpReply{404, {{"Content-Type", "text/plain; charset=utf-8"}}, "No such verification code.\n"};
    }
    if (auto file = s.staticFiles.find(path); file != s.staticFiles.end() && method == "GET")
        return HttpReply{200, {{"Content-Type", file->second.first}}, file->second.second};

    // ---- notice host and device log
    if (path.rfind("/notice/", 0) == 0 && method == "GET") {
        auto it = s.notices.find(path.substr(7));
        if (it == s.notices.end()) return HttpReply{404, {}, "not found"};
        return jsonReply(it->second);
    }
    if (path == "/zt-device-log" && method == "POST") {
        if (!body.is_object()) return errorReply(400, "BAD_BODY");
        s.deviceLogs.push_back(body);
        return jsonReply({{"result", "ok"}});
    }

    // ---- storage behind signed addresses: /storage/<user>/<book>/<name>
    if (path.rfind("/storage/", 0) == 0) {
        // Exactly user, book and name are accepted, so a name containing a slash gets the 403 as
        // well.
        const auto parts = splitName(path.substr(9), '/');
        if (parts.size() != 3 || request.queryValue("X-Signature") != "fake")
            return HttpReply{403, {}, "<Error>SignatureDoesNotMatch</Error>"};
        // Creates an empty entry when the book is new. It does not reach the saved state, since
        // toJson writes a book only through its files.
        auto& book = s.files[parts[0] + "/" + parts[1]];
        if (method == "PUT") {
            std::filesystem::path kept = request.bodyFile;
            if (!kept.empty()) {
                const std::string name = kept.filename().string();
                // Cuts at the last ".part-", so u1_1_x.sqlite.part-7 becomes u1_1_x.sqlite. The
                // rename happens only now, with the body complete, and replaces an earlier upload
                // of that name.
                kept.replace_filename(name.substr(0, name.rfind(".part-")));
                std::error_code ec;
                std::filesystem::rename(request.bodyFile, kept, ec);
                if (ec) return HttpReply{500, {}, "<Error>InternalError</Error>"};
            }
            // With an upload on disk the record points to it through kept; otherwise kept is empty
            // and the bytes are held here.
            book[parts[2]] = StoredFile{parts[2], request.body, request.header("Content-Type"), s.now(), kept};
            return HttpReply{200, {}, ""};
        }
        auto it = book.find(parts[2]);
        if (it == book.end()) return HttpReply{404, {}, "<Error>NoSuchKey</Error>"};
        if (method == "DELETE") {
            std::error_code ec;
            // The error is ignored, so a file already gone from the disk still leaves the list and
            // the answer is 204.
            if (!it->second.path.empty()) std::filesystem::remove(it->second.path, ec);
            book.erase(it);
            return HttpReply{204, {}, ""};
        }
        HttpReply reply{200, {{"Content-Type", it->second.contentType}}, it->second.bytes};
        // Points the reply to the stored file; the path is empty when the bytes above are the
        // content.
        reply.bodyFile = it->second.path;
        return reply;
    }

    // ---- public API
    if (path == "/api/public/email/check")
        return jsonReply({{"isDuplicated", [&] {
                               for (const auto& [id, u] : s.users)
                                   if (u.email == lowered(request.queryValue("email"))) return true;
                               return false;
                           }()}});
    if (path == "/api/public/nickname/check")
        return jsonReply({{"isDuplicated", [&] {
                               // Nicknames are compared exactly as typed, upper and lower case
                               // included, unlike the addresses above.
                               for (const auto& [id, u] : s.users)
                                   if (u.nickname == request.queryValue("nickname")) return true;
                               return false;
                           }()}});
    if (path == "/api/public/password/sendResetPwEmail") {
        // Recorded whether or not an account has this address, and the account itself is left
        // alone.
        s.resetMails.push_back(request.queryValue("email"));
        s.mail("password reset mail to " + request.queryValue("email"));
        return jsonReply(json::object());
    }
    if (path == "/api/public/policy/latest") return jsonReply(s.policies);
    if (path == "/api/app-public/currency")
        return jsonReply({{"USD", 1}, {"KRW", 0.00075}, {"JPY", 0.0067}});
    if (path == "/api/public/user/signup" && method == "POST") {
        // The form's body keeps the person under "user" and the provider
        // under "provider"; a bare object is taken as the person too.
        const json person = body.is_object() && body.contains("user") && body["user"].is_object() ? body["user"] : body;
        // Like member(), but for any object: a missing or non-text value becomes an empty text.
        auto text = [&](const json& from, const char* key) {
            return from.is_object() && from.contains(key) && from[key].is_string() ? from[key].get<std::string>()
                                                                                  : std::string();
        };
        const std::string email = lowered(text(person, "email"));
        for (const auto& [id, u] : s.users)
            if (u.email == email) return errorReply(400, "USER_DUPLICATED");
        const json providerPart = body.is_object() && body.contains("provider") ? body["provider"] : json();
        const std::string provider = text(providerPart, "providerId");
        User user;
        user.id = "u" + std::to_string(s.users.size() + 1);
        user.email = email;
        s.setPassword(user, text(person, "password"));
        user.nickname = text(person, "nickname");
        user.marketingConsent = person.is_object() && person.value("marketingConsent", false);
        if (!provider.empty() && provider != "email") {
            // The provider vouches for the address; its token (or the
            // server's sign-up token of a web sign-in) signs in from now on.
            const std::string token = !text(providerPart, "providerToken").empty()
                                          ? text(providerPart, "providerToken")
                                          : text(providerPart, "signUpToken");
            if (token.empty()) return errorReply(400, "INVALID_PROVIDER_TOKEN");
            // Signing in through /api/auth/login/<provider> later compares the sent token with
            // this text.
            user.providerTokens[provider] = token;
        } else {
            // An address typed by hand waits for its verification mail.
            user.isVerifiedEmail = false;
            s.sendVerification(user);
        }
        // Signs in the stored user and not the local copy, as signIn writes the device into the
        // user it is given.
        auto& stored = s.users[user.id] = user;
        return jsonReply(s.signIn(stored, body.value("userDevice", body.value("device", json()))));
    }
    if (path == "/api/auth/login" && method == "POST") {
        for (auto& [id, u] : s.users) {
            if (u.email != member("email")) continue;
            // Tells an account made through a provider from a wrong password. An unknown address
            // and a wrong password share one code, so the reply does not reveal which it was.
            if (!s.hasPassword(u)) return errorReply(400, "USER_LOGIN_SOCIAL");
            if (!s.passwordIs(u, member("password"))) return errorReply(400, "USER_NOT_FOUND_OR_WRONG_PW");
            return jsonReply(s.signIn(u, body.value("device", json())));
        }
        return errorReply(400, "USER_NOT_FOUND_OR_WRONG_PW");
    }
    if (path.rfind("/api/auth/login/", 0) == 0 && method == "POST") {
        // The path after the 16 characters of the prefix starts with the provider's name; further
        // parts are ignored.
        const auto parts = splitName(path.substr(16), '/');
        const std::string provider = parts.empty() ? "" : parts[0];
        for (auto& [id, u] : s.users) {
            auto token = u.providerTokens.find(provider);
            if (token != u.providerTokens.end() && token->second == member("token"))
                return jsonReply(s.signIn(u, body.value("device", json())));
        }
        // No account holds this token, so the client is sent to sign-up with a signUpToken. The
        // sign-up route takes it when no providerToken comes along.
        return jsonReply({{"code", "USER_NEED_SIGN_UP"}, {"message", ""}, {"signUpToken", "sut-1"}}, 400);
    }
    if (path == "/api/auth/token/code" && method == "POST") {
        auto it = s.codes.find(member("code"));
        if (it == s.codes.end() || !s.users.count(it->second)) return errorReply(400, "INVALID_CODE");
        // The user is looked up before the code is erased, because the iterator is unusable
        // afterwards.
        User& u = s.users[it->second];
        s.codes.erase(it);
        return jsonReply(s.signIn(u, body.value("device", json())));
    }
    if (path == "/api/auth/token/refresh" && method == "POST") {
        // Counted before any check, so refused attempts are included in refreshCount().
        ++s.refreshes;
        auto it = s.refreshTokens.find(member("refreshToken"));
        if (it == s.refreshTokens.end() || it->second.revoked) return errorReply(401, "INVALID_TOKEN");
        if (it->second.exp < s.now()) return errorReply(401, "EXPIRED_TOKEN");
        const std::string userId = it->second.userId;
        if (!s.users.count(userId)) return errorReply(404, "USER_NOT_FOUND");
        // A refresh token works once: the old one is revoked and a new pair handed out, and using
        // the old one again gives INVALID_TOKEN. Access tokens issued earlier are not touched.
        it->second.revoked = true;
        return jsonReply({{"accessToken", s.makeToken(userId, s.accessLifetime, s.accessTokens, s.accessIssueAhead)},
                          {"refreshToken", s.makeToken(userId, s.refreshLifetime, s.refreshTokens)}});
    }

    // ---- everything else needs a valid bearer token
    const std::string authorization = request.header("authorization");
    // A missing or differently worded header gives an empty text, which matches no issued token
    // and ends in INVALID_TOKEN.
    const std::string bearer =
        authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : std::string();
    auto token = s.accessTokens.find(bearer);
    if (token == s.accessTokens.end() || token->second.revoked)
        return errorReply(401, "INVALID_TOKEN");
    const std::string userId = token->second.userId;
    // Both logout routes come before the expiry check, so a client can still log out with an
    // expired access token. A refresh token the server does not know is ignored.
    if (path == "/api/auth/logout" && method == "POST") {
        if (auto r = s.refreshTokens.find(member("refreshToken")); r != s.refreshTokens.end())
            r->second.revoked = true;
        token->second.revoked = true;
        return jsonReply(json::object());
    }
    if (path == "/api/auth/logout/all") {
        for (auto& [t, entry] : s.refreshTokens)
            if (entry.userId == userId) entry.revoked = true;
        for (auto& [t, entry] : s.accessTokens)
            if (entry.userId == userId) entry.revoked = true;
        return jsonReply(json::object());
    }
    // Checked after revocation: a token that is both revoked and expired answers INVALID_TOKEN.
    // EXPIRED_TOKEN therefore means that the session was not logged out.
    if (token->second.exp < s.now()) return errorReply(401, "EXPIRED_TOKEN");
    auto userIt = s.users.find(userId);
    if (userIt == s.users.end()) return errorReply(404, "USER_NOT_FOUND");
    User& u = userIt->second;
    // A sleeping account reaches only the restore route from here on; the logout routes were
    // handled above.
    if (u.status == "SLEEP" && path != "/api/user/sleep/restore") return errorReply(403, "USER_SLEEP");

    if (path == "/api/user" && method == "GET")
        return jsonReply({{"user", s.userJson(u)}, {"book", s.booksOf(u.id)}, {"userProviders", s.providersJson(u)}});
    if (path == "/api/user/nickname" && method == "PUT") {
        u.nickname = member("nickname");
        return jsonReply({{"user", s.userJson(u)}});
    }
    if (path == "/api/user/password/change" && method == "PUT") {
        // An account without a password sets its first one with an empty current one.
        const bool current = s.hasPassword(u) ? s.passwordIs(u, member("password")) : member("password").empty();
        if (!current) return errorReply(400, "USER_PASSWORD_NOT_CORRECT");
        // For an account without a password passwordIs is false for any text, so its first
        // password cannot be refused as the same.
        if (s.passwordIs(u, member("newPassword"))) return errorReply(400, "USER_PASSWORD_SAME");
        s.setPassword(u, member("newPassword"));
        return jsonReply(json::object());
    }
    if (path == "/api/user/deleteMe" && method == "POST") {
        // An account without a password confirms with the word, in any case.
        const std::string typed = member("password");
        std::string lower = typed;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool confirmed = !s.hasPassword(u) ? lower == "delete" : s.passwordIs(u, typed);
        if (!confirmed) return errorReply(400, "USER_PASSWORD_NOT_CORRECT");
        // u and userIt are unusable after this line. The account's tokens stay in their maps, and
        // further requests with them get USER_NOT_FOUND, apart from logging out.
        s.users.erase(userIt);
        return jsonReply(json::object());
    }
    if (path == "/api/user/sleep/restore") {
        u.status = "NORMAL";
        return jsonReply({{"success", true}, {"user", s.userJson(u)}});
    }
    if (path == "/api/user/email/verify/resend") {
        s.sendVerification(u);
        return jsonReply({{"success", true}});
    }
    if (path == "/api/user/lang" && method == "PUT") {
        u.lang = member("lang");
        return jsonReply(json::object());
    }
    if (path == "/api/user/marketing-consent" && method == "PUT") {
        u.marketingConsent = body.value("marketingConsent", false);
        return jsonReply(json::object());
    }
    if (path == "/api/user/device" && method == "PUT") {
        // The body replaces the whole device and no id is issued here. If it has none, the next
        // sign-in issues one.
        u.device = body;
        return jsonReply({{"device", body}});
    }
    if (path == "/api/desktop/connection") return jsonReply({{"connected", method == "POST"}});

    // ---- books
    if (path == "/api/book/list") return jsonReply(s.booksOf(u.id));
    if (path == "/api/book" && (method == "POST" || method == "PUT" || method == "DELETE")) {
        // Works on a copy that is stored only at the end, so the 404 below leaves the books as
        // they were.
        json list = s.booksOf(u.id);
        const int bookId = body.value("bookId", 0);
        if (method == "POST") {
            // One more than the highest number in use: books 1 and 3 give 4, so a gap is not
            // filled. The new book takes over as default, which is why the others lose the flag
            // first.
            int next = 1;
            for (const auto& b : list) next = std::max(next, b.value("bookId", 0) + 1);
            for (auto& b : list) b["isDefault"] = false;
            list.push_back({{"id", "b" + std::to_string(next)}, {"bookId", next},
                            {"name", member("name")}, {"isDefault", true}});
        } else {
            bool found = false;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->value("bookId", 0) != bookId) continue;
                found = true;
                // Renaming does not end the loop, but erasing must, because it invalidates the
                // iterator.
                if (method == "PUT") (*it)["name"] = member("name");
                else { list.erase(it); break; }
            }
            if (!found) return errorReply(404, "USER_BOOK_NOT_FOUND");
            // Without its default book the user's first book becomes it.
            const bool hasDefault = std::any_of(list.begin(), list.end(), [](const json& b) {
                return b.value("isDefault", false);
            });
            // Deleting the last book leaves an empty list, and booksOf then creates a new book 1
            // at the next look. The files of a deleted book are not removed here.
            if (!hasDefault && !list.empty()) list.front()["isDefault"] = true;
        }
        s.books[u.id] = list;
        return jsonReply(json::object());
    }

    // ---- data files of a book
    const int bookId = leadingNumber(request.queryValue("bookId"));
    // A bookId without a leading number becomes -1 and leads to an entry of its own, so the list
    // routes answer with an empty list instead of an error.
    auto& book = s.files[s.fileKey(u.id, bookId)];
    // Returns the files for which keep is true, in the text order of their names, so 10_… comes
    // before 9_….
    auto listOf = [&](auto keep) {
        json list = json::array();
        for (const auto& [name, file] : book)
            if (keep(file)) list.push_back(s.fileEntry(u.id, bookId, file));
        return list;
    };
    // Gives what follows the last dot. For a name without one, rfind's npos plus 1 wraps to 0 and
    // the whole name is returned.
    auto ext = [](const std::string& name) { return name.substr(name.rfind('.') + 1); };
    if (path == "/api/datafile/list/latest") {
        // Collects what a client needs to catch up: the newest store, the deltas of that version
        // and the request files. With stores 4 and 5 and deltas 4 and 5, it lists store 5 and
        // delta 5. Without a store the version is 0.
        const StoredFile* store = s.currentStore(book);
        const int version = store ? leadingNumber(store->name) : 0;
        return jsonReply(listOf([&](const StoredFile& f) {
            // Comparing addresses works because store and f both refer to entries of the same map.
            if (&f == store) return true;
            if (ext(f.name) == "request") return true;
            return ext(f.name) == "delta" && leadingNumber(f.name) == version;
        }));
    }
    if (path == "/api/datafile/list/db")
        return jsonReply(listOf([&](const StoredFile& f) { return f.name.find(".sqlite") != std::string::npos; }));
    if (path == "/api/datafile/list/delta/after") {
        // A value without a number gives -1, so the numbered deltas are all listed.
        const int after = leadingNumber(request.queryValue("syncVersion"));
        return jsonReply(listOf([&](const StoredFile& f) {
            return ext(f.name) == "delta" && leadingNumber(f.name) > after;
        }));
    }
    // Only checks the name and hands out an address. The file exists once the client has sent it
    // there with PUT.
    if (path == "/api/datafile/upload/delta" || path == "/api/datafile/upload/db") {
        const std::string name = request.queryValue("name");
        const auto fields = splitName(name, '_');
        const StoredFile* store = s.currentStore(book);
        const int current = store ? leadingNumber(store->name) : 0;
        // Tells the two paths apart by their last letter, "delta" from "db".
        const bool delta = path.back() == 'a';
        // The name needs at least four fields split at '_'. The first is the sync version and the
        // second has to be exactly "19". A slash is refused because the storage route splits its
        // path there.
        if (fields.size() < 4 || name.find('/') != std::string::npos) return errorReply(400, "BAD_NAME");
        if (fields[1] != "19") return errorReply(409, delta ? "DELTA_DB_VERSION_CONFLICT" : "DB_VERSION_CONFLICT");
        // A delta must belong to the current store and a new store must be newer. With store 5 in
        // place, delta 5 passes while 4 and 6 conflict, and a store needs 6 or more. Without any
        // store, deltas carry 0 and the first store at least 1.
        if (delta ? leadingNumber(fields[0]) != current : leadingNumber(fields[0]) <= current)
            return errorReply(409, delta ? "DELTA_SYNC_VERSION_CONFLICT" : "DB_SYNC_VERSION_CONFLICT");
        return jsonReply({{"name", name}, {"url", s.signed_(u.id, bookId, name)}});
    }

    // ---- server backups
    if (path == "/api/backupFile/list") {
        json list = json::array();
        for (const auto& [name, file] : s.files[State::backupKey(u.id, bookId)]) {
            json entry = s.fileEntry(u.id, bookId, file);
            // fileEntry writes an address under the book itself, so it is replaced by the one
            // under "-backup".
            entry["url"] = base() + "/storage/" + u.id + "/" + std::to_string(bookId) + "-backup/" +
                           name + "?X-Signature=fake";
            list.push_back(entry);
        }
        return jsonReply(list);
    }
    if (path == "/api/backupFile/url/upload") {
        const std::string name = request.queryValue("name");
        if (name.empty() || name.find('/') != std::string::npos) return errorReply(400, "BAD_NAME");
        // A PUT to this address files the upload under the same key that the backup list reads.
        return jsonReply({{"name", name},
                          {"contentType", "application/gzip"},
                          {"url", base() + "/storage/" + u.id + "/" + std::to_string(bookId) +
                                      "-backup/" + name + "?X-Signature=fake"}});
    }

    // ---- photos: /api/photo/url/{read,write,delete}
    if (path.rfind("/api/photo/url/", 0) == 0) {
        json list = json::array();
        // A JSON object in the body names the book itself; other requests fall back to the query.
        const int photoBook = body.is_object() ? body.value("bookId", 0) : bookId;
        if (body.is_object() && body.contains("filenames") && body["filenames"].is_array())
            for (const auto& name : body["filenames"])
                if (name.is_string())
                    list.push_back({{"name", name}, {"url", s.signed_(u.id, photoBook, "photo-" + name.get<std::string>())}});
        // A GET wraps the addresses and adds an empty pageToken, while other methods get the bare
        // list. What happens to the photo depends on the method later used on the address.
        if (method == "GET") return jsonReply({{"fileUrls", list}, {"pageToken", ""}});
        return jsonReply(list);
    }
    return std::nullopt;
}

}  // namespace mbtest
