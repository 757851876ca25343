#pragma once
// Number texts the way the game's rules write them: .NET-style patterns, the general format of a
// single-precision value, rounding to integers, and a composite "{0:F2}" formatter. The decimal
// separator is always '.', the group separator ','. No locale is ever consulted.
//
// Patterns understood by FormatNumber:
//   "" "G" "g"      general format (below)
//   "Gn" "Rn"/"R"   general with at most n significant digits / shortest round-trip text
//   "Fn"            fixed, exactly n decimals ("F" alone is "F2")
//   "Nn"            like "Fn" with thousands separators: "N0" of 1234567 is "1,234,567"
//   "Dn"            integers zero-padded to n digits (a non-integral value falls back to general)
//   custom          any other text: '0' is a digit that is always written, '#' a digit written only
//                   when significant, '.' the decimal point, ',' between integer placeholders turns
//                   grouping on; text before and after the placeholders is copied ('\x' and quoted
//                   text stay literal). "00" of 5 is "05", "0.#" of 1.0 is "1", "0.##" of 2.5 is
//                   "2.5", "#" of 0 is "". Sections (';'), '%' and exponents are not supported.
// Rounding to the pattern's decimals goes half away from zero, like .NET, and works on the exact
// binary value: "F2" of the float nearest 1.04 (1.03999996...) is "1.04", "0" of 2.5 is "3",
// "0" of -0.5 is "-1", and "F2" of 2.675 (really 2.67499999...) is "2.67". (.NET first cuts a float
// to 7 and a double to 15 significant digits in custom patterns; we do not, so the text never depends
// on which pattern style was picked.) A value that rounds to zero is written without a sign: no "-0".
// NaN is "NaN", infinities are "Infinity" and "-Infinity".
//
// General format: the shortest text that reads back as the same value, capped at 7 significant
// digits for a float (the game's "shortest form up to 7 significant digits") and 15 for a double,
// no trailing zeros, and plain decimal notation for magnitudes in [1e-5, 1e15); outside that,
// .NET's exponent form: "1E+15", "1.5E-06".
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace isles {

// General format of a single-precision value: 5 -> "5", 3.25f -> "3.25", 0.1f -> "0.1",
// 1.04f -> "1.04", 1.0000001f -> "1", 59.999996f -> "60".
std::string FormatFloat(float value);

std::string FormatNumber(double value, std::string_view pattern);
// A float's general format is FormatFloat's; every other pattern formats its exact value.
std::string FormatNumber(float value, std::string_view pattern);
// Integers keep all their digits (no detour through double).
std::string FormatNumber(int64_t value, std::string_view pattern);
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, int64_t>)
std::string FormatNumber(T value, std::string_view pattern) {
    return FormatNumber(static_cast<int64_t>(value), pattern);
}

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as the game's
// rules round. Out-of-range values saturate at the int limits; NaN gives 0.
int RoundToInt(float value);
int RoundToInt(double value);
// Saturating like RoundToInt.
int FloorToInt(float value);
int FloorToInt(double value);
int CeilToInt(float value);
int CeilToInt(double value);

// One argument of Format: an integer, a float, a double, a bool or a text. Any integral type and
// const char* / std::string_view convert to it.
class FormatArg {
public:
    using Value = std::variant<int, int64_t, float, double, bool, std::string>;

    FormatArg(bool v) : value_(v) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(char c) : value_(std::string(1, c)) {}
    FormatArg(const char* s) : value_(std::string(s ? s : "")) {}
    FormatArg(std::string s) : value_(std::move(s)) {}
    FormatArg(std::string_view s) : value_(std::string(s)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T v) {
        if (std::in_range<int>(v)) value_ = static_cast<int>(v);
        else value_ = static_cast<int64_t>(v);
    }

    const Value& value() const { return value_; }
    // The argument's text for one placeholder; an empty pattern is the type's plain text (a float
    // by FormatFloat, a bool as "True"/"False" like .NET). Texts and bools ignore the pattern.
    std::string Text(std::string_view pattern) const;

private:
    Value value_;
};

// Composite formatting, .NET style: "{index}", "{index:pattern}" and "{index,width[:pattern]}"
// (right-aligned in width, left-aligned for a negative width) are replaced by the argument's text;
// "{{" and "}}" are literal braces. A placeholder that cannot be filled (bad syntax, index out of
// range) stays in the text as written and a warning is logged; a lone '}' is kept as is.
//   Format("{0:00}:{1:00}", 1, 5) == "01:05"
//   Format("Level {0} {1} Needed", 2, "Pickaxe") == "Level 2 Pickaxe Needed"
std::string Format(std::string_view fmt, std::span<const FormatArg> args);
inline std::string Format(std::string_view fmt, const std::vector<FormatArg>& args) {
    return Format(fmt, std::span<const FormatArg>(args));
}

// The arguments live on the stack: a label formatted every second allocates no list for them.
template <class... A>
std::string Format(std::string_view fmt, const A&... a) {
    const std::array<FormatArg, sizeof...(A)> args{FormatArg(a)...};
    return Format(fmt, std::span<const FormatArg>(args));
}

}  // namespace isles
