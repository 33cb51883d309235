#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TableView;

// The licences of the libraries the program uses: a list of their names
// read from the bundle's "Acknowledgements.json" (an array of objects with
// "title" and "text"); a row opens the licence's text.
class AcknowledgementsViewController : public ViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate {
  public:
    struct Entry {
        std::string title;
        std::string text;
    };
    // The entries of the bundle's list; none when it is missing or broken.
    static std::vector<Entry> bundleEntries();

    // The colours of the list and the licence pages; the host gives its own
    // look (a dark one) here, before the screen is shown.
    struct Look {
        Color background = Color::white();
        Color text = Color::black();
        Color separator = Color::white(0.85);
    };

    AcknowledgementsViewController();
    explicit AcknowledgementsViewController(Look look);
    const Look& look() const { return look_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) override;

    const std::vector<Entry>& entries() const { return entries_; }
    std::shared_ptr<TableView> tableView;

  private:
    std::vector<Entry> entries_;
    Look look_;
};

}  // namespace ui
