#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "storage/CurrencyRepository.h"

class Currency;

// The book's currency rows as one pass over many records asks for them
// (an import's lines, a write of many drafts): the same few currencies
// again and again, each fetched once for the pass. Made for the pass and
// dropped with it; the pass must not change currency rows.
class CurrencyLookup {
  public:
    using CurrencyPtr = CurrencyRepository::CurrencyPtr;

    explicit CurrencyLookup(CurrencyRepository& repository) : repository_(repository) {}

    CurrencyPtr byUid(const std::string& uid);
    CurrencyPtr byAid(std::int64_t aId);
    CurrencyPtr byMainIsoAndIso(const std::string& mainIso, const std::string& iso);
    // The store the currencies are read from (its other rows too).
    CurrencyRepository& repository() { return repository_; }

  private:
    CurrencyRepository& repository_;
    std::map<std::string, CurrencyPtr> byUid_;
    std::map<std::int64_t, CurrencyPtr> byAid_;
    std::map<std::pair<std::string, std::string>, CurrencyPtr> byIso_;
};
