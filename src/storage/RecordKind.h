#pragma once

// The kind of a transaction record. Records keep it in `Do_Type` as decimal
// text; favourites and recurring rules keep the same codes as numbers. There
// is no kind 2 in the store: a transfer is a pair of legs, 3 and 4, sharing
// `txUidTrans`.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Predicate.h"

namespace mb {

class RecordKind {
  public:
    static const RecordKind Income;
    static const RecordKind Expense;
    static const RecordKind TransferOut;      // the leg on the source account
    static const RecordKind TransferIn;       // the leg on the target account
    static const RecordKind BalanceIncrease;  // balance difference, category "-4"
    static const RecordKind BalanceDecrease;  // balance difference, category "-4"
    // The entry screen's transfer choice: it becomes a pair of legs and is
    // never a stored record's kind, but a template may carry it.
    static const RecordKind TransferChoice;

    // The kind of a code; a code that names no kind is kept and answers
    // false to every question below.
    static constexpr RecordKind fromCode(int code) { return RecordKind(code); }
    // The kind of a `Do_Type` text, read as its integer value.
    static RecordKind of(std::string_view doType);

    constexpr int code() const { return code_; }
    // The `Do_Type` text ("%d" of the code).
    std::string text() const { return std::to_string(code_); }

    constexpr bool isIncome() const { return code_ == 0; }
    constexpr bool isExpense() const { return code_ == 1; }
    constexpr bool isTransferOut() const { return code_ == 3; }
    constexpr bool isTransferIn() const { return code_ == 4; }
    constexpr bool isBalanceIncrease() const { return code_ == 7; }
    constexpr bool isBalanceDecrease() const { return code_ == 8; }
    constexpr bool isTransferChoice() const { return code_ == 2; }

    constexpr bool isIncomeOrExpense() const { return isIncome() || isExpense(); }
    constexpr bool isTransfer() const { return isTransferOut() || isTransferIn(); }
    constexpr bool isBalanceDifference() const {
        return isBalanceIncrease() || isBalanceDecrease();
    }
    // Whether the record adds to its account's balance (income, incoming
    // leg, increase) or takes from it (expense, outgoing leg, decrease).
    constexpr bool addsToAccount() const {
        return isIncome() || isTransferIn() || isBalanceIncrease();
    }
    constexpr bool takesFromAccount() const {
        return isExpense() || isTransferOut() || isBalanceDecrease();
    }
    // The kind of the other leg of a transfer; any other kind stays itself.
    constexpr RecordKind otherLeg() const {
        return isTransferOut() ? RecordKind(4) : isTransferIn() ? RecordKind(3) : *this;
    }

    constexpr bool operator==(const RecordKind&) const = default;

  private:
    explicit constexpr RecordKind(int code) : code_(code) {}
    int code_;
};

inline constexpr RecordKind RecordKind::Income{0};
inline constexpr RecordKind RecordKind::Expense{1};
inline constexpr RecordKind RecordKind::TransferOut{3};
inline constexpr RecordKind RecordKind::TransferIn{4};
inline constexpr RecordKind RecordKind::BalanceIncrease{7};
inline constexpr RecordKind RecordKind::BalanceDecrease{8};
inline constexpr RecordKind RecordKind::TransferChoice{2};

// The `Do_Type` texts of the kinds, in the order given.
std::vector<std::string> kindTexts(std::initializer_list<RecordKind> kinds);
// Records whose `Do_Type` is one of the kinds (compared as stored text).
store::Predicate kindIn(std::initializer_list<RecordKind> kinds);

}  // namespace mb
