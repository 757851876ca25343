#pragma once
// A label's text made from a few values each frame (a counter, a timer, a stats line). The text is
// formatted again only when one of the values changed (compared bit for bit, so -0 and NaN are
// told apart exactly as the formatter would), and copied into the label only when the label holds
// something else. A steady frame therefore neither formats nor allocates, and the label still
// ends up with exactly the text a fresh format would give, even if something else wrote it.
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/ui/TextLabel.h"

template <class... V>
class FormattedText {
public:
    // `make()` formats the values; it runs only when they differ from the last call's.
    template <class Make>
    const std::string& Get(Make&& make, const V&... values) {
        if (!last_ || !Same(*last_, std::tie(values...), std::index_sequence_for<V...>{})) {
            text_ = make();
            last_.emplace(values...);
        }
        return text_;
    }
    template <class Make>
    void Write(isles::TextLabel& label, Make&& make, const V&... values) {
        const std::string& text = Get(make, values...);
        if (label.text != text) label.text = text;
    }

private:
    template <class T>
    static bool Equal(const T& a, const T& b) {
        // Bit for bit (memcmp rather than bit_cast, which the browser build's library lacks).
        if constexpr (std::is_floating_point_v<T>) return std::memcmp(&a, &b, sizeof(T)) == 0;
        else return a == b;
    }
    template <class A, class B, size_t... I>
    static bool Same(const A& a, const B& b, std::index_sequence<I...>) {
        return (Equal<std::tuple_element_t<I, std::tuple<V...>>>(std::get<I>(a), std::get<I>(b)) && ...);
    }

    std::optional<std::tuple<V...>> last_;
    std::string text_;
};
