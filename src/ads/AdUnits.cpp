/*
 * Gives the ad settings fixed at build time as functions returning strings, and reads the test
 * mode switch from the user defaults at run time.
 */
#include "ads/AdUnits.h"

#include "foundation/Util.h"

namespace AdUnits {

// Pastes the name onto MB_AD_, so BannerUnitMain() returns MB_AD_BannerUnitMain. An entry whose
// constant isn't defined fails to compile.
#define MB_AD_SETTING(name) \
    std::string name() { return MB_AD_##name; }
MB_AD_SETTING(BannerUnitDefault)
MB_AD_SETTING(BannerUnitInput2)
MB_AD_SETTING(BannerUnitMain)
MB_AD_SETTING(BannerUnitAccounts)
MB_AD_SETTING(BannerUnitDayPopup)
MB_AD_SETTING(BannerUnitMemo)
MB_AD_SETTING(BannerUnitEtc2)
MB_AD_SETTING(TestBannerUnit)
MB_AD_SETTING(AppLovinUnitMain)
MB_AD_SETTING(AppLovinUnitInput)
MB_AD_SETTING(AppLovinUnitEtc)
MB_AD_SETTING(InterstitialUnitDefault)
MB_AD_SETTING(InterstitialUnitExp1)
MB_AD_SETTING(InterstitialUnitExp2)
MB_AD_SETTING(TestInterstitialUnit)
MB_AD_SETTING(AppLovinSdkKey)
MB_AD_SETTING(NativeUnitSettings)
MB_AD_SETTING(NativeUnitSync)
MB_AD_SETTING(NativeUnitSyncOther)
MB_AD_SETTING(NativeUnitDefault)
MB_AD_SETTING(NativeBannerUnitMain)
MB_AD_SETTING(NativeBannerUnitDayPopup)
MB_AD_SETTING(NativeBannerUnitInput)
MB_AD_SETTING(TestNativeUnit)
MB_AD_SETTING(AffiliateLink)
#undef MB_AD_SETTING

bool isTestAdMode() {
    const auto value = Util::getUserDefaultStandard("testAdMode");
    const std::string* text = value.asString();
    // A value that isn't text gives null and counts as off, as does text other than exactly "1".
    return text && *text == "1";
}

}  // namespace AdUnits
