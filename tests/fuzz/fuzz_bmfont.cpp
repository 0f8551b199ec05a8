// Bitmap fonts (.fnt text) through the font cache: parse, page picture,
// then a layout of text with every kind of character.
#include "engine/core/ref.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/bmfont.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), fuzzsupport::writePng("page.png", 64, 64), true);
    (void)ready;
    fuzzsupport::writeFile("font.fnt", data, size);
    auto& cache = eng::BMFontCache::instance();
    if (auto font = cache.font("font.fnt")) {
        (void)eng::layoutBMFont(*font, "Hello, 元!\n\n 0123456789 \xe4\xbd\xa0\xe5\xa5\xbd");
        (void)eng::layoutBMFont(*font, std::string(reinterpret_cast<const char*>(data), size > 64 ? 64 : size));
    }
    cache.clear();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
