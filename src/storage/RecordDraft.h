#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/AddPhoto.h"
#include "storage/RecordKind.h"

class Currency;
class CurrencyRepository;
class InOutCome;

// What a person (or a rule, or a message) asks to be written as one record:
// plain values, no rows. RecordWriter turns it into the rows of the book.
struct RecordDraft {
    // Income, Expense (or a balance difference), or TransferOut for a
    // transfer, which is written as its two legs.
    mb::RecordKind kind = mb::RecordKind::Expense;
    // The amount in `currency` and the same amount in the main currency
    // (unrounded: the writer rounds to each currency's digits).
    double amountSub = 0;
    double amount = 0;
    // nullptr: the main currency.
    std::shared_ptr<Currency> currency;
    // The amount in the account's currency when the source states it (an
    // imported line's column): written rounded instead of converted. The
    // same for a transfer's incoming leg and its receiving account.
    std::optional<double> amountAccount;
    std::optional<double> otherLegAmountAccount;
    std::string assetUid;
    // Income and expense: the category; transfers: the receiving account.
    std::string categoryUid;
    std::string toAssetUid;
    fnd::Date date;
    std::string content;  // written trimmed
    std::string memo;     // written trimmed of blanks
    int mark = 0;
    // The tags the record carries after the write; links to others go.
    std::vector<std::string> tagUids;
    // The card time stamp of a pasted card message ("" for the others).
    std::string cardTimeStampStr;
    // The message a new record was read from (kept on a changed one).
    std::string smsOrigine;
    std::string smsParseContents;

    // A month of a card instalment plan. An empty `uid` names the plan
    // after this record (its first month).
    struct PlanMonth {
        std::string mark;
        std::string uid;
        std::string label;
    };
    std::optional<PlanMonth> plan;

    // A transfer's fee as the person gave it; none: no fee row.
    struct Fee {
        double money = 0;
        std::shared_ptr<Currency> currency;
    };
    std::optional<Fee> fee;
    // The fee record the form showed (this transfer's own, or the latest
    // between the same accounts): its texts and category are reused, and
    // it is removed only when it is this transfer's own and the fee went.
    std::shared_ptr<InOutCome> shownFee;

    // The stored record this draft changes; nullptr writes a new record.
    std::shared_ptr<InOutCome> record;
    // The stored other leg of a transfer being changed: it becomes the
    // incoming leg, or is deleted when the record stops being a transfer.
    std::shared_ptr<InOutCome> otherLeg;

    // The ratios of a record shown for editing (amount / amountSub and
    // amount / amountAccount as loaded): while neither the currency nor an
    // account's currency changes, a leg in a third currency keeps its own
    // ratio instead of converting at today's rate.
    struct ShownRatios {
        double main = 1;
        double account = 1;
    };
    std::optional<ShownRatios> shownRatios;

    // The record's photos as the form holds them, in order: stored rows
    // (uid), rows to make for a file already stored (file name), deleted
    // ones. Their rows are written with the record; a picture whose file
    // is not stored yet (neither) is passed over.
    std::vector<AddPhoto> photos;

    // A new record's uid and its incoming leg's ("": fresh ones): the
    // records a recurring rule writes have uids made of the rule, the day
    // and the leg, so that every device writes the same record.
    std::string uid;
    std::string otherLegUid;
    // The recurrence code of a record a recurring rule wrote, kept in the
    // plan-month field ("" for the others).
    std::string recurrence;

    // The draft of what a stored record holds now, so that a change that
    // sets a few fields leaves the others as they were.
    static RecordDraft of(const std::shared_ptr<InOutCome>& record, CurrencyRepository& currencies);
};
