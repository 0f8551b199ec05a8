// The page's developer probe: where the things a player taps are on the
// screen now, as JSON, for the browser test (tests/web) to tap them with
// real input events.  It only reads; nothing of the game changes.  Reached
// from the page's console too: PelvarWeb.probe().
//
// Points are window points, origin at the lower left, as the game sees them.
#include <emscripten.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/list_view.h"
#include "engine/ui/menu.h"
#include "game/overlays/game_complete_layer.h"
#include "game/overlays/pause_layer.h"
#include "game/play/character.h"
#include "game/play/map_layer.h"
#include "game/play/rules/walk.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_pay_layer.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"
#include "game/title/start_scene.h"

namespace {

// Depth first, parent before children, so the first match in child order wins. A hidden node ends
// the search of its whole branch, which keeps screens that exist but are not shown out of the
// answer.
template <class T>
T* findIn(eng::Node* node) {
    if (!node || !node->isVisible()) return nullptr;
    if (T* t = dynamic_cast<T*>(node)) return t;
    for (eng::Node* child : node->children())
        if (T* t = findIn<T>(child)) return t;
    return nullptr;
}

template <class T>
T* find() {
    // With no running scene the null goes straight to findIn, which returns null for it.
    return findIn<T>(eng::Director::instance().runningScene());
}

struct Json {
    std::string s = "{";
    void key(const char* k) {
        if (s.size() > 1) s += ',';
        s += '"';
        s += k;
        s += "\":";
    }
    void point(const char* k, eng::Vec2 p) {
        char b[64];
        std::snprintf(b, sizeof b, "[%.1f,%.1f]", p.x, p.y);
        key(k);
        s += b;
    }
    void centreOf(const char* k, const eng::Node* n) {
        if (!n) return;
        const eng::Size c = n->contentSize();
        point(k, n->convertToWorldSpace({c.width / 2, c.height / 2}));
    }
    void number(const char* k, double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        key(k);
        s += b;
    }
    void text(const char* k, const std::string& v) {
        key(k);
        s += '"';
        for (char c : v)
            if (c == '"' || c == '\\') s += '?';  // labels here hold digits
            else if (static_cast<unsigned char>(c) >= 0x20) s += c;
        s += '"';
    }
    void flag(const char* k, bool v) {
        key(k);
        s += v ? "true" : "false";
    }
};

// Where the autoplayer of the desktop build would tap for exit `bit` of the
// junction ahead: a point on that side of it, off the HUD bars.
bool tapPointFor(unsigned bit, eng::Vec2& out) {
    // Turns the exit bit into an index for step: 2 is up, 4 right, 8 down, 16 left. Any other
    // value, including several bits at once, gives -1 and no point.
    const int d = bit == 2 ? 0 : bit == 4 ? 1 : bit == 8 ? 2 : bit == 16 ? 3 : -1;
    if (d < 0 || !mapLayer || !_char) return false;
    const eng::Size w = eng::Director::instance().winSize();
    const float T = TILE_SIZE(), r = mapDistanceRat, margin = 4;
    const eng::Vec2 step[4] = {{0, T}, {T, 0}, {0, -T}, {-T, 0}};
    // The junction is one tile in front of the character. Adding the map layer's position turns
    // map coordinates into window ones, so a scrolled map is allowed for.
    const eng::Vec2 ahead = _char->position() + step[_char->rotationSide() & 3u] + mapLayer->position();
    const eng::Vec2 dir = step[d] * (1.0f / T);
    // Distances from the junction in tiles, in order of preference. With T = 100 and exit 4, the
    // first try is 45 to the right of the junction, then 30, then 60.
    for (float k : {0.45f, 0.3f, 0.6f, 0.2f, 0.8f, 1.0f, 1.5f, 2.0f, 3.0f}) {
        const eng::Vec2 p = ahead + dir * (k * T);
        if (p.x < margin || p.y < margin || p.x > w.width - margin || p.y > w.height - margin) continue;
        // Keeps off the strip along the top; the next line keeps off the block in the lower left
        // corner. Both scale with r.
        if (p.y >= w.height - 70 * r - margin) continue;
        if (p.x <= 460 * r + margin && p.y <= 90 * r + margin) continue;
        out = p;
        return true;
    }
    return false;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* pelvar_web_probe() {
    static std::string text;
    Json j;
    eng::Director& director = eng::Director::instance();
    j.point("window", eng::Vec2(director.winSize().width, director.winSize().height));
    // Frames drawn so far: a test waits for the next one to see that the
    // game has had its turn.
    j.number("frames", double(director.frameCount()));
    // Progress as the game reads it from the store.
    j.number("coins", DB_GetCoins());
    // The wasm heap: bytes the allocator hands out now, and the memory's
    // size (which only grows).
    const struct mallinfo heap = mallinfo();
    j.number("heapInUse", heap.uordblks);
    j.number("memory", double(__builtin_wasm_memory_size(0)) * 65536.0);
    j.key("chapter1");
    j.s += '"';
    for (int stage = 1; stage <= 9; ++stage) {
        int unlocked = 0, stars = 0, hearts = 0;
        DB_Get_SmallLevel_Config_ByLevel(1, stage, unlocked, stars, hearts);
        j.s += unlocked ? char('0' + stars) : '-';
    }
    j.s += '"';
    if (StartScene* title = find<StartScene>()) {
        if (eng::Menu* menu = title->menu()) {
            j.centreOf("start", menu->getChildByTag(StartScene::kStartTag));
            j.centreOf("moreGames", menu->getChildByTag(StartScene::kMoreGamesTag));
            j.centreOf("settings", menu->getChildByTag(StartScene::kSettingsTag));
            if (menu->isEnabled()) j.centreOf("shop", menu->getChildByTag(StartScene::kShopTag));
            eng::Node* sound = menu->getChildByTag(StartScene::kSoundTag);
            if (sound && sound->isVisible()) j.centreOf("sound", sound);
        }
    }
    // A shop: its tabs, its back button, the balance it shows and, in the
    // coin shop, the buy buttons of the rows loaded so far.
    if (ShopLayer* shop = find<ShopLayer>()) {
        j.flag("itemShop", true);
        if (shop->coinTab() && shop->coinTab()->isEnabled()) j.centreOf("coinTab", shop->coinTab());
        j.centreOf("shopBack", shop->backButton());
    }
    if (ShopPayLayer* shop = find<ShopPayLayer>()) {
        j.flag("coinShop", true);
        if (shop->coinLabel()) j.text("shopCoins", shop->coinLabel()->getString());
        if (shop->itemTab() && shop->itemTab()->isEnabled()) j.centreOf("itemTab", shop->itemTab());
        j.centreOf("shopBack", shop->backButton());
        const char* names[3] = {"buy0", "buy1", "buy2"};
        for (int row = 0; row < 3; ++row) j.centreOf(names[row], shop->buyButton(row));
    }
    if (PauseLayer* pause = find<PauseLayer>()) {
        j.centreOf("pauseContinue", pause->continueButton());
        j.centreOf("pauseQuit", pause->quitButton());
    }
    if (ModeSelectLayer* chapters = find<ModeSelectLayer>()) {
        eng::Node* cell = chapters->listView() ? chapters->listView()->rowNode(0) : nullptr;
        eng::Node* menu = cell ? cell->getChildByTag(0) : nullptr;
        j.centreOf("enter1", menu ? menu->getChildByTag(ModeSelectLayer::kEnterTag) : nullptr);
    }
    if (SmallLevelSelectScene* stages = find<SmallLevelSelectScene>()) {
        j.centreOf("stage1", stages->getChildByTag(1));
        j.centreOf("stage2", stages->getChildByTag(2));
    }
    if (ConversationLayer* talk = find<ConversationLayer>()) j.centreOf("skip", talk->skipButton());
    if (find<ModeDetailMessageLayer>()) j.flag("board", true);
    if (TipLayer* bubble = find<TipLayer>()) {
        const eng::Rect h = bubble->hole();
        j.point("hole", eng::Vec2(h.midX(), h.midY()));
    }
    if (GameCompleteLayer* result = find<GameCompleteLayer>()) {
        j.centreOf("resultContinue", result->button(GameCompleteLayer::ContinueButton));
        j.centreOf("resultExit", result->button(GameCompleteLayer::ExitButton));
    }
    if (mapLayer && find<MapLayer>() == mapLayer && _char && mapLayer->gridLoaded()) {
        j.number("state", gameState);
        if (!find<PauseLayer>()) j.centreOf("pause", mapLayer->pauseButton);
        j.flag("busy", _char->isBussy());
        j.flag("teaching", isTeaching);
        if (gameState == GameStateRunning && !_char->isBussy()) {
            const eng::Vec2 g = _char->getGridPosition();
            rules::HintTarget target;
            if (gameLock) target = rules::HintTarget{true, gameLockDate[0], gameLockDate[1]};
            const rules::HintRoute route =
                rules::hintRoute(int(unsigned(g.x)), int(unsigned(g.y)), int(_char->rotationSide()), target);
            j.number("bit", route.bit);
            eng::Vec2 p;
            if (route.bit && tapPointFor(route.bit, p)) {
                j.point("next", p);
            } else if (route.bit) {
                // The junction ahead is under a bar or off the window: a
                // drag brings it towards the middle of the open map.
                const eng::Size w = director.winSize();
                const float T = TILE_SIZE(), r = mapDistanceRat;
                const eng::Vec2 step[4] = {{0, T}, {T, 0}, {0, -T}, {-T, 0}};
                const eng::Vec2 ahead = _char->position() + step[_char->rotationSide() & 3u] + mapLayer->position();
                const eng::Vec2 centre(w.width / 2, (w.height - 70 * r + 90 * r) / 2);
                eng::Vec2 delta = centre - ahead;
                const float maxX = w.width / 2 - 40, maxY = w.height / 4;
                delta.x = std::fmax(-maxX, std::fmin(maxX, delta.x));
                delta.y = std::fmax(-maxY, std::fmin(maxY, delta.y));
                const eng::Vec2 from = centre - delta * 0.5f;
                j.point("dragFrom", from);
                j.point("dragTo", from + delta);
            }
        }
    }
    j.s += '}';
    text = j.s;
    return text.c_str();
}
