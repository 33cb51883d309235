#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/intents/MessagesIntent.h"

// Handles the message intent: keeps a screened text in the app group's
// list of pending message texts, or hands the text to the main program as
// a user activity. Keeps no state; safe from any thread.
class IntentHandler : public MessagesIntentHandling {
  public:
    // The activity type the main program continues with the text under kTextKey.
    static constexpr std::string_view kActivityType = "com.apple.intents-service";
    static constexpr std::string_view kTextKey = "text";

    // Every intent is handled here.
    IntentHandler& handlerForIntent(const MessagesIntent&) { return *this; }

    // Calls the completion once, before returning. With kTossTypeKeepInList
    // a text that passes the screening and is not already pending is
    // appended to "textClipMulti" (check and append in one locked step, so
    // texts other programs add meanwhile are kept), then "textClip" is
    // cleared whenever a non-empty text was taken; failure when the list
    // cannot be written. Other types answer continue-in-app with the text in
    // the activity. No text: failure.
    void handleMessages(
        const MessagesIntent& intent,
        const std::function<void(const MessagesIntentResponse&)>& completion) override;

    // Whether the text is a notice that records no transaction (the
    // screening rules and lists; case-sensitive, canonically equivalent spellings match,
    // lengths in UTF-16 units).
    static bool isDefaultRejectStrInSms(std::string_view text);
    // Whether the text contains every word; false for an empty list.
    static bool isAllContains(std::string_view text, const std::vector<std::string>& wordList);

    // The screening lists (IntentScreeningLists): single phrases, and word sets.
    static const std::vector<std::string>& rejectPhrases();
    static const std::vector<std::vector<std::string>>& rejectWordSets();
};
