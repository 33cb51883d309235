#pragma once

#include <string>

#include "platform/store/ManagedObject.h"

// One row of a sum list: a category, or an account group's transfers.
struct SumCategoryAsset {
    int type = 0;     // budget rows: 1 category, 2 account-group transfers
    std::string uid;  // the category's or the group's uid
    std::string name;
    double money = 0;         // in the main currency
    std::string moneyStr;     // money text of `money`
    int TRANSFER = 0;         // category lists: 0 category row, 3 group transfer row
    store::ObjectPtr OBJECT;  // the stored category; none for pseudo categories and groups
};
