#pragma once

#include <string>

namespace mb {

// Settings properties of the application delegate that foundation code
// reads, beyond the period ones (PeriodSettings). As there, the delegate's
// properties of these names are these fields: the shell and the shared cache
// fill them, foundation code only reads them.
struct DelegateSettings {
    std::string smsPasteBtnShow;      // "1" when the message-paste buttons are shown
    std::string firstInstallVersion;  // the version installed first, "2.5.0"
    // The sub-category setting (use_sub_category) is on.
    bool isUseSubCategory = false;
    // Income/expense colours: 1 expenses blue and income red, any other
    // value expenses red and income blue.
    int moneyColor = 0;
    // The carry-over setting: "1" carries earlier balances into a period.
    std::string nextMonth;
    // The card accounting setting: "1" counts credit-card spending when the
    // card is paid rather than when it is used.
    std::string cardCashbookStr;

    // The process's one instance, read and written on the main thread.
    static DelegateSettings& shared();
};

}  // namespace mb
