#pragma once

#include <memory>
#include <string>
#include <vector>

// One row of a filter tree: a main category, sub-category, "other" row,
// card or transfer row, account group or account. A tree is a list of top
// rows, each holding its child rows; there is no deeper level.
struct MenuItem {
    std::string menuId;
    std::string menuId2;  // unused by the filter trees
    std::string text;
    std::string parentId;  // a child row's top row; empty on top rows
    std::vector<std::shared_ptr<MenuItem>> arraySubMenu;
    bool isChecked = false;
    double money = 0;        // category rows: the period's amount
    double assetMoney = 0;   // category rows: the amount on the ticked accounts
    double inMoney = 0;      // account rows
    double outMoney = 0;     // account rows
    double moveInMoney = 0;  // account rows; income-side transfer rows
    double moveOutMoney = 0; // account rows; expense-side transfer and card rows
    bool isCardMoney = false;
    bool isEtc = false;  // the records booked on the main category itself
    bool isTrans = false;
};

using MenuRow = std::shared_ptr<MenuItem>;
using MenuTree = std::vector<MenuRow>;
