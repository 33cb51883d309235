#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class AppConsole;
class quentaAppDelegate;

// Drives the running app to a screen as a person would: console commands
// (tap a visible text, type, tab, back), with the gallery's clock moved by
// hand. The first failing step is kept; the screen is then reported, not
// pictured.
class GalleryDriver {
  public:
    GalleryDriver(quentaAppDelegate& app, AppConsole& console);

    // One console command line; each word "@key" becomes the string table's
    // text of that key ("tap @config_add_button").
    void run(const std::string& line);
    // Taps the view showing exactly this text.
    void tap(const std::string& text);
    void type(const std::string& text);
    // Lets `seconds` pass on the gallery's clock.
    void wait(double seconds);
    static std::string text(const std::string& key);

    quentaAppDelegate& app() { return app_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    quentaAppDelegate& app_;
    AppConsole& console_;
    std::string error_;
};

// One picture: the subsystem folder it belongs to, the screen's name, and
// the steps from the records tab with nothing open.
struct GalleryScreen {
    std::string folder;
    std::string name;
    std::function<void(GalleryDriver&)> reach;
};

// The screens `make screens` pictures. Each subsystem registers its screens
// in one function below, called by the gallery's main.
class ScreensGallery {
  public:
    void add(std::string folder, std::string name, std::function<void(GalleryDriver&)> reach);
    const std::vector<GalleryScreen>& screens() const { return screens_; }

  private:
    std::vector<GalleryScreen> screens_;
};

void addAppScreens(ScreensGallery& gallery);
void addEntryScreens(ScreensGallery& gallery);
void addCategoryScreens(ScreensGallery& gallery);
void addAccountScreens(ScreensGallery& gallery);
void addRecordsScreens(ScreensGallery& gallery);
void addSearchScreens(ScreensGallery& gallery);
void addSettingsScreens(ScreensGallery& gallery);
void addBudgetScreens(ScreensGallery& gallery);
void addStatisticsScreens(ScreensGallery& gallery);
void addBackupScreens(ScreensGallery& gallery);
void addPcManagerScreens(ScreensGallery& gallery);
void addAdsScreens(ScreensGallery& gallery);
void addMessageScreens(ScreensGallery& gallery);
void addSyncScreens(ScreensGallery& gallery);
void addAccountProfileScreens(ScreensGallery& gallery);
void addSignInScreens(ScreensGallery& gallery);
void addBookScreens(ScreensGallery& gallery);
