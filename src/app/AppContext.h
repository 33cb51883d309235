#pragma once

#include <filesystem>
#include <functional>
#include <memory>

class SmsParsingMulti;
class StoreStack;
namespace mb {
struct CurrencySettings;
struct DelegateSettings;
struct PeriodSettings;
}  // namespace mb

// The long-lived objects of one run of the app, made once by the program's
// start-up (or by a test, on its own data home) before the delegate: the
// store stack on the data home's book, the shared cache, the seams and
// screen registries the lower layers answer through shared(), the settings
// mirrors and the message intake queue. While it lives, every shared()
// accessor answers this context's instance; when it goes, the instances it
// replaced come back. Repositories are views on its store stack. Not
// copyable; main thread only.
class AppContext {
  public:
    // Answers the book's file; asked anew at every open of the store.
    using PathProvider = std::function<std::filesystem::path()>;

    // A context on the active book of the data home set now.
    AppContext();
    explicit AppContext(PathProvider dbFilePath);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The context that lives, the latest made when several do; nullptr when
    // none does.
    static AppContext* current();

    StoreStack& storeStack();
    // The queue of bank messages waiting to be saved, one per run.
    const std::shared_ptr<SmsParsingMulti>& smsParsingMulti() const;
    // Installs the app's services (navigator, ads, backups, cloud, data,
    // lifetime, the loading overlay, storage's cloud requests) as the
    // current ones for the rest of the context's life (once; the wiring of
    // the app's services does it).
    void installScreenServices();
    mb::DelegateSettings& delegateSettings();
    mb::PeriodSettings& periodSettings();
    mb::CurrencySettings& currencySettings();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
