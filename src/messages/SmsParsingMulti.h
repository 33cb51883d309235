#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "messages/SmsParseResult.h"
#include "messages/SmsRecordHints.h"
#include "storage/MessageBook.h"

class InOutCome;
class SmsParseResolver;
class SmsParsingHelper;

// The queue that steps the entry screen through waiting messages: the
// pasteboard text (mode 1), or the saved texts the intake programs left in
// the app group's "textClipMulti" (mode 2, with a pasteboard message that
// reads an amount put in front). It parses the current message through the
// driver, counts what waits, and on `next` rewrites what is stored so a
// message that was saved or skipped is not offered again. Every rewrite of
// the saved-text list is one locked step, so texts that other programs
// append meanwhile are kept. The app owns one and hands it to the screens
// that step through messages. Main thread only.
class SmsParsingMulti final : private SmsRecordHintsSource {
  public:
    // Reads the installed book at each use.
    SmsParsingMulti();
    explicit SmsParsingMulti(MessageBook& book);
    ~SmsParsingMulti();

    // Starts a run: the cached cuts and what the category guess reads of
    // the records are gathered anew at the next parse.
    void beginRun();
    // A text handed over by another program; it takes the pasteboard's
    // place (it is never put on the pasteboard) until consumed.
    void setHandedOverText(std::string text);
    // A record saved from the current message, so the next guesses of this
    // run know it.
    void noteSavedRecord(const InOutCome& record);

    // (Re)parses from what is stored.
    void parsing();
    // The current message was saved or skipped: moves on and parses again.
    void next();
    // Messages waiting (0: nothing is left).
    int getCountSms() const;
    // Messages in the stored list.
    int getCountMultiSms();
    int getCountSmsMulti() const { return countSmsMulti_; }
    // The text after the first message (empty when 9 characters or fewer remain).
    static std::string getNextSms(const std::string& first, const std::string& whole);

    // Adds the category and the duplicate check to the current parse, with
    // what this run knows of the records.
    SmsParseResolver& resolver();

    // 1 pasteboard mode, 2 list mode.
    int smsParsingType = 1;
    std::shared_ptr<SmsParsingHelper> smsParsingHelper;
    // The current message's parse; nothing when no text waits.
    std::optional<SmsParseResult> smsParsing;

  private:
    struct Cut {
        int count = 0;
        std::string cleaned;  // the issuer-cleaned text, when it differs
    };

    void resetData();
    void parsingSingle();
    void parsingMulti();
    std::string pasteboardText() const;
    void putPasteboardText(const std::string& text);
    const Cut& cutOf(const std::string& text);
    std::shared_ptr<SmsParsingHelper> makeHelper(int index);
    std::shared_ptr<const SmsRecordHints> recordHints() override;

    MessageBook* book_ = nullptr;
    int countSmsMulti_ = 0;
    int countSms_ = 0;
    std::optional<SmsParseResult> smsParsingOfMultiPastBoard_;
    std::vector<std::string> arraySmsMulti_;
    // Stored text → its issuer-cleaned form, from the last list parse.
    std::unordered_map<std::string, std::string> cleanedOf_;
    // The stored text the shown head came from.
    std::string headStored_;
    std::optional<std::string> handedOver_;
    std::unordered_map<std::string, Cut> cuts_;
    std::shared_ptr<SmsRecordHints> hints_;
    std::unique_ptr<SmsParseResolver> resolver_;
};
