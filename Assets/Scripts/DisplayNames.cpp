/*
 * Turns enum value names into readable text by splitting them at their capitals. Of converts one
 * value directly, while Readable scans a whole sentence and swaps the words it finds in a table
 * built from the four enums by the same splitting rule, so both give the same wording.
 */
#include "DisplayNames.h"

#include <cctype>
#include <map>

namespace DisplayNames {

namespace {

// "smallIsland" → "Small island", "BlueGemKey" → "Blue gem key": a word starts at every capital
// that follows a small letter; the first word is capitalised, the others written small.
std::string Words(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Only a small letter followed by a capital makes a break, so a run of capitals stays
        // together: "HPBar" would become "Hpbar".
        bool startsWord = i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
                          std::islower(static_cast<unsigned char>(name[i - 1]));
        if (startsWord) out += ' ';
        out += static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

template <class E>
void AddAll(std::map<std::string, std::string, std::less<>>& names) {
    for (int i = 0; i < isles::EnumCount<E>(); ++i) {
        std::string_view name = isles::EnumName(static_cast<E>(i));
        // emplace keeps the first entry when two enums share a name, which changes nothing, as the
        // same name always yields the same words.
        names.emplace(std::string(name), Words(name));
    }
}

const std::map<std::string, std::string, std::less<>>& AllNames() {
    // Built on the first call and kept for good, so the views Readable takes into it stay valid.
    static const auto names = [] {
        std::map<std::string, std::string, std::less<>> n;
        AddAll<ResourceType>(n);
        AddAll<UnlockType>(n);
        AddAll<EnemyType>(n);
        AddAll<UpgradeType>(n);
        return n;
    }();
    return names;
}

}  // namespace

std::string Of(ResourceType type) { return Words(isles::EnumName(type)); }
std::string Of(UnlockType type) { return Words(isles::EnumName(type)); }
std::string Of(EnemyType type) { return Words(isles::EnumName(type)); }
std::string Of(UpgradeType type) { return Words(isles::EnumName(type)); }

std::string Readable(std::string_view text) {
    const auto& names = AllNames();
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            out += text[i++];
            continue;
        }
        // A word starts at a letter and may go on with digits. It must match a name whole and in
        // the same case: "smallIsland(s)" gives "smallIsland", which is replaced, and then "s",
        // which is copied.
        size_t j = i;
        while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
        std::string_view word = text.substr(i, j - i);
        auto it = names.find(word);
        out += it != names.end() ? std::string_view(it->second) : word;
        i = j;
    }
    return out;
}

}  // namespace DisplayNames
