// Label-atlas fonts (.plist naming a picture, the item size and the
// characters) through their cache, then a layout.
#include "engine/core/ref.h"
#include "engine/ui/atlas_font.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), fuzzsupport::writePng("digits.png", 120, 36), true);
    (void)ready;
    fuzzsupport::writeFile("atlas.plist", data, size);
    auto& cache = eng::AtlasFontCache::instance();
    if (auto font = cache.font("atlas.plist")) {
        (void)eng::layoutAtlas(*font, "0123456789:元 x");
    }
    cache.clear();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
