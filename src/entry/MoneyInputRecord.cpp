// Showing a stored record's plan, a stored rule; copying, deleting and the
// card payment.

#include <cmath>

#include "screenkit/base/DataService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "entry/TemplateDraft.h"
#include "entry/EntryPlans.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/Repeat.h"
#include "storage/RepeatTransaction.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;

namespace {

constexpr double kCopyCurlSeconds = 0.4;
constexpr double kCopyDelay = 0.01;

using LocalizedText::text;
using LocalizedText::bundleText;

bool isPlanRecord(const InOutCome& record) {
    return fnd::text::intValue(record.cardDivideMonth()) >= 10001 &&
           !record.cardDivideUid().empty();
}

std::string dayText(const InOutCome& record) {
    return record.Date() ? DateHelper::stringWithFormat(*record.Date(), "yyyyMMdd") : std::string();
}

}  // namespace

// ---- the plan or repeat line of a shown record

void MoneyInputViewCon::showPlanLine(const InOutCome& record) {
    controls_.lblInstallment->setText("");
    controls_.lblInstallmentDes->setText("");
    const int mark = fnd::text::intValue(record.cardDivideMonth());
    if (modiType == Mode::Copy || (record.cardDivideMonthStr().empty() && mark < 1)) {
        emptyDivide();
        return;
    }
    if (mark < 1 || mark == 10001) {
        std::string plain;
        for (char c : record.cardDivideMonthStr())
            if (c != '(' && c != ')') plain += c;
        const auto slash = plain.find('/');
        if (slash == std::string::npos) return;
        plans_->setMonths(fnd::text::intValue(plain.substr(slash + 1)));
        plans_->setMonth(fnd::text::intValue(plain.substr(0, slash)));
        controls_.lblInstallment->setText(record.cardDivideMonthStr());
        double total = 0, rest = 0;
        int k = 0;
        for (const auto& r : inOutComeRepository->getInOutComeByCardDivideUid(record.cardDivideUid())) {
            if (mb::RecordKind::of(r->Do_Type()).isTransferIn()) continue;
            ++k;
            total += r->amountSub();
            if (k > plans_->month()) rest += r->amountSub();
        }
        const Currency* c = amounts_->currency().get();
        controls_.lblInstallmentDes->setText(
            fnd::format("%@   %@", text("left_amount") + " " + CalcCurrency::showMoneyByCurrecy(0, rest, c),
                        fnd::format("%@ : %@", text("stats_user_total"),
                                    CalcCurrency::showMoneyByCurrecy(0, total, c))));
        controls_.btnFeeEnable->setHidden(false);
        return;
    }
    controls_.lblInstallment->setText(Repeat::getName(mark).value_or(""));
}

// ---- rows from a draft

void MoneyInputViewCon::fillRows(const RecordDraft& draft) {
    const bool transfer = draft.kind.isTransfer() || draft.kind.isTransferChoice();
    topSegmentActionDetail(transfer ? mb::RecordKind::TransferChoice : draft.kind);
    auto nickname = [](const std::string& uid) {
        auto account = CommonData::assetByUid(uid);
        return account ? account->NicName() : std::string();
    };
    draft_.assetUid = draft.assetUid;
    controls_.accBtn->setTitle(nickname(draft_.assetUid));
    if (transfer) {
        draft_.toAssetUid = draft.toAssetUid;
        controls_.cateBtn->setTitle(nickname(draft_.toAssetUid));
    } else {
        draft_.categoryUid = draft.categoryUid;
        controls_.cateBtn->setTitle(CommonData::getCategoryFullNameByCategoryId(draft_.categoryUid));
    }
    draft_.mark = draft.mark;
    controls_.importBtn->setTitleColor(draft_.mark ? AppTheme::Label() : AppTheme::icon());
    controls_.content->setText(draft.content);
    controls_.memoTextView->setText(draft.memo);
    amounts_->take(draft);
    amounts_->showAmount();
}

void MoneyInputViewCon::keepMessage(const RecordDraft& draft) {
    draft_.smsOrigine = draft.smsOrigine;
    draft_.smsParseContents = draft.smsParseContents;
    draft_.cardTimeStampStr = draft.cardTimeStampStr;
    if (mb::DelegateSettings::shared().isShowSmsOrg == "1") controls_.lblOrgSms->setText(draft_.smsOrigine);
}

void MoneyInputViewCon::fillFromTemplate(const std::optional<RecordDraft>& draft) {
    fastInputHiddenInt = 1;
    navigationItem()->setRightBarButtonItem(nullptr);
    controls_.btnContinue->setHidden(false);
    controls_.btnSave->setHidden(false);
    if (!draft) {
        topSegmentActionDetail(mb::RecordKind::Expense);
        return;
    }
    fillRows(*draft);
    showFeeByAsset();
    viewWillLayoutSubviews();
}

// ---- a stored rule

void MoneyInputViewCon::modifyRepeatCashData() {
    auto rule = selectedRepeat;
    if (!rule) return;
    controls_.btnSave->setHidden(false);
    controls_.btnContinue->setHidden(true);
    controls_.btnFeeEnable->setHidden(true);
    controls_.btnImagePicker->setHidden(true);
    // A rule stored as the incoming leg is shown as the transfer it stands
    // for: its target account sends, so a save keeps both apart.
    fillRows(mb::entry::templateDraft(*rule, *currencyRepository));
    repeatType = rule->repeatType();
    controls_.btnRepeat->setTitle(Repeat::getName(repeatType).value_or(text("inout_edit_button1")));
    const fnd::Date next = DateHelper::dateWithNumber(static_cast<double>(rule->nextDate()));
    dpSelectedDate(next);
    dpSelectedTime(next);
    viewWillLayoutSubviews();
}

// ---- copying

void MoneyInputViewCon::copyAndInput() {
    std::weak_ptr<MoneyInputViewCon> weak = self();
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [](int) {});
    sheet->textTitle = text("do_copy_title");
    sheet->arrayNames = {text("copy_today"), text("copy_date_at")};
    sheet->isNotDismiss = true;
    const auto last = Util::getUserDefaultStandard("LastTxCopyType");
    sheet->settingSelectedIndex(static_cast<int>(last.integerValue()));
    std::weak_ptr<HActionSheet> weakSheet = sheet;
    sheet->setDoneAction([weak, weakSheet] {
        auto s = weak.lock();
        auto sh = weakSheet.lock();
        if (!s || !sh) return;
        const int chosen = std::max(0, sh->selectedIndex());
        Util::setUserDefaultStandard("LastTxCopyType", static_cast<int64_t>(chosen));
        sh->hide();
        ui::View::animate(kCopyCurlSeconds, [] {}, [weak, chosen](bool) {
            fnd::RunLoop::main().after(kCopyDelay, [weak, chosen] {
                if (auto s2 = weak.lock()) s2->copyComplete(chosen == 0);
            });
        });
    });
    presentViewController(sheet, false);
}

void MoneyInputViewCon::copyComplete(bool today) {
    Util::setUserDefaultStandard("isToDayTxCopyDate", today);
    auto nav = navigationController();
    if (!nav) return;
    auto copy = initInput(Mode::Copy, mb::RecordKind::Expense, Back::Normal, modiInOutCome);
    auto stack = nav->viewControllers();
    for (auto& screen : stack)
        if (screen.get() == this) screen = copy;
    nav->setViewControllers(stack, false);
}

// ---- deleting

void MoneyInputViewCon::dataDeleteButton() {
    if (!modiInOutCome) return;
    auto payee = CommonData::assetByUid(modiInOutCome->toAssetUid());
    const bool automaticPayment =
        payee && !draft_.assetUid.empty() && payee->cardAssetUid() == draft_.assetUid &&
        modiInOutCome->memo().find(bundleText("Automatic Payment")) != std::string::npos;
    if (!automaticPayment) {
        dataDelete();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = self();
    const std::string warning = bundleText(
        "If you delete an automatic payment, the unpaid amount will be automatically charged "
        "again.");
    CommonView::ActionSheetShowStr(
        self(), {text("delete_text"), text("config_title")}, warning, controls_.btnDelete,
        [weak](int index) {
            auto s = weak.lock();
            if (!s) return;
            if (index == 0) {
                if (s->doType == mb::RecordKind::TransferChoice && !s->moveDeleteModifyFunc()) {
                    s->deleteFailed();
                    return;
                }
                SyncService::current().cloudSync(s.get());
                s->backButtonSelected();
            } else if (index == 1) {
                s->goCardAssetAdd();
            }
        });
}

void MoneyInputViewCon::dataDelete() {
    auto record = modiInOutCome;
    if (!record) return;
    std::vector<Record> plan;
    if (isPlanRecord(*record)) plan = inOutComeRepository->getInOutComeByCardDivideUid(record->cardDivideUid());
    std::weak_ptr<MoneyInputViewCon> weak = self();
    if (plan.size() < 2) {
        CommonView::ShowNewAlert(self(), text("popup_message8"), text("no_text"), text("yes_text"),
                                 [weak](int answer) {
                                     auto s = weak.lock();
                                     if (s && answer == 1) s->deleteTx();
                                 });
        return;
    }
    CommonView::ActionSheetShowStr(
        self(), {text("delete_all_text"), text("delete_text")}, text("inout_edit_lable8"),
        controls_.btnDelete, [weak, plan, record](int index) {
            auto s = weak.lock();
            if (!s) return;
            if (index == 0) {
                // Every month goes, or none.
                auto deleted = RecordWriter().change("deleteWithInOutCome", [&] {
                    for (const auto& r : plan)
                        if (!s->inOutComeRepository->deleteWithInOutCome(r)) return false;
                    return true;
                });
                if (!deleted) {
                    s->deleteFailed();
                    return;
                }
                s->backButtonSelected();
                ShellServices::current().setCashbookDate(dayText(*record));
                SyncService::current().cloudSync(s.get());
            } else if (index == 1) {
                s->deleteTx();
            }
        });
}

void MoneyInputViewCon::deleteTx() {
    auto record = modiInOutCome;
    if (!record) return;
    ShellServices::current().setCashbookDate(dayText(*record));
    // Both legs of a transfer go in one transaction.
    auto deleted = RecordWriter().change("deleteWithInOutCome", [&] {
        return doType == mb::RecordKind::TransferChoice ? moveDeleteModifyFunc()
                                        : inOutComeRepository->deleteWithInOutCome(record);
    });
    if (!deleted) {
        deleteFailed();
        return;
    }
    if (doType == mb::RecordKind::TransferChoice) {
        moveOppositeData.reset();
        modiInOutCome.reset();
    }
    backButtonSelected();
    SyncService::current().cloudSync(this);
}

bool MoneyInputViewCon::moveDeleteModifyFunc() {
    if (moveOppositeData && !inOutComeRepository->deleteWithInOutCome(moveOppositeData)) return false;
    return !modiInOutCome || inOutComeRepository->deleteWithInOutCome(modiInOutCome);
}

void MoneyInputViewCon::deleteFailed() {
    CommonView::ShowToastView(text("inout_delete_fail"));
}

void MoneyInputViewCon::goCardAssetAdd() {
    if (!modiInOutCome) return;
    auto nav = navigationController();
    if (!nav) return;
    if (auto editor = Navigator::current().makeAccountEdit(modiInOutCome->toAssetUid())) nav->pushViewController(editor, true);
}

// ---- card payment

void MoneyInputViewCon::moveCardAsset(int mode) {
    auto card = selectedAsset;
    if (!card) return;
    std::optional<double> due;
    if (mode == Mode::CardPayment) due = std::fabs(DataService::current().cardPaymentDue(card->uid()));
    amounts_->setCardPayment(currencyRepository->getCurrencyByUid(card->currencyUid()), due);
    auto from = assetRepository->assetByUidNotDelete(card->cardAssetUid());
    draft_.assetUid = from ? from->uid() : std::string();
    draft_.toAssetUid = card->uid();
    controls_.accBtn->setTitle(from ? from->NicName() : std::string());
    controls_.cateBtn->setTitle(card->NicName());
    controls_.content->setText(text("inout_edit_lable11"));
    if (amounts_->amountInCurrency() != 0)
        amounts_->showAmount();
    else
        amounts_->blankAmount();
    viewWillLayoutSubviews();
}
