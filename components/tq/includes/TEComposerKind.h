#pragma once
// The kinds of composer: each composer object passes its kind to the engine, which keeps it as a
// u32 in its entry object and its settings.

#include <cstdint>

namespace TE {

enum ComposerKind : std::uint32_t {
    kStandardComposer = 0,
    kJapaneseComposer = 1,
    // Shapes through the host's shaping engine.
    kComplexScriptComposer = 3,
};

}  // namespace TE
