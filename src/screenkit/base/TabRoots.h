#pragma once

// What the app shell asks of the four tab roots. The screens of the records,
// statistics, accounts and more tabs implement the interface of their tab;
// a root that does not is left alone.
class RecordsTabRoot {
  public:
    virtual ~RecordsTabRoot() = default;
    virtual void reload() = 0;
    virtual void addSmsCountOfButtonSmsPaste() = 0;
};

class StatisticsTabRoot {
  public:
    virtual ~StatisticsTabRoot() = default;
    virtual void startView() = 0;
    // Opens the budget page on the period of the day (yyyyMMdd).
    virtual void budgetViewShowByDay(int /*day*/) {}
};

class AccountsTabRoot {
  public:
    virtual ~AccountsTabRoot() = default;
    virtual void viewReload() = 0;
    virtual bool isNeedReload() = 0;
};

class MoreTabRoot {
  public:
    virtual ~MoreTabRoot() = default;
    virtual void settingReload() = 0;
    // The theme screen is the second screen of the stack (it stays when the
    // stacks are rebuilt).
    virtual bool isThemeScreen(const void* /*controller*/) const { return false; }
};
