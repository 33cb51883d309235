/*
 * Copies or deletes the record that the entry form shows. Copying asks for the date in a sheet and
 * then swaps the form for a copy screen in the navigation stack. Deleting first sorts out
 * automatic card payments, then plans with several months, and asks a question suited to each
 * before the store is changed. The questions hold the form weakly and lock it when the answer
 * comes. After a successful deletion the form closes and a cloud sync starts, while a refusal
 * leaves it open.
 */
#include "entry/EntryRecordActions.h"

#include <algorithm>

#include "entry/MoneyInputViewCon.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/Util.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/HActionSheet.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordWriter.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;

namespace {

// Seconds between hiding the sheet and swapping the screens, followed by the short delay below.
constexpr double kCopyCurlSeconds = 0.4;
constexpr double kCopyDelay = 0.01;

using LocalizedText::bundleText;
using LocalizedText::text;

// Both the number and the plan uid are required, since the uid is what the other months are looked
// up by.
bool isPlanRecord(const InOutCome& record) {
    return fnd::text::intValue(record.cardDivideMonth()) >= 10001 && !record.cardDivideUid().empty();
}

std::string dayText(const InOutCome& record) {
    // Empty for a record without a date.
    return record.Date() ? DateHelper::stringWithFormat(*record.Date(), "yyyyMMdd") : std::string();
}

}  // namespace

EntryRecordActions::EntryRecordActions(MoneyInputViewCon& form) : form_(form) {}

// ---- copying

void EntryRecordActions::copyAndInput() {
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    // The row action is empty on purpose: a tap just selects, and the choice is read when the
    // person confirms.
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [](int) {});
    sheet->textTitle = text("do_copy_title");
    sheet->arrayNames = {text("copy_today"), text("copy_date_at")};
    sheet->isNotDismiss = true;
    // The sheet opens on the row chosen last time.
    const auto last = Util::getUserDefaultStandard("LastTxCopyType");
    sheet->settingSelectedIndex(static_cast<int>(last.integerValue()));
    // The sheet stores the done action, so a strong reference to itself in there would keep it
    // alive for good.
    std::weak_ptr<HActionSheet> weakSheet = sheet;
    sheet->setDoneAction([weak, weakSheet] {
        auto s = weak.lock();
        auto sh = weakSheet.lock();
        if (!s || !sh) return;
        // No selection, a negative index, counts as row 0, which is today.
        const int chosen = std::max(0, sh->selectedIndex());
        Util::setUserDefaultStandard("LastTxCopyType", static_cast<int64_t>(chosen));
        sh->hide();
        // The empty animation serves as a timer. Its completion queues the swap on the run loop,
        // and the form is locked again there because it may have gone in the meantime.
        ui::View::animate(kCopyCurlSeconds, [] {}, [weak, chosen](bool) {
            fnd::RunLoop::main().after(kCopyDelay, [weak, chosen] {
                if (auto s2 = weak.lock()) s2->recordActions().copyComplete(chosen == 0);
            });
        });
    });
    form_.presentViewController(sheet, false);
}

void EntryRecordActions::copyComplete(bool today) {
    // initInput is not given the choice, so it has to be stored before the copy is made.
    Util::setUserDefaultStandard("isToDayTxCopyDate", today);
    auto nav = form_.navigationController();
    if (!nav) return;
    auto copy = MoneyInputViewCon::initInput(Mode::Copy, mb::RecordKind::Expense, Back::Normal,
                                             form_.record());
    // The copy takes the form's place at the same position, so going back leads to the same screen
    // as before. The form may lose its last owner when the stack is set, hence nothing of it is
    // used afterwards.
    auto stack = nav->viewControllers();
    for (auto& screen : stack)
        if (screen.get() == &form_) screen = copy;
    nav->setViewControllers(stack, false);
}

// ---- deleting

void EntryRecordActions::dataDeleteButton() {
    const auto& record = form_.record();
    if (!record) return;
    auto payee = CommonData::assetByUid(record->toAssetUid());
    const std::string& accountUid = form_.accountUid();
    // Taken for an automatic payment when the receiving account is a card linked to the form's
    // account and the memo contains the localized "Automatic Payment" text. Both are needed: a
    // payment to the same card without that text is deleted like any other record.
    const bool automaticPayment =
        payee && !accountUid.empty() && payee->cardAssetUid() == accountUid &&
        record->memo().find(bundleText("Automatic Payment")) != std::string::npos;
    if (!automaticPayment) {
        dataDelete();
        return;
    }
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    const std::string warning = bundleText(
        "If you delete an automatic payment, the unpaid amount will be automatically charged "
        "again.");
    CommonView::ActionSheetShowStr(
        form_.self(), {text("delete_text"), text("config_title")}, warning,
        form_.controls().btnDelete, [weak](int index) {
            auto s = weak.lock();
            if (!s) return;
            auto& actions = s->recordActions();
            if (index == 0) {
                if (s->kind() == mb::RecordKind::TransferChoice && !actions.deleteTransferLegs()) {
                    actions.deleteFailed();
                    return;
                }
                SyncService::current().cloudSync(s.get());
                s->backButtonSelected();
            } else if (index == 1) {
                // The second row deletes nothing and opens the card's editor instead.
                actions.goCardAssetAdd();
            }
        });
}

void EntryRecordActions::dataDelete() {
    // Held by value, as the question below may outlast the form's own reference.
    auto record = form_.record();
    if (!record) return;
    std::vector<Record> plan;
    if (isPlanRecord(*record))
        plan = form_.inOutComeRepository->getInOutComeByCardDivideUid(record->cardDivideUid());
    std::weak_ptr<MoneyInputViewCon> weak = form_.self();
    // A plan of which a single month is left is asked about like a plain record, since "all
    // months" would mean the same.
    if (plan.size() < 2) {
        CommonView::ShowNewAlert(form_.self(), text("popup_message8"), text("no_text"),
                                 text("yes_text"), [weak](int answer) {
                                     auto s = weak.lock();
                                     if (s && answer == 1) s->recordActions().deleteTx();
                                 });
        return;
    }
    // The block keeps the rows read above, so "all" deletes just those. Row 1 deletes the shown
    // month and leaves the rest of the plan as it is.
    CommonView::ActionSheetShowStr(
        form_.self(), {text("delete_all_text"), text("delete_text")}, text("inout_edit_lable8"),
        form_.controls().btnDelete, [weak, plan, record](int index) {
            auto s = weak.lock();
            if (!s) return;
            if (index == 0)
                s->recordActions().deletePlan(plan, record);
            else if (index == 1)
                s->recordActions().deleteTx();
        });
}

void EntryRecordActions::deletePlan(const std::vector<Record>& plan, const Record& record) {
    // Every month goes, or none.
    auto& records = *form_.inOutComeRepository;
    // The first refused row ends the loop, and the false it returns undoes the rows deleted before
    // it.
    auto deleted = RecordWriter().change("deleteWithInOutCome", [&] {
        for (const auto& r : plan)
            if (!records.deleteWithInOutCome(r)) return false;
        return true;
    });
    if (!deleted) {
        deleteFailed();
        return;
    }
    // The calling block holds the form, so form_ stays usable for the sync after the screen was
    // asked to close.
    form_.backButtonSelected();
    ShellServices::current().setCashbookDate(dayText(*record));
    SyncService::current().cloudSync(&form_);
}

void EntryRecordActions::deleteTx() {
    auto record = form_.record();
    if (!record) return;
    // The day is taken from the record while it still exists.
    ShellServices::current().setCashbookDate(dayText(*record));
    const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
    // Both legs of a transfer go in one transaction.
    auto deleted = RecordWriter().change("deleteWithInOutCome", [&] {
        return transfer ? deleteTransferLegs() : form_.inOutComeRepository->deleteWithInOutCome(record);
    });
    if (!deleted) {
        deleteFailed();
        return;
    }
    // Both legs are gone from the store, so the form lets go of its record before it closes.
    if (transfer) form_.forgetRecord();
    form_.backButtonSelected();
    SyncService::current().cloudSync(&form_);
}

// True means that no leg is left: a leg the form does not hold counts as deleted. The other leg
// goes first, and if the store refuses it the shown record is not tried.
bool EntryRecordActions::deleteTransferLegs() {
    const auto held = form_.held();
    auto& records = *form_.inOutComeRepository;
    if (held.otherLeg && !records.deleteWithInOutCome(held.otherLeg)) return false;
    return !held.record || records.deleteWithInOutCome(held.record);
}

void EntryRecordActions::deleteFailed() {
    CommonView::ShowToastView(text("inout_delete_fail"));
}

void EntryRecordActions::goCardAssetAdd() {
    const auto& record = form_.record();
    if (!record) return;
    auto nav = form_.navigationController();
    if (!nav) return;
    // The record's receiving account is the card. Without an editor for it the form stays as it
    // is.
    if (auto editor = Navigator::current().makeAccountEdit(record->toAssetUid()))
        nav->pushViewController(editor, true);
}
