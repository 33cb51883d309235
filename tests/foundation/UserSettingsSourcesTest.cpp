// What the settings read of the later layers while none installed them: a
// fresh install's answers, and the fault written.
#include <gtest/gtest.h>

#include "foundation/UserSettingsBook.h"
#include "foundation/UserSettingsConsent.h"
#include "platform/foundation/Installed.h"
#include "support/ErrorLogCheck.h"

namespace {

TEST(UserSettingsSourcesTest, WithNoBookInstalledTheAnswersAreAFreshInstallsAndTheFaultIsWritten) {
    NoUserSettingsBook none;
    // The scope must come after the object it installs. Locals are destroyed in reverse order, so
    // the installed object outlives its installation.
    fnd::Installed<UserSettingsBook>::Scope nothing(none);
    EXPECT_EQ(&UserSettingsBook::current(), &none);
    // Stands before the reads because they are what provokes the message; one expectation covers
    // the three of them.
    mbtest::ExpectedErrorLog uninstalled("services", "UserSettingsBook was used, but none");
    // An absent row or count is nullopt, which a caller can tell apart from a real zero. The input
    // order has no such state and answers 0.
    EXPECT_EQ(UserSettingsBook::current().settingsRowData(273), std::nullopt);
    EXPECT_EQ(UserSettingsBook::current().inputOrder(), 0);
    EXPECT_EQ(UserSettingsBook::current().budgetAmountLiveCount(), std::nullopt);
}

TEST(UserSettingsSourcesTest, WithNoConsentInstalledThereIsNoStatusNoGdprAndNoConsent) {
    NoUserSettingsConsent none;
    // Same arrangement as for the book: the address check below confirms that this very object
    // answers.
    fnd::Installed<UserSettingsConsent>::Scope nothing(none);
    EXPECT_EQ(&UserSettingsConsent::current(), &none);
    mbtest::ExpectedErrorLog uninstalled("services", "UserSettingsConsent was used, but none");
    // The status is an empty text, not an absent value, so callers need no extra check before
    // using it.
    EXPECT_EQ(UserSettingsConsent::current().appTrackingStatusString(), "");
    EXPECT_FALSE(UserSettingsConsent::current().isGDPRUser());
    EXPECT_FALSE(UserSettingsConsent::current().appLovingConset());
}

}  // namespace
