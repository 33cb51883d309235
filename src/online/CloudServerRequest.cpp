/*
 * Sends cloud requests through the shared URL session and keeps the stored tokens usable around
 * them. A request with an authorization header has its tokens checked first, and is then sent,
 * held for a token refresh or a device-time alert, or dropped with a sign-out. Each reply becomes
 * a logged CloudResponse, and a token error in it leads to at most one refresh and resend. The Run
 * object goes along through all attempts of one request and holds the flags that stop these steps
 * from looping. After a sign-out the completion is not called, so a caller must not depend on it
 * to release anything.
 */
#include "online/CloudServerRequest.h"

#include <nlohmann/json.hpp>

#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "online/CloudSettings.h"
#include "online/SyncUi.h"
#include "online/CloudUrl.h"
#include "online/ReplyJson.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/net/Reachability.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"

namespace {

constexpr std::string_view kServerRequestTag = "CloudServerRequest";

std::string cloudText(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

double nowSeconds() {
    return fnd::Date::now().timeIntervalSince1970();
}

bool isEmptyToken(const std::optional<fnd::Secret>& token) {
    return !token || token->empty();
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// errorWithDocument puts the server's "code" text into domain, while the error's own code is the
// HTTP status. Server errors are therefore told apart by domain.
bool isTokenError(const std::optional<net::Error>& error) {
    return error && (error->domain == CloudServerRequest::kInvalidToken ||
                     error->domain == CloudServerRequest::kExpiredToken);
}

bool isSleepError(const std::optional<net::Error>& error) {
    return error && (error->domain == CloudServerRequest::kUserSleep ||
                     error->domain == CloudServerRequest::kSleep);
}

// Takes a copy so that it can lower the ASCII letters in place. "accessToken" matches through
// "token", but "code" must be the whole name, so "zipCode" stays readable.
bool isSecretName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name == "code" || name.find("password") != std::string::npos ||
           name.find("token") != std::string::npos;
}

// Empties the values of secret members at any depth.
void maskMembers(nlohmann::json& value) {
    // A secret member is emptied whole, even when its value is an object or array. Other values
    // are searched further down, and plain strings and numbers stay as they are.
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretName(it.key()))
                it.value() = "";
            else
                maskMembers(it.value());
        }
    } else if (value.is_array()) {
        for (auto& item : value) maskMembers(item);
    }
}

// A body as a log shows it: JSON as compact text with its secret members
// emptied (the whole entry is masked once more), anything else as nothing.
std::string jsonTextOf(const std::optional<net::Data>& body) {
    if (!body || body->empty()) return {};
    auto parsed = ReplyJson::parse(*body);
    // Text that does not parse is left out rather than logged raw, since its secret members could
    // not be found.
    if (!parsed) return {};
    maskMembers(*parsed);
    // The replace handler swaps invalid UTF-8 for a replacement character. The default handler
    // would throw, and a log line would then break the exchange.
    return parsed->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string sizeText(size_t bytes) {
    return "(" + std::to_string(bytes) + " bytes)";
}

// Where the request went, for the log: the API server's address without its
// base; any other address (a signed storage address, which may share a
// loopback origin with the API) without its query.
std::string logAddress(const std::string& url, bool* isApi) {
    // With base B, "B/api/x?y=1" is shown as "/api/x?y=1", query included. When the base is
    // refused, no address counts as the API's, and exchangeLogText then logs body sizes only.
    const auto base = CloudSettings::apiBase();
    if (base && url.rfind(*base + "/api/", 0) == 0) {
        *isApi = true;
        return url.substr(base->size());
    }
    *isApi = false;
    return CloudUrl::withoutQuery(url);
}

void deliverLater(std::function<void()> task) {
    fnd::RunLoop::main().async(std::move(task));
}

}  // namespace

CloudServerRequest& CloudServerRequest::sharedCloudServerRequest() {
    // The instance lives until the program ends, which is why the callbacks below can hold a plain
    // this.
    static CloudServerRequest instance;
    return instance;
}

net::Error CloudServerRequest::notConnectedError() {
    // Here and in failError the domain is display text from the string table, not a server code,
    // so it must not be used to tell error kinds apart.
    net::Error error;
    error.domain = cloudText("cloud_network_not_connected");
    error.code = kNotConnected;
    return error;
}

net::Error CloudServerRequest::failError(int status) {
    net::Error error;
    error.domain = cloudText("cloud_fail");
    error.code = status;
    return error;
}

// Each call gets a new Run, so its retry flags start fresh. A 200 reply of the other shape, such
// as an array when a document is wanted, completes with a null pointer and no error, so callers
// must test the pointer too.
void CloudServerRequest::startRun(net::URLRequest request, bool wantsList,
                                  DocumentCompletion completion) {
    dataTokenWithRequest(std::make_shared<Run>(), std::move(request),
                         [wantsList, completion = std::move(completion)](CloudResponse response) {
                             // dataTokenWithRequest can complete at once, as in the offline case.
                             // Passing through the main run loop gives callers one place of
                             // delivery either way.
                             deliverLater([wantsList, completion, response = std::move(response)] {
                                 if (!completion) return;
                                 if (response.error)
                                     completion(nullptr, response.error);
                                 else
                                     completion(wantsList ? response.list : response.document,
                                                std::nullopt);
                             });
                         });
}

void CloudServerRequest::dictionaryTokenWithRequest(net::URLRequest request,
                                                    DocumentCompletion completion) {
    startRun(std::move(request), false, std::move(completion));
}

void CloudServerRequest::listTokenWithRequest(net::URLRequest request,
                                              DocumentCompletion completion) {
    startRun(std::move(request), true, std::move(completion));
}

// Runs once per attempt and is entered again with the same Run after a refresh or a device-time
// retry. The completion is called without a test here, so it must not be empty.
void CloudServerRequest::dataTokenWithRequest(std::shared_ptr<Run> run, net::URLRequest request,
                                              ResponseCompletion completion) {
    // The match is on text anywhere in the address. An exempt run hands its reply over as it came,
    // so an error in a refresh or logout reply starts no further refresh or sign-out.
    if (contains(request.url, "auth/token/refresh") || contains(request.url, "api/auth/logout"))
        run->tryCheckAccessToken = Run::kExempt;
    TokenState state = Valid;
    if (request.value("authorization") && run->tryCheckAccessToken == 0) {
        // Set before the check, so the resend after a refresh does not check again.
        // deviceTimeError puts it back to 0 to have the tokens checked anew.
        run->tryCheckAccessToken = 1;
        state = checkToken();
    }
    // Reachability is asked here as well because requests without an authorization header skip
    // checkToken. With no network the attempt ends here, whatever state was found.
    if (state == Offline || net::Reachability::currentStatus() == net::Reachability::NotReachable) {
        CloudResponse offline;
        offline.error = notConnectedError();
        completion(std::move(offline));
        return;
    }
    switch (state) {
        case DeviceTimeWrong:
            // The request now waits for the user, so the loading display is taken down before the
            // alert appears.
            SyncUi::current().hideLoading();
            deviceTimeError(std::move(run), std::move(request), std::move(completion));
            return;
        case Due:
            refreshTokenAfterRequest(std::move(run), std::move(request), std::move(completion));
            return;
        case LogOut:
            cloudLogOut();
            CloudLog::cloudAddLogWithLog("CheckTokenResultTypeLogOut");
            return;
        default:
            break;
    }
    // The session receives the request by move, so the reply handler needs its own copy for the
    // log entry and a possible resend.
    net::URLRequest sent = request;
    net::URLSession::shared().dataTask(
        std::move(request), [this, run, sent, completion = std::move(completion)](
                                net::URLSession::Result result) {
            CloudResponse response =
                cloudResponseWith(result.data, result.response, result.error, sent);
            if (!response.error || run->tryCheckAccessToken == Run::kExempt) {
                completion(std::move(response));
                return;
            }
            // The server's message is joined to the address for the log. signOutOnDeadUser also
            // looks for "auth/logout" in this joined text.
            const std::string line = sent.url + "/" + response.error->description;
            if (signOutOnDeadUser(response, line)) return;
            // The server may refuse a token that looked valid by its dates. The counter allows one
            // refresh and resend; a second token error goes to the completion.
            if (sent.value("authorization") && isTokenError(response.error) &&
                run->tryGetAccessToken == 0) {
                run->tryGetAccessToken += 1;
                refreshTokenAfterRequest(run, sent, completion);
                return;
            }
            completion(std::move(response));
        });
}

// Returns true once it has signed the user out, and the caller must then stop without completing.
// An unknown user in reply to a logout request is no reason to sign out again.
bool CloudServerRequest::signOutOnDeadUser(const CloudResponse& response,
                                           const std::string& address) {
    const bool notFound = response.error && response.error->domain == kUserNotFound &&
                          !contains(address, "auth/logout");
    const bool sleeping = isSleepError(response.error);
    if (!notFound && !sleeping) return false;
    bool isApi = false;
    const std::string shown = logAddress(address, &isApi);
    CloudLog::cloudAddLogWithLog(shown + "\n" + (notFound ? " USER_NOT_FOUND" : " USER_SLEEP"));
    cloudLogOut();
    return true;
}

// Uses the session call that returns its result directly, so the calling thread waits. No token
// check, refresh or sign-out happens here: the request goes out with the token it was built with.
CloudResponse CloudServerRequest::responseWithRequestSync(const net::URLRequest& request) {
    net::URLSession::Result result = net::URLSession::shared().dataTask(request);
    const int status = result.response ? result.response->statusCode : 0;
    if (status == 200 && !result.error)
        return cloudResponseWith(result.data, result.response, std::nullopt, request);
    return cloudResponseWith(std::nullopt, std::nullopt, result.error, request);
}

// Returns nothing when "code" is missing, empty or of another type, and decode then falls back to
// failError. A numeric code becomes its text: 1042 gives the domain "1042".
std::optional<net::Error> CloudServerRequest::errorWithDocument(const nlohmann::json& document,
                                                                int status) {
    if (!document.is_object()) return std::nullopt;
    std::string domain;
    if (auto code = document.find("code"); code != document.end()) {
        if (code->is_string())
            domain = code->get<std::string>();
        else if (code->is_number())
            domain = code->dump();
    }
    if (domain.empty()) return std::nullopt;
    auto textOf = [&](const char* key) {
        auto it = document.find(key);
        return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    net::Error error;
    error.domain = std::move(domain);
    error.code = status;
    error.description = textOf("message");
    return error;
}

std::string CloudServerRequest::debugDescriptionOf(const nlohmann::json& document) {
    if (!document.is_object()) return {};
    auto it = document.find("stack");
    return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Outside the 200 case the first usable source wins: a JSON body, then the transport error, then
// failError. A 503 with {"message":"x"} has no code and so ends as failError(503), and any
// transport error beside it is dropped.
CloudResponse CloudServerRequest::decode(const std::optional<net::Data>& body,
                                         const std::optional<net::HTTPURLResponse>& response,
                                         const std::optional<net::Error>& error) {
    CloudResponse out;
    const int status = response ? response->statusCode : 0;
    if (response && status == 200 && !error) {
        // A 200 without a body counts as empty data, so a successful response has data set.
        const net::Data data = body.value_or(net::Data());
        // A body too large to read stays data (a stored file may be large);
        // one nested beyond reason is a bad answer.
        bool refused = false;
        auto parsed = ReplyJson::parse(data, &refused);
        if (refused && data.size() <= ReplyJson::kMaxBytes) {
            out.error = CloudErrorText::errorSimple();
            return out;
        }
        out.data = data;
        // A bare JSON string or number, or a body that is not JSON, is still a success, but only
        // data is set.
        if (parsed && parsed->is_object())
            out.document = std::make_shared<const nlohmann::json>(std::move(*parsed));
        else if (parsed && parsed->is_array())
            out.list = std::make_shared<const nlohmann::json>(std::move(*parsed));
        return out;
    }
    const auto parsed = body ? ReplyJson::parse(*body) : std::nullopt;
    if (parsed) {
        if (parsed->is_object()) {
            out.error = errorWithDocument(*parsed, status);
            if (out.error) out.errorDebugDescription = debugDescriptionOf(*parsed);
        } else {
            out.error = net::Error{"DATA_NULL", status, {}};
        }
    } else if (error) {
        out.error = error;
    }
    // Keeps the promise that a failed exchange has an error. The status is 0 when no HTTP response
    // arrived.
    if (!out.error) out.error = failError(status);
    return out;
}

CloudResponse CloudServerRequest::cloudResponseWith(const std::optional<net::Data>& body,
                                                    const std::optional<net::HTTPURLResponse>& response,
                                                    const std::optional<net::Error>& error,
                                                    const net::URLRequest& request) {
    CloudResponse out = decode(body, response, error);
    out.request = request;
    const int status = response ? response->statusCode : 0;
    // Only failures go to the system log, while the cloud log below gets an entry for each
    // exchange. The text is masked here because fnd::Log is called directly, not through CloudLog.
    if (out.error) {
        bool isApi = false;
        fnd::Log::info(kServerRequestTag,
                       CloudLog::mask(std::string(40, '=') + "\nstatus " + std::to_string(status) +
                                      " " + request.method + " " + logAddress(request.url, &isApi) +
                                      (error ? "\ntransport: " + error->description : "") +
                                      "\n" + std::string(40, '=')));
    }
    CloudLog::cloudAddLogWithLog(exchangeLogText(request, status, body, out.error));
    return out;
}

std::string CloudServerRequest::exchangeLogText(const net::URLRequest& request, int status,
                                                const std::optional<net::Data>& body,
                                                const std::optional<net::Error>& error) const {
    bool isApi = false;
    const std::string address = logAddress(request.url, &isApi);
    std::string text = std::string(80, '=') + "\n";
    text += "request url : " + address + " " + request.method + "\n";
    // Storage bodies are books and change journals: only their sizes go in.
    if (!request.body.empty())
        text += "request data : " +
                (isApi ? jsonTextOf(request.body) : sizeText(request.body.size())) + "\n";
    text += "statusCode : " + std::to_string(status) + "\n";
    text += "response data : " +
            (isApi ? jsonTextOf(body) : (body ? sizeText(body->size()) : std::string())) + "\n";
    // The domain keeps the server's code readable in the entry, since jsonTextOf has emptied the
    // "code" member of the body above.
    text += "error : domain " + (error ? error->domain : std::string()) + " code " +
            std::to_string(error ? error->code : 0) + "\n";
    text += std::string(108, '=') + "\n";
    return text;
}

CloudServerRequest::TokenState CloudServerRequest::checkToken() {
    const double now = nowSeconds();
    if (net::Reachability::currentStatus() != net::Reachability::NotReachable) {
        // The refresh token comes first, because without a usable one a due access token could not
        // be renewed.
        if (!checkRefreshToken()) return LogOut;
        if (isEmptyToken(CurrentUser::accessToken())) return Due;
        // A token issued later than now, beyond the margin, means the device clock is behind. If
        // the margin were 60, a token issued at 1000 and a clock at 900 would give 940 > 900.
        if (CurrentUser::accessTokenIssueDate().timeIntervalSince1970() - kTokenMargin > now)
            return DeviceTimeWrong;
        // The token counts as due one margin before it expires, so that it does not run out on the
        // way to the server.
        if (CurrentUser::accessTokenExpirationDate().timeIntervalSince1970() - kTokenMargin < now)
            return Due;
        return Valid;
    }
    // Without a network only the refresh token's expiry is looked at, and with no margin.
    if (CurrentUser::refreshTokenExpirationDate().timeIntervalSince1970() < now) {
        CloudLog::cloudAddLogWithLog("NetworkUtil.status == NotReachable");
        return LogOut;
    }
    return Offline;
}

// The clock must lie strictly between the issue and expiry times, both moved back by the margin.
// If it were 60, a token issued at 1000 and expiring at 5000 would pass from just after 940 until
// just before 4940. A clock too far behind fails like an expired token.
bool CloudServerRequest::checkRefreshToken() {
    if (isEmptyToken(CurrentUser::refreshToken())) {
        CloudLog::cloudAddLogWithLog("isEmpty:CurrentUser.refreshToken");
        return false;
    }
    const double now = nowSeconds();
    const double issued = CurrentUser::refreshTokenIssueDate().timeIntervalSince1970();
    const double expires = CurrentUser::refreshTokenExpirationDate().timeIntervalSince1970();
    if (now > issued - kRefreshMargin && now < expires - kRefreshMargin) return true;
    CloudLog::cloudAddLogWithLog("refreshToken 체크해서 refreshToken 만료");
    return false;
}

// Goes straight to the session instead of through dataTokenWithRequest, so a refresh cannot set
// off another token check. The completion runs only when the user was not signed out.
void CloudServerRequest::updateRefreshToken(ResponseCompletion completion) {
    if (!checkRefreshToken()) {
        cloudLogOut();
        CloudLog::cloudAddLogWithLog("RefreshToken error");
        return;
    }
    const auto refresh = CurrentUser::refreshToken();
    // The member's name holds "token", so the log masking empties its value.
    const nlohmann::json body = {{"refreshToken", refresh ? refresh->reveal() : std::string()}};
    net::URLRequest request = CloudRequest::makeRequest("api/auth/token/refresh", "POST", &body, true);
    net::URLRequest sent = request;
    net::URLSession::shared().dataTask(
        std::move(request),
        [this, sent, completion = std::move(completion)](net::URLSession::Result result) {
            CloudResponse response =
                cloudResponseWith(result.data, result.response, result.error, sent);
            if (response.error && signOutOnDeadUser(response, sent.url + "/" +
                                                                  response.error->description))
                return;
            completion(std::move(response));
        });
}

void CloudServerRequest::refreshTokenAfterRequest(std::shared_ptr<Run> run,
                                                  net::URLRequest request,
                                                  ResponseCompletion completion) {
    updateRefreshToken([this, run, request = std::move(request),
                        completion = std::move(completion)](CloudResponse refreshed) mutable {
        // The server refused the refresh itself, so no new token can be had and the user must sign
        // in again.
        if (isTokenError(refreshed.error)) {
            cloudLogOut();
            CloudLog::cloudAddLogWithLog("INVALID_TOKEN or EXPIRED_TOKEN");
            return;
        }
        // Other failures, such as a lost connection, keep the sign-in. The caller receives the
        // refresh's own response, whose request is the refresh request and not the one it sent.
        if (refreshed.error) {
            completion(std::move(refreshed));
            return;
        }
        // The reply's tokens are stored first: a token the reply leaves out
        // keeps its stored value, and only a pair that is still incomplete
        // after that means the sign-in cannot go on.
        if (refreshed.document && !CurrentUser::setAccessToken(*refreshed.document))
            fnd::Log::error(kServerRequestTag, "the refreshed tokens could not be saved");
        const auto access = CurrentUser::accessToken();
        if (isEmptyToken(access) || isEmptyToken(CurrentUser::refreshToken())) {
            cloudLogOut();
            CloudLog::cloudAddLogWithLog("accessToken empty or CurrentUser.refreshToken empty");
            return;
        }
        const double now = nowSeconds();
        const double issued = CurrentUser::accessTokenIssueDate().timeIntervalSince1970();
        const double expires = CurrentUser::accessTokenExpirationDate().timeIntervalSince1970();
        // A token just issued should carry about the device's own time, so both directions are
        // tested here, while checkToken tests only a clock that is behind. If the margin were 60,
        // a token issued at 1000 and a clock at 1100 would lead to the alert.
        if (!(now > issued - kTokenMargin && now < issued + kTokenMargin && now < expires)) {
            deviceTimeError(run, std::move(request), std::move(completion));
            return;
        }
        // The held request still carries the old bearer and must get the new one before it is sent
        // again.
        request.setValue("Bearer " + access->reveal(), "authorization");
        dataTokenWithRequest(run, std::move(request), std::move(completion));
    });
}

// The completion stays pending while the alert is open, and the request continues only when the
// alert's callback runs.
void CloudServerRequest::deviceTimeError(std::shared_ptr<Run> run, net::URLRequest request,
                                         ResponseCompletion completion) {
    SyncUi::current().showAlertOverTabs(
        cloudText("cloud_fail_token_time"), cloudText("retry_text"),
        [this, run, request = std::move(request), completion = std::move(completion)] {
            // Makes the next attempt run checkToken again, so a corrected clock is noticed and one
            // still wrong brings the alert back.
            run->tryCheckAccessToken = 0;
            fnd::RunLoop::main().after(0.1, [this, run, request, completion] {
                dataTokenWithRequest(run, request, completion);
            });
        });
}

// The sign-out paths above end here and return without calling their completion. A new path that
// signs out should do the same, so that callers see one behaviour.
void CloudServerRequest::cloudLogOut() {
    CloudCore::sharedCloudCore().cloudLogOut(true);
}
