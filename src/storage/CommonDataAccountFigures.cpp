// The shared cache's table of account figures.
#include "storage/CommonData.h"

namespace {

AccountFiguresTable& table() {
    static AccountFiguresTable t;
    return t;
}

}  // namespace

const AccountFiguresTable& CommonData::theAccMoneyDic() {
    return table();
}

void CommonData::setTheAccMoneyDic(AccountFiguresTable figures) {
    table() = std::move(figures);
}

void CommonData::refreshAccMoney(const AccountFiguresTable& figures) {
    for (const auto& [uid, f] : figures)
        if (auto it = table().find(uid); it != table().end()) it->second = f;
}
