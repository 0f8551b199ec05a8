/*
 * Sets up a headless game for each test and drives it with frames and touches. SetUp prepares
 * storage, audio, the window and the host bridge but starts nothing; a test does that through
 * launch or openPlay. From then on everything goes through the one Director, and screens are found
 * by tag from its running scene.
 */
#include "flow_fixture.h"

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/sprite.h"
#include "game/play/map_layer.h"
#include "game/progress/records.h"
#include "game/selection/mode_select_layer.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"

void FlowFixture::SetUp() {
    eng::files::setContentRoot(FLOW_CONTENT);
    eng::Director::instance().reset();
    store_ = std::make_unique<testsupport::ScratchStore>();
    // A fatal failure here skips the test body, so no test runs without its scratch store.
    // TearDown still runs.
    ASSERT_TRUE(store_->ok());
    audio_ = std::make_unique<testsupport::RecordingAudio>();
    audio = audio_->backend();
    isShowAD = false;
    isClickStart = false;
    // A fixed seed makes the lrand48 family give the same numbers in each test.
    srand48(7);
    window({960, 640});
    host::setJavaVM(nullptr);
    host::attachMainThread();
}

void FlowFixture::TearDown() {
    // The scenes go first, while the application object, the caches and the audio backend they may
    // use still exist.
    eng::Director::instance().reset();
    delete app;
    app = nullptr;
    eng::SpriteFrameCache::instance().removeAll();
    eng::AnimationCache::instance().removeAll();
    audio_.reset();
    store_.reset();
}

void FlowFixture::window(eng::Size size, float scaleFactor) {
    eng::Director& director = eng::Director::instance();
    director.setWinSize(size);
    director.setContentScaleFactor(scaleFactor);
    director.setRenderer(&recorder);
}

void FlowFixture::launch() {
    app = new HostAppDelegate();
    // On failure this leaves only launch itself; the calling test carries on.
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frames(1);
}

MapLayer* FlowFixture::openPlay(int b, int s) {
    launch();
    eng::Director::instance().pushScene(MainScene::sceneForStage(b, s));
    frames(1);
    return mapLayer;
}

void FlowFixture::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(1.0f / 60.0f);
}

// Adding a half rounds to the nearest frame: 2.3 s gives 138.5, cut to 138.
void FlowFixture::seconds(float s) { frames(int(s * 60 + 0.5f)); }

void FlowFixture::tap(eng::Vec2 p) {
    eng::TouchDispatcher& touches = eng::Director::instance().touchDispatcher();
    // Press and release fall in separate frames, so the game runs a frame with the finger down.
    touches.touchDown(0, p);
    frames(1);
    touches.touchUp(0, p);
    frames(1);
}

eng::Vec2 FlowFixture::screenCentre(const eng::Node* node) const {
    const eng::Size size = node->contentSize();
    // The centre is given in the node's own space, so the conversion accounts for the placement of
    // its parents.
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void FlowFixture::tapNode(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(screenCentre(node));
}

StartScene* FlowFixture::title() const {
    eng::Scene* scene = running();
    // Another running scene gives nullptr, so a test can also tell that the title has been left.
    if (!scene || scene->tag() != StartScene::kSceneTag) return nullptr;
    return dynamic_cast<StartScene*>(scene->getChildByTag(StartScene::kLayerTag));
}

eng::Node* FlowFixture::mainNode() const {
    eng::Scene* scene = running();
    if (!scene || scene->tag() != MainScene::kSceneTag) return nullptr;
    return scene->getChildByTag(MainScene::kLayerTag);
}

MainScene* FlowFixture::mainLayer() const { return dynamic_cast<MainScene*>(mainNode()); }

std::string FlowFixture::storedRecord(int big) const {
    return eng::SettingsStore::shared()->getString(GetBigLevelKeyStr(big), "");
}
