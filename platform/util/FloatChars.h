#pragma once
// Floating-point to_chars where the standard library has it; where it does not (the browser
// build's), the C library's printf stands in with the same digits: it prints exact decimals, and
// the fewest digits whose correctly rounded form reads back as the same value are the shortest
// round-trip digits that to_chars gives.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace isles {

#if defined(__cpp_lib_to_chars)

// The shortest text that reads back as `v` (fixed or scientific, whichever is shorter).
template <class T>
char* ShortestChars(char* first, char* last, T v) {
    return std::to_chars(first, last, v).ptr;
}
template <class T>
char* ShortestScientificChars(char* first, char* last, T v) {
    return std::to_chars(first, last, v, std::chars_format::scientific).ptr;
}
inline char* FixedChars(char* first, char* last, double v, int decimals) {
    return std::to_chars(first, last, v, std::chars_format::fixed, decimals).ptr;
}

#else

namespace float_chars_detail {
template <class T>
char* RoundTrip(char* first, char* last, T v, char conversion) {
    const size_t size = static_cast<size_t>(last - first);
    const char format[] = {'%', '.', '*', conversion, '\0'};
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(first, size, format, conversion == 'e' ? digits - 1 : digits, static_cast<double>(v));
        T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(first, nullptr))
                                            : static_cast<T>(std::strtod(first, nullptr));
        if (back == v) break;
    }
    return first + std::clamp(n, 0, static_cast<int>(size) - 1);
}
}  // namespace float_chars_detail

template <class T>
char* ShortestChars(char* first, char* last, T v) {
    return float_chars_detail::RoundTrip(first, last, v, 'g');
}
template <class T>
char* ShortestScientificChars(char* first, char* last, T v) {
    return float_chars_detail::RoundTrip(first, last, v, 'e');
}
inline char* FixedChars(char* first, char* last, double v, int decimals) {
    int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*f", decimals, v);
    return first + std::clamp(n, 0, static_cast<int>(last - first) - 1);
}

#endif

}  // namespace isles
