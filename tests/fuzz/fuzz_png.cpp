// PNG pictures through the texture reader.
#include "engine/core/ref.h"
#include "engine/resources/texture.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), true);
    (void)ready;
    fuzzsupport::writeFile("picture.png", data, size);
    // A refused picture gives null and is passed over.
    if (eng::Texture* t = eng::Texture::createFromFile("picture.png")) {
        (void)t->alphaAt(t->pixelsWide() - 1, t->pixelsHigh() - 1);
    }
    // The fuzzer runs many inputs in one process, so autoreleased objects must go before the next
    // one.
    eng::AutoreleasePool::instance().drain();
    return 0;
}
