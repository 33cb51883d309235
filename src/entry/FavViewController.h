#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class InOutCome;

// Recent records to store as favourites: live income, expense and incoming
// transfer legs, newest first, each instalment plan once (its newest
// month), at most kMaxRows. A tap stores the record as a favourite (an
// equal one, deleted or not, is revived) at the top and goes back.
class FavViewController : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
  public:
    static constexpr std::size_t kMaxRows = 201;

    static std::shared_ptr<FavViewController> initFavViewController();

    void reloadViewController() override;
    void takeOutDataForFav();
    // Stores the record as the first favourite; false when the save failed.
    bool storeAsFavourite(const InOutCome& record);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    std::vector<std::shared_ptr<InOutCome>> dpArray;
    std::shared_ptr<ui::TableView> tableSubView;
};
