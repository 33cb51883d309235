#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Value.h"
#include "storage/BaseRepository.h"

class FavTransaction;

// The favourites: stored templates of a record that the entry screen fills
// in with one touch. Main thread only.
class FavRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using FavPtr = std::shared_ptr<FavTransaction>;
    using FavList = std::vector<FavPtr>;
    // A candidate given as values by key; a missing key reads as null.
    using FavValues = std::map<std::string, store::Value, std::less<>>;

    // Every favourite, deleted ones included, unsorted.
    FavList getListAll();

    // A stored favourite equal to the candidate (account, amount, payee,
    // note, currency, and the target account of a transfer or the category
    // of an income or expense), deleted ones included; the last of the
    // fetch, nullptr when none. The stored kind is not compared.
    FavPtr favoriteObjAlready(const FavValues& candidate);
    FavPtr favoriteObjAlready(const store::ManagedObject& candidate);

    // Stamps the favourite for upload and saves; isAdd also makes it live.
    // The sync flag changes nothing. False (and a log line) on failure.
    bool updateFav(const FavPtr& fav, bool isAdd);
    bool updateFav(const FavPtr& fav, bool isAdd, bool isSync);

    // Removes every favourite from the store (book reset).
    void deleteAll();

    // Fills uids, accounts, category, currency and amount left empty by the
    // old format from its legacy keys; one save, nothing stamped.
    void migration2192();
    // The same for the favourites without a uid only.
    void migration2192Fix();
    void migration2192(const FavList& favs);

  private:
    FavPtr favoriteObjAlready(const std::function<store::Value(std::string_view)>& valueOf);
    FavList fetch(const store::Predicate& predicate);
};
