/*
 * Checks how consent and tracking answers are read back from where they are stored. The tests
 * write consent keys to the standard user defaults, or change the tracking answer of the temporary
 * home's device, then call static methods of UMPUtil and AppTrackingUtil. State is reset before
 * and after each test because the defaults and the edition are shared by the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/UMPUtil.h"
#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppReset.h"
#include "support/TempHome.h"

namespace {

class ConsentTest : public ::testing::Test {
  protected:
    ConsentTest() { mbtest::resetAppState(); }
    ~ConsentTest() override {
        fnd::Bundle::mainBundle().setBundleIdentifier("");
        Config::initSelf();
        mbtest::resetAppState();
    }
    static void set(const char* key, const fnd::DefaultsValue& value) {
        fnd::UserDefaults::standardUserDefaults().setObject(value, key);
    }
    mbtest::TempHome home;
};

TEST_F(ConsentTest, TheSecondNetworkHasConsentOnlyForItsOwnWholeId) {
    struct Case {
        const char* name;
        std::string vendors, interests, additional;
        bool consent;
    };
    // Holds 1300 zeros, so a 1 appended to it is character 1301. After 1299 zeros the 1 is
    // character 1300 and belongs to another vendor.
    const std::string ones1300(1300, '0');
    // In the additional string only the ids between the first ~ and ~dv count, each compared whole
    // between its dots; an id after dv. is disclosed, not consented.
    const Case cases[] = {
        {"nothing stored", "", "", "", false},
        {"vendor position 1301 is 1", ones1300 + "1", "", "", true},
        {"vendor string one short", std::string(1299, '0') + "1", "", "", false},
        {"legitimate interest at 1301", "", ones1300 + "1", "", true},
        {"consented ids 1, 1301, 44", "", "", "2~1.1301.44~dv.5", true},
        {"1301 alone", "", "", "2~1301~dv.", true},
        {"13010 is another provider", "", "", "2~13010.7~dv.1", false},
        {"21301 is another provider", "", "", "2~21301~dv.1", false},
        {"1301 only disclosed", "", "", "2~~dv.1301", false},
        {"version 1 without ~dv", "", "", "1~1301.44", false},
    };
    // Every row writes all three keys, empty ones included, so no string is left over from the row
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("IABTCF_VendorConsents", c.vendors);
        set("IABTCF_VendorLegitimateInterests", c.interests);
        set("IABTCF_AddtlConsent", c.additional);
        EXPECT_EQ(UMPUtil::appLovingConset(), c.consent);
    }
}

TEST_F(ConsentTest, GdprAppliesWhenTheStoredFlagIsNotZero) {
    // With nothing stored the flag reads the same as a stored 0.
    EXPECT_FALSE(UMPUtil::isGDPRUser());
    set("IABTCF_gdprApplies", 0);
    EXPECT_FALSE(UMPUtil::isGDPRUser());
    set("IABTCF_gdprApplies", 1);
    EXPECT_TRUE(UMPUtil::isGDPRUser());
}

TEST_F(ConsentTest, TheFirstDeterminedTrackingAnswerIsKeptInTheAdEditionOnly) {
    // Returns what is on record after the device gives this answer, or an empty string if nothing
    // has been recorded.
    auto answer = [this](const char* tracking) {
        auto device = home.device();
        device.tracking = tracking;
        home.setDevice(device);
        AppTrackingUtil::userDefalutSetFirstAppTrackingStatus();
        return fnd::UserDefaults::standardUserDefaults()
            .stringForKey(AppTrackingUtil::kFirstAppTrackingStatus)
            .value_or("");
    };
    EXPECT_EQ(answer("denied"), "");  // the paid edition records nothing
    fnd::Bundle::mainBundle().setBundleIdentifier(Config::kAdSupportedIdentifier);
    Config::initSelf();
    // An undetermined answer must leave the key unset, or the later denial could not become the
    // first one kept.
    EXPECT_EQ(answer("notDetermined"), "");
    EXPECT_EQ(AppTrackingUtil::appTrackingStatusString(), "NotDetermined");
    EXPECT_EQ(answer("denied"), "Denied");
    // The record keeps the first answer, while appTrackingStatusString follows the device's
    // present one.
    EXPECT_EQ(answer("authorized"), "Denied");
    EXPECT_EQ(AppTrackingUtil::appTrackingStatusString(), "Authorized");
}

}  // namespace
