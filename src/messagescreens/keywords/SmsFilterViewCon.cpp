/*
 * Runs a table screen that shows one of two lists, chosen once by the data type given at
 * construction. Every appearance and every delete goes through reloadViewController, which empties
 * both vectors, fills the one in use and lays out the help header, so rows are never patched in
 * place. Taps and the add button push an editor, and its changes show up at the reload when this
 * screen appears again. Deletes write to the store first, then refresh and sync. The delete mode
 * is a flag that the navigation buttons, the cells and the table's editing state all follow.
 */
#include "messagescreens/keywords/SmsFilterViewCon.h"

#include <cmath>

#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "messagescreens/keywords/MacroByAssetCell.h"
#include "messagescreens/keywords/SmsAccSmsViewCon.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/StoreCodes.h"

namespace {

constexpr const char* kTag = "SmsFilterViewCon";
constexpr const char* kCellId = "PayeeViewTableCell";
constexpr uint32_t kGlyphLink = 0xF0C1;
constexpr uint32_t kGlyphMarker = 0xF12D;

std::string bundle(const char* key) {
    return NSStringEasy::localized(key);
}

void cloudSync(ui::ViewController* screen) {
    SyncService::current().cloudSync(screen);
}

}  // namespace

// The screen must be owned by a shared pointer from the start, because viewDidLoad and the button
// and timer code call shared_from_this.
std::shared_ptr<SmsFilterViewCon> SmsFilterViewCon::initSmsFilterViewCon(int dataType) {
    return std::make_shared<SmsFilterViewCon>(dataType);
}

// Both repositories are made here, before a view exists, as the reload and the delete use them
// without a null check.
SmsFilterViewCon::SmsFilterViewCon(int dataType) : dataType_(dataType) {
    etcRepository = std::make_shared<EtcRepository>();
    assetRepository = std::make_shared<AssetRepository>();
}

void SmsFilterViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    auto self = std::static_pointer_cast<SmsFilterViewCon>(shared_from_this());
    table_ = ViewGlobal().viewTableViewPlain(self);
    // The id must match the one cellForRowAtIndexPath dequeues, and the factory must make
    // MacroByAssetCell, since the cell is cast to that type there without a check.
    table_->registerCellFactory(kCellId, [](const std::string& id) { return std::make_shared<MacroByAssetCell>(id); });
    view()->addSubview(table_);
    header_ = std::make_shared<ui::View>();
    help_ = std::make_shared<ui::Label>();
    // Zero lifts the line limit, so the height measured in reloadViewController covers the whole
    // wrapped text.
    help_->setNumberOfLines(0);
    help_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    // The label is the header's first subview; the dividing line joins it as the second on the
    // first reload, which relies on this count.
    header_->addSubview(help_);
}

void SmsFilterViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setTitle(isKeywordList() ? bundle("Link Keyword to Account") : NSStringLocalized::localizedXml("config2_list6"));
    showLineTop();
    showTabbar();
    reloadViewController();
}

void SmsFilterViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    cloudSync(this);
}

// The table's height depends on whether the tab bar is visible, so this has to run again after the
// bar is shown or hidden.
void SmsFilterViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    auto tabs = tabBarController();
    const bool tabBarShown = tabs && !tabs->tabBar()->isHidden();
    table_->setFrame({0, 0, view()->bounds().width(), tabBarShown ? ContentHeightWithTabBar() : ContentHeight()});
}

void SmsFilterViewCon::reloadViewController() {
    // The table, header and label are null until viewDidLoad has run, so an early call must stop
    // here; the next appearance loads the data anyway.
    if (!isViewLoaded()) return;
    accounts_.clear();
    words_.clear();
    if (isKeywordList()) {
        // An account is listed only while it has keyword text, which is why clearing that text is
        // enough to delete its row.
        for (const auto& asset : assetRepository->assetListNotDelete())
            if (!asset->smsString().empty()) accounts_.push_back(asset);
    } else {
        // The word editor writes the store; the cache is read again here.
        CommonData::ReloadAppDataEtc();
        const std::string language = Config::LanguageName();
        // A row with empty zData is listed under every language; one with text is listed only when
        // that text equals the current language name.
        for (const auto& row : CommonData::smsFilterList())
            if (row->zData().empty() || row->zData() == language) words_.push_back(row);
    }
    const double width = view()->bounds().width();
    help_->setText(bundle(isKeywordList() ? "accSmsFilterStr" : "contentFilterStr"));
    help_->setFont(AppTheme::fontR(13));
    help_->setTextColor(AppTheme::textMedium());
    // The header is sized from the text. At width 375 the text gets 335; if it needs a height of
    // 32, the header becomes 77 high and the line sits at 76.5.
    const double textHeight = std::ceil(help_->sizeThatFits({width - 40, 10000}).height);
    help_->setFrame({20, 20, width - 40, textHeight});
    header_->setFrame({0, 0, width, textHeight + 45});
    header_->setBackgroundColor(AppTheme::background());
    // Only the first reload finds the label alone and adds the line; later ones reuse it, so lines
    // don't pile up. The line must stay the last subview, as it is fetched with back().
    if (header_->subviews().size() < 2) {
        auto line = std::make_shared<ui::View>();
        header_->addSubview(line);
    }
    auto line = header_->subviews().back();
    line->setFrame({0, textHeight + 45 - 0.5, width, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    // Handed to the table only after its frame is final, since the height changes with the text
    // and the width.
    table_->setTableHeaderView(header_);
    setNaviButtons();
    table_->reloadData();
}

// Rebuilds the buttons for the current mode: add and delete normally, add alone in delete mode. It
// must be called after isEditMode changes, as layoutEditMode does.
void SmsFilterViewCon::setNaviButtons() {
    // The handler holds the screen weakly, so a button stored in the screen's own navigation item
    // doesn't keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphPlus)};
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphDelete));
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control& sender) {
            auto s = std::static_pointer_cast<SmsFilterViewCon>(weak.lock());
            if (!s) return;
            // Tag 0 is the add button and any other tag the delete button, so the order of the
            // glyphs above matters.
            if (sender.tag() == 0) s->addCustomMacroByAsset();
            else s->dataDeleteButton();
        },
        shared_from_this(), false);
    const auto& items = navigationItem()->rightBarButtonItems();
    const char* labels[] = {"config_add_button", "delete_text"};
    // Labels are matched to items by position. In delete mode there is one item, so only the add
    // label is used; an item without a custom view is skipped.
    for (size_t i = 0; i < items.size() && i < 2; ++i)
        if (auto button = items[i]->customView()) button->setAccessibilityLabel(NSStringLocalized::localizedXml(labels[i]));
}

void SmsFilterViewCon::addCustomMacroByAsset() {
    auto nav = navigationController();
    if (!nav) return;
    if (isKeywordList())
        nav->pushViewController(SmsAccSmsViewCon::initSmsAccSmsViewCon(SmsAccSmsViewCon::kAdd, nullptr), true);
    else if (auto editor = Navigator::current().makeFilterWordEditor(nullptr))
        nav->pushViewController(editor, true);
}

void SmsFilterViewCon::dataDeleteButton() {
    isEditMode = !isEditMode;
    layoutEditMode();
}

void SmsFilterViewCon::changeModeEditClose() {
    isEditMode = false;
    layoutEditMode();
}

// Applies isEditMode to buttons, cells and table; callers set the flag first.
void SmsFilterViewCon::layoutEditMode() {
    changeModeEdit();
    setNaviButtons();
    // Editing is switched off at once and set to the wanted state a moment later. The delayed step
    // reads the flag when it runs, so after two quick toggles the last one wins, and it does
    // nothing if the screen is gone.
    table_->setEditing(false);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.01, [weak] {
        auto s = std::static_pointer_cast<SmsFilterViewCon>(weak.lock());
        if (!s) return;
        s->table_->setEditing(s->isEditMode, true);
        // The cells must be built again because each hides its first icon according to the mode.
        s->table_->reloadData();
        s->viewDidLayoutSubviews();
    });
}

int SmsFilterViewCon::rowCount() const {
    return static_cast<int>(isKeywordList() ? accounts_.size() : words_.size());
}

int SmsFilterViewCon::numberOfRowsInSection(ui::TableView&, int) {
    return rowCount();
}

// Cells are recycled, so the visibility of the icons and of the second text is set in both
// branches; leaving one out would let a cell keep the look of its former row.
std::shared_ptr<ui::TableViewCell> SmsFilterViewCon::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::static_pointer_cast<MacroByAssetCell>(table.dequeueReusableCell(kCellId, path));
    const auto row = static_cast<size_t>(path.row);
    cell->lineTop()->setHidden(true);
    cell->lineBottom()->setHidden(false);
    cell->lblIconFirst()->setHidden(isEditMode);
    if (isKeywordList()) {
        const auto& asset = accounts_.at(row);
        cell->iconFirstName = kGlyphLink;
        cell->lblText()->setText(asset->smsString());
        cell->lblSubText()->setText(asset->NicName());
        cell->lblSubText()->setHidden(false);
        cell->lblIconSecond()->setHidden(true);
    } else {
        cell->iconFirstName = kGlyphMarker;
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->lblText()->setText(words_.at(row)->Data());
        cell->lblSubText()->setHidden(true);
        cell->lblIconSecond()->setHidden(false);
    }
    // Asks for a new layout, since the icon name and the hidden parts may have changed since the
    // cell was last used.
    cell->setNeedsLayout();
    return cell;
}

// Ignores other styles and rows outside the current list. Neither list loses its record here: an
// account only has its keyword text emptied, and a word is flagged as deleted.
void SmsFilterViewCon::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete || path.row < 0 || path.row >= rowCount()) return;
    bool saved = false;
    if (isKeywordList()) {
        auto asset = accounts_[static_cast<size_t>(path.row)];
        asset->setSmsString(std::string());
        saved = assetRepository->updateAsset(asset);
        if (saved) {
            // The caches are refreshed only after a successful write, so that other readers of the
            // account and macro data see the change.
            CommonData::ReloadAppDataAsset();
            CommonData::ReloadAppDataMacro();
        }
    } else {
        auto word = words_[static_cast<size_t>(path.row)];
        word->setIsDel(mb::IsDel::Deleted);
        // The callback writes to a local variable, so it has to run before updateEtc returns;
        // until it reports true the delete counts as failed.
        etcRepository->updateEtc(word, false, false, [&saved](bool ok) { saved = ok; });
    }
    if (!saved) {
        fnd::Log::error(kTag, "a keyword row could not be deleted");
        CommonView::ShowToastView(NSStringLocalized::localizedXml("config_save_fail"), 0);
    }
    // The list shows what the store holds, saved or not.
    reloadViewController();
    cloudSync(this);
}

void SmsFilterViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Done before the checks, so the row loses its highlight even when no editor opens.
    table.deselectRowAtIndexPath(path, true);
    auto nav = navigationController();
    if (!nav || path.row < 0 || path.row >= rowCount()) return;
    const auto row = static_cast<size_t>(path.row);
    if (isKeywordList())
        nav->pushViewController(SmsAccSmsViewCon::initSmsAccSmsViewCon(SmsAccSmsViewCon::kEdit, accounts_[row]), true);
    else if (auto editor = Navigator::current().makeFilterWordEditor(words_[row]))
        nav->pushViewController(editor, true);
}
