/*
 * Downloads the help topics and shows them as sections under tappable headers. An answer goes to
 * one of two parsers, chosen by language, and both results end in the same rebuild, which replaces
 * the sections, makes a header button for each and reloads the table. While there are no sections,
 * the table shows a single row that says loading or failed. One switch folds and unfolds all the
 * sections together.
 */
#include "settings/HelpBView.h"

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "online/URLSessionEasy.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "settings/SettingPages.h"

namespace {
constexpr double kHeader = 39;
constexpr double kRequestSeconds = 30;
}  // namespace

std::shared_ptr<HelpBView> HelpBView::init() {
    return std::make_shared<HelpBView>();
}

void HelpBView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = true;
    setTitle(NSStringLocalized::localizedXml("help_text"));
    showLineTop();
    auto self = std::static_pointer_cast<HelpBView>(shared_from_this());
    table_ = ViewGlobal().viewTableViewPlain(self);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setAllowsSelectionDuringEditing(true);
    auto inset = table_->contentInset();
    inset.bottom = 20;
    table_->setContentInset(inset);
    table_->registerCellFactory("Cell", [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Default, id);
    });
    view()->addSubview(table_);
}

void HelpBView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // On the first appearance this draws the loading row; later it redraws the old topics while
    // the new ones come in.
    table_->reloadData();
    loadData();
}

void HelpBView::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    viewDidLayoutSubviews();
}

void HelpBView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    if (table_) table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}

void HelpBView::loadData() {
    const bool korean = Config::IsKorean();
    net::URLRequest request;
    request.url = SettingPages::helpFileBase() + "zt2/iOS/" +
                  HelpFile::helpFileName(korean, Config::IsJapanese(), Config::LanguageName());
    request.timeoutSeconds = kRequestSeconds;
    request.maxResponseBytes = HelpFile::kMaxBytes;
    std::weak_ptr<HelpBView> weak = std::static_pointer_cast<HelpBView>(shared_from_this());
    // The language is captured with the request, so the answer goes to the parser that fits the
    // file asked for, even if the setting changes meanwhile.
    URLSessionEasy::dataWithRequest(request, [weak, korean](std::optional<net::Data> data,
                                                            std::optional<net::HTTPURLResponse> response,
                                                            std::optional<net::Error> error) {
        auto s = weak.lock();
        if (!s) return;
        // A transport error, a missing body or any status but 200 counts as a failed load and
        // isn't parsed.
        if (!data || error || !response || response->statusCode != 200) {
            s->showLoadFailed();
            return;
        }
        if (korean) s->showList2(*data);
        else s->showList(*data);
    });
}

void HelpBView::showLoadFailed() {
    if (!sections_.empty()) return;  // what was shown stays
    loadFailed_ = true;
    table_->reloadData();
}

void HelpBView::showList(const std::string& bytes) {
    rebuild(HelpFile::parseText(bytes));
}

void HelpBView::showList2(const std::string& bytes) {
    rebuild(HelpFile::parseJson(bytes));
}

// Headers are looked up by section number, so the buttons are made in the same order and replaced
// together with sections_, before the reload.
void HelpBView::rebuild(std::vector<HelpFile::Section> sections) {
    sections_ = std::move(sections);
    // Bytes that are not a JSON array give showList2 no sections, which then counts as failed too.
    loadFailed_ = sections_.empty();
    deSectionArray_.clear();
    // The buttons are owned here, so their actions hold the controller weakly to avoid a cycle.
    std::weak_ptr<HelpBView> weak = std::static_pointer_cast<HelpBView>(shared_from_this());
    for (size_t i = 0; i < sections_.size(); ++i) {
        auto b = std::make_shared<CommonButton>(ui::Rect{0, 0, view()->bounds().width(), 38});
        b->setTitle(sections_[i].title);
        b->titleLabel()->setFont(AppTheme::fontR(14));
        b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        b->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        b->setTitleEdgeInsets({5, 25, 0, 0});
        b->setTitleColor(AppTheme::textMedium());
        b->setBackgroundColor(AppTheme::background());
        const int tag = static_cast<int>(i);
        b->setTag(tag);
        b->addAction([weak, tag](ui::Control&) {
            if (auto s = weak.lock()) s->sectionSelect(tag);
        }, ui::ControlEvents::TouchUpInside);
        deSectionArray_.push_back(b);
    }
    table_->reloadData();
}

// Every header drives the same switch, whatever section it stands for. It starts at 0 with the
// rows shown; one tap makes it 1 and every section reports no rows, the next makes it 0 again and
// brings the tapped section to the top.
void HelpBView::sectionSelect(int tag) {
    sectionToggle_ = sectionToggle_ == 0 ? 1 : 0;
    table_->reloadData();
    // The reload must come first, since row 0 exists again only after it; a section without rows
    // has nothing to scroll to.
    if (sectionToggle_ == 0 && tag >= 0 && tag < static_cast<int>(sections_.size()) &&
        !sections_[static_cast<size_t>(tag)].rows.empty())
        table_->scrollToRowAtIndexPath({tag, 0}, ui::TableViewScrollPosition::Top, false);
}

// An empty list still counts as one section, to hold the message row.
int HelpBView::numberOfSectionsInTableView(ui::TableView&) {
    return sections_.empty() ? 1 : static_cast<int>(sections_.size());
}

int HelpBView::numberOfRowsInSection(ui::TableView&, int section) {
    // Must be tested before the index below, as section 0 has no entry in an empty sections_.
    if (sections_.empty()) return 1;
    return sectionToggle_ == 1 ? 0 : static_cast<int>(sections_[static_cast<size_t>(section)].rows.size());
}

std::optional<double> HelpBView::heightForHeaderInSection(ui::TableView&, int) {
    return sections_.empty() ? 0.01 : kHeader;
}

std::shared_ptr<ui::View> HelpBView::viewForHeaderInSection(ui::TableView&, int section) {
    if (sections_.empty()) return nullptr;
    return deSectionArray_[static_cast<size_t>(section)];
}

std::shared_ptr<ui::TableViewCell> HelpBView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath p) {
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell("Cell", p));
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    if (sections_.empty()) {
        cell->textLabel()->setText(NSStringLocalized::localizedXml(loadFailed_ ? "help_load_fail" : "loading"));
        cell->textLabel()->setNumberOfLines(0);
        cell->lineTop()->setHidden(true);
        cell->lineBottom()->setHidden(true);
        return cell;
    }
    const auto& rows = sections_[static_cast<size_t>(p.section)].rows;
    cell->textLabel()->setText(rows[static_cast<size_t>(p.row)].title);
    cell->lineTop()->setHidden(p.row != 0);
    cell->lineBottom()->setHidden(p.row != static_cast<int>(rows.size()) - 1);
    return cell;
}

void HelpBView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath p) {
    if (sections_.empty()) {
        // Only a failed load can be retried by a tap; the flag is cleared first, so the row says
        // loading and further taps do nothing until the answer.
        if (loadFailed_) {
            loadFailed_ = false;
            table_->reloadData();
            loadData();
        }
        return;
    }
    const auto& row = sections_[static_cast<size_t>(p.section)].rows[static_cast<size_t>(p.row)];
    std::string target = row.url;
    // The very first row doesn't use its downloaded address: Korean opens the community page,
    // other languages the help centre.
    if (p.section == 0 && p.row == 0)
        target = Config::IsKorean() ? SettingPages::communityPage() : SettingPages::helpCentreHome();
    // Blanks are removed and http is turned into https before the check, so it sees the very
    // address that is opened.
    const std::string address = HelpFile::openableAddress(target);
    if (SettingPages::isCommunityAddress(address))
        PopUpUrlUtil::popUpUrlWithTitle(*this, address, row.title);
    else
        PopUpUrlUtil::presentSafariWithUrl(address);
    std::weak_ptr<ui::TableView> weakTable = table_;
    fnd::RunLoop::main().after(1, [weakTable] {
        auto t = weakTable.lock();
        if (!t) return;
        if (auto selected = t->indexPathForSelectedRow()) t->deselectRowAtIndexPath(*selected, false);
    });
}
