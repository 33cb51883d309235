#pragma once

#include <memory>
#include <string>

#include "storage/Asset.h"
#include "storage/BaseRepository.h"

// The automatic payment of credit cards: once a day, every live card set to
// be paid automatically gets the settlement that is due booked as a
// transfer from the account it is linked to, as two legs whose uids are
// made of the card, the payment day and the leg's kind, so a payment is
// never booked twice, on this device or another.
//
// A pair is written whole or not at all: every uid it could already have
// (by the payment-date rule of this version and of earlier ones, deleted
// records included) is checked before anything is inserted, and a save that
// fails is rolled back. The day's marker is written only when every save
// worked, so a failed run is tried again at the next start. After a booking
// only the figures of the accounts it moved are computed again (the card,
// the paying account and the account a paying debit card draws on).
class CardAutoPayment : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;

    // The standard user default holding the int date (yyyyMMdd) of the last
    // complete run.
    static constexpr const char* kMarkerKey = "funcAutoPayment";

    // True when at least one pair was booked and saved.
    bool funcAutoPayment();

    // The uid of a leg ("3" the linked account's, "4" the card's).
    static std::string legUid(const std::string& cardUid, fnd::Date payDay, int kind);

  private:
    enum class Outcome { Skipped, Booked, Failed };
    Outcome payCard(const std::shared_ptr<Asset>& card, fnd::Date now);
};
