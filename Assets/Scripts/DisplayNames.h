#pragma once
// The game's kinds as players read them: one name per value of the resource, unlock, enemy and
// upgrade kinds ("Small island", "Blue gem key", "Copper ore"). The kinds' own names stay what the
// records, object names and generated quest texts carry; the panels show these instead.
#include <string>
#include <string_view>

#include "DependencyClasses.h"

namespace DisplayNames {

std::string Of(ResourceType type);
std::string Of(UnlockType type);
std::string Of(EnemyType type);
std::string Of(UpgradeType type);

// `text` with every word that is the name of one of those kinds replaced by its display name
// ("Unlock 1 smallIsland(s) for expansion." reads "Unlock 1 Small island(s) for expansion.").
std::string Readable(std::string_view text);

}  // namespace DisplayNames
