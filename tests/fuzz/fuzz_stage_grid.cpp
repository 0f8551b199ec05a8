// Stage grids through the real play layer: the input is the stage's map
// file; the main scene opens the play on it (loader, start, exit and gate
// set-up, goods), then the hint search runs and the hero tries every way,
// frame by frame on the headless director.  Stage 1-1 has no mechanism, the
// other one chosen has: the gate's code runs too.
#include <string>

#include "engine/core/ref.h"
#include "engine/render/recording_renderer.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "engine/ui/atlas_font.h"
#include "game/play/map_layer.h"
#include "game/play/stage_data.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
int mechanismStage() {
    for (int s = 2; s <= 9; ++s)
        if (stageDataFor(s).hasMechanism()) return s;
    return 2;
}

void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(1.0f / 60.0f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int stageWithGate = [] {
        fuzzsupport::setUp();
        const std::string copy = "cp -r '" PLAY_FIXTURE_CONTENT "/.' '" + fuzzsupport::scratchDir() + "/'";
        if (std::system(copy.c_str()) != 0) std::abort();
        return mechanismStage();
    }();
    static eng::RecordingRenderer recorder;
    const int stage = (size % 2) ? stageWithGate : 1;
    fuzzsupport::writeFile("images/test/1/map_1_" + std::to_string(stage) + ".plist", data, size);

    eng::Director& director = eng::Director::instance();
    director.setWinSize({960, 640});
    director.setContentScaleFactor(1);
    director.setRenderer(&recorder);
    isTeaching = false;
    director.runWithScene(MainScene::sceneForStage(0, stage));
    frames(1);
    if (MapLayer* play = mapLayer) {
        if (auto* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag)))
            talk->menuCloseCallback(talk->skipButton());
        if (play->gridLoaded()) {
            gameState = GameStateRunning;
            (void)play->tipToGO();
            for (unsigned bit : {0u, 2u, 4u, 8u, 16u}) {
                if (_char && !_char->isBussy()) play->walkByPath(bit);
                frames(31);
            }
        }
    }
    director.reset();
    eng::SpriteFrameCache::instance().removeAll();
    eng::AnimationCache::instance().removeAll();
    eng::AtlasFontCache::instance().clear();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
