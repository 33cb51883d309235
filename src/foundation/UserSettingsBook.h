#pragma once

#include <optional>
#include <string>

// What the book answers to the analytics user properties. Storage
// implements it (StorageUserSettingsBook) and its state installs it
// (fnd::Installed<UserSettingsBook>::Scope). Main thread only.
class UserSettingsBook {
  public:
    virtual ~UserSettingsBook() = default;

    // The `Data` text of the first settings row of the type, or nothing
    // when there is no such row.
    virtual std::optional<std::string> settingsRowData(int dataType) = 0;
    // The entry form's input order (the shared cache's `inputOrder`).
    virtual int inputOrder() = 0;
    // The number of live budget amount rows, or nothing when the rows
    // cannot be read.
    virtual std::optional<int> budgetAmountLiveCount() = 0;

    // The installed book; while none is, NoUserSettingsBook.
    static UserSettingsBook& current();
};

// The answers of a fresh install with an empty store, and an error written
// for each use: nothing was installed.
class NoUserSettingsBook final : public UserSettingsBook {
  public:
    std::optional<std::string> settingsRowData(int dataType) override;
    int inputOrder() override;
    std::optional<int> budgetAmountLiveCount() override;
};
