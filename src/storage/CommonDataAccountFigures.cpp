// The shared cache's table of account figures.
#include "storage/CommonData.h"

// Returns the live table, not a copy.
const AccountFiguresTable& CommonData::theAccMoneyDic() {
    return figuresTable();
}

void CommonData::setTheAccMoneyDic(AccountFiguresTable figures) {
    figuresTable() = std::move(figures);
}

// Overwrites the figures of uids the table already holds; an unknown uid is skipped, so a refresh
// adds no rows.
void CommonData::refreshAccMoney(const AccountFiguresTable& figures) {
    for (const auto& [uid, f] : figures)
        if (auto it = figuresTable().find(uid); it != figuresTable().end()) it->second = f;
}
