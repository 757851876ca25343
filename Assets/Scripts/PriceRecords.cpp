// Field lists and queries of the price records declared in DependencyClasses.h.
#include <cstdint>

#include "DependencyClasses.h"
#include "platform/util/Log.h"
#include "platform/util/NumberFormat.h"

using isles::Archive;
using isles::Field;

namespace {

using RowField = int ResourcePrice::*;

// Sums one column of the rows, picked by the member pointer, so price and paid share one loop. A
// missing list counts as 0.
float Total(const ResourcePriceList* rows, RowField field) {
    // Added up in 64 bits because two int rows of 2,000,000,000 already exceed an int. The float
    // returned holds whole numbers exactly only up to 16,777,216.
    int64_t sum = 0;
    if (rows)
        for (const ResourcePrice& r : *rows) sum += r.*field;
    return static_cast<float>(sum);
}

// Keeps two cases apart: a missing or empty list gives an empty map, while a repeated resource
// gives nullopt and no partial map.
std::optional<std::map<ResourceType, int>> Dict(const ResourcePriceList* rows, RowField field) {
    std::map<ResourceType, int> out;
    if (!rows) return out;
    for (const ResourcePrice& r : *rows) {
        // emplace leaves an existing key alone and reports false, so a second row for one resource
        // is caught here instead of being dropped silently.
        if (!out.emplace(r.resourceType, r.*field).second) {
            isles::Log::Error(isles::Format("Duplicate resource {0} in the price rows",
                                            isles::EnumName(r.resourceType)));
            return std::nullopt;
        }
    }
    return out;
}

// The twenty per-resource fields of Prices and Paid, in resource order.
template <class Flat>
void ReflectFlat(Archive& ar, Flat& f) {
    // Prices and Paid both pass through this list, so each member named here must exist in both
    // types or the template does not compile.
    Field(ar, "Wood", f.Wood);
    Field(ar, "Planks", f.Planks);
    Field(ar, "Stone", f.Stone);
    Field(ar, "RefinedStone", f.RefinedStone);
    Field(ar, "Bricks", f.Bricks);
    Field(ar, "Iron", f.Iron);
    Field(ar, "IceCrystals", f.IceCrystals);
    Field(ar, "CopperOre", f.CopperOre);
    Field(ar, "Copper", f.Copper);
    Field(ar, "SilverOre", f.SilverOre);
    Field(ar, "Silver", f.Silver);
    Field(ar, "GoldOre", f.GoldOre);
    Field(ar, "Gold", f.Gold);
    Field(ar, "BlueCrystal", f.BlueCrystal);
    Field(ar, "BlueGem", f.BlueGem);
    Field(ar, "RedCrystal", f.RedCrystal);
    Field(ar, "RedGem", f.RedGem);
    Field(ar, "Pearls", f.Pearls);
    Field(ar, "BlueGemKey", f.BlueGemKey);
    Field(ar, "RedGemKey", f.RedGemKey);
}

}  // namespace

void ResourcePrice::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "price", price);
    Field(ar, "paid", paid);
}

// Clears progress only: GetTotalPaid gives 0 afterwards, while the rows and GetTotalPrice stay as
// they were.
void UnlockData::ResetPaid() {
    if (!resourcePrices) return;
    for (ResourcePrice& r : *resourcePrices) r.paid = 0;
}

float UnlockData::GetTotalPrice() const { return Total(resourcePrices.get(), &ResourcePrice::price); }
float UnlockData::GetTotalPaid() const { return Total(resourcePrices.get(), &ResourcePrice::paid); }

std::optional<std::map<ResourceType, int>> UnlockData::GetPriceDict() const {
    return Dict(resourcePrices.get(), &ResourcePrice::price);
}
std::optional<std::map<ResourceType, int>> UnlockData::GetPaidDict() const {
    return Dict(resourcePrices.get(), &ResourcePrice::paid);
}

void UnlockData::Reflect(Archive& ar) {
    // A missing list is skipped, not created, so the record then reflects no field at all.
    if (resourcePrices) Field(ar, "resourcePrices", *resourcePrices);
}

void UpgradeRequirement::Reflect(Archive& ar) {
    Field(ar, "resourceType", resourceType);
    Field(ar, "amountRequired", amountRequired);
}

void Prices::Reflect(Archive& ar) { ReflectFlat(ar, *this); }
void Paid::Reflect(Archive& ar) { ReflectFlat(ar, *this); }
