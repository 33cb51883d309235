#pragma once

#include <memory>

class FavTransaction;
class MoneyInputViewCon;

// The entry form's favourites: the favourite that opened a new entry fills
// it, one picked from the list fills the open form, and a shown record is
// stored as a favourite (an equal one, deleted or not, is revived and moved
// to the top instead of a second one made). The form holds one.
class EntryFavourites {
  public:
    explicit EntryFavourites(MoneyInputViewCon& form);

    // The favourite a new entry is opened with (set before it appears).
    void setSelectedFav(std::shared_ptr<FavTransaction> fav) { selectedFav_ = std::move(fav); }
    const std::shared_ptr<FavTransaction>& selectedFav() const { return selectedFav_; }

    // The favourites button of the navigation bar: stores a shown record,
    // else opens the list to pick from.
    void favButtonSelected();
    // Fills the form from the favourite it was opened with.
    void transferDataFromFav();
    void transferDataFromFav(const std::shared_ptr<FavTransaction>& fav);
    // Stores the shown record's values as a favourite (first in the list).
    void saveShownAsFavourite();

  private:
    MoneyInputViewCon& form_;
    std::shared_ptr<FavTransaction> selectedFav_;
};
