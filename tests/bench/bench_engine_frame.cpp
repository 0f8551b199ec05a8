// One engine frame over a busy scene: actions, per-frame updates, timed
// schedules and the draw-list build into the recording renderer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/display.h"
#include "engine/render/recording_renderer.h"
#include "engine/resources/sprite_frame.h"
#include "engine/resources/texture.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace {

// Its update does next to nothing, so the time measured is the engine's cost of calling it, not
// the work inside.
class Ticker : public eng::Sprite {
public:
    void update(float dt) override { phase += dt; }
    float phase = 0;
};

struct World {
    eng::RecordingRenderer recorder;

    explicit World(int sprites) {
        eng::Director& d = eng::Director::instance();
        // The director is one object for the whole process, so whatever an earlier benchmark left
        // in it has to go before this world is set up.
        d.reset();
        d.setWinSize(eng::Size(960, 640));
        d.setContentScaleFactor(1);
        d.setRenderer(&recorder);

        std::vector<std::uint8_t> px(64 * 64 * 4, 255);
        eng::Texture* tex = eng::Texture::createWithRGBA(64, 64, px, "bench");
        std::vector<eng::SpriteFrame*> frames;
        // Four 16x16 frames side by side, at x = 0, 16, 32 and 48, which fills the 64-pixel width
        // of the texture. They share it, as the batch node below needs.
        for (int i = 0; i < 4; ++i)
            frames.push_back(eng::SpriteFrame::create(tex, eng::Rect(static_cast<float>(i * 16), 0, 16, 16), false,
                                                      eng::Vec2(), eng::Size(16, 16), "b" + std::to_string(i)));
        eng::Animation* walk = eng::Animation::create(frames, 0.1f);

        eng::Scene* scene = eng::Scene::create();
        eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(tex);
        scene->addChild(batch);
        for (int i = 0; i < sprites; ++i) {
            auto* s = eng::createAutoreleased<Ticker>();
            s->initWithSpriteFrame(frames[static_cast<std::size_t>(i % 4)]);
            // A grid of 60 columns, 16 points apart, spans the 960-point window. Sprite 61 lands
            // at (16, 16), and the last of 2000 sprites is in row 33 at y = 528, still inside the
            // height of 640.
            s->setPosition(static_cast<float>(i % 60) * 16, static_cast<float>(i / 60) * 16);
            // Neighbours get different z-orders (0, 1, 2, 0, ...), so the order of adding is not
            // the order of drawing.
            batch->addChild(s, i % 3);
            // Every sprite walks back and forth; a quarter also animate and
            // fade, a tenth get a per-frame update and a timed schedule.
            s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(0.5f, eng::Vec2(16, 0)), eng::MoveBy::create(0.5f, eng::Vec2(-16, 0)),
                eng::CallFuncN::create([](eng::Node* n) { n->setRotation(n->rotation() + 90); }))));
            if (i % 4 == 0) {
                s->runAction(eng::RepeatForever::create(eng::Animate::create(walk)));
                s->runAction(eng::RepeatForever::create(
                    eng::Sequence::create(eng::FadeOut::create(0.7f), eng::FadeIn::create(0.7f))));
            }
            if (i % 10 == 0) {
                s->scheduleUpdate();
                // At 1/60 s a frame this fires about every 15 frames. Comparing with 1 exactly
                // works because the scale is only ever set to 1.0 or 1.1 here.
                s->schedule([s](float) { s->setScale(s->scale() == 1 ? 1.1f : 1.0f); }, 0.25f, "pulse");
            }
        }
        d.runWithScene(scene);
        // One frame runs before the timed loop, so work that only the first frame has to do is not
        // measured.
        d.mainLoop(1.0f / 60.0f);
    }
    // The director holds a pointer to `recorder`. This body runs before the members are destroyed,
    // so the director lets go of the renderer while it still exists.
    ~World() { eng::Director::instance().reset(); }
};

void BM_EngineFrame(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    World world(sprites);
    eng::Director& d = eng::Director::instance();
    // Only this loop is timed; building the world above is not. The step is fixed, so a slow
    // machine simulates the same motion per frame as a fast one.
    for (auto _ : state) {
        d.mainLoop(1.0f / 60.0f);
        benchmark::DoNotOptimize(world.recorder.quadCount());
    }
    state.counters["quads"] = static_cast<double>(world.recorder.quadCount());
    state.counters["sprites"] = sprites;
    // Items are sprites times frames, so the reported rate is sprites per second: 100 frames of
    // 2000 sprites count as 200000.
    state.SetItemsProcessed(state.iterations() * sprites);
}
BENCHMARK(BM_EngineFrame)->Arg(2000)->Arg(500)->Unit(benchmark::kMicrosecond);

// The draw-list build alone (no actions advance: the engine is paused).
void BM_EngineFrameDrawOnly(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    eng::Director& d = eng::Director::instance();
    // The pause comes after World has run its first frame, so the scene is already in place when
    // time stops.
    d.pause();
    for (auto _ : state) {
        d.mainLoop(1.0f / 60.0f);
        benchmark::DoNotOptimize(world.recorder.quadCount());
    }
    // The director outlives this benchmark, so the pause is lifted rather than left for the next
    // one.
    d.resume();
}
BENCHMARK(BM_EngineFrameDrawOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
