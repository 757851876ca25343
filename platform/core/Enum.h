#pragma once
// Names of enumeration values, for scene files, dumps and the texts that print them.
// A game enumeration declares its names once with ISLES_ENUM_NAMES(Type, "A", "B", ...);
// values are dense from zero in the order given.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace isles {

template <class E>
struct EnumNames;  // specialised by ISLES_ENUM_NAMES: static std::span<const std::string_view> Get()

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::Get())>> : std::true_type {};

template <class E>
std::string_view EnumName(E value) {
    auto names = EnumNames<E>::Get();
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::string_view{};
}
template <class E>
std::string EnumToString(E value) { return std::string(EnumName(value)); }

// Case-sensitive lookup by name.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    auto names = EnumNames<E>::Get();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
template <class E>
constexpr int EnumCount() { return static_cast<int>(EnumNames<E>::Get().size()); }

}  // namespace isles

#define ISLES_ENUM_NAMES(Type, ...)                                                     \
    template <>                                                                         \
    struct isles::EnumNames<Type> {                                                     \
        static std::span<const std::string_view> Get() {                                \
            static constexpr std::string_view names[] = {__VA_ARGS__};                  \
            return names;                                                               \
        }                                                                               \
    };
