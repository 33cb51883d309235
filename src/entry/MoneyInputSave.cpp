// The entry screen's save: the blank-field walk, the record with its amounts
// in three currencies, a transfer's incoming leg and fee record, the tag
// links, and what happens when the store refuses the write.

#include <algorithm>
#include <cmath>

#include "app/base/AppServices.h"
#include "controls/CommonView.h"
#include "entry/MoneyInputViewCon.h"
#include "messages/SmsParsingMulti.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"
#include "storage/TxTag.h"

using namespace mb::entry;

namespace {

constexpr const char* kMoneyInputSaveTag = "entry";
constexpr double kPlainSaveDelay = 0.01;
constexpr double kInstalmentSaveDelay = 0.1;
// Toast types of a blank account (5 for a transfer) and category.
constexpr int kToastBlankAccount = 4;
constexpr int kToastBlankTransfer = 5;
constexpr int kToastBlankCategory = 6;

bool isNoKey(const std::string& key) {
    return key.empty() || key == "0";
}

bool isTransferLeg(const InOutCome& record) {
    return mb::RecordKind::of(record.Do_Type()).isTransfer();
}

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

int decimalsOf(const Currency* currency) {
    return currency ? currency->point() : 0;
}

bool usable(double value) {
    return std::isfinite(value) && value != 0;
}

}  // namespace

// ---- the blank-field walk

bool MoneyInputViewCon::isRowBlank(const PlaceholderButton& row) const {
    return row.title(ui::ControlState::Normal).value_or("").empty();
}

std::string MoneyInputViewCon::blankOpenView() {
    if (inputOrderType == 1)
        return doType == Kind::Transfer ? blankOpenViewInPupOrderType1_1(false)
                                        : blankOpenViewInPupOrderType1(false);
    return blankOpenViewInPupOrderType0(false);
}

std::string MoneyInputViewCon::blankOpenViewInPupOrderType0(bool saveForm) {
    return blankWalk({BlankStepKind::Account, BlankStepKind::Category, BlankStepKind::Amount,
                      BlankStepKind::Fee, BlankStepKind::Content},
                     saveForm, false);
}

std::string MoneyInputViewCon::blankOpenViewInPupOrderType1(bool saveForm) {
    return blankWalk({BlankStepKind::Amount, BlankStepKind::Category, BlankStepKind::Account,
                      BlankStepKind::Fee, BlankStepKind::Content},
                     saveForm, true);
}

std::string MoneyInputViewCon::blankOpenViewInPupOrderType1_1(bool saveForm) {
    return blankWalk({BlankStepKind::Amount, BlankStepKind::Account, BlankStepKind::Category,
                      BlankStepKind::Fee, BlankStepKind::Content},
                     saveForm, true);
}

std::string MoneyInputViewCon::blankWalk(const std::vector<BlankStepKind>& steps, bool saveForm,
                                         bool amountFirst) {
    for (BlankStepKind step : steps) {
        switch (step) {
            // A save never passes a blank account or category, also while its
            // picker is the open editor.
            case BlankStepKind::Account:
                if (isRowBlank(*accBtn) &&
                    (saveForm || moneyInputButtonType != Editor::AccountPicker)) {
                    inputAssetModalView(*accBtn);
                    return "blankAsset";
                }
                break;
            case BlankStepKind::Category:
                if (isRowBlank(*cateBtn) &&
                    (saveForm || moneyInputButtonType != Editor::CategoryPicker)) {
                    inputAssetModalView(*cateBtn);
                    return "blankCate";
                }
                break;
            case BlankStepKind::Amount:
                // The amount-first walks leave a blank amount to the save.
                if (saveForm && amountFirst) break;
                if (isRowBlank(*amoBtn) && moneyInputButtonType != Editor::AmountKeypad) {
                    inputMoneyModalView();
                    return "blankMoney";
                }
                break;
            case BlankStepKind::Fee:
                if (isRowBlank(*feeBtn) && moneyInputButtonType != Editor::FeeKeypad &&
                    !feeBtn->isHidden()) {
                    inputMoneyModalView2();
                    return "blankFeeMoney";
                }
                break;
            case BlankStepKind::Content:
                if (!content->text().empty()) {
                    closeOpenAction(Editor::AllClosed);
                    return {};
                }
                if (!saveForm) {
                    closeOpenAction(Editor::ContentKeyboard);
                    content->becomeFirstResponder();
                }
                return "blankContent";
        }
    }
    return {};
}

// ---- the save button

void MoneyInputViewCon::dataSavedButton(CommonButton& button) {
    // One save per screen at a time: presses while a save waits or runs do
    // nothing, so two quick presses never write two records.
    if (isSavePending_) return;
    if (moneyInputButtonType == Editor::AmountKeypad || moneyInputButtonType == Editor::FeeKeypad) {
        if (moneyCalcView) moneyCalcView->hide();
        closeOpenAction(Editor::AllClosed);
    }
    std::string blank;
    if (inputOrderType == 1)
        blank = doType == Kind::Transfer ? blankOpenViewInPupOrderType1_1(true)
                                         : blankOpenViewInPupOrderType1(true);
    else
        blank = blankOpenViewInPupOrderType0(true);
    if (blank == "blankAsset" || blank == "blankCate") {
        const bool transfer = doType == Kind::Transfer;
        CommonView::ShowToastViewByType(transfer                ? kToastBlankTransfer
                                        : blank == "blankAsset" ? kToastBlankAccount
                                                                : kToastBlankCategory);
        return;
    }

    if (button.tag() == Tag::ContinueButton && !btnContinue->isHidden()) {
        if (modiType == Mode::Show) {
            if (moneyInputBackType == Back::RecurringRule)
                backButtonSelected();
            else
                updateCancel();
            return;
        }
        isSaveContinue = true;
    }
    isSavePending_ = true;
    btnSave->setEnabled(false);
    btnContinue->setEnabled(false);

    std::weak_ptr<MoneyInputViewCon> weak = self();
    if (repeatType != 0) {
        askRepeatSave(saveDate.value_or(fnd::Date::now()));
        return;
    }
    const bool planned =
        installment > 0 &&
        (planFirst_ || !modiInOutCome || fnd::text::intValue(modiInOutCome->cardDivideMonth()) == 0);
    if (!arrayAddPhoto.empty() || installment > 0) CommonView::ShowLoadingWaiting();
    if (planned) {
        fnd::RunLoop::main().after(kInstalmentSaveDelay, [weak] {
            if (auto s = weak.lock()) s->funcSaveCardInstallment();
        });
        return;
    }
    fnd::RunLoop::main().after(kPlainSaveDelay, [weak] {
        if (auto s = weak.lock()) s->forAlertFuncSave();
    });
}

void MoneyInputViewCon::savePendingEnded() {
    isSavePending_ = false;
    btnSave->setEnabled(true);
    btnContinue->setEnabled(true);
    CommonView::HideLoadingWaiting();
}

void MoneyInputViewCon::saveFailed() {
    isSaveContinue = false;
    savePendingEnded();
    CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
}

bool MoneyInputViewCon::forAlertFuncSave() {
    if (isSaving) return false;
    isSaving = true;
    auto keep = self();
    const Record saved = funcSaved(saveDate.value_or(fnd::Date::now()), updatePhoto());
    if (!saved) {
        isSaving = false;
        saveFailed();
        return false;
    }
    StoreChange::post();
    if (auto& sync = AppServices::shared().cloudSync) sync(this);
    backButtonSelected(true);
    isSaving = false;
    return true;
}

// ---- writing the record

std::shared_ptr<Currency> MoneyInputViewCon::recordCurrency() const {
    return thisCurrency ? thisCurrency : mainCurrency();
}

double MoneyInputViewCon::roundedMain(double value) const {
    return Util::getAmountByMaximumFractionDigits(value, decimalsOf(mainCurrency().get()));
}

MoneyInputViewCon::Record MoneyInputViewCon::saveTarget(std::string& oldAssetUid,
                                                        std::string& oldToAssetUid) {
    if (modifyToggle != 0 && moneyInputBackType != Back::RecurringRule && modiInOutCome) {
        oldAssetUid = modiInOutCome->assetUid();
        oldToAssetUid = modiInOutCome->toAssetUid();
        return modiInOutCome;
    }
    auto record = mb::entity::as<InOutCome>(
        inOutComeRepository->newObjectForEntityForName(InOutCome::kEntityName));
    if (!record) return nullptr;
    record->setSmsOrigine(smsOrigine);
    record->setSmsParseContents(smsParseContents);
    record->setIsDel(0);
    oldAssetUid.clear();
    oldToAssetUid.clear();
    return record;
}

double MoneyInputViewCon::getAmountAccount(const Asset* asset, double s, double m, double r) {
    std::shared_ptr<Currency> k;
    if (asset) k = currencyRepository->getCurrencyByUid(asset->currencyUid());
    if (!k) k = mainCurrency();
    const auto c = recordCurrency();
    const auto main = mainCurrency();
    double value;
    if (k && c && k->uid() == c->uid()) {
        value = s;
    } else if (!k || (main && k->uid() == main->uid())) {
        value = m;
    } else {
        const bool keepStoredRatio = modiType == Mode::Show && !isChangeCurrencyRate && usable(r) &&
                                     usable(orgMainCurrencyRate);
        if (keepStoredRatio) {
            // An edit that changed no currency keeps the stored leg's own ratio.
            value = orgMainCurrencyRate * s / r;
        } else {
            // Without a usable stored ratio the current rate converts; a rate
            // of 0 converts nothing rather than making the amount infinite.
            value = usable(k->rate()) ? m / k->rate() : m;
        }
    }
    if (!std::isfinite(value)) value = m;
    return Util::getAmountByMaximumFractionDigits(value, decimalsOf(k.get()));
}

void MoneyInputViewCon::writeAmounts(InOutCome& record, double s, double m) {
    const auto c = recordCurrency();
    auto account = CommonData::assetByUid(record.assetUid());
    record.setAmountAccount(getAmountAccount(account.get(), s, m, orgAssetCurrencyRate));
    record.setAmount(roundedMain(m));
    record.setAmountSub(Util::getAmountByMaximumFractionDigits(s, decimalsOf(c.get())));
    record.setCurrencyUid(c ? std::optional<std::string>(c->uid()) : std::nullopt);
}

void MoneyInputViewCon::writeContent(InOutCome& record) {
    std::string text = NSStringEasy::trimWhitespaceAndNewline(content->text());
    if (text.empty() && UserSettings::AutoSaveTxContent() == 0) {
        text = doType == Kind::Transfer
                   ? fnd::format("%@ → %@", accBtn->title(ui::ControlState::Normal).value_or(""),
                                 cateBtn->title(ui::ControlState::Normal).value_or(""))
                   : cateBtn->title(ui::ControlState::Normal).value_or("");
    }
    record.setContent(NSStringEasy::trimWhitespaceAndNewline(text));
}

void MoneyInputViewCon::writeKind(InOutCome& record) {
    if (doType == Kind::Transfer) {
        record.setToAssetUid(assetInId);
        record.setDo_Type(mb::RecordKind::TransferOut.text());
        if (feeBtn->isHidden()) {
            record.setTxUidFee(std::nullopt);
        } else if (isNoKey(record.txUidFee())) {
            record.setTxUidFee(BaseRepository::newUid());
        }
        if (isNoKey(record.txUidTrans())) record.setTxUidTrans(BaseRepository::newUid());
        return;
    }
    record.setCategoryUid(categoryId);
    const bool wasFeeRecord = mb::RecordKind::of(record.Do_Type()).isExpense();
    if (!isNoKey(record.txUidFee()) &&
        (isTransferLeg(record) || (wasFeeRecord && doType != Kind::Expense)))
        record.setTxUidFee(std::nullopt);
    if (doType == Kind::Income || doType == Kind::Expense) record.setToAssetUid(std::nullopt);
    record.setDo_Type(mb::RecordKind::fromCode(doType).text());
}

bool MoneyInputViewCon::writeTags(const Record& record) {
    std::vector<std::string> linked;
    for (const auto& link : record->getTxTagList())
        if (std::find(linked.begin(), linked.end(), link->tagUid()) == linked.end())
            linked.push_back(link->tagUid());
    const auto& chips = tagView->arrayTag();
    for (const auto& uid : chips)
        if (std::find(linked.begin(), linked.end(), uid) == linked.end())
            if (!tagRepository->addTxTag(uid, record)) return false;
    for (const auto& uid : linked)
        if (std::find(chips.begin(), chips.end(), uid) == chips.end())
            tagRepository->removeTxTag(uid, record);
    return true;
}

bool MoneyInputViewCon::writeFee(const Record& record, const std::string& oldAssetUid,
                                 const std::string& oldToAssetUid) {
    if (!feeBtn->isHidden())
        return inOutComeRepository->updateFee(record, feeMoney, lastFee, feeCurrency, oldAssetUid,
                                              oldToAssetUid);
    // Only this transfer's own fee record goes with a hidden fee row: a fee
    // shown from an earlier transfer between the same accounts stays.
    if (doType == Kind::Transfer && lastFee && !isNoKey(lastFee->txUidFee()) &&
        lastFee->txUidFee() == ownFeeKey_)
        inOutComeRepository->deleteWithInOutCome(lastFee);
    return true;
}

MoneyInputViewCon::Record MoneyInputViewCon::funcSaved(
    fnd::Date date, const std::vector<std::shared_ptr<Photo>>& photos) {
    if (moneyInputBackType == Back::Paste) macroModiassetAuto();
    std::string oldAssetUid, oldToAssetUid;
    Record record = saveTarget(oldAssetUid, oldToAssetUid);
    if (!record) return nullptr;
    ownFeeKey_ = record->txUidFee();

    if (record == modiInOutCome && isTransferLeg(*record) && doType != Kind::Transfer &&
        moveOppositeData) {
        moveOppositeData->setIsDel(mb::IsDel::Deleted);
        if (!inOutComeRepository->updateInOutCome(moveOppositeData)) return nullptr;
    }

    double s = mainMoney;
    double m = mainAmount;
    const bool convertedShown = !viewCurrencyAmount->isHidden();
    const bool shared = applyInstalmentShare(*record, s, m, convertedShown);

    isChangeCurrencyRate = false;
    if (modiType == Mode::Show && record == modiInOutCome) {
        const auto c = recordCurrency();
        isChangeCurrencyRate = (c && c->uid() != record->currencyUid()) ||
                               isChangedTxAssetCurrency(*record, assetId) ||
                               (doType == Kind::Transfer && moveOppositeData &&
                                isChangedTxAssetCurrency(*moveOppositeData, assetInId));
    }

    record->setDate(date);
    record->setTxDateStr(DateHelper::stringWithFormat(date, "yyyy-MM-dd"));
    record->setAssetUid(assetId);
    record->setMemo(NSStringEasy::trimWhitespace(memoTextView->text()));
    record->setMark(importantInt);
    if (!convertedShown && !shared) {
        const auto c = recordCurrency();
        m = c ? s * c->rate() : s;
    }
    if (!std::isfinite(m)) m = 0;
    writeAmounts(*record, s, m);
    writeContent(*record);
    writeKind(*record);
    record->setCardTimeStampStr(moneyInputBackType == Back::Paste ? cardTimeStampStr
                                                                  : std::string());
    if (!inOutComeRepository->updateInOutCome(record)) return nullptr;
    if (moneyInputBackType == Back::Paste)
        SmsParsingMulti::sharedSmsParsingMulti().noteSavedRecord(*record);
    // From here the record is stored: when what goes with it fails, a second
    // press rewrites this record instead of adding another.
    auto keepWritten = [&] {
        modiInOutCome = record;
        modifyToggle = doType == Kind::Transfer ? 2 : 1;
        return nullptr;
    };
    updatePhotoTxUid(photos, record->uid());
    if (!writeTags(record)) return keepWritten();
    if (auto& setDay = AppServices::shared().setCashbookDate)
        setDay(DateHelper::stringWithFormat(date, "yyyyMMdd"));
    if (doType == Kind::Transfer && !saveMoveInOutComeByInOutCome(record)) return keepWritten();
    if (!writeFee(record, oldAssetUid, oldToAssetUid)) return keepWritten();
    if (repeatType == 0 && installment == 0) modifyToggle = 0;
    return record;
}

bool MoneyInputViewCon::saveMoveInOutComeByInOutCome(const Record& out) {
    Record leg = moveOppositeData;
    double legRatio = 0;
    if (leg) {
        legRatio = leg->amountAccount() != 0 ? leg->amount() / leg->amountAccount() : 0;
    } else {
        leg = mb::entity::as<InOutCome>(
            inOutComeRepository->newObjectForEntityForName(InOutCome::kEntityName));
        if (!leg) return false;
    }
    leg->setTxUidTrans(out->txUidTrans());
    leg->setDate(out->Date());
    leg->setTxDateStr(out->txDateStr());
    leg->setContent(out->Content());
    leg->setMemo(out->memo());
    leg->setAmount(out->amount());
    leg->setAmountSub(out->amountSub());
    leg->setCurrencyUid(out->currencyUid());
    leg->setAssetUid(assetInId);
    leg->setToAssetUid(assetId);
    leg->setMark(out->mark());
    leg->setCardTimeStampStr(out->cardTimeStampStr());
    leg->setIsDel(0);
    leg->setDo_Type(mb::RecordKind::TransferIn.text());
    if (!isNoKey(out->txUidFee())) leg->setTxUidFee(out->txUidFee());
    leg->setCardDivideMonth(out->cardDivideMonth());
    leg->setCardDivideMonthStr(out->cardDivideMonthStr());
    leg->setCardDivideUid(out->cardDivideUid());
    auto account = CommonData::assetByUid(assetInId);
    leg->setAmountAccount(
        getAmountAccount(account.get(), out->amountSub(), out->amount(), legRatio));
    if (!inOutComeRepository->updateInOutCome(leg)) return false;
    moveOppositeData = leg;
    inOutComeRepository->copyUpdatePhoto(*leg, *out);
    return true;
}
