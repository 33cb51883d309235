/*
 * Composes a mail for the type set on the screen and gives it to the composer while the view
 * loads, so the type and its file must be set before that. When mail can be sent, the result comes
 * back through finished, which closes the screen. When it cannot, showPicker reveals the
 * explanation and the help link, and for the store or the spreadsheet a button that passes the
 * file to another program. mailType_ steers both the draft and the button.
 */
#include "backupscreens/MailComposerViewController.h"

#include <fstream>
#include <sstream>

#include "backup/BackupUtil.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/LanguageFunc.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sharing/OpenIn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kTag = "MailComposerViewController";

// Reads the whole file into memory, in binary mode so that no line ending is translated. A file
// that cannot be opened gives nullopt, while an empty one gives an empty string, so callers can
// tell the two apart.
std::optional<std::string> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

// Message texts come from outside and go into an HTML body.
std::string escapedForHtml(std::string_view text) {
    // Goes through the input once, so the ampersands it adds are not escaped again. Quotes stay as
    // they are: the result fits between tags, not inside an attribute value. The reserved size is
    // a lower bound, as each escape makes the text longer.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string MailComposerViewController::supportAddress() {
    // `value` stays a local because asString gives a pointer, which is read on the line after
    // next. A missing, non-text or empty setting falls back to the default address.
    const auto value = Util::getUserDefaultStandard(kSupportAddressKey);
    const std::string* set = value.asString();
    return set && !set->empty() ? *set : std::string(kSupportAddressDefault);
}

std::string MailComposerViewController::feedBackMailDefaultBodyTemplate() {
    return fnd::format("%@<br />%@<br />%@<br />", UserSettings::deviceSystemInfoForEmail(),
                       UserSettings::deviceModelInfoForEmail(), UserSettings::deviceLocaleForEmail());
}

std::string MailComposerViewController::getEmailBodyForReportSmsBug() {
    const std::string pasted = Util::stringPastBoard();
    SmsParsingHelper helper;
    // The parse may be null. The parsed fields then stay empty and doType stays 0, but the report
    // still carries the pasted text, which is what matters for a message that could not be read.
    // The helper's macro, asset and count are read after this call, not before.
    std::unique_ptr<SmsParsing> parse = helper.methodForPaste(pasted);
    const std::string macro = helper.theMacroObject ? helper.theMacroObject->smsString : std::string();
    std::string asset;
    // The asset is named only when a macro text was found too. An asset "Card" with the keyword
    // "1234" is reported as "Card(1234)"; without a keyword it is just "Card".
    if (!macro.empty() && helper.assetObject) {
        asset = helper.assetObject->NicName();
        const std::string keyword = helper.assetObject->smsString();
        if (!keyword.empty()) asset += fnd::format("(%@)", keyword);
    }
    std::string category, money, content, date, time, instalment;
    int doType = 0;
    if (parse) {
        // The report shows the message as the entry form would read it: the
        // typed result, and the category the resolver guesses from the book.
        const SmsParseResult read = parse->result();
        SmsParseResolver resolver(helper.book());
        const SmsResolvedParse resolved = resolver.resolve(read, read.message);
        doType = read.kind.code();
        // Category and subcategory are joined by a slash, as in "Food/Lunch". A subcategory with
        // an empty name adds nothing, so no slash is left hanging.
        if (resolved.cateObject) category = resolved.cateObject->Name();
        if (resolved.cateSubObject && !resolved.cateSubObject->Name().empty())
            category += "/" + resolved.cateSubObject->Name();
        money = parse->moneyMainStr();
        content = read.payee;
        if (read.date) date = DateHelper::localStringWithFormat(*read.date, "y. M. d.");
        time = parse->timeStampStr();
        instalment = parse->installment();
    }
    const int count = helper.resultSmsStrCut ? helper.resultSmsStrCut->collectCount : 0;
    std::string saved;
    // The parked texts are read from the defaults of the app group. Each text goes on a line of
    // its own behind a "#"; entries that are not text are skipped, and a missing group or list
    // leaves this part empty.
    if (auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName())) {
        const fnd::DefaultsValue parked = group->objectForKey("textClipMulti");
        if (const auto* list = parked.asArray())
            for (const auto& item : *list)
                if (const std::string* text = item.asString()) saved += "#" + *text + "\n";
    }
    const std::string report = fnd::format(
        "doType:%d\nmacro:%@\nasset:%@\ncategory:%@\nmoney:%@\ncontent:%@\ndate:%@\ntime:%@\n"
        "Installment:%@\nsmsCount:%d\n\n%@\n%@",
        doType, macro, asset, category, money, content, date, time, instalment, count, pasted, saved);
    // The report is escaped as a whole after it is put together, so the message, the asset and
    // category names and the parked texts are all covered. The device lines stay outside the
    // escaping because their line-break tags must work. The pre element keeps the report's own
    // line breaks.
    return fnd::format("%@<pre><font size='3'>%@</font></pre><br />%@", feedBackMailDefaultBodyTemplate(),
                       escapedForHtml(report), NSStringLocalized::localizedXml("config7_send_body_desc"));
}

sharing::MailDraft MailComposerViewController::composedDraft() const {
    sharing::MailDraft draft;
    const std::string backupSubject = NSStringLocalized::localizedXml("config_button_text5_subject");
    switch (mailType_) {
    case kTypeBackup:
        draft.subject = backupSubject;
        // The attached store gets a fixed name, whatever the database file is called. A chosen
        // backup file further down keeps its own name.
        if (auto data = bytesOf(PathUtil::dbFilePath()))
            draft.attachment = sharing::MailAttachment{*data, kBackupMimeType, "backfile.ztbak"};
        break;
    case kTypeExcel:
        draft.subject = mailTitle_;
        draft.htmlBody = NSStringLocalized::localizedXml("email_excel_scripts");
        if (auto data = bytesOf(excelFile_.filePath))
            draft.attachment = sharing::MailAttachment{*data, kExcelMimeType, excelFile_.displayFileName};
        break;
    case kTypeBackupFile:
        draft.subject = backupSubject;
        if (auto data = bytesOf(backupPath_))
            draft.attachment =
                sharing::MailAttachment{*data, kBackupMimeType, backupPath_.filename().string()};
        break;
    case kTypeReportSms:
        draft.subject = fnd::format("%@(%@)", NSStringLocalized::localizedXml("config7_send_subject"),
                                    UserSettings::appVersionRequestCloud());
        draft.htmlBody = getEmailBodyForReportSmsBug();
        break;
    // Takes feedback and also any type that no case above names.
    default:
        draft.subject = fnd::format("%@(%@)", NSStringLocalized::localizedXml("config_button_text8"),
                                    UserSettings::appVersionRequestCloud());
        draft.htmlBody = feedBackMailDefaultBodyTemplate();
        break;
    }
    // The three file mails leave the recipient open for the user to fill in; the text mails go to
    // the support address.
    if (mailType_ != kTypeBackup && mailType_ != kTypeExcel && mailType_ != kTypeBackupFile)
        draft.toRecipients = {supportAddress()};
    return draft;
}

void MailComposerViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    hideTabbar();
    // Must come after the type is set: the button's title and action and the draft are made from
    // mailType_ in this call.
    showPicker();
}

void MailComposerViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    view()->setBackgroundColor(AppTheme::base());
    const double W = view()->bounds().width();
    // Each control is tested because layout may run before showPicker has made it. From the top,
    // the message takes 40 to 200, the button 220 to 268 and the link 284 to 314, each with a
    // margin of 20 at the sides.
    if (message_) message_->setFrame({20, 40, W - 40, 160});
    if (settingBtn_) settingBtn_->setFrame({20, 220, W - 40, 48});
    if (btnLink_) btnLink_->setFrame({20, 284, W - 40, 30});
}

void MailComposerViewController::showPicker() {
    // The controls are made hidden even if the composer then takes the mail, because finished
    // writes its result into message_ and needs it to exist.
    message_ = std::make_shared<ui::Label>();
    message_->setText(LanguageFunc::mailNotSettingLang());
    message_->setNumberOfLines(10);
    message_->setTextAlignment(ui::TextAlignment::Center);
    message_->setTextColor(AppTheme::reversal());
    message_->setFont(AppTheme::fontR(15));
    message_->setHidden(true);
    view()->addSubview(message_);

    // The actions belong to buttons that this screen owns, so a strong reference in them would
    // keep the screen alive for good. Each action locks the weak one and does nothing once the
    // screen has gone.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<MailComposerViewController>(weak.lock()); };

    btnLink_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    btnLink_->setTitle(kMailHelpUrl);
    btnLink_->setTitleColor(AppTheme::blue());
    btnLink_->titleLabel()->setFont(AppTheme::fontR(13));
    btnLink_->setHidden(true);
    btnLink_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) PopUpUrlUtil::presentSafariWithUrl(kMailHelpUrl, *s);
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnLink_);

    settingBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    settingBtn_->layer().cornerRadius = 8;
    settingBtn_->setTitleColor(AppTheme::white());
    settingBtn_->setBackgroundColor(AppTheme::headerSelectedActive());
    settingBtn_->setHidden(true);
    // Other types have no file to export, so their button gets no title or action and the code
    // below leaves it hidden.
    if (mailType_ == kTypeBackup || mailType_ == kTypeExcel) {
        const bool store = mailType_ == kTypeBackup;
        settingBtn_->setTitle(NSStringEasy::localized(store ? "Export data to other apps."
                                                            : "Export excel data to other apps."));
        settingBtn_->addAction(
            [self, store](ui::Control&) {
                if (auto s = self()) store ? s->exportDBFile() : s->exportExcelFile();
            },
            ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(settingBtn_);

    if (sharing::MailComposer::canSendMail()) {
        displayComposerSheet();
        return;
    }
    message_->setHidden(false);
    settingBtn_->setHidden(!(mailType_ == kTypeBackup || mailType_ == kTypeExcel));
    btnLink_->setHidden(false);
}

void MailComposerViewController::displayComposerSheet() {
    // The composer is the outbox: what it takes is the sent mail.
    const auto result = sharing::MailComposer::send(composedDraft());
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // This call usually still sits inside viewDidLoad. Handling the result in a later turn of the
    // run loop lets loading finish before a cancelled mail pops the screen.
    fnd::RunLoop::main().async([weak, result] {
        if (auto s = std::static_pointer_cast<MailComposerViewController>(weak.lock())) s->finished(result);
    });
}

void MailComposerViewController::finished(sharing::MailResult result) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Shared by both ways out: a cancelled mail pops at once, any other result pops when the alert
    // is confirmed. The parameter is the alert's button index and is not used.
    auto pop = [weak](int) {
        if (auto s = weak.lock())
            if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    };
    if (result == sharing::MailResult::Cancelled) {
        pop(0);
        return;
    }
    // Whatever is neither sent nor saved is reported as failed. These strings are lookup keys for
    // the localized text.
    const char* key = result == sharing::MailResult::Sent    ? "Result: sent"
                      : result == sharing::MailResult::Saved ? "Result: saved"
                                                             : "Result: failed";
    message_->setText(NSStringEasy::localized(key));
    CommonView::ShowNewAlert(shared_from_this(), NSStringEasy::localized(key), "",
                             NSStringLocalized::localizedXml("ok_text"), pop);
}

void MailComposerViewController::exportDBFile() {
    // The other program gets a new copy under a generated name, not the live store file. If the
    // copy fails, nothing is handed over.
    const auto path = PathUtil::documentInternalDataFolder() / Util::createBackFileName();
    if (!BackupUtil().backupDB(path)) {
        fnd::Log::warning(kTag, "the backup copy could not be made");
        tellExport("export_failed");
        return;
    }
    handOver(path);
}

void MailComposerViewController::exportExcelFile() {
    // The spreadsheet was written before this screen opened and may have been removed by the time
    // the button is tapped.
    if (!Util::fileExistsAtPath(excelFile_.filePath)) {
        fnd::Log::warning(kTag, "the spreadsheet is missing");
        tellExport("export_failed");
        return;
    }
    handOver(excelFile_.filePath);
}

// Hands the file to the desktop's opener and says where the file is and
// whether a program took it.
void MailComposerViewController::handOver(const std::filesystem::path& file) {
    // A refusal is not treated as an error. The file stays where it is, and the message names its
    // path so the user can open it by hand.
    const bool taken = sharing::OpenIn::present(file);
    if (!taken) fnd::Log::info(kTag, "no program took the file");
    tellExport(taken ? "export_handed" : "export_no_program", file.string());
}

void MailComposerViewController::tellExport(const char* key, const std::string& path) {
    const std::string text = fnd::format(NSStringLocalized::localizedXml(key), path);
    // The text also goes into the label, so the path can still be read after the alert is closed.
    // Unlike finished, OK does not pop the screen here, and the export can be tried again.
    message_->setText(text);
    CommonView::ShowNewAlert(shared_from_this(), text, "", NSStringLocalized::localizedXml("ok_text"), [](int) {});
}
