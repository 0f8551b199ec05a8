// The host bridge: the natives, the calls into the host through JNI, the
// hand-over to the main thread and where a paid coin pack goes.
#include "flow_fixture.h"

#include <cstdarg>
#include <thread>

#include <jni.h>

#include "engine/audio/audio.h"
#include "engine/platform/headless.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/progress/tables/shop_tables.h"
#include "game/selection/screen_flow.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"

extern "C" {
// These natives have C linkage, so their parameter types are not part of the symbol: a declaration
// that drifts from the definition still links. Keep the two alike by hand.
void Java_com_zentravo_pelvar_TestAndroid_nativeZentPause(JNIEnv*, jclass);
void Java_com_zentravo_pelvar_TestAndroid_nativeZentResume(JNIEnv*, jclass);
jint Java_com_zentravo_pelvar_TestAndroid_nativeZentIsFirstRun(JNIEnv*, jclass);
jboolean Java_com_zentravo_pelvar_TestAndroid_nativeZentIsShowAD(JNIEnv*, jclass);
jint Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(JNIEnv*, jclass, jboolean, jint);
jint JNI_OnLoad(JavaVM*, void*);
}

using Kind = eng::AudioCall::Kind;

namespace {

// A stand-in Java VM that knows one class with the methods it is told of
// and records every static call.
struct FakeJava {
    // When false, a method lookup gives null, as for a host class that lacks the method.
    bool hasMethods = true;
    std::string lookedUpClass, lookedUpMethod, lookedUpSignature;
    // One entry per static call, in call order: the method's name and its single int argument.
    std::vector<std::pair<std::string, int>> calls;
    int exceptionsCleared = 0;
    int localRefsDeleted = 0;

    // The tables are value-initialised, so a function the constructor does not set stays a null
    // pointer. Bridge code that starts using another JNI function needs an entry here first.
    JNINativeInterface_ envTable{};
    JNIEnv env{};
    JNIInvokeInterface_ vmTable{};
    JavaVM vm{};
    // Its address serves as the class handle; the value is not read.
    int classToken = 0;
    // A method id is a one-based position in this list. Looking a name up twice adds it twice, and
    // both ids stay valid.
    std::vector<std::string> methodNames;

    // The tables hold plain function pointers, which cannot carry an object, so the callbacks
    // reach the recording through this pointer. The instance constructed last receives the calls.
    static FakeJava* self;

    // The C++ wrapper goes through the va_list form; C callers use the
    // variadic one.
    static void JNICALL callStaticVoidV(JNIEnv*, jclass, jmethodID id, va_list ap) {
        // Reads exactly one jint, which matches the signature "(I)V". A host method with other
        // arguments would need its own reading here.
        const int arg = va_arg(ap, jint);
        // Undoes the one-based id: id 1 is methodNames[0].
        self->calls.emplace_back(self->methodNames[reinterpret_cast<std::size_t>(id) - 1], arg);
    }
    static void JNICALL callStaticVoid(JNIEnv* env, jclass cls, jmethodID id, ...) {
        va_list ap;
        va_start(ap, id);
        // Passing on to the va_list form keeps the recording in one place, so both ways of calling
        // leave the same entry.
        callStaticVoidV(env, cls, id, ap);
        va_end(ap);
    }

    // Fills in the few functions the bridge is expected to use. The lambdas capture nothing, which
    // is what lets them convert to function pointers.
    FakeJava() {
        self = this;
        envTable.FindClass = [](JNIEnv*, const char* name) -> jclass {
            self->lookedUpClass = name;
            // A single class path is known. A misspelt one gives null and shows up as a failed
            // lookup.
            return std::string(name) == "com/zentravo/pelvar/TestAndroid" ? reinterpret_cast<jclass>(&self->classToken)
                                                                           : nullptr;
        };
        envTable.GetStaticMethodID = [](JNIEnv*, jclass, const char* name, const char* sig) -> jmethodID {
            self->lookedUpMethod = name;
            self->lookedUpSignature = sig;
            // The name and signature are already stored here, so a test can inspect a lookup that
            // fails.
            if (!self->hasMethods) return nullptr;
            self->methodNames.push_back(name);
            // The size is taken after the push, so the first id is 1. An id of 0 would be a null
            // pointer, which in JNI means the method was not found.
            return reinterpret_cast<jmethodID>(self->methodNames.size());
        };
        envTable.CallStaticVoidMethod = &callStaticVoid;
        envTable.CallStaticVoidMethodV = &callStaticVoidV;
        // A real VM leaves an exception pending after a failed lookup; this one reports none. In
        // these tests the null return alone tells the caller of the failure.
        envTable.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
        envTable.ExceptionClear = [](JNIEnv*) { ++self->exceptionsCleared; };
        envTable.DeleteLocalRef = [](JNIEnv*, jobject) { ++self->localRefsDeleted; };
        // In C++ the JNIEnv methods are thin wrappers that call through this table, so setting the
        // pointer is all that makes `env` usable.
        env.functions = &envTable;
        // Hands out the same environment on whichever thread asks and accepts any requested
        // version, so the caller never sees a detached thread.
        vmTable.GetEnv = [](JavaVM*, void** penv, jint) -> jint {
            *penv = &self->env;
            return JNI_OK;
        };
        vm.functions = &vmTable;
    }
};
FakeJava* FakeJava::self = nullptr;

// A layer that can take a paid pack, for the routing tests to hang where a real shop would be. It
// notes the pack and credits nothing, so an unchanged balance shows that the bridge left the
// crediting to the shop.
class FakeCoinShop : public eng::Layer, public CoinPackReceiver {
public:
    static FakeCoinShop* create() { return eng::createAutoreleased<FakeCoinShop>(); }
    void buyForPayToDoCallback(int pack) override { packs.push_back(pack); }
    std::vector<int> packs;
};

// Keeps the debug lines tagged "main", in log order, so that a test can compare the whole sequence
// without being upset by lines under other tags.
std::vector<std::string> mainLogLines(const eng::LogCapture& logs) {
    std::vector<std::string> out;
    for (const eng::LogLine& line : logs.lines())
        if (line.tag == "main" && line.priority == eng::LogPriority::Debug) out.push_back(line.message);
    return out;
}

}  // namespace

// The fake VM is built for each test but not registered. A test that wants the host reachable
// calls JNI_OnLoad itself.
class HostTest : public FlowFixture {
protected:
    void TearDown() override {
        // The bridge may still hold a pointer to `java.vm`, which dies with this fixture. It is
        // cleared before the base class tears down the rest.
        host::setJavaVM(nullptr);
        FlowFixture::TearDown();
    }
    FakeJava java;
};

// JNI_OnLoad is not called, so there is no VM to ask. MoreGame logs under the name Share() as
// well, which is why the two expected lines are equal.
TEST_F(HostTest, WithoutAVmTheHostCallsLogThatTheyFailed) {
    Share(1);
    MoreGame(nullptr);
    EXPECT_EQ(mainLogLines(logs),
              (std::vector<std::string>{"function Share() was not found", "function Share() was not found"}));
}

TEST_F(HostTest, ShareAndMoreGameCallTheHostsStaticMethods) {
    EXPECT_EQ(JNI_OnLoad(&java.vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(host::javaVM(), &java.vm);
    Share(2);
    EXPECT_EQ(java.lookedUpClass, "com/zentravo/pelvar/TestAndroid");
    EXPECT_EQ(java.lookedUpMethod, "callPayFromC");
    EXPECT_EQ(java.lookedUpSignature, "(I)V");
    MoreGame(nullptr);
    EXPECT_EQ(java.lookedUpMethod, "callWebFromC");
    // MoreGame's host method takes an int too, and 0 is what arrives.
    EXPECT_EQ(java.calls, (std::vector<std::pair<std::string, int>>{{"callPayFromC", 2}, {"callWebFromC", 0}}));
    EXPECT_EQ(mainLogLines(logs), (std::vector<std::string>{"function Share() was found", "function Share() was called",
                                                            "function Share() was found",
                                                            "function Share() was called"}));
    // One release for each host call. The class is the only reference the fake hands out, and
    // references left unreleased would pile up in a real VM.
    EXPECT_EQ(java.localRefsDeleted, 2);
}

// The class is found but the method id is null. Calling with that id would make the fake index
// before the start of its name list, so the bridge has to stop at the lookup.
TEST_F(HostTest, AMissingHostMethodIsNotCalled) {
    java.hasMethods = false;
    JNI_OnLoad(&java.vm, nullptr);
    Share(0);
    EXPECT_TRUE(java.calls.empty());
    EXPECT_EQ(mainLogLines(logs), std::vector<std::string>{"function Share() was not found"});
}

TEST_F(HostTest, TheTitlesMoreGamesButtonOpensTheHostsPage) {
    JNI_OnLoad(&java.vm, nullptr);
    launch();
    tapNode(title()->menu()->getChildByTag(StartScene::kMoreGamesTag));
    EXPECT_EQ(java.calls, (std::vector<std::pair<std::string, int>>{{"callWebFromC", 0}}));
}

TEST_F(HostTest, PauseAndResumeNativesPauseTheEngineAndAllSound) {
    launch();
    isBackMusic = false;  // the resume native does not look at it
    // Leaves one effect sounding, so that the pause has something to silence and the resume
    // something to bring back.
    eng::audio::backend().playEffect("sound/bgm_star.ogg", true);
    // On the main thread the native has taken effect by the time it returns; from another thread
    // it is queued until the next frame.
    Java_com_zentravo_pelvar_TestAndroid_nativeZentPause(nullptr, nullptr);
    EXPECT_TRUE(eng::Director::instance().isPaused());
    // Paused and animating are separate states. The host's pause sets the first, while going to
    // the background, in the next test, clears the second.
    EXPECT_TRUE(eng::Director::instance().isAnimating()) << "frames still draw";
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioBackend::MusicState::Paused);
    EXPECT_EQ(audio->soundingEffectCount(), 0u);
    Java_com_zentravo_pelvar_TestAndroid_nativeZentResume(nullptr, nullptr);
    EXPECT_FALSE(eng::Director::instance().isPaused());
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    EXPECT_EQ(audio->soundingEffectCount(), 1u);
    EXPECT_EQ(mainLogLines(logs), (std::vector<std::string>{"1111111111111111", "22222222222222"}));
}

TEST_F(HostTest, ForegroundResumesSoundOnlyWhenMusicIsOn) {
    launch();
    for (bool music : {false, true}) {
        isBackMusic = music;
        // The counts below are per round, so the first round's calls must not carry over into the
        // second.
        audio->clearCalls();
        app->applicationDidEnterBackground();
        EXPECT_FALSE(eng::Director::instance().isAnimating());
        EXPECT_EQ(audio->count(Kind::PauseMusic), 1u);
        EXPECT_EQ(audio->count(Kind::PauseAllEffects), 1u);
        app->applicationWillEnterForeground();
        EXPECT_TRUE(eng::Director::instance().isAnimating());
        // Pausing does not depend on the setting, but resuming does: with music off, neither the
        // music nor the effects are resumed.
        EXPECT_EQ(audio->count(Kind::ResumeMusic), music ? 1u : 0u);
        EXPECT_EQ(audio->count(Kind::ResumeAllEffects), music ? 1u : 0u);
    }
    EXPECT_EQ(logs.count("EnterBackground......"), 2u);
    EXPECT_EQ(logs.count("EnterForeground......"), 2u);
}

TEST_F(HostTest, QueriesAnswerFirstRunAndTheAdvertisementFlag) {
    launch();
    EXPECT_EQ(Java_com_zentravo_pelvar_TestAndroid_nativeZentIsFirstRun(nullptr, nullptr), 1);
    // The flag is off on the title until Start is tapped. Returning to the title later does not
    // turn it off again, as the last check shows.
    EXPECT_EQ(Java_com_zentravo_pelvar_TestAndroid_nativeZentIsShowAD(nullptr, nullptr), JNI_FALSE);
    tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
    EXPECT_EQ(Java_com_zentravo_pelvar_TestAndroid_nativeZentIsShowAD(nullptr, nullptr), JNI_TRUE);
    eng::Director::instance().popScene();
    // The scene change gets a frame to happen before the title is asked for.
    frames(1);
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(Java_com_zentravo_pelvar_TestAndroid_nativeZentIsShowAD(nullptr, nullptr), JNI_TRUE);
}

TEST_F(HostTest, NativesFromAnotherThreadRunOnTheMainThread) {
    launch();
    // Joining at once works because the native queues its work and returns. If it waited for the
    // main thread, which is blocked in this join, the test would hang.
    std::thread([] { Java_com_zentravo_pelvar_TestAndroid_nativeZentPause(nullptr, nullptr); }).join();
    EXPECT_FALSE(eng::Director::instance().isPaused()) << "nothing touched off the main thread";
    EXPECT_EQ(host::queuedWorkCount(), 1u);
    frames(1);
    EXPECT_TRUE(eng::Director::instance().isPaused());
    EXPECT_EQ(host::queuedWorkCount(), 0u);

    // While paused the next frame still gets the resume through.
    std::thread([] { Java_com_zentravo_pelvar_TestAndroid_nativeZentResume(nullptr, nullptr); }).join();
    frames(1);
    EXPECT_FALSE(eng::Director::instance().isPaused());
    EXPECT_EQ(host::queuedWorkCount(), 0u);

    const int coins = DB_GetCoins();
    jint answer = 0;
    std::thread([&answer] {
        answer = Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(nullptr, nullptr, JNI_TRUE, 0);
    }).join();
    // The answer comes back before the coins do: the balance is unchanged until the next frame
    // runs the queued work, so 1 does not mean that the pack has been credited.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(DB_GetCoins(), coins);
    frames(1);
    EXPECT_EQ(DB_GetCoins(), coins + coinPackCoins[0]);
}

// The platform's own frame loop, in the background too: a pause and a
// resume from the host's thread both get through, and the game goes on.
TEST_F(HostTest, PauseAndResumeFromTheHostsThreadGetThroughThePlatformsFrames) {
    eng::HeadlessConfig config;
    config.renderer = &recorder;
    eng::HeadlessPlatform platform(config);
    app = new HostAppDelegate();
    ASSERT_TRUE(platform.launch(*app));
    eng::Director& director = eng::Director::instance();
    // The second round steps frames with the platform in the background, so queued work has to be
    // run there too, not just while the game shows.
    for (bool background : {false, true}) {
        if (background) platform.enterBackground();
        std::thread([] { Java_com_zentravo_pelvar_TestAndroid_nativeZentPause(nullptr, nullptr); }).join();
        platform.stepFrames(2);
        EXPECT_TRUE(director.isPaused()) << "background " << background;
        std::thread([] { Java_com_zentravo_pelvar_TestAndroid_nativeZentResume(nullptr, nullptr); }).join();
        platform.stepFrames(2);
        EXPECT_FALSE(director.isPaused()) << "background " << background;
        EXPECT_EQ(host::queuedWorkCount(), 0u);
    }
    platform.enterForeground();
    // isPaused() being false is not enough; the director's clock must also move on after the
    // return to the foreground.
    const double before = director.totalTime();
    platform.stepFrames(10);
    EXPECT_GT(director.totalTime(), before) << "the game runs again";
}

// Calls the pay native directly on the main thread, so its effect can be checked as soon as it
// returns, with no fake VM and no frame in between.
class PayRoutingTest : public FlowFixture {
protected:
    // The payment is reported as successful in each of these tests; just the pack index varies,
    // including indexes outside the table.
    jint pay(int pack) { return Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(nullptr, nullptr, JNI_TRUE, pack); }
};

TEST_F(PayRoutingTest, TheTitlesCoinShopGetsThePack) {
    launch();
    FakeCoinShop* shop = FakeCoinShop::create();
    // The tag is what makes the fake count as the title's shop, so it has to be the one the real
    // shop uses.
    title()->addChild(shop, 5, StartScene::kCoinShopTag);
    const int coins = DB_GetCoins();
    EXPECT_EQ(pay(1), 1);
    EXPECT_EQ(shop->packs, std::vector<int>{1});
    EXPECT_EQ(DB_GetCoins(), coins) << "the shop credits it, not the bridge";
    EXPECT_TRUE(logs.contains("call payResult action,buyIndex==1"));
}

TEST_F(PayRoutingTest, TheSelectionCoinShopAndThePlayCoinShopGetThePack) {
    launch();
    eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
    frames(1);
    ASSERT_NE(mainLayer(), nullptr);
    FakeCoinShop* playShop = FakeCoinShop::create();
    // The shop inside a play hangs on the map layer under its own tag, 1003, while the selection's
    // shop further down hangs on the main layer.
    mapLayer->addChild(playShop, 50, 1003);
    const int coins = DB_GetCoins();
    pay(2);
    EXPECT_EQ(playShop->packs, std::vector<int>{2});
    EXPECT_TRUE(logs.contains("call payResult action"));

    // Now both shops are open at once. The pack must reach one of them alone, so the play shop's
    // list still ends with the earlier pack 2.
    FakeCoinShop* selectionShop = FakeCoinShop::create();
    mainLayer()->addChild(selectionShop, 2, MainScene::kCoinShopTag);
    pay(0);
    EXPECT_EQ(selectionShop->packs, std::vector<int>{0}) << "the 1002 shop comes first";
    EXPECT_EQ(playShop->packs, std::vector<int>{2});
    EXPECT_EQ(DB_GetCoins(), coins);
}

TEST_F(PayRoutingTest, APaidPackWithNoShopOpenIsCreditedToTheBalance) {
    launch();
    struct Case {
        const char* where;
        int pack;
        int credited;
    };
    // Packs 7 and -1 lie outside the table and must leave the balance as it was, while a valid one
    // such as pack 2 adds coinPackCoins[2].
    const Case cases[] = {
        {"title", 2, coinPackCoins[2]},
        {"title", 7, 0},
        {"main", 1, coinPackCoins[1]},
        {"main", -1, 0},
    };
    for (const Case& c : cases) {
        // The title cases come first. The first "main" case leaves the title by tapping Start, and
        // later ones find the main layer already there; a title case added after them would run on
        // the wrong screen.
        if (std::string(c.where) == "main" && !mainLayer()) {
            tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
            ASSERT_NE(mainLayer(), nullptr);
        }
        const int coins = DB_GetCoins();
        // The line count below is for one payment, so earlier lines have to go.
        logs.clear();
        pay(c.pack);
        EXPECT_EQ(DB_GetCoins(), coins + c.credited) << c.where << " pack " << c.pack;
        EXPECT_EQ(mainLogLines(logs).size(), 2u) << "the routing line and what became of the pack";
    }
}

TEST_F(PayRoutingTest, AnyOtherSceneStillCreditsThePack) {
    launch();
    // An empty scene is neither the title nor the selection, so the bridge finds no screen it
    // knows and falls back to the balance.
    eng::Director::instance().pushScene(eng::Scene::create());
    frames(1);
    const int coins = DB_GetCoins();
    pay(0);
    EXPECT_EQ(DB_GetCoins(), coins + coinPackCoins[0]);
}
