// A headless run of the game on its own content: a fresh settings store per
// test, a recording audio backend, frames of 1/60 s, touches through the
// engine's touch dispatcher at real screen points and the draw list in a
// recording renderer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/recording_audio.h"
#include "engine/core/log.h"
#include "engine/render/recording_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "game/shell/app_delegate.h"
#include "scratch.h"

class MainScene;
class MapLayer;
class StartScene;

class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the window and renderer (done by SetUp for 960 x 640).
    void window(eng::Size size, float scaleFactor = 1);
    // Starts the game as the platform would and draws one frame.
    void launch();
    // The title, then a main scene opened on a play of big index b, stage s;
    // the play layer after one frame.
    MapLayer* openPlay(int b, int s);

    void frames(int n);
    void seconds(float s);
    void tap(eng::Vec2 p);
    // Taps the centre of a node as it stands on the screen now.
    void tapNode(const eng::Node* node);
    eng::Vec2 screenCentre(const eng::Node* node) const;

    eng::Scene* running() const { return eng::Director::instance().runningScene(); }
    StartScene* title() const;
    MainScene* mainLayer() const;
    // The first child of the MainScene layer of type T, or nullptr.
    template <class T>
    T* screen() const {
        eng::Node* main = mainNode();
        if (!main) return nullptr;
        for (eng::Node* child : main->children())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // Quads drawn in the last frame from a picture file or a frame name.
    std::size_t drawnPicture(const std::string& path) const { return recorder.findByTextureName(path).size(); }
    std::size_t drawnFrame(const std::string& frame) const { return recorder.findByFrameName(frame).size(); }

    std::string storedRecord(int big) const;

    eng::RecordingRenderer recorder;
    eng::RecordingAudioBackend* audio = nullptr;
    eng::LogCapture logs;
    AppDelegate* app = nullptr;

private:
    eng::Node* mainNode() const;
    std::unique_ptr<testsupport::ScratchStore> store_;
    std::unique_ptr<testsupport::RecordingAudio> audio_;
};
