/*
 * Shows a table with a fixed block of contact and legal links and, below it, questions fetched as
 * JSON. The first appearance starts the download; the answer is kept as raw bytes, and the
 * question rows are parsed out of them then and at each later appearance. The second section
 * exists only while there are questions, so a pending or failed first request leaves just the
 * fixed rows. Taps go through one dispatcher, which tells fixed rows apart by key and opens
 * questions by address. A change to the row lists needs a table reload, since the cells index them
 * directly.
 */
#include "settings/FeedbackSetViewCon.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "foundation/LocalizedText.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "online/URLSessionEasy.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "settings/HelpFile.h"
#include "screenkit/base/Navigator.h"
#include "settings/SettingPages.h"

namespace {

constexpr double kRequestSeconds = 30;
constexpr const char* kFacebookKo = MB_FACEBOOK_PAGE_KO;
constexpr const char* kFacebookJa = MB_FACEBOOK_PAGE_JA;
constexpr const char* kFacebook = MB_FACEBOOK_PAGE;
constexpr const char* kAndroidStorePage = MB_ANDROID_STORE_PAGE;

using LocalizedText::xml;

// A missing key, a value that is not a string or an item that is not an object gives an empty
// string, so one odd entry doesn't throw.
std::string textOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Percent-encodes what may not stand in an address's fragment, so a page
// address with blanks or non-ASCII letters still opens.
std::string fragmentEncoded(const std::string& text) {
    // The percent sign is let through, so an address that is already encoded is not encoded twice:
    // %20 stays %20 and doesn't become %2520.
    static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?%#";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte is read as unsigned because std::isalnum is undefined for negative values other
    // than EOF, and the shift below must give an index from 0 to 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || kAllowed.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            // Each byte becomes two hex digits: a blank, 0x20, gives %20, and the two UTF-8 bytes
            // C3 A9 of an accented e give %C3%A9.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<FeedbackSetViewCon> FeedbackSetViewCon::init() {
    return std::make_shared<FeedbackSetViewCon>();
}

std::string FeedbackSetViewCon::shareText() {
    return fnd::format("iOS : %@\nAndroid : %@", Config::UrlForReview(), std::string(kAndroidStorePage));
}

void FeedbackSetViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = true;
    setTitle(xml("config_button_text8"));
    auto self = std::static_pointer_cast<FeedbackSetViewCon>(shared_from_this());
    table_ = ViewGlobal().viewTableViewGroup(self);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setAllowsSelectionDuringEditing(true);
    auto inset = table_->contentInset();
    inset.bottom = 20;
    table_->setContentInset(inset);
    // Rows are cast to TextAndDetailCell when they are dequeued, so this factory must keep making
    // that type.
    table_->registerCellFactory("Cell", [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Default, id);
    });
    view()->addSubview(table_);
}

void FeedbackSetViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    // The keys are what select compares; only the texts are translated, so a key changed here must
    // change there too.
    first_ = {{"Feedback", xml("config_button_text8"), {}},
              {"Facebook", NSStringEasy::localized("Like on Facebook"), {}},
              {"Share", xml("share"), {}},
              {"Privacy Policy", xml("config_button_text10"), {}},
              {"License", xml("open_source_software"), {}}};
    faq_.clear();
    if (!loaded_) {
        // The flag is set before the request goes out, so appearing again doesn't ask a second
        // time but rebuilds from the bytes that were kept.
        loaded_ = true;
        loadData();
    } else {
        rebuildFaq();
    }
    table_->reloadData();
}

void FeedbackSetViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    showTabbar();
}

void FeedbackSetViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    if (table_) table_->setFrame({0, 0, view()->bounds().width(), ContentHeightAboveTabBar()});
}

void FeedbackSetViewCon::loadData() {
    ++downloads_;
    const bool korean = Config::IsKorean();
    net::URLRequest request;
    request.url = SettingPages::helpFileBase() + "zt2/iOS/" +
                  HelpFile::faqFileName(korean, Config::IsJapanese(), Config::LanguageName());
    request.timeoutSeconds = kRequestSeconds;
    request.maxResponseBytes = HelpFile::kMaxBytes;
    // Only a weak reference goes into the callback, so an answer that arrives after the screen is
    // gone is dropped.
    std::weak_ptr<FeedbackSetViewCon> weak = std::static_pointer_cast<FeedbackSetViewCon>(shared_from_this());
    URLSessionEasy::dataWithRequest(request, [weak](std::optional<net::Data> data,
                                                    std::optional<net::HTTPURLResponse> response,
                                                    std::optional<net::Error> error) {
        auto s = weak.lock();
        // Failure is silent: on an error, a missing body or any status but 200 the question list
        // stays as it was.
        if (!s || !data || error || !response || response->statusCode != 200) return;
        // Checked before storing, so faqList_ holds only text that parses.
        if (!nlohmann::json::accept(*data)) return;
        s->faqList_ = *data;
        s->rebuildFaq();
    });
}

void FeedbackSetViewCon::rebuildFaq() {
    faq_.clear();
    if (faqList_) {
        const auto doc = nlohmann::json::parse(*faqList_, nullptr, false);
        // items will point into doc, so doc must outlive the loop that fills faq_.
        const nlohmann::json* items = nullptr;
        if (Config::IsKorean()) {
            // The Korean file is an array of sections, and index 2 is the third; the size test
            // comes first because indexing a const array past its end is undefined.
            if (doc.is_array() && doc.size() > 2 && doc[2].is_object()) {
                const auto it = doc[2].find("content");
                if (it != doc[2].end() && it->is_array()) items = &*it;
            }
        } else if (doc.is_array()) {
            items = &doc;
        }
        if (items)
            for (const auto& item : *items)
                faq_.push_back({fnd::format("content%d", static_cast<int>(faq_.size())), textOf(item, "title"),
                                textOf(item, "url")});
    }
    if (table_) table_->reloadData();
}

int FeedbackSetViewCon::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(section == 0 ? first_.size() : faq_.size());
}

// The 44 must match the height of the button made for the second header.
std::optional<double> FeedbackSetViewCon::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? 10 : 44;
}

std::shared_ptr<ui::View> FeedbackSetViewCon::viewForHeaderInSection(ui::TableView& table, int section) {
    if (section == 0) {
        auto empty = std::make_shared<ui::View>();
        empty->setBackgroundColor(ui::Color::clear());
        return empty;
    }
    // One button is kept for the header and set up again on each call, so its width follows the
    // table.
    if (!secBtn_) secBtn_ = std::make_shared<CommonButton>();
    secBtn_->setFrame({0, 0, table.frame().width(), 44});
    secBtn_->titleLabel()->setFont(AppTheme::fontR(14));
    secBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    secBtn_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    secBtn_->setTitleEdgeInsets({10, 25, 0, 0});
    secBtn_->setTitleColor(AppTheme::textMedium());
    secBtn_->setTitle(xml("faqTitle"));
    secBtn_->setBackgroundColor(AppTheme::background());
    return secBtn_;
}

std::shared_ptr<ui::TableViewCell> FeedbackSetViewCon::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath p) {
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell("Cell", p));
    const auto& rows = p.section == 0 ? first_ : faq_;
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Left);
    cell->textLabel()->setNumberOfLines(2);
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->textLabel()->setText(rows[static_cast<size_t>(p.row)].text);
    if (auto detail = cell->detailTextLabel()) detail->setText("");
    // Cells are reused, so both lines are set each time: the first row shows the top one, the last
    // row the bottom one, and a single row shows both.
    cell->lineTop()->setHidden(p.row != 0);
    cell->lineBottom()->setHidden(p.row != static_cast<int>(rows.size()) - 1);
    return cell;
}

void FeedbackSetViewCon::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath p) {
    const auto& rows = p.section == 0 ? first_ : faq_;
    if (p.row < 0 || p.row >= static_cast<int>(rows.size())) return;
    select(rows[static_cast<size_t>(p.row)], p.section == 1);
    std::weak_ptr<ui::TableView> weakTable = table_;
    // The highlight stays for 0.2 seconds and is then removed; the weak pointer lets the table go
    // in the meantime.
    fnd::RunLoop::main().after(0.2, [weakTable] {
        auto t = weakTable.lock();
        if (!t) return;
        if (auto selected = t->indexPathForSelectedRow()) t->deselectRowAtIndexPath(*selected, true);
    });
}

// Questions open a page, while a fixed row is matched by its key; a key without a branch does
// nothing.
void FeedbackSetViewCon::select(const Row& row, bool faq) {
    auto nav = navigationController();
    if (faq) {
        const std::string address = HelpFile::openableAddress(row.url);
        if (SettingPages::isCommunityAddress(address))
            PopUpUrlUtil::popUpUrlWithTitle(*this, address, row.text);
        else
            PopUpUrlUtil::presentSafariWithUrl(address);
    } else if (row.key == "Feedback") {
        admobViewHide(true);
        if (nav)
            if (auto mail = Navigator::current().makeFeedbackMail()) {
                mail->setTitle(xml("config_button_text8"));
                nav->pushViewController(mail, true);
            }
    } else if (row.key == "Facebook") {
        const std::string page = Config::IsKorean() ? kFacebookKo : Config::IsJapanese() ? kFacebookJa : kFacebook;
        ui::Application::sharedApplication().openURL(fragmentEncoded(page));
    } else if (row.key == "Share") {
        fnd::Pasteboard::generalPasteboard().setString(shareText());
        CommonView::ShowNewAlert(shared_from_this(), NSStringEasy::localized("The link address has been copied."), "",
                                 xml("ok_text"), [](int) {});
    } else if (row.key == "Privacy Policy") {
        PopUpUrlUtil::popUpPrivacyPolicy(*this);
    } else if (row.key == "License") {
        if (nav)
            if (auto screen = Navigator::current().makeAcknowledgements()) {
                screen->setTitle(xml("open_source_software"));
                nav->pushViewController(screen, true);
                // viewDidAppear shows the tab bar again when the user comes back.
                hideTabbar();
            }
    }
}
