#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

// The theme's colours and fonts of the record list's rows and day headers,
// worked out once per theme key (AppTheme::key) instead of for every row at
// every layout pass: each theme colour reads the settings anew. Main thread.
struct TxListLook {
    ui::Color base, highlightWhite, backgroundSelected, icon, label, textLight, textMedium,
        textStrong, reversal, borderMain, red, blue, inMoney, outMoney;
    ui::Font r11, r12, r14, m12, m14, bb20;

    // The look of the current theme.
    static const TxListLook& current();
};
