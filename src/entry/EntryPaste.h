#pragma once

#include <memory>
#include <string>

#include "storage/RecordDraft.h"

struct MessageMacroData;
struct SmsParseResult;
struct SmsResolvedParse;
class MoneyInputViewCon;
class SmsParsingHelper;
class SmsParsingMulti;

// The entry form's message paste hand-off: fills the form from the message
// queue's current message, warns about a message already entered, steps
// through further waiting messages, and links the chosen account to the
// macro that matched. The form holds one.
class EntryPaste {
  public:
    explicit EntryPaste(MoneyInputViewCon& form);

    // The message queue of a paste run (the opener's); one is made on first
    // use when none was given.
    void setQueue(std::shared_ptr<SmsParsingMulti> queue) { smsParsingMulti_ = std::move(queue); }
    const std::shared_ptr<SmsParsingMulti>& queue() const { return smsParsingMulti_; }

    // Fills the form from the current pasted message and offers to add the
    // account its macro names when none is linked.
    void setCopyAndPasteData();
    // The record a read message stands for: its kind, the amount in the
    // currency the book keeps for it, the account, the category guess, the
    // payee and the card's time stamp.
    static RecordDraft draftOf(const SmsParseResult& r, const SmsResolvedParse& resolved,
                               const std::string& accountUid);
    // Fills the form from the current message of the message queue.
    void methodForPaste();
    // Keeps the chosen account for the macro that matched the message;
    // whether a change was saved (or held for the caller's batch).
    bool macroModiassetAuto();
    // After a save or skip of a pasted message: the next waiting message,
    // or the screen closes when none is left.
    void pasteNextAction();
    // The page-curl change between two messages.
    void viewExchange();
    // The yes of the add-account offer: the account editor with the
    // macro's name.
    void pasteAlertFunc();

  private:
    MoneyInputViewCon& form_;
    std::shared_ptr<SmsParsingMulti> smsParsingMulti_;
    // The driver of the current pasted text, and the macro it matched.
    std::shared_ptr<SmsParsingHelper> smsParsingHelper_;
    std::shared_ptr<MessageMacroData> theMacroObject_;
    std::string macroStr_;
};
