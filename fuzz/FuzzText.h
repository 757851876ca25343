#pragma once
// What every fuzz target starts with: the log kept quiet (a reported problem is the expected
// outcome for almost every input) and the fuzzer's bytes as text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/util/Log.h"

inline std::string FuzzText(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        isles::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    return std::string(reinterpret_cast<const char*>(data), size);
}
