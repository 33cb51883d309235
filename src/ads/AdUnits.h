#pragma once

#include <string>

// The ad units and the AppLovin SDK key: settings of the build (CMake cache
// variables MB_AD_<name>), a placeholder unless the build sets them. The
// test units are the networks' published test units.
namespace AdUnits {
std::string BannerUnitDefault();
std::string BannerUnitInput2();
std::string BannerUnitMain();
std::string BannerUnitAccounts();
std::string BannerUnitDayPopup();
std::string BannerUnitMemo();
std::string BannerUnitEtc2();
std::string TestBannerUnit();
std::string AppLovinUnitMain();
std::string AppLovinUnitInput();
std::string AppLovinUnitEtc();
std::string InterstitialUnitDefault();
std::string InterstitialUnitExp1();
std::string InterstitialUnitExp2();
std::string TestInterstitialUnit();
std::string AppLovinSdkKey();
std::string NativeUnitSettings();
std::string NativeUnitSync();
std::string NativeUnitSyncOther();
std::string NativeUnitDefault();
std::string NativeBannerUnitMain();
std::string NativeBannerUnitDayPopup();
std::string NativeBannerUnitInput();
std::string TestNativeUnit();
// Where the affiliate banner of the native cards leads.
std::string AffiliateLink();
// The user default "testAdMode" is "1": every Google request uses a test unit.
bool isTestAdMode();
}  // namespace AdUnits
