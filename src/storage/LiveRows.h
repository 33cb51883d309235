#pragma once

// The one rule of a live row: its `isDel` is null or anything but
// IsDel::Deleted. Accounts and groups leave out states of their own on top
// of it (AssetRepository); MessageMacro2 has `useYN` instead.

#include <string>
#include <string_view>

#include "platform/store/Predicate.h"
#include "storage/StoreCodes.h"

namespace mb {

// On an object in memory, where a null isDel reads as 0.
constexpr bool isLiveRow(int isDel) {
    return isDel != IsDel::Deleted;
}
// An account is also gone once removed from the deleted list; a hidden one
// stays live.
constexpr bool isLiveAccount(int isDel) {
    return isLiveRow(isDel) && isDel != IsDel::AssetRemoved;
}

// The rule as a fetch predicate on the entity's isDel.
store::Predicate liveRows();

// The rule as SQL on the ZISDEL column of the store file, of the table or
// alias given (none: unqualified). The name comes from the program.
std::string liveRowsSql(std::string_view table = {});

}  // namespace mb
