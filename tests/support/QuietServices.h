#pragma once

// The screen base's services as a test installs them when it wants none of
// the app's: each answers as its uninstalled stand-in does (nothing opens,
// syncs, shows or is written) but writes no error, because the test chose
// it. An `InstalledQuiet` is the current one while it lives; the stand-ins
// that pass calls on use `installedOr` so that, before the app's wiring,
// they pass them to a quiet one.

#include "platform/foundation/Installed.h"
#include "screenkit/base/AdsService.h"
#include "screenkit/base/BackupService.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ProgramLifetime.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"

namespace mbtest {

// An uninstalled stand-in that says nothing when used.
template <class Uninstalled>
class Quiet : public Uninstalled {
  protected:
    void used() const override {}
};

using QuietNavigator = Quiet<NoNavigator>;
using QuietAds = Quiet<NoAds>;
using QuietBackups = Quiet<NoBackups>;
using QuietCloud = Quiet<NoCloud>;
using QuietData = Quiet<NoData>;
using QuietLifetime = Quiet<NoProgramLifetime>;
using QuietShell = Quiet<NoShellServices>;
using QuietSync = Quiet<NoSync>;

// The service installed now, or `quiet` while what answers is the
// uninstalled stand-in `Uninstalled` (no app wired yet).
template <class Interface, class Uninstalled>
Interface& installedOr(Interface& quiet) {
    Interface& current = Interface::current();
    return dynamic_cast<Uninstalled*>(&current) ? quiet : current;
}

// A quiet service installed for the life of this object.
template <class QuietService, class Interface>
class InstalledQuiet {
  public:
    InstalledQuiet() : scope_(service_) {}

  private:
    QuietService service_;
    typename fnd::Installed<Interface>::Scope scope_;
};

using QuietNavigatorInstalled = InstalledQuiet<QuietNavigator, Navigator>;
using QuietAdsInstalled = InstalledQuiet<QuietAds, AdsService>;
using QuietBackupsInstalled = InstalledQuiet<QuietBackups, BackupService>;
using QuietCloudInstalled = InstalledQuiet<QuietCloud, CloudService>;
using QuietDataInstalled = InstalledQuiet<QuietData, DataService>;
using QuietLifetimeInstalled = InstalledQuiet<QuietLifetime, ProgramLifetime>;
using QuietShellInstalled = InstalledQuiet<QuietShell, ShellServices>;
using QuietSyncInstalled = InstalledQuiet<QuietSync, SyncService>;

// Every service of the screen base quiet: for a screen tested alone that
// meets none of the app's.
struct QuietScreenServices {
    QuietNavigatorInstalled navigator;
    QuietAdsInstalled ads;
    QuietBackupsInstalled backups;
    QuietCloudInstalled cloud;
    QuietDataInstalled data;
    QuietLifetimeInstalled lifetime;
    QuietShellInstalled shell;
    QuietSyncInstalled sync;
};

}  // namespace mbtest
