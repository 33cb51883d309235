#pragma once

#include <string>
#include <vector>

class MoneyInputViewCon;

// The entry form's walk to the first blank field, in the order the setting
// CommonData::inputOrder names (1: the amount first; a transfer's accounts
// before its receiving account), which opens that field's editor. A field
// is blank when the form's draft has no known account or category for it,
// or no amount (fee, content) was given. The form holds one.
//
// Main thread only.
class EntryBlankWalk {
  public:
    explicit EntryBlankWalk(MoneyInputViewCon& form);

    // Opens the first blank field; answers its marker ("blankAsset",
    // "blankCate", "blankMoney", "blankFeeMoney", "blankContent"; "" when
    // every field is given). For a save (`saveForm`) the account and
    // category are checked also while their picker is open, the amount-first
    // orders leave the amount to the save, and no keyboard opens.
    std::string openFirstBlank(bool saveForm);

  private:
    enum class Step { Account, Category, Amount, Fee, Content };
    std::string walk(const std::vector<Step>& steps, bool saveForm, bool amountFirst);
    bool isBlank(Step step) const;

    MoneyInputViewCon& form_;
};
