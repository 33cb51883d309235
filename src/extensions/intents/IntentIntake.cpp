/*
 * Runs one message intent through the handler and carries out the answer, reporting 0 or 1 as a
 * command would.
 */
#include "extensions/intents/IntentIntake.h"

#include "extensions/intents/IntentHandler.h"
#include "platform/host/MainProgram.h"

int IntentIntake::perform(const MessagesIntent& intent) {
    MessagesIntentResponse response;
    IntentHandler handler;
    // The answer is read right after this call, which holds because the completion runs before
    // handleMessages returns.
    handler.handlerForIntent(intent).handleMessages(
        intent, [&](const MessagesIntentResponse& answer) { response = answer; });
    if (response.code == kMessagesIntentResponseCodeSuccess) return 0;
    if (response.code != kMessagesIntentResponseCodeContinueInApp || !response.userActivity)
        return 1;
    const UserActivity& activity = *response.userActivity;
    const auto text = activity.userInfo.find(std::string(IntentHandler::kTextKey));
    // An activity without the text key hands over an empty text.
    const int status = host::MainProgram::continueUserActivity(
        activity.activityType, text == activity.userInfo.end() ? "" : text->second);
    return status == 0 ? 0 : 1;
}
