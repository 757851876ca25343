// Scene files from a fuzzer: any bytes are loaded as a scene and, when the load succeeds, the
// scene runs a few frames. A crash, a sanitizer report or a hang is a finding; a reported
// problem is the expected outcome for almost every input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzText.h"
#include "platform/scene/SceneHost.h"

using namespace isles;

namespace {

constexpr int kFrames = 30;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = FuzzText(data, size);
    // An empty scene list: a loader in the fuzzed scene asks for an index that is not there.
    SceneHost host(SceneList{}, 1);
    host.SetDeterministicLoads(true);
    if (!host.OpenText(text, "fuzz.json").empty()) return 0;
    for (int f = 0; f < kFrames && host.Current(); ++f) host.Tick(1.0f / 60.0f);
    return 0;
}
