#pragma once

#include <memory>
#include <string>

class Etc;

namespace mb {

// Settings properties of the application delegate, beyond the period ones
// (PeriodSettings) and the currency ones (CurrencySettings). As there, the
// delegate's properties of these names are these fields: the shared cache
// fills them from the settings rows, the shell resets some when the store
// file changes, and everybody else only reads them. An empty text stands for
// a property that is not set. Main thread only.
struct DelegateSettings {
    std::string smsPasteBtnShow;      // "1" when the message-paste buttons are shown
    std::string firstInstallVersion;  // the version installed first, "2.5.0"
    // The sub-category setting (use_sub_category) is on.
    bool isUseSubCategory = false;
    // Income/expense colours: 1 expenses blue and income red, any other
    // value expenses red and income blue.
    int moneyColor = 0;

    // The passcode row, or nullptr when no passcode is set. Its value is a
    // secret: it is compared, never logged or shown.
    std::shared_ptr<Etc> passObject;
    std::string cardCashbookStr;  // "1": card spending counts when the card is paid
    std::string moveCashbookStr;  // the transfer accounting setting
    std::string isShowSmsOrg;     // "1": records show their original message
    std::string nextMonth;        // "1": balances carry over into the next period
    std::string installmentStr;   // "1" when card instalments are offered
    std::string favPasteButtonStr;
    int inputTimeType = 5;       // order of record lists by time (0 … 5)
    int startScreenTabType = 0;  // 1: the records tab opens on the calendar
    int scrollMoveType = 0;      // 1: a swipe moves the date, 0 the tab
    int appShowTxMemoButton = 1;
    int statsTabType = 0;
    bool appIsShowMemo = false;  // day lists show record notes

    // The process's one instance, read and written on the main thread.
    static DelegateSettings& shared();
};

}  // namespace mb
