// The natives the host app calls, under the exact names its classes declare
// (com.zentravo.pelvar.TestAndroid and com.zentravo.pelvar.JumpPayActivity),
// and the game's two calls into the host.
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/play/map_layer.h"
#include "game/progress/coin_balance.h"
#include "game/progress/settings.h"
#include "game/progress/tables/shop_tables.h"
#include "game/selection/screen_flow.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"

#define HOST_LOG(...) eng::platformLog(eng::LogPriority::Debug, "main", __VA_ARGS__)

namespace host {
namespace {

// Null until setJavaVM runs. A null VM makes environment() return null, and callHost then ends on
// its "not found" path without touching JNI.
JavaVM* keptVM = nullptr;
const char* const kHostClass = "com/zentravo/pelvar/TestAndroid";

// The calling thread's JNI environment, attaching it when needed.
JNIEnv* environment() {
    if (!keptVM) return nullptr;
    JNIEnv* env = nullptr;
    // GetEnv answers JNI_OK for a thread Java already knows, so that thread is never attached
    // twice. JNI_EDETACHED is the one failure that attaching can cure; with others, such as an
    // unsupported version, the result is null.
    const jint rc = keptVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    if (rc == JNI_EDETACHED && keptVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return nullptr;
}

// Looks the host's static method up at every call, as the host's classes
// may be reloaded while the library lives.
void callHost(const char* method, int argument) {
    JNIEnv* env = environment();
    // Each look-up runs only if the one before it succeeded, so a null environment or class ends
    // as a null id and the single test below covers all three failures.
    jclass cls = env ? env->FindClass(kHostClass) : nullptr;
    jmethodID id = cls ? env->GetStaticMethodID(cls, method, "(I)V") : nullptr;
    if (!id) {
        // A failed look-up leaves a Java exception pending. Most JNI calls are not allowed in that
        // state, and it would be thrown in Java once control returned there.
        if (env && env->ExceptionCheck()) env->ExceptionClear();
        if (env && cls) env->DeleteLocalRef(cls);
        HOST_LOG("function Share() was not found");
        return;
    }
    HOST_LOG("function Share() was found");
    env->CallStaticVoidMethod(cls, id, jint(argument));
    // An exception thrown by the host's method is dropped here, so it cannot disturb the game's
    // next JNI call. The closing log line is written either way.
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    HOST_LOG("function Share() was called");
}

}  // namespace

JavaVM* javaVM() { return keptVM; }
void setJavaVM(JavaVM* vm) { keptVM = vm; }

bool creditCoinPackToStore(int pack) {
    // The index comes from the host and is used to read coinPackCoins, so both -1 and
    // coinPackCount must be turned away before that read.
    if (pack < 0 || pack >= coinPackCount) {
        HOST_LOG("pay result for unknown coin pack %d: nothing credited", pack);
        return false;
    }
    // The new balance is stored before coinBalanceChanged, so that whoever redraws on that call
    // reads the new sum.
    DB_Set_Coins(DB_GetCoins() + coinPackCoins[pack]);
    coinBalanceChanged();  // a shop or the pause overlay may show the old balance
    HOST_LOG("pay result for coin pack %d with no coin shop open: %d coins credited", pack, coinPackCoins[pack]);
    return true;
}

// The running scene's tag picks the branch, and the children's tags then pick the shop. With no
// scene, another scene or no shop, `taken` stays false and the stored balance gets the coins. A
// callPayResult that credits the pack must therefore return true, or the pack is credited twice.
void routePayResult(int pack) {
    eng::Scene* running = eng::Director::instance().runningScene();
    bool taken = false;
    if (running && running->tag() == StartScene::kSceneTag) {
        if (auto* title = dynamic_cast<StartScene*>(running->getChildByTag(StartScene::kLayerTag))) {
            HOST_LOG("call payResult action,buyIndex==%d", pack);
            taken = title->callPayResult(pack);
        }
    } else if (running && running->tag() == MainScene::kSceneTag) {
        if (auto* main = dynamic_cast<MainScene*>(running->getChildByTag(MainScene::kLayerTag))) {
            HOST_LOG("call payResult action");
            eng::Node* play = main->getChildByTag(MainScene::kMapLayerTag);
            // A shop directly on the main layer wins over one inside play; the second argument (3
            // or 2) tells callPayResult which of the two was found.
            if (main->getChildByTag(MainScene::kCoinShopTag))
                taken = main->callPayResult(pack, 3, 0);
            else if (play && play->getChildByTag(1003))
                taken = main->callPayResult(pack, 2, 0);
        }
    }
    // A paid pack that found no open coin shop still reaches the balance.
    if (!taken) creditCoinPackToStore(pack);
}

}  // namespace host

void Share(int index) { host::callHost("callPayFromC", index); }

void MoreGame(void* /*sender*/) { host::callHost("callWebFromC", 0); }

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Java loads the library before it can call a native, so the VM is kept before any of them
    // runs. The version returned matches the one environment() asks for.
    host::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_zentravo_pelvar_TestAndroid_nativeZentPause(JNIEnv*, jclass) {
    host::runOnMainThread([] {
        HOST_LOG("1111111111111111");
        eng::Director::instance().pause();
        eng::audio::backend().pauseMusic();
        eng::audio::backend().pauseAllEffects();
    });
}

JNIEXPORT void JNICALL Java_com_zentravo_pelvar_TestAndroid_nativeZentResume(JNIEnv*, jclass) {
    host::runOnMainThread([] {
        HOST_LOG("22222222222222");
        eng::Director::instance().resume();
        eng::audio::backend().resumeAllEffects();
        eng::audio::backend().resumeMusic();
    });
}

JNIEXPORT jint JNICALL Java_com_zentravo_pelvar_TestAndroid_nativeZentIsFirstRun(JNIEnv*, jclass) { return 1; }

JNIEXPORT jboolean JNICALL Java_com_zentravo_pelvar_TestAndroid_nativeZentIsShowAD(JNIEnv*, jclass) {
    return isShowAD ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(JNIEnv*, jclass,
                                                                                         jboolean /*flag*/,
                                                                                         jint index) {
    const int pack = int(index);
    // The index is captured by value because the work may run after this native has returned. The
    // 1 returned below therefore says nothing about where the coins went.
    host::runOnMainThread([pack] { host::routePayResult(pack); });
    return 1;
}

}  // extern "C"
