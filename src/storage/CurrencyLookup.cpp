/*
 * Answers repeated currency lookups from three maps, one for each kind of key, and asks the
 * repository on the first request for a key. A null answer is kept as well, so a currency that is
 * not found costs one query, not one per record.
 */
#include "storage/CurrencyLookup.h"

CurrencyLookup::CurrencyPtr CurrencyLookup::byUid(const std::string& uid) {
    auto [it, fresh] = byUid_.try_emplace(uid);
    if (fresh) it->second = repository_.getCurrencyByUid(uid);
    return it->second;
}

CurrencyLookup::CurrencyPtr CurrencyLookup::byAid(std::int64_t aId) {
    auto [it, fresh] = byAid_.try_emplace(aId);
    if (fresh) it->second = repository_.getCurrencyByAid(aId);
    return it->second;
}

CurrencyLookup::CurrencyPtr CurrencyLookup::byMainIsoAndIso(const std::string& mainIso,
                                                            const std::string& iso) {
    auto [it, fresh] = byIso_.try_emplace(std::make_pair(mainIso, iso));
    if (fresh) it->second = repository_.getCurrencyByMainIsoAndIso(mainIso, iso);
    return it->second;
}
