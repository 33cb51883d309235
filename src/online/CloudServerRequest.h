#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "online/CloudResponse.h"
#include "platform/net/Error.h"
#include "platform/net/URLRequest.h"

// Runs the cloud client's requests and keeps the bearer token valid while it
// does: the token check before an authenticated request, the refresh when
// it is due, one refresh and replay after the server rejects it, the
// device-clock alert, the sign-out when the sign-in is dead. Every exchange
// with the API server leaves one masked entry in the cloud log.
//
// A run is one call of dictionaryTokenWithRequest / listTokenWithRequest
// with every refresh and replay it triggers; each run keeps its own counters.
// A run that ends in a sign-out never calls its completion.
class CloudServerRequest {
  public:
    using DocumentCompletion = std::function<void(std::shared_ptr<const nlohmann::json> reply,
                                                  std::optional<net::Error> error)>;
    using ResponseCompletion = std::function<void(CloudResponse response)>;

    // Codes of this layer's own errors.
    static constexpr int kNotConnected = -9000;
    // Server codes it acts on.
    static constexpr const char* kInvalidToken = "INVALID_TOKEN";
    static constexpr const char* kExpiredToken = "EXPIRED_TOKEN";
    static constexpr const char* kUserNotFound = "USER_NOT_FOUND";
    static constexpr const char* kUserSleep = "USER_SLEEP";
    static constexpr const char* kSleep = "SLEEP";
    // The margins of the token checks, in seconds.
    static constexpr double kTokenMargin = 300;
    static constexpr double kRefreshMargin = 60;

    // The state of the stored tokens (checkToken).
    enum TokenState : int { Valid = 1, Due = 0, LogOut = -1, DeviceTimeWrong = -2, Offline = -3 };

    // The counters of one run.
    struct Run {
        static constexpr int kExempt = 10;
        int tryCheckAccessToken = 0;  // 0 due, 1 made, 10 exempt
        int tryGetAccessToken = 0;    // refreshes after a server token error
    };

    static CloudServerRequest& sharedCloudServerRequest();

    // Starts a run. The completion runs later on the main loop with the
    // reply object (or array) or with the error, never both.
    void dictionaryTokenWithRequest(net::URLRequest request, DocumentCompletion completion);
    void listTokenWithRequest(net::URLRequest request, DocumentCompletion completion);

    // One pass of a run. Its completion runs on the main loop after an
    // exchange, at once on the calling thread when offline.
    void dataTokenWithRequest(std::shared_ptr<Run> run, net::URLRequest request,
                              ResponseCompletion completion);

    // Sends and waits (the request's time-out bounds the wait). Only a
    // status-200 answer succeeds; anything else is the transport error or
    // the generic failure with code 0. No token logic, no server error body.
    CloudResponse responseWithRequestSync(const net::URLRequest& request);

    // What one exchange gave, as the error model reads it (no log).
    static CloudResponse decode(const std::optional<net::Data>& body,
                                const std::optional<net::HTTPURLResponse>& response,
                                const std::optional<net::Error>& error);
    // Decodes one exchange and writes its cloud-log entry.
    CloudResponse cloudResponseWith(const std::optional<net::Data>& body,
                                    const std::optional<net::HTTPURLResponse>& response,
                                    const std::optional<net::Error>& error,
                                    const net::URLRequest& request);
    // The error a server error body gives, or nothing when its "code" is empty.
    static std::optional<net::Error> errorWithDocument(const nlohmann::json& document, int status);
    // The error body's "stack" (the error's debug description), "" when none.
    static std::string debugDescriptionOf(const nlohmann::json& document);

    TokenState checkToken();
    bool checkRefreshToken();
    // Sends the token refresh (a dead refresh token signs out instead).
    void updateRefreshToken(ResponseCompletion completion);
    void refreshTokenAfterRequest(std::shared_ptr<Run> run, net::URLRequest request,
                                  ResponseCompletion completion);
    // Puts up the device-clock alert; its button runs the pass again.
    void deviceTimeError(std::shared_ptr<Run> run, net::URLRequest request,
                         ResponseCompletion completion);
    // Signs out and asks for the sign-in screen.
    void cloudLogOut();

    // The error of the offline answer.
    static net::Error notConnectedError();
    // The generic failure with the given status as code.
    static net::Error failError(int status);

  private:
    CloudServerRequest() = default;
    // A new run whose completion gets the reply object or the reply array.
    void startRun(net::URLRequest request, bool wantsList, DocumentCompletion completion);
    // The cloud-log text of one exchange.
    std::string exchangeLogText(const net::URLRequest& request, int status,
                                const std::optional<net::Data>& body,
                                const std::optional<net::Error>& error) const;
    // A server verdict that ends the sign-in (true: signed out).
    bool signOutOnDeadUser(const CloudResponse& response, const std::string& address);
};
