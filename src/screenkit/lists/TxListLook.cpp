/*
 * Gathers the record list's colours and fonts from AppTheme into one struct. current() compares
 * AppTheme's key with that of the last build and calls make() only when they differ.
 */
#include "screenkit/lists/TxListLook.h"

#include <optional>

#include "screenkit/theme/AppTheme.h"

namespace {

TxListLook make() {
    TxListLook l;
    l.base = AppTheme::base();
    l.highlightWhite = AppTheme::highlightWhite();
    l.backgroundSelected = AppTheme::backgroundSelected();
    l.icon = AppTheme::icon();
    l.label = AppTheme::Label();
    l.textLight = AppTheme::textLight();
    l.textMedium = AppTheme::textMedium();
    l.textStrong = AppTheme::textStrong();
    l.reversal = AppTheme::reversal();
    l.borderMain = AppTheme::BorderMain();
    l.red = AppTheme::red();
    l.blue = AppTheme::blue();
    l.inMoney = AppTheme::colorInMoney();
    l.outMoney = AppTheme::colorOutMoney();
    l.r11 = AppTheme::fontR(11);
    l.r12 = AppTheme::fontR(12);
    l.r14 = AppTheme::fontR(14);
    l.m12 = AppTheme::fontM(12);
    l.m14 = AppTheme::fontM(14);
    l.bb20 = AppTheme::fontBB(20);
    return l;
}

}  // namespace

const TxListLook& TxListLook::current() {
    static AppTheme::Key key;
    static std::optional<TxListLook> look;
    const AppTheme::Key now = AppTheme::key();
    // An empty look covers the first call, when no earlier key exists. A rebuild overwrites the
    // same static object, so a reference handed out before then shows the new theme.
    if (!look || !(now == key)) {
        key = now;
        look = make();
    }
    return *look;
}
