#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "online/CurrencyRateClient.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

class Currency;

// Every currency of the catalogue, searchable, under first-letter sections
// that collapse to an index. List type MainCurrency marks the main currency
// and changes it; AddSubCurrency adds the chosen currency as a sub-currency
// with a downloaded rate.
//
// Changing the main currency: a tap on a row offers to empty the book and
// start it in the chosen currency; a long press on a row offers to convert
// the book, keeping every record. Both ask for the passcode confirmation.
class CurrencyListViewCon : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::SearchBarDelegate {
  public:
    static constexpr int kNoMark = 10000;
    static constexpr double kSearchBarHeight = 56;
    static constexpr double kHeaderHeight = 30;
    // Seconds before a tapped row is deselected, before the reset runs and
    // before the conversion starts.
    static constexpr double kDeselectDelay = 1;
    static constexpr double kResetDelay = 0.1;
    static constexpr double kConvertDelay = 0.01;

    static std::shared_ptr<CurrencyListViewCon> initWithType(int currencyListType);
    CurrencyListViewCon();

    // ---- settings of the opener
    int currencyListType = 0;
    // Currencies the add list leaves out (the user's visible sub-currencies).
    std::vector<std::shared_ptr<Currency>> excepArray;
    // Runs after a sub-currency was added and the screen closed.
    std::function<void()> subCurrencyAddAction;
    bool isShowCloseButton = false;

    // ---- state
    std::vector<std::string> dpNumArray;
    std::vector<std::vector<std::string>> dpArray;
    std::vector<std::string> arraySearchResult;
    std::string selectedIso;
    bool sectionToggle = false;
    int sectionInt = kNoMark;
    int rowInt = kNoMark;
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }

    // The ISO code of a list line: its text before the first "-", trimmed.
    static std::string isoOfLine(const std::string& line);

    void makeDisplayArray();
    bool isSearching() const;
    // The line of a row as the table shows it now.
    std::string lineAt(ui::IndexPath indexPath) const;
    void toggleSections(int tappedSection);

    // The passcode confirmation's answer.
    void didActionPassView(int mode);
    void showPasswordConfirm(int mode);
    // The conversion path, for the row at the index path.
    void handleLongPress(ui::IndexPath indexPath);
    void goInputCurrency();
    void closeBtnFunc();

    // The two changes of the main currency to selectedIso.
    void resetDataChangeCurrency();
    void changeCurrency();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;


  private:
    void markMainCurrency();
    void addSubCurrency(const std::string& iso);
    void didAddSubCurrency(const std::string& mainIso, const std::string& iso,
                           const std::optional<CurrencyRateReply>& reply,
                           const std::optional<net::Error>& error);
    void offerResetAndChange(const std::shared_ptr<ui::View>& anchor);
    void convertWithRates(const std::optional<CurrencyRateReply>& reply);
    void finishReset();
    void deselectLater(ui::IndexPath indexPath);
    void scrollRowBelowHeader(ui::IndexPath indexPath);
    void leave();
    std::shared_ptr<ui::View> cellView(ui::IndexPath indexPath);
    std::string changeMessage(const std::string& secondLine) const;

    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::View> tempSearchBarBg_;
    std::shared_ptr<ui::View> searchBottomBorder_;
    std::shared_ptr<ui::TableView> tableSubView_;
};
