/*
 * Declares the screen that fills a table from downloaded help text. Loaded bytes enter through
 * showList or showList2, which replace the state that the table's callbacks read.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "settings/HelpFile.h"

class CommonButton;

// The help topics as collapsible sections, downloaded from the maker's
// server on every appearance; a row opens its page. A failed download keeps
// a list already shown; with none it says so, and its row tries again.
class HelpBView : public BaseViewController,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate {
  public:
    static std::shared_ptr<HelpBView> init();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void loadData();
    // Takes the files read by plain text search; showList2 takes the Korean ones, which are parsed
    // as JSON.
    void showList(const std::string& bytes);
    void showList2(const std::string& bytes);
    void showLoadFailed();
    bool loadFailed() const { return loadFailed_; }
    // The tag is a section index and decides only where the table scrolls.
    void sectionSelect(int tag);

    int sectionToggle() const { return sectionToggle_; }
    const std::vector<HelpFile::Section>& sections() const { return sections_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 46; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    void rebuild(std::vector<HelpFile::Section> sections);

    std::shared_ptr<ui::TableView> table_;
    std::vector<HelpFile::Section> sections_;
    // Holds one header button for each entry of sections_, at the same index.
    std::vector<std::shared_ptr<CommonButton>> deSectionArray_;
    // 0 shows the rows and 1 hides them, in all sections at once.
    int sectionToggle_ = 0;
    // Matters only while sections_ is empty: it picks the failed text over the loading one and
    // lets a tap retry.
    bool loadFailed_ = false;
};
