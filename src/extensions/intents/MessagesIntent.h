#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The Shortcuts intent that passes a message text to the book, and its
// answer. Plain values.

// A user activity handed to the main program.
struct UserActivity {
    std::string activityType;
    std::map<std::string, std::string> userInfo;
};

// The hand-over type: only kKeepInList stores the text; every other value
// (kUnknown included) hands it to the main program.
enum TossType : std::int64_t {
    kTossTypeUnknown = 0,
    kTossTypeKeepInList = 1,
    kTossTypeOpenApp = 2
};

// The answer to resolving the hand-over type: the value taken, or the value
// the user is asked to confirm. The handler resolves nothing itself.
struct TossTypeResolutionResult {
    enum class Kind { Success, ConfirmationRequired };
    Kind kind = Kind::Success;
    std::int64_t tossType = kTossTypeUnknown;

    static TossTypeResolutionResult successWithResolvedTossType(std::int64_t resolved) {
        return {Kind::Success, resolved};
    }
    static TossTypeResolutionResult confirmationRequiredWithTossTypeToConfirm(
        std::int64_t toConfirm) {
        return {Kind::ConfirmationRequired, toConfirm};
    }
};

struct MessagesIntent {
    std::optional<std::string> text;  // nothing: the parameter was not given
    std::int64_t tossType = kTossTypeUnknown;
};

// Response codes in the framework's numbering.
enum MessagesIntentResponseCode : std::int64_t {
    kMessagesIntentResponseCodeContinueInApp = 2,
    kMessagesIntentResponseCodeSuccess = 4,
    kMessagesIntentResponseCodeFailure = 5,
};

struct MessagesIntentResponse {
    std::int64_t code = 0;
    std::optional<UserActivity> userActivity;
    std::optional<std::string> result;
    std::optional<std::string> error;

    static MessagesIntentResponse initWithCode(std::int64_t code,
                                               std::optional<UserActivity> activity) {
        return {code, std::move(activity), std::nullopt, std::nullopt};
    }
    static MessagesIntentResponse successIntentResponseWithResult(std::string result) {
        return {kMessagesIntentResponseCodeSuccess, std::nullopt, std::move(result), std::nullopt};
    }
    static MessagesIntentResponse failureIntentResponseWithError(std::string error) {
        return {kMessagesIntentResponseCodeFailure, std::nullopt, std::nullopt, std::move(error)};
    }
};

// Whoever handles the message intent.
class MessagesIntentHandling {
  public:
    virtual ~MessagesIntentHandling() = default;
    virtual void handleMessages(
        const MessagesIntent& intent,
        const std::function<void(const MessagesIntentResponse&)>& completion) = 0;
};
