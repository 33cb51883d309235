/*
 * Keeps the sign-in state: profile, books and sync bookkeeping in a per-user defaults suite,
 * tokens in the keychain, and the last user and the ad id in two suites that outlive a sign-out. A
 * server reply enters through setLoginInfo, which checks both ids first and then stores user,
 * books, device and tokens in that order. Being signed in is not stored but worked out from user
 * id, device id and refresh token, so removing the user id is enough to sign the device out.
 * clearCurrentUser wipes the tokens and the per-user suite. Nothing is cached between calls.
 */
#include "foundation/CurrentUser.h"

#include <nlohmann/json.hpp>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/DefaultsValueJson.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"

using fnd::Date;
using fnd::DefaultsValue;
using fnd::Secret;
using fnd::UserDefaults;
using nlohmann::json;

namespace {

// The notice service's switch that hides the sign-up box.
bool loginBoxSwitchedOff() { return UserSettings::IsExceptionShowConfigLoginBox(); }

constexpr const char* kCurrentUserTag = "CurrentUser";
// A stored ad id equal to this counts as none: cloudAdId replaces it with a new one.
constexpr std::string_view kNullUuid = "00000000-0000-0000-0000-000000000000";

// Names of the paid edition; the ad-supported edition adds this suffix.
constexpr std::string_view kLiteSuffix = "_Lite";

// Gives "CurrentUser" in the paid edition and "CurrentUser_Lite" in the ad-supported one. Suites,
// keychain items and the ad id key are all named through it, which keeps the state of the two
// editions apart.
std::string editionName(std::string_view name) {
    std::string result(name);
    if (Config::isAppFree()) result += kLiteSuffix;
    return result;
}

// Pass only names built by editionName, because the result is dereferenced at once.
UserDefaults suiteNamed(const std::string& name) {
    // The names above are fixed valid suite names.
    return *UserDefaults::initWithSuiteName(name);
}

UserDefaults user() {
    return CurrentUser::currentUserDefaults();
}

// The system's emptiness test for stored texts: missing or "".
std::optional<std::string> nonEmptyString(const UserDefaults& suite, std::string_view key) {
    std::optional<std::string> value = suite.stringForKey(key);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::optional<Date> dateFor(std::string_view key) {
    return user().objectForKey(key).asDate();
}

// No date removes the entry instead of storing a placeholder, so dateFor afterwards finds nothing.
void setDate(std::optional<Date> date, std::string_view key) {
    if (date)
        user().setObject(*date, key);
    else
        user().removeObjectForKey(key);
}

// The member's value unless it is absent or JSON null.
const json* present(const json& dictionary, const char* key) {
    if (!dictionary.is_object()) return nullptr;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || it->is_null()) return nullptr;
    // Points into the caller's dictionary, so it is valid only while that object lives unchanged.
    return &*it;
}

// A text member that is present and not "" (numbers as their text).
std::optional<std::string> nonEmptyText(const json& dictionary, const char* key) {
    const json* value = present(dictionary, key);
    if (!value) return std::nullopt;
    std::optional<std::string> text = fnd::defaults_json::fromPlain(*value).stringValue();
    if (!text || text->empty()) return std::nullopt;
    return text;
}

// A stored id that is not one safe name reads as missing; the value itself
// is never logged.
bool acceptableId(const std::optional<std::string>& id, const char* what) {
    // A missing id also passes, so true does not mean there is an id; callers still handle the
    // empty case.
    if (!id || PathUtil::isSafeId(*id)) return true;
    fnd::Log::warning(kCurrentUserTag, std::string("ignored a ") + what + " id that is not a safe name");
    return false;
}

// The id member of a server dictionary. Absent or null gives true and no id;
// otherwise it must be a text or an integer that is one safe name, else it is
// refused (false, logged without the value).
bool serverId(const json& dictionary, const char* what, std::optional<std::string>* id) {
    // Cleared first, so the output holds an id only when the check succeeds with one, whatever the
    // caller passed in.
    id->reset();
    const json* value = present(dictionary, "id");
    if (!value) return true;
    // The number 42 becomes "42". A fraction, flag, list or object matches neither branch, leaves
    // the id unset and is refused below.
    if (value->is_string())
        *id = value->get<std::string>();
    else if (value->is_number_integer())
        *id = value->dump();
    if (id->has_value() && PathUtil::isSafeId(**id)) return true;
    id->reset();
    fnd::Log::warning(kCurrentUserTag, std::string("refused a ") + what + " id that is not a safe name");
    return false;
}

// The same name serves as both arguments of the keychain lookup, so saveToken and clearCurrentUser
// must use the same pair. An empty item reads as no token.
std::optional<Secret> token(const std::string& key) {
    std::optional<Secret> value = fnd::Keychain::get(key, key);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

bool saveToken(const std::string& key, const Secret& value) {
    // The old item goes first, so a failed write leaves no token rather than
    // a stale one; without a refresh token the device reads as signed out.
    const bool removed = fnd::Keychain::remove(key, key);
    // The write stands left of the && so that it runs even when the removal reported failure; the
    // result is true only if both succeeded.
    return fnd::Keychain::set(key, key, value) && removed;
}

// Only the token's dates are read; see Util::DictionaryWithToken.
Date tokenDate(const std::optional<Secret>& value, const char* claim) {
    // A missing token or claim gives the start of 1970, so an expiry date that cannot be read
    // counts as long past.
    return Util::DateWithToken(value ? value->reveal() : std::string(), claim)
        .value_or(Date::from1970Seconds(0));
}

}  // namespace

// --- Suites and keys --------------------------------------------------------

UserDefaults CurrentUser::currentUserDefaults() {
    return suiteNamed(currentSuiteName());
}
UserDefaults CurrentUser::lastUserDefaults() {
    return suiteNamed(lastUserSuiteName());
}
UserDefaults CurrentUser::currentDeviceDefaults() {
    return suiteNamed(currentDeviceSuiteName());
}
std::string CurrentUser::currentSuiteName() {
    return editionName("CurrentUser");
}
std::string CurrentUser::lastUserSuiteName() {
    return editionName("LastUser");
}
std::string CurrentUser::currentDeviceSuiteName() {
    return editionName("CurrentDevice");
}
std::string CurrentUser::accessTokenKey() {
    return editionName("accessToken");
}
std::string CurrentUser::refreshTokenKey() {
    return editionName("refreshToken");
}
std::string CurrentUser::cloudAdIdKey() {
    return editionName("cloudAdId");
}

// --- State tests --------------------------------------------------------------

bool CurrentUser::isLogin() {
    // All three parts are needed, which is why refuse can sign the device out by removing just the
    // user id. The access token is not asked for: a device without one still counts as signed in.
    return userId().has_value() && !deviceId().empty() && refreshToken().has_value();
}

bool CurrentUser::isLastLoginUser() {
    // Kept in the last-user suite, which clearCurrentUser does not touch, so this stays true after
    // a sign-out.
    return nonEmptyString(lastUserDefaults(), "lastUserId").has_value();
}

bool CurrentUser::isCloudUser() {
    // Someone running a German localisation is not a cloud user at first, but becomes one with the
    // first stored sign-in and remains one after signing out.
    return isCloudLanguage() || isLastLoginUser();
}
bool CurrentUser::isCloudLanguage() {
    return Config::IsKorean() || Config::IsJapanese();
}
bool CurrentUser::isLoadRewardAdUser() {
    return false;
}

// --- Profile ------------------------------------------------------------------

std::optional<std::string> CurrentUser::userId() {
    std::optional<std::string> id = nonEmptyString(user(), "userId");
    // Checked on reading as well as in setUser, so a stored value that is not one safe name gives
    // no user, and isLogin turns false.
    if (!acceptableId(id, "stored user")) return std::nullopt;
    return id;
}

std::optional<std::string> CurrentUser::email() {
    std::optional<std::string> value = user().stringForKey("email");
    if (!value) return std::nullopt;
    // Lowered on reading only; the suite keeps the spelling the server sent.
    return fnd::text::lowercase(*value);
}

std::string CurrentUser::nickname() {
    return user().stringForKey("nickname").value_or("");
}
std::string CurrentUser::birth() {
    return user().stringForKey("birth").value_or("");
}
std::string CurrentUser::photoUrl() {
    return user().stringForKey("photoUrl").value_or("");
}
std::optional<std::string> CurrentUser::lang() {
    return user().stringForKey("lang");
}
std::optional<std::string> CurrentUser::locale() {
    return user().stringForKey("locale");
}
bool CurrentUser::isVerifiedEmail() {
    return user().boolForKey("isVerifiedEmail");
}
std::optional<std::string> CurrentUser::status() {
    return user().stringForKey("status");
}

std::optional<Date> CurrentUser::statusUpdateTime() {
    std::optional<std::string> text = user().stringForKey("statusUpdateTime");
    if (!text) return std::nullopt;
    // The suite holds the server's text, which is parsed again on each read.
    return DateHelper::dateFromStringISO8601(*text);
}

bool CurrentUser::marketingConsent() {
    return user().boolForKey("marketingConsent");
}

std::optional<std::string> CurrentUser::providerEmailAddress() {
    return user().stringForKey("providerEmailAddress");
}
void CurrentUser::setProviderEmailAddress(std::string_view address) {
    user().setObject(address, "providerEmailAddress");
}

bool CurrentUser::isPorviderGoogle() {
    // The spelling of this key is shared with the setter below and with data already stored.
    // Changing it in one place, or in both, would make existing flags unreadable; the same goes
    // for the other three providers.
    return user().boolForKey("isPorviderGoogle");
}
bool CurrentUser::isPorviderApple() {
    return user().boolForKey("isPorviderApple");
}
bool CurrentUser::isPorviderKakao() {
    return user().boolForKey("isPorviderKakao");
}
bool CurrentUser::isPorviderEmail() {
    return user().boolForKey("isPorviderEmail");
}
void CurrentUser::setIsProviderGoogle(bool value) {
    user().setBool(value, "isPorviderGoogle");
}
void CurrentUser::setIsProviderApple(bool value) {
    user().setBool(value, "isPorviderApple");
}
void CurrentUser::setIsProviderKakao(bool value) {
    user().setBool(value, "isPorviderKakao");
}
void CurrentUser::setIsProviderEmail(bool value) {
    user().setBool(value, "isPorviderEmail");
}

// --- Device -----------------------------------------------------------------

std::string CurrentUser::deviceId() {
    std::optional<std::string> id = nonEmptyString(user(), "deviceId");
    // Unlike userId, a missing or refused id comes back as empty text, which isLogin tests for and
    // deltaFileName puts into the name as it is.
    if (!acceptableId(id, "stored device")) return "";
    return id.value_or("");
}

bool CurrentUser::setDeviceId(std::string_view deviceId) {
    // Empty text is a request to clear the id and counts as success.
    if (deviceId.empty()) {
        user().removeObjectForKey("deviceId");
        return true;
    }
    if (!PathUtil::isSafeId(deviceId)) {
        fnd::Log::warning(kCurrentUserTag, "refused a device id that is not a safe name");
        // The earlier id goes too, so a refused one does not leave the device running under an old
        // id; isLogin is false until a new id is stored.
        user().removeObjectForKey("deviceId");
        return false;
    }
    user().setObject(deviceId, "deviceId");
    return true;
}

std::string CurrentUser::cloudAdId() {
    std::optional<std::string> id = nonEmptyString(currentDeviceDefaults(), cloudAdIdKey());
    // The getter writes on first use: without a usable id it makes one and stores it, so later
    // calls return the same one. It lives in the device suite, so a sign-out does not change it.
    if (id && *id != kNullUuid) return *id;
    std::string made = fnd::Uuid::make();
    setCloudAdId(made);
    return made;
}

void CurrentUser::setCloudAdId(std::string_view cloudAdId) {
    currentDeviceDefaults().setObject(cloudAdId, cloudAdIdKey());
}

// --- Tokens -------------------------------------------------------------------

std::optional<Secret> CurrentUser::accessToken() {
    return token(accessTokenKey());
}
std::optional<Secret> CurrentUser::refreshToken() {
    return token(refreshTokenKey());
}

// Replaces only the tokens the dictionary carries. One with just an access token leaves the stored
// refresh token alone, and one with neither changes nothing and returns true.
bool CurrentUser::setAccessToken(const json& dictionary) {
    bool saved = true;
    if (std::optional<std::string> value = nonEmptyText(dictionary, "accessToken"))
        saved = saveToken(accessTokenKey(), Secret(std::move(*value)));
    // Tried even if the access token could not be saved; the earlier failure is still carried into
    // the result.
    if (std::optional<std::string> value = nonEmptyText(dictionary, "refreshToken"))
        saved = saveToken(refreshTokenKey(), Secret(std::move(*value))) && saved;
    return saved;
}

Date CurrentUser::accessTokenIssueDate() {
    // "iat" and "exp" are the standard JWT claims for the time of issue and of expiry.
    return tokenDate(accessToken(), "iat");
}
Date CurrentUser::accessTokenExpirationDate() {
    return tokenDate(accessToken(), "exp");
}
Date CurrentUser::refreshTokenIssueDate() {
    return tokenDate(refreshToken(), "iat");
}
Date CurrentUser::refreshTokenExpirationDate() {
    return tokenDate(refreshToken(), "exp");
}

// --- Books ------------------------------------------------------------------

json CurrentUser::listBook() {
    DefaultsValue stored = user().objectForKey("listBook");
    // Nothing stored gives JSON null rather than an empty list, so callers test is_array before
    // looping.
    if (stored.isNull()) return nullptr;
    return fnd::defaults_json::toPlain(stored);
}

namespace {

// The first entry marked as default wins when several are, and entries that are not objects are
// skipped. The pointer leads into the given list, which must outlive it.
const json* firstDefaultBook(const json& books) {
    if (!books.is_array()) return nullptr;
    for (const json& book : books)
        if (book.is_object() && Book::initWithDictionary(book).isDefault) return &book;
    return nullptr;
}

}  // namespace

void CurrentUser::setListBook(const json& books) {
    UserDefaults suite = user();
    suite.setObject(fnd::defaults_json::fromPlain(books), "listBook");
    // The current book follows the new list, not an earlier choice: if book 3 was chosen and a
    // list arrives with book 2 as default, book 2 becomes current. A list without a default leaves
    // no current book at all.
    if (const json* book = firstDefaultBook(books))
        suite.setObject(fnd::defaults_json::fromPlain(*book), "currentBook");
    else
        suite.removeObjectForKey("currentBook");
}

// Copies the matching entry of the stored list into "currentBook"; the first match wins. A number
// not in the list returns false and leaves the current book as it was.
bool CurrentUser::setCurrentBook(int bookId) {
    const json books = listBook();
    if (!books.is_array()) return false;
    for (const json& book : books)
        if (book.is_object() && Book::initWithDictionary(book).bookId == bookId) {
            user().setObject(fnd::defaults_json::fromPlain(book), "currentBook");
            return true;
        }
    return false;
}

std::optional<Book> CurrentUser::currentBook() {
    std::optional<Book> book;
    // A stored choice comes first; only without one does the default entry of the list stand in.
    // The fallback is not written back, so it is looked up again next time.
    if (std::optional<UserDefaults::Dictionary> stored = user().dictionaryForKey("currentBook")) {
        book = Book::initWithDictionary(fnd::defaults_json::toPlain(*stored));
    } else {
        // Held in a local because the entry found below points into it.
        json books = listBook();
        if (const json* entry = firstDefaultBook(books)) book = Book::initWithDictionary(*entry);
    }
    if (book) fnd::Log::debug(kCurrentUserTag, "current book " + std::to_string(book->bookId));
    return book;
}

// --- Sign-in and sign-out -----------------------------------------------

namespace {

// Removes the stored user id, so that nothing is stored under a refused one
// and the device reads as signed out.
void refuse() {
    // Profile, books and tokens may stay behind; without a user id isLogin is false regardless of
    // them.
    user().removeObjectForKey("userId");
}

}  // namespace

// Stores the user part of a reply. A refused id stores nothing and removes the old one, while an
// absent id is accepted: the profile is updated and the stored user id stays.
bool CurrentUser::setUser(const json& userInfo) {
    std::optional<std::string> id;
    if (!serverId(userInfo, "user", &id)) {
        refuse();
        return false;
    }
    UserDefaults suite = user();
    if (id) suite.setObject(*id, "userId");
    // Members missing from the reply keep their stored values, so a partial reply does not erase
    // the profile.
    for (const char* key : {"email", "nickname", "lang", "locale", "isVerifiedEmail", "status",
                            "statusUpdateTime", "marketingConsent"}) {
        if (const json* value = present(userInfo, key))
            suite.setObject(fnd::defaults_json::fromPlain(*value), key);
    }
    // These two are overwritten every time: absent or null becomes empty text, so a photo or birth
    // date dropped by the server does not linger here.
    for (const char* key : {"birth", "photoUrl"}) {
        const json* value = present(userInfo, key);
        suite.setObject(value ? fnd::defaults_json::fromPlain(*value) : DefaultsValue(""), key);
    }
    // A second copy outside the per-user suite, which isLastLoginUser finds after a sign-out.
    if (id) lastUserDefaults().setObject(*id, "lastUserId");
    return true;
}

bool CurrentUser::setLoginInfo(const json& reply) {
    return setLoginInfo(reply, true);
}

// Stores a whole sign-in reply. When it returns false, a reply that is not an object has left the
// stored state untouched, while a refused id or a failed token write has removed the stored user
// id.
bool CurrentUser::setLoginInfo(const json& reply, bool isLogin) {
    // Anything but an object carries no sign-in at all.
    if (!reply.is_object()) {
        fnd::Log::warning(kCurrentUserTag, "refused a reply that is not an object");
        return false;
    }
    // Stands in for a missing user or device member. It must live as long as userInfo, which may
    // refer to it; serverId accepts it as having no id.
    const json null;
    const json* userMember = present(reply, "user");
    const json& userInfo = userMember ? *userMember : null;
    const json* device = present(reply, "device");
    // Both ids are checked before anything is stored, so a refused reply
    // leaves no tokens or books behind.
    std::optional<std::string> userIdText, deviceIdText;
    if (!serverId(userInfo, "user", &userIdText) ||
        !serverId(device ? *device : null, "device", &deviceIdText)) {
        refuse();
        return false;
    }

    // The result can be ignored because the same id passed serverId just above.
    setUser(userInfo);
    if (const json* books = present(reply, "book")) setListBook(*books);
    // A device member without an id clears the stored device id, whereas a reply without the
    // member keeps it.
    if (device) setDeviceId(deviceIdText.value_or(""));
    // Comes after user, books and device, so those are already written when it fails; taking the
    // user id away is what turns them into a signed-out state.
    if (!setAccessToken(reply)) {
        // Half a sign-in is none: the device reads as signed out.
        fnd::Log::error(kCurrentUserTag, "the tokens of a reply could not be saved");
        refuse();
        return false;
    }
    if (const json* providers = present(reply, "userProviders");
        providers && providers->is_array()) {
        for (const json& entry : *providers) {
            // An entry that is not an object, or has no provider id, yields nothing here and is
            // skipped without failing the sign-in.
            std::optional<std::string> provider = nonEmptyText(entry, "providerId");
            if (!provider) continue;
            // Flags are only ever raised here; sign-out clears them.
            if (*provider == "google") setIsProviderGoogle(true);
            if (*provider == "kakao") setIsProviderKakao(true);
            if (*provider == "apple") setIsProviderApple(true);
            if (*provider == "email") {
                // Unlike the other providers, email needs its address: without one the flag is not
                // raised. An address that cannot be read as text is stored as empty text.
                if (const json* address = present(entry, "email")) {
                    setIsProviderEmail(true);
                    setProviderEmailAddress(
                        fnd::defaults_json::fromPlain(*address).stringValue().value_or(""));
                }
            }
        }
    }
    // Passing false keeps the earlier login date; the rest of the reply is stored in the same way.
    if (isLogin) updateLastLoginDate();
    setCountKeepShowOffModeMsg(0);
    return true;
}

void CurrentUser::updateLastLoginDate() {
    setDate(Date::now(), "lastLoginDate");
}
std::optional<Date> CurrentUser::lastLoginDate() {
    return dateFor("lastLoginDate");
}

void CurrentUser::clearCurrentUser() {
    fnd::Keychain::remove(accessTokenKey(), accessTokenKey());
    fnd::Keychain::remove(refreshTokenKey(), refreshTokenKey());
    // Removes everything kept per user at once: ids, profile, provider flags, books, sync
    // versions, dates and screen flags. A new value that must survive a sign-out belongs in one of
    // the other two suites.
    UserDefaults::removePersistentDomainForName(currentSuiteName());
    // Posted last, so that an observer reading the state finds it already cleared.
    fnd::NotificationCenter::defaultCenter().post(std::string(kCheckCloudVersionLimit));
}

// --- Sync bookkeeping -------------------------------------------------------

namespace {

int intFor(std::string_view key) {
    return static_cast<int>(user().integerForKey(key));
}

}  // namespace

int CurrentUser::sqliteSyncVersion() {
    return intFor("sqliteSyncVersion");
}
void CurrentUser::setSqliteSyncViersion(int version) {
    user().setInteger(version, "sqliteSyncVersion");
}
int CurrentUser::sqliteResetId() {
    return intFor("sqliteResetId");
}
void CurrentUser::setSqliteResetId(int resetId) {
    user().setInteger(resetId, "sqliteResetId");
}
int CurrentUser::sqliteDBVersion() {
    return intFor("sqliteDBVersion");
}
void CurrentUser::setSqliteDBVersion(int version) {
    user().setInteger(version, "sqliteDBVersion");
}

std::optional<std::string> CurrentUser::sycnType() {
    return user().stringForKey("sycnType");
}
void CurrentUser::setSyncType(std::string_view type) {
    // Empty text removes the entry, so sycnType then returns nothing rather than an empty type.
    if (type.empty()) {
        user().removeObjectForKey("sycnType");
        return;
    }
    user().setObject(type, "sycnType");
}
std::string CurrentUser::syncRequestDate() {
    return user().stringForKey("syncRequestDate").value_or("");
}
void CurrentUser::setSyncRequestDate(std::string_view date) {
    // Kept as the text it was given, unlike the dates below, which are stored as date values.
    user().setObject(date, "syncRequestDate");
}
std::optional<std::string> CurrentUser::syncScreen() {
    return user().stringForKey("syncScreen");
}
void CurrentUser::setSyncScreen(std::string_view screen) {
    user().setObject(screen, "syncScreen");
}
bool CurrentUser::mustDeltaFileUpload() {
    return user().boolForKey("mustDeltaFileUpload");
}
void CurrentUser::setMustDeltaFileUpload(bool value) {
    user().setBool(value, "mustDeltaFileUpload");
}

std::optional<Date> CurrentUser::lastDateSyncAll() {
    return dateFor("lastDateSyncAll");
}
void CurrentUser::setLastDateSyncAll(std::optional<Date> date) {
    setDate(date, "lastDateSyncAll");
}
std::optional<Date> CurrentUser::lastAutoCloudBackupDate() {
    return dateFor("lastAutoCloudBackupDate");
}
void CurrentUser::setLastAutoCloudBackupDate(std::optional<Date> date) {
    setDate(date, "lastAutoCloudBackupDate");
}
std::optional<Date> CurrentUser::lastDeltaFileUpdateDate() {
    return dateFor("lastDeltaFileUpdateDate");
}
void CurrentUser::setLastDeltaFileUpdateDate(std::optional<Date> date) {
    setDate(date, "lastDeltaFileUpdateDate");
}
std::optional<Date> CurrentUser::lastSqliteFileUpdateDate() {
    return dateFor("lastSqliteFileUpdateDate");
}
void CurrentUser::setLastSqliteFileUpdateDate(std::optional<Date> date) {
    setDate(date, "lastSqliteFileUpdateDate");
}
std::optional<Date> CurrentUser::lastSqliteFileDownloadDate() {
    return dateFor("lastSqliteFileDownloadDate");
}
void CurrentUser::setLastSqliteFileDownloadDate(std::optional<Date> date) {
    setDate(date, "lastSqliteFileDownloadDate");
}

void CurrentUser::setDeltaFileKeyWithSize(std::string_view key, std::string_view size) {
    // The caller's key is used directly in the per-user suite, next to entries such as "userId"
    // and "listBook", so it must not equal one of those names. The size is the stored value, and
    // getDeltaFileKey returns it.
    user().setObject(size, key);
}
std::optional<std::string> CurrentUser::getDeltaFileKey(std::string_view key) {
    return user().stringForKey(key);
}

// Joins sync version, schema version, book number and device id with underscores: version 7, book
// 2 and device "abc" give "7_", the schema version, then "_2_abc.delta". Without a current book
// the number is 0. Because the device id becomes part of a file name, it matters that deviceId
// returns only safe names.
std::string CurrentUser::deltaFileName() {
    std::optional<Book> book = currentBook();
    return std::to_string(sqliteSyncVersion()) + "_" + std::to_string(kSyncSchemaVersion) + "_" +
           std::to_string(book ? book->bookId : 0) + "_" + deviceId() + ".delta";
}

// --- Screen flags -------------------------------------------------------------

bool CurrentUser::isShowedSyncAd() {
    return user().boolForKey("isShowedSyncAd");
}
void CurrentUser::setIsShowedSyncAd(bool value) {
    user().setBool(value, "isShowedSyncAd");
}

bool CurrentUser::isJoinStop() {
    DefaultsValue stored = user().objectForKey("isJoinStop");
    // Only a stored false settles the answer. A missing entry counts like a stored true, and then
    // the result depends on the notice service: true normally, false while its switch hides the
    // box.
    if (!stored.isNull() && !stored.boolValue()) return false;
    return !loginBoxSwitchedOff();
}
void CurrentUser::setIsJoinStop(bool value) {
    user().setBool(value, "isJoinStop");
}

int CurrentUser::countKeepShowOffModeMsg() {
    return intFor("countKeepShowOffModeMsg");
}
void CurrentUser::setCountKeepShowOffModeMsg(int count) {
    // setLoginInfo sets this back to 0 with each reply it accepts.
    user().setInteger(count, "countKeepShowOffModeMsg");
}
bool CurrentUser::isBetaTester() {
    return user().boolForKey("isBetaTester");
}
void CurrentUser::setIsBetaTester(bool value) {
    // Lives in the per-user suite, so a sign-out drops both this flag and the date of the last
    // check.
    user().setBool(value, "isBetaTester");
}
std::optional<Date> CurrentUser::lastBetaTesterChekDate() {
    return dateFor("lastBetaTesterChekDate");
}
void CurrentUser::setLastBetaTesterChekDate(std::optional<Date> date) {
    setDate(date, "lastBetaTesterChekDate");
}
