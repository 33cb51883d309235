// screens-gallery: pictures of every registered screen on a generated book.
//
//   screens-gallery --book HOME --out DIR [--language en|ko] [--mode light|dark]
//                   [--only NAME]
//
// HOME is a data home written by make-book (--last-day 20260315); it is
// copied, never changed. Each screen is reached from a fresh start of the
// app, as a person reaches it, and rendered at the window's size to
// DIR/<folder>/<Screen>_<language>_<mode>.png. The exit status is 1 when a
// screen could not be reached or written, or (in the dark look) shows a text
// with less contrast against its background than a reader needs
// (ContrastCheck.h).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "ContrastCheck.h"
#include "GalleryClock.h"
#include "ScreensGallery.h"
#include "app/AppConsole.h"
#include "app/AppContext.h"
#include "app/AppStartAction.h"
#include "app/AppWiring.h"
#include "screenkit/base/ProgramLifetime.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Installed.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"

namespace fs = std::filesystem;

namespace {

// 2026-03-15 10:00 UTC: the last day of the book the Makefile generates.
constexpr int64_t kNowMillis = 1773568800000;

struct Options {
    fs::path book, out;
    std::string language = "en";
    std::string mode = "light";
    std::string only;
};

int usage() {
    std::fprintf(stderr,
                 "usage: screens-gallery --book HOME --out DIR [--language en|ko] "
                 "[--mode light|dark] [--only NAME]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--book") o.book = value;
        else if (arg == "--out") o.out = value;
        else if (arg == "--language") o.language = value;
        else if (arg == "--mode") o.mode = value;
        else if (arg == "--only") o.only = value;
        else return false;
    }
    return argc % 2 == 1 && !o.book.empty() && !o.out.empty() &&
           (o.language == "en" || o.language == "ko") &&
           (o.mode == "light" || o.mode == "dark");
}

// A private copy of the book in a temporary home with the look's device.
bool makeHome(const Options& o, fs::path& home) {
    std::string tmpl = (fs::temp_directory_path() / "mirabook-screens-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return false;
    home = tmpl;
    fnd::DataHome::setRoot(home);
    if (!fnd::DataHome::ensureLayout()) return false;
    fnd::DeviceSettings device;
    device.locale = o.language == "ko" ? "ko_KR" : "en_US";
    device.preferredLanguages = {o.language};
    device.timeZone = "UTC";
    if (!fnd::Device::save(device)) return false;
    const fs::path source = o.book / "app/Documents/quenta.sqlite";
    std::error_code ec;
    fs::create_directories(PathUtil::dbFilePath().parent_path(), ec);
    return fs::copy_file(source, PathUtil::dbFilePath(), ec);
}

// The program's lifetime in the gallery: the launch overlay as the app
// shows it, but the gallery goes on when a screen asks the program to end.
class GalleryLifetime final : public ProgramLifetime {
  public:
    GalleryLifetime() : app_(ProgramLifetime::current()), scope_(*this) {}

    bool launchAnimation(ui::View& window, std::function<void()> finished) override {
        return app_.launchAnimation(window, std::move(finished));
    }
    void exitProcess(int) override {}

  private:
    ProgramLifetime& app_;
    fnd::Installed<ProgramLifetime>::Scope scope_;
};

// A fresh start's settings and the app's services, as the tests set them.
void wire(const Options& o) {
    Config::initSelf();
    ui::Application::sharedApplication().reset();
    AppStartAction::sharedAppStartAction().reset();
    fnd::UserDefaults::resetStandardUserDefaults();
    fnd::UserDefaults::standardUserDefaults().setObject(o.mode == "dark" ? "DARK" : "LIGHT",
                                                        "appThemeMode");
    ui::Image::setImageDirectory(fnd::Bundle::mainBundle().bundlePath() / "images");
    AppWiring::installServices();
}

// The app started afresh on the home, as the tests start it.
std::shared_ptr<quentaAppDelegate> launch(AppContext& context) {
    auto app = std::make_shared<quentaAppDelegate>(context);
    app->didFinishLaunchingWithOptions();
    app->applicationDidBecomeActive();
    GalleryClock::pump(3);
    return app;
}

void shutDown(std::shared_ptr<quentaAppDelegate>& app) {
    CommonView::HideLoadingWaiting();
    if (auto bubble = CommonView::toastBubble()) bubble->removeFromSuperview();
    app.reset();
    GalleryClock::pump(0);
}

// Every text on the screen stands out from what lies behind it; each one that
// does not is named on standard error. Only the dark look fails on it: the
// light look keeps its fixed palette, whose secondary greys and accents sit
// below the mark, and is reported (docs/decisions/620-contrast-check.md).
bool readable(const Options& o, const GalleryScreen& screen, ui::View& window) {
    const auto faint = findLowContrast(window);
    const bool enforced = o.mode == "dark";
    for (const auto& label : faint) {
        std::fprintf(stderr, "screens-gallery: %s%s/%s: \"%s\" has contrast %.2f:1 of %.1f:1 (%s on %s)\n",
                     enforced ? "" : "note: ", screen.folder.c_str(), screen.name.c_str(),
                     label.text.c_str(), label.ratio, label.required, label.foreground.c_str(),
                     label.background.c_str());
    }
    return !enforced || faint.empty();
}

// Reaches and pictures one screen; false (with a line on standard error)
// when it could not.
bool picture(const Options& o, const GalleryScreen& screen) {
    // A context of its own: the cache, the hooks and the settings of the
    // screen before are gone.
    AppContext context;
    wire(o);
    GalleryLifetime lifetime;
    auto app = launch(context);
    std::ostringstream transcript;
    bool ok = false;
    {
        AppConsole console(*app, transcript);
        GalleryDriver driver(*app, console);
        screen.reach(driver);
        driver.wait(0.5);
        const fs::path folder = o.out / screen.folder;
        const fs::path file = folder / (screen.name + "_" + o.language + "_" + o.mode + ".png");
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (driver.failed()) {
            std::fprintf(stderr, "screens-gallery: %s/%s: %s\n", screen.folder.c_str(),
                         screen.name.c_str(), driver.error().c_str());
        } else if (!app->window() || !ui::renderToPng(*app->window(), file, 1)) {
            std::fprintf(stderr, "screens-gallery: cannot write %s\n", file.c_str());
        } else {
            std::printf("%s\n", file.c_str());
            ok = readable(o, screen, *app->window());
        }
    }
    shutDown(app);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage();
    o.book = fs::absolute(o.book);
    o.out = fs::absolute(o.out);
    // The help files are asked of a loopback port nothing listens on, so
    // the help list shows its failed download at once and no request leaves
    // the machine.
    ::setenv("MIRABOOK_HELP_FILE_BASE", "http://127.0.0.1:9/", 1);
    GalleryClock clock(kNowMillis);
    ScreensGallery gallery;
    addAppScreens(gallery);
    addEntryScreens(gallery);
    addCategoryScreens(gallery);
    addAccountScreens(gallery);
    addRecordsScreens(gallery);
    addSearchScreens(gallery);
    addSettingsScreens(gallery);
    addBudgetScreens(gallery);
    addStatisticsScreens(gallery);
    addBackupScreens(gallery);
    addPcManagerScreens(gallery);
    addAdsScreens(gallery);
    addMessageScreens(gallery);
    addSyncScreens(gallery);
    addAccountProfileScreens(gallery);
    addSignInScreens(gallery);
    addBookScreens(gallery);

    int failed = 0, shown = 0;
    // Each screen starts on a fresh copy of the book, so what one screen's
    // steps store (a passcode, a setting) never reaches the next.
    for (const auto& screen : gallery.screens()) {
        if (!o.only.empty() && screen.name != o.only) continue;
        ++shown;
        fs::path home;
        if (!makeHome(o, home)) {
            std::fprintf(stderr, "screens-gallery: cannot copy the book in %s\n", o.book.c_str());
            return 1;
        }
        if (!picture(o, screen)) ++failed;
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    if (shown == 0) {
        std::fprintf(stderr, "screens-gallery: no screen named %s\n", o.only.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
