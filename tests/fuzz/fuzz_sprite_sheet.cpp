// Sprite sheets (frames dictionary + picture) through the frame cache, the
// way the game loads every sheet; the picture beside it is a fixed one.
#include "engine/core/ref.h"
#include "engine/resources/sprite_frame.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), fuzzsupport::writePng("sheet.png", 64, 48), true);
    (void)ready;
    fuzzsupport::writeFile("sheet.plist", data, size);
    auto& frames = eng::SpriteFrameCache::instance();
    if (frames.addSpriteFramesWithFile("sheet.plist")) {
        (void)frames.spriteFrameByName("a.png");
        frames.removeSpriteFramesFromFile("sheet.plist");
    }
    frames.removeAll();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
