#pragma once

#include "extensions/intents/MessagesIntent.h"

// What the system does with the handler's answer: a continue-in-app answer
// opens the main program with the user activity, whose text reaches it on
// its standard input only.
class IntentIntake {
  public:
    // Handles the intent and carries out the answer. 0 when the text was
    // taken (kept, already pending, refused by the screening, or handed over
    // and accepted by the main program); 1 otherwise.
    static int perform(const MessagesIntent& intent);

  private:
    IntentIntake() = delete;
};
