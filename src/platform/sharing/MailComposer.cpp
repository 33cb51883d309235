/*
 * Builds a MIME message from a draft and files it in the outbox folder. send checks for a mail
 * account, has messageText produce the text, writes it under a temporary name and renames it into
 * place. The small helpers above make each header value fit on its line before it is joined in.
 * Whatever the outcome, the draft and its result are appended to one process-wide list, which
 * record and clearRecord work on.
 */
#include "platform/sharing/MailComposer.h"

#include <fstream>
#include <system_error>

#include "platform/foundation/Base64.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Uuid.h"

namespace sharing {

namespace {

constexpr const char* kMailComposerTag = "MailComposer";

std::vector<MailComposer::Composed>& composed() {
    static std::vector<MailComposer::Composed> list;
    return list;
}

// A header value on one line: a CR or LF from a person's text would start a
// header of its own.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// The bytes are taken as unsigned char because a plain char may be signed, and then bytes from
// 0x80 up would be negative and pass the test.
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// RFC 2047 encoded word for texts beyond ASCII (Korean subjects, names).
std::string headerText(const std::string& text) {
    // Line breaks go first, so the ASCII test and the encoding both see the final text. "Hi" stays
    // as it is, while a lone é (bytes C3 A9) becomes =?UTF-8?B?w6k=?=.
    const std::string line = oneLine(text);
    if (isAscii(line)) return line;
    return "=?UTF-8?B?" + fnd::Base64::encode(line) + "?=";
}

// Base64 in lines of 76, as MIME wants it.
std::string wrapped(const std::string& base64) {
    std::string out;
    // 100 characters give a line of 76 and one of 24, both ended by CRLF; empty input gives no
    // line at all. The closing CRLF also lets the next boundary start on its own line.
    for (std::size_t at = 0; at < base64.size(); at += 76) out += base64.substr(at, 76) + "\r\n";
    return out;
}

// A file name for the disposition header: quotes and backslashes would end
// the quoted string early.
std::string quotedName(const std::string& name) {
    // Quotes and backslashes are dropped, not escaped: a"b.pdf becomes ab.pdf.
    std::string out;
    for (char c : oneLine(name))
        if (c != '"' && c != '\\') out += c;
    return headerText(out);
}

}  // namespace

bool MailComposer::canSendMail() { return fnd::Device::current()->mailAccount; }

std::filesystem::path MailComposer::outboxFolder() { return fnd::DataHome::root() / "outbox"; }

std::string MailComposer::messageText(const MailDraft& draft) {
    // The boundary is new on every call, so the same draft gives a different text each time.
    const std::string boundary = "mirabook-" + fnd::Uuid::make();
    std::string to;
    for (const auto& address : draft.toRecipients) to += (to.empty() ? "" : ", ") + oneLine(address);
    std::string text;
    // Without recipients the To header is left out altogether.
    if (!to.empty()) text += "To: " + to + "\r\n";
    text += "Subject: " + headerText(draft.subject) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    // The second CRLF is the blank line that ends the headers; the part headers below end the same
    // way.
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n";
    text += "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    text += wrapped(fnd::Base64::encode(draft.htmlBody));
    if (draft.attachment) {
        const MailAttachment& a = *draft.attachment;
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + oneLine(a.mimeType) + "\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment; filename=\"" + quotedName(a.fileName) + "\"\r\n\r\n";
        text += wrapped(fnd::Base64::encode(a.data));
    }
    // The two hyphens after the boundary mark the end of the last part.
    text += "--" + boundary + "--\r\n";
    return text;
}

MailResult MailComposer::send(const MailDraft& draft) {
    // The entry starts as Failed, so a device without a mail account is recorded correctly with no
    // further step.
    Composed entry{draft, MailResult::Failed, {}};
    if (canSendMail()) {
        std::error_code ec;
        std::filesystem::create_directories(outboxFolder(), ec);
        const auto file = outboxFolder() / (fnd::Uuid::make() + ".eml");
        // The temporary file lies in the same folder, so the rename stays on one file system and
        // an .eml file appears there only once it is complete.
        const auto temp = outboxFolder() / (file.filename().string() + ".part");
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << messageText(draft);
            // Closing flushes the buffer, so a full disk shows up in the stream state tested next;
            // it must come before that test and the rename.
            out.close();
            if (out) std::filesystem::rename(temp, file, ec);
            else ec = std::make_error_code(std::errc::io_error);
        }
        if (!ec) {
            entry.result = MailResult::Sent;
            entry.file = file;
        } else {
            // ec is reused here because the outcome is already settled as Failed, whether or not
            // the leftover can be removed.
            std::filesystem::remove(temp, ec);
            fnd::Log::warning(kMailComposerTag, "the mail could not be written to the outbox");
        }
    }
    composed().push_back(entry);
    return entry.result;
}

// This is the live list, not a copy: a later send may move its elements, and clearRecord empties
// it.
const std::vector<MailComposer::Composed>& MailComposer::record() { return composed(); }
void MailComposer::clearRecord() { composed().clear(); }

}  // namespace sharing
