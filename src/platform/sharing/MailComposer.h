#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sharing {

// One file carried by a mail.
struct MailAttachment {
    std::string data;
    std::string mimeType;
    std::string fileName;
};

// What the program asks the composer to send.
struct MailDraft {
    std::string subject;
    std::vector<std::string> toRecipients;
    std::string htmlBody;
    std::optional<MailAttachment> attachment;
};

enum class MailResult { Cancelled, Saved, Sent, Failed };

// The mail composer: a mail the person sends is written as one .eml file
// (RFC 5322, MIME) into the outbox folder of the data home; every
// composition is recorded for tests. Sending is possible only when the
// device has a mail account (device.json "mailAccount"). Main thread only.
class MailComposer {
  public:
    static bool canSendMail();
    // outbox/ of the data home.
    static std::filesystem::path outboxFolder();

    // Writes the mail into the outbox: Sent with the file written, Failed
    // when it could not be written or no mail account is set up.
    static MailResult send(const MailDraft& draft);
    // The message as written: headers with CR and LF taken out and
    // non-ASCII subjects as encoded words, the body as HTML, the attachment
    // in base64.
    static std::string messageText(const MailDraft& draft);

    struct Composed {
        MailDraft draft;
        MailResult result;
        std::filesystem::path file;  // empty unless sent
    };
    static const std::vector<Composed>& record();
    static void clearRecord();
};

}  // namespace sharing
