// The entry screen's kind tabs and the account and category rows.

#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreCodes.h"

namespace Editor = mb::entry::Editor;

namespace {

// Delay between switching the tab and closing the open editors.
constexpr double kKindSwitchDelay = 0.05;

struct Captions {
    // Both members are keys for localizedXml(), not texts to show.
    const char* account;
    const char* category;
};

// A transfer has two accounts and no category, so the category row serves as the receiving
// account's row and takes another caption.
Captions captionsOf(mb::RecordKind kind) {
    if (kind == mb::RecordKind::TransferChoice) return {"inout_edit_lable6", "inout_edit_lable7"};
    return {"inout_edit_lable2", "category"};
}

}  // namespace

// ---- kind tabs

void MoneyInputViewCon::didTabBtnInOutTrans(ui::Control& tab) {
    // The tab's tag carries the kind code, so the three tabs can share this one handler.
    doType = mb::RecordKind::fromCode(tab.tag());
    // Income and expense switch the fee off; a transfer leaves it as it is.
    if (doType.isIncomeOrExpense()) amounts_->feeDisable();
    _modifySubFunc();
    topSegmentActionDetail(doType);
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().after(kKindSwitchDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->closeOpenAction(Editor::AllClosed);
        s->blankOpenView();
        s->viewWillLayoutSubviews();
    });
}

// Code that fills a whole form calls this before setting the category, since a category set
// earlier would be lost here.
void MoneyInputViewCon::topSegmentActionDetail(mb::RecordKind kind) {
    // The category goes; a transfer's receiving account is kept for a
    // switch back, and the row shows it again then.
    draft_.categoryUid.clear();
    // For kinds other than a transfer this stays null, which blanks the row. An account that can
    // no longer be found blanks it too.
    auto kept = kind == mb::RecordKind::TransferChoice ? CommonData::assetByUid(draft_.toAssetUid) : nullptr;
    controls_.cateBtn->setTitle(kept ? kept->NicName() : std::string());
    doType = kind;
    const Captions captions = captionsOf(kind);
    controls_.accBtn->setPlaceholder(NSStringLocalized::localizedXml(captions.account), labelWidth);
    controls_.accBtn->setAccessibilityLabel(NSStringLocalized::localizedXml(captions.account));
    controls_.cateBtn->setPlaceholder(NSStringLocalized::localizedXml(captions.category), labelWidth);
    controls_.cateBtn->setAccessibilityLabel(NSStringLocalized::localizedXml(captions.category));
}

// First puts all three tabs into the idle look, then colours the current one, so the previous tab
// needs no remembering. Runs in each layout pass.
void MoneyInputViewCon::layOutBtnInOutTrans() {
    for (const auto& tab : {controls_.btnIn, controls_.btnOut, controls_.btnTrans}) {
        tab->layer().borderColor = AppTheme::BorderSub();
        tab->setBackgroundColor(AppTheme::background());
        tab->setTitleColor(AppTheme::textMedium());
    }
    std::shared_ptr<CommonButton> current;
    ui::Color colour = AppTheme::textStrong();
    if (doType == mb::RecordKind::Income) {
        current = controls_.btnIn;
        colour = AppTheme::colorInMoney();
    } else if (doType == mb::RecordKind::Expense) {
        current = controls_.btnOut;
        colour = AppTheme::colorOutMoney();
    } else if (doType == mb::RecordKind::TransferChoice) {
        current = controls_.btnTrans;
    }
    // A kind without a tab of its own leaves all three idle and the screen title unchanged.
    if (!current) return;
    current->layer().borderColor = colour;
    current->setTitleColor(colour);
    current->setBackgroundColor(AppTheme::base());
    setTitle(current->title(ui::ControlState::Normal).value_or(""));
}

// ---- account and category rows

void MoneyInputViewCon::assetTypeButtonSelected(const std::shared_ptr<Asset>& asset) {
    // No account picked means the row and the draft keep the one they had.
    if (!asset) return;
    controls_.accBtn->setTitle(asset->NicName());
    draft_.assetUid = asset->uid();
}

void MoneyInputViewCon::receivingAccountSelected(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    // The receiving account is shown on the category button, which doubles as its row during a
    // transfer.
    controls_.cateBtn->setTitle(asset->NicName());
    draft_.toAssetUid = asset->uid();
}

// The title is shown as given, without a lookup, so the caller must pass the one that belongs to
// the uid.
void MoneyInputViewCon::categorySelected(const std::string& uid, const std::string& title) {
    draft_.categoryUid = uid;
    controls_.cateBtn->setTitle(title);
}

// Swaps the uids and then reads both names again from them, so titles and draft cannot drift
// apart. An account that is not found is still swapped but shows as an empty row.
void MoneyInputViewCon::didTabBtnTransChange() {
    std::swap(draft_.assetUid, draft_.toAssetUid);
    auto from = CommonData::assetByUid(draft_.assetUid);
    auto to = CommonData::assetByUid(draft_.toAssetUid);
    controls_.accBtn->setTitle(from ? from->NicName() : std::string());
    controls_.cateBtn->setTitle(to ? to->NicName() : std::string());
    _modifySubFunc();
    viewWillLayoutSubviews();
}

// Compares currency uids, not the accounts. An account or currency that is not found gives an
// empty string, so two unknown ones count as unchanged, while a known one against an unknown one
// counts as changed. Two accounts in the same currency give false.
bool MoneyInputViewCon::isChangedTxAssetCurrency(const InOutCome& record,
                                                 const std::string& newAssetUid) {
    auto currencyOf = [this](const std::string& assetUid) -> std::string {
        auto account = CommonData::assetByUid(assetUid);
        if (!account) return {};
        auto currency = currencyRepository->getCurrencyByUid(account->currencyUid());
        return currency ? currency->uid() : std::string();
    };
    return currencyOf(record.assetUid()) != currencyOf(newAssetUid);
}
