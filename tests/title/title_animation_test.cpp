// The title's moving parts: the falling balls that can be tapped for a coin,
// the grass strip that never runs out, the clouds replaced at random, and
// what leaving and coming back to the title does to them.
#include <cstdlib>
#include <set>
#include <vector>

#include "flow_fixture.h"

#include "engine/audio/audio.h"
#include "engine/resources/sprite_frame.h"
#include "game/progress/settings.h"
#include "game/shell/main_scene.h"
#include "game/title/jiecao_ball_sprite.h"
#include "game/title/start_scene.h"

using Kind = eng::AudioCall::Kind;

namespace {

// Finds a ball by its tag each time, because a landed ball is replaced by a new object under the
// same tag. Null if there is no title, no child with that tag, or the child is of another type.
JiecaoBallSprite* ball(StartScene* t, int i) {
    return t ? dynamic_cast<JiecaoBallSprite*>(t->getChildByTag(StartScene::kFirstBallTag + i)) : nullptr;
}

// The content size is the unscaled one, so it has to be multiplied by the node's own scale before
// it can be compared with positions in the window.
float scaledWidth(const eng::Node* n) { return n->contentSize().width * n->scaleX(); }
float scaledHeight(const eng::Node* n) { return n->contentSize().height * n->scaleY(); }

}  // namespace

class TitleAnimations : public FlowFixture {
protected:
    // Steps frames until ball i shows whole in the upper part of the window,
    // clear of the menu's buttons; false if that never happens.
    bool waitForBallInSky(int i) {
        for (int f = 0; f < 60 * 20; ++f) {
            JiecaoBallSprite* b = ball(title(), i);
            if (b && !b->isUsed()) {
                const float top = b->position().y + scaledHeight(b);
                const float H = eng::Director::instance().winSize().height;
                // A ball that touches another is passed over, as a tap on its centre could go to
                // the other one.
                bool alone = true;
                for (int j = 0; j < 3; ++j)
                    if (JiecaoBallSprite* o = ball(title(), j))
                        if (o != b && o->boundingBox().intersectsRect(b->boundingBox())) alone = false;
                // In a window 640 high this means a lower edge above 288 and a top below 638:
                // wholly in view, with room left to fall before it lands.
                if (alone && top < H - 2 && b->position().y > 0.45f * H) return true;
            }
            frames(1);
        }
        return false;
    }
    // Needs a running title, since title() is used unchecked. Null if the tag is missing or
    // belongs to another kind of menu item.
    eng::MenuItemImage* menuItem(int tag) {
        return dynamic_cast<eng::MenuItemImage*>(title()->menu()->getChildByTag(tag));
    }
};

TEST_F(TitleAnimations, ThreeBallsFallAsTouchDelegatesAtPriorityZeroInsideTheWindow) {
    struct Case {
        eng::Size window;
        float factor;
    };
    for (const Case& c : {Case{{960, 640}, 1}, Case{{1920, 1080}, 1}, Case{{1136, 640}, 2}, Case{{1024, 768}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << " @" << c.factor);
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(c.window, c.factor);
        for (long seed : {1L, 2L, 3L, 99L}) {
            // The balls draw their start places when the title opens, so the seed has to be set
            // before launch(); several seeds try the side limits with different draws.
            srand48(seed);
            eng::Director::instance().reset();
            delete app;
            app = nullptr;
            window(c.window, c.factor);
            launch();
            StartScene* t = title();
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->ballsRunning());
            const float W = c.window.width, H = c.window.height;
            EXPECT_FLOAT_EQ(t->ballStartY(), H + 1);
            EXPECT_FLOAT_EQ(t->ballFloorY(), 0.171875f * H);
            // The second and third ball start this much higher than the first, which staggers
            // their landings.
            const float extra[3] = {0, 80, 120};
            for (int i = 0; i < 3; ++i) {
                JiecaoBallSprite* b = ball(t, i);
                ASSERT_NE(b, nullptr) << i;
                EXPECT_EQ(b->zOrder(), 0);
                EXPECT_EQ(b->target(), t);
                EXPECT_TRUE(eng::Director::instance().touchDispatcher().isRegistered(b));
                EXPECT_EQ(eng::Director::instance().touchDispatcher().priorityOf(b), 0);
                EXPECT_GE(b->position().x, t->houseRight()) << "never starts on the house";
                EXPECT_LE(b->position().x + scaledWidth(b), W + 0.01f) << "never starts past the right edge";
                // One frame of fall has passed since the start height.
                EXPECT_NEAR(b->position().y, H + 1 + extra[i], (H + extra[i]) / 8 / 60 * 2);
                // rfind with start 0 finds the text only at the very front, so this accepts
                // whichever fall frame is showing.
                EXPECT_EQ(b->frameName().rfind("UIg_background_jiecao0", 0), 0u) << b->frameName();
            }
        }
    }
}

TEST_F(TitleAnimations, BallsLandOnTheFloorAndAreReplacedUnderTheSameTag) {
    launch();
    StartScene* t = title();
    const float W = eng::Director::instance().winSize().width;
    // At 960 x 640 the start is 641 and the floor 110, which makes this 132.75 points.
    const float step = (t->ballStartY() - t->ballFloorY()) / 4;
    // Ball i falls e_i points further than the first in e_i / L more seconds.
    const float extra[3] = {0, 80, 120};
    // Held, so a replacement can't take the old ball's address.
    eng::RefPtr<JiecaoBallSprite> first[3] = {ball(t, 0), ball(t, 1), ball(t, 2)};
    // A zero in replacedAt means not replaced yet. The loop relies on it to record only the first
    // replacement of each ball, though more may follow.
    float startX[3], lastX[3] = {}, lastY[3] = {}, replacedAt[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(first[i], nullptr);
        startX[i] = first[i]->position().x;
    }
    std::set<std::string> shown;
    for (int f = 1; f <= 60 * 12; ++f) {
        // Positions are read before the frame is stepped, so the last values kept are those from
        // just before the ball was swapped, within a frame's fall of the floor.
        for (int i = 0; i < 3; ++i)
            if (ball(t, i) == first[i].get()) {
                lastX[i] = first[i]->position().x;
                lastY[i] = first[i]->position().y;
            }
        if (ball(t, 0) == first[0].get()) shown.insert(first[0]->frameName());
        frames(1);
        for (int i = 0; i < 3; ++i) {
            JiecaoBallSprite* now = ball(t, i);
            if (replacedAt[i] == 0 && now != first[i].get()) {
                replacedAt[i] = f / 60.0f;
                ASSERT_NE(now, nullptr) << i;
                EXPECT_NEAR(now->position().y, t->ballStartY(), 2) << "the replacement starts from the top";
                EXPECT_FALSE(now->isUsed());
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // With a step of 132.75 the three balls land after 8, 8 + 80 / 132.75 = 8.60 and 8 + 120 /
        // 132.75 = 8.90 seconds, all inside the 12 seconds run above.
        EXPECT_NEAR(replacedAt[i], 8 + extra[i] / step, 0.05f) << "lands after its fall time";
        EXPECT_NEAR(lastY[i], t->ballFloorY(), step / 60 * 1.5f) << "on the floor";
        // The same bound that getJiecaoDeltaX keeps, half the room between the house and the right
        // edge, with one point of slack.
        EXPECT_LE(std::abs(lastX[i] - startX[i]), (W - t->houseRight()) * 0.5f + 1) << "drifts sideways a little";
    }
    EXPECT_GE(shown.size(), 3u) << "the fall animation runs";
    // 3000 is the balance these tests start from, so an unchanged sum means no credit.
    EXPECT_EQ(DB_GetCoins(), 3000) << "a ball that lands by itself gives nothing";
}

TEST_F(TitleAnimations, ATappedBallIsKnockedOutAndItsCoinAddsExactlyOneWhenItHasFloated) {
    launch();
    StartScene* t = title();
    ASSERT_TRUE(waitForBallInSky(1));
    JiecaoBallSprite* b = ball(t, 1);
    eng::RefPtr<JiecaoBallSprite> held(b);  // so its replacement is told apart
    const int coins = DB_GetCoins();
    audio->clearCalls();
    tapNode(b);
    EXPECT_TRUE(b->isUsed());
    EXPECT_EQ(b->frameName(), "UIg_background_jiecao_die00.png");
    EXPECT_EQ(b->zOrder(), 2) << "knocked out in front of the grass and the house";
    EXPECT_GT(drawnFrame("UIg_background_jiecao_die00.png"), 0u);
    EXPECT_EQ(audio->count(Kind::PlayEffect, "sound/bgm_click.ogg"), 0u) << "a ball is not a button";

    // A second tap during the drop does nothing.
    tapNode(b);
    EXPECT_EQ(b->frameName(), "UIg_background_jiecao_die00.png");

    // It drops straight down at the whole fall distance per second.
    const float x = b->position().x;
    // A knocked-out ball covers the full fall distance in one second, so the time is the share
    // still below it: from y = 375 over a floor of 110 it is 265 / 531, about 0.5 seconds. The
    // extra 0.05 lets the landing step run.
    const float dropTime = (b->position().y - t->ballFloorY()) / (t->ballStartY() - t->ballFloorY());
    seconds(dropTime + 0.05f);
    EXPECT_FLOAT_EQ(b->position().x, x);
    EXPECT_NEAR(b->position().y, t->ballFloorY(), 0.5f);
    EXPECT_EQ(b->frameName(), "UIg_background_jiecao_die.png");
    // Coins are tagged 710 plus the ball's number, so this is the coin of ball 1.
    eng::Node* coin = t->getChildByTag(711);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->zOrder(), 2);
    // Both positions are left edges and the widths differ, so half of each width is added to
    // compare centres.
    EXPECT_NEAR(coin->position().x + scaledWidth(coin) / 2, x + scaledWidth(b) / 2, 0.5f) << "centred on the ball";
    EXPECT_EQ(audio->count(Kind::PlayEffect, "sound/bgm_heart.ogg"), 1u);
    EXPECT_EQ(DB_GetCoins(), coins) << "not before the coin has floated";

    // One second after landing the coin is still on its way, and 1.1 seconds later it has arrived.
    // The credit must fall between these two looks, together with the coin's removal and the new
    // ball.
    seconds(1.0f);
    EXPECT_LT(b->opacity(), 200);
    EXPECT_GT(coin->position().y, t->ballFloorY() + 5) << "the coin floats up";
    EXPECT_EQ(DB_GetCoins(), coins);
    seconds(1.1f);
    EXPECT_EQ(DB_GetCoins(), coins + 1);
    EXPECT_EQ(t->getChildByTag(711), nullptr);
    JiecaoBallSprite* fresh = ball(t, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, b);
    EXPECT_FALSE(fresh->isUsed());
    EXPECT_EQ(fresh->zOrder(), 0);
    // Ten seconds is longer than ball 1's whole fall of about 8.6 seconds, so the replacement
    // lands untouched in this time and must add nothing either.
    seconds(10);
    EXPECT_EQ(DB_GetCoins(), coins + 1) << "exactly one coin per tapped ball";
    EXPECT_EQ(audio->count(Kind::PlayEffect, "sound/bgm_heart.ogg"), 1u);
}

TEST_F(TitleAnimations, WithSoundOffTheCoinIsSilentButStillCounts) {
    DB_Set_MusicSound(false, false);
    launch();
    StartScene* t = title();
    ASSERT_TRUE(waitForBallInSky(0));
    const int coins = DB_GetCoins();
    tapNode(ball(t, 0));
    // Enough for the whole course: a drop of at most one second and then the coin's float of about
    // two.
    seconds(4);
    EXPECT_EQ(DB_GetCoins(), coins + 1);
    EXPECT_EQ(audio->count(Kind::PlayEffect), 0u);
}

TEST_F(TitleAnimations, ATouchDraggedOffTheBallUsesItWithoutACoin) {
    launch();
    StartScene* t = title();
    ASSERT_TRUE(waitForBallInSky(2));
    JiecaoBallSprite* b = ball(t, 2);
    eng::TouchDispatcher& touches = eng::Director::instance().touchDispatcher();
    const eng::Vec2 on = screenCentre(b);
    touches.touchDown(0, on);
    frames(1);
    // The finger goes up 300 points below where it went down, off the ball. That spends the ball
    // without knocking it out, so the later tap finds it used and no coin ever comes.
    touches.touchUp(0, {on.x, on.y - 300});
    frames(1);
    EXPECT_TRUE(b->isUsed());
    EXPECT_NE(b->frameName(), "UIg_background_jiecao_die00.png");
    tapNode(b);
    EXPECT_NE(b->frameName(), "UIg_background_jiecao_die00.png") << "a used ball claims nothing";
    seconds(12);
    EXPECT_EQ(DB_GetCoins(), 3000);
}

TEST_F(TitleAnimations, ABallOverAButtonLeavesTheTapToTheMenu) {
    launch();
    StartScene* t = title();
    JiecaoBallSprite* b = ball(t, 0);
    eng::MenuItemImage* start = menuItem(StartScene::kStartTag);
    ASSERT_NE(start, nullptr);
    // The title leaving takes its balls with it; this one is read after.
    eng::RefPtr<JiecaoBallSprite> keep(b);
    // Without its actions the ball stays where it is put; otherwise it would fall on between the
    // placing and the tap.
    b->stopAllActions();
    const eng::Vec2 centre = screenCentre(start);
    // The position is the lower left corner, so half the scaled size is taken off to lay the
    // ball's centre on the button's.
    b->setPosition(centre.x - scaledWidth(b) / 2, centre.y - scaledHeight(b) / 2);
    frames(1);
    tapNode(start);
    frames(2);
    EXPECT_NE(mainLayer(), nullptr) << "start still works under a ball";
    EXPECT_FALSE(b->isUsed());
    EXPECT_EQ(DB_GetCoins(), 3000);
}

TEST_F(TitleAnimations, AFullScreenLayerOverTheTitleKeepsTheBallsFromBeingTapped) {
    launch();
    StartScene* t = title();
    ASSERT_TRUE(waitForBallInSky(0));
    // What a shop opened on the title does: claim every touch at -127.
    struct Cover : eng::Layer {
        bool touchBegan(eng::Touch*) override { return true; }
    };
    eng::Layer* cover = eng::createAutoreleased<Cover>();
    ASSERT_NE(cover, nullptr);
    // Lower priorities are asked first, so -127 comes before the balls' 0 and the cover takes the
    // touch before a ball sees it.
    cover->enableTouch(-127, true);
    t->addChild(cover, 5);
    frames(1);
    JiecaoBallSprite* b = ball(t, 0);
    tapNode(b);
    EXPECT_FALSE(b->isUsed());
    EXPECT_NE(b->frameName(), "UIg_background_jiecao_die00.png");
    // The same ball is tapped again after only a few frames, so it is still high in the window,
    // and the cover alone explains the different result.
    t->removeChild(cover, true);
    frames(1);
    tapNode(b);
    EXPECT_TRUE(b->isUsed()) << "taken again once the layer has gone";
}

TEST_F(TitleAnimations, LeavingTheTitleStopsEverythingAndDropsAFloatingCoin) {
    launch();
    StartScene* t = title();
    ASSERT_TRUE(waitForBallInSky(0));
    tapNode(ball(t, 0));
    // The drop takes less than a second from inside the window, so after 1.2 seconds the coin
    // exists but is well short of the two seconds or so it needs to be credited.
    seconds(1.2f);  // landed, its coin floating
    ASSERT_NE(t->getChildByTag(710), nullptr);
    const int coins = DB_GetCoins();
    tapNode(menuItem(StartScene::kStartTag));
    frames(2);
    ASSERT_NE(mainLayer(), nullptr);
    // The title may still be read here because it stays on the scene stack under the main scene;
    // popScene() below brings back the same object.
    EXPECT_FALSE(t->ballsRunning());
    EXPECT_FALSE(t->isScheduled("movingGrass"));
    // The balls are 700 to 702 and their coins 710 to 712. The coins have to go as well, or one
    // could still pay out while the title is covered.
    for (int tag : {700, 701, 702, 710, 711, 712}) EXPECT_EQ(t->getChildByTag(tag), nullptr) << tag;
    const eng::Vec2 grassAt = t->grass()->position();
    seconds(5);
    EXPECT_EQ(DB_GetCoins(), coins) << "a coin in flight when the title left is not credited";
    EXPECT_EQ(t->grass()->position().x, grassAt.x) << "nothing moves under the main scene";

    eng::Director::instance().popScene();
    frames(2);
    ASSERT_EQ(title(), t);
    EXPECT_TRUE(t->ballsRunning());
    EXPECT_TRUE(t->isScheduled("movingGrass"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(ball(t, i), nullptr) << i;
        EXPECT_FALSE(ball(t, i)->isUsed());
        // Two frames have passed since the return, so a new ball has fallen only a little from its
        // start just above the window.
        EXPECT_GT(ball(t, i)->position().y, eng::Director::instance().winSize().height - 3) << "fresh from the top";
    }
    seconds(2);
    EXPECT_LT(t->grass()->position().x, grassAt.x) << "the grass moves again";
    EXPECT_EQ(DB_GetCoins(), coins);
}

TEST_F(TitleAnimations, TheGrassStripNeverRunsOutAndItsFollowerTakesOver) {
    // 2400 x 1080 (a 20:9 phone) is wider than one strip.
    for (eng::Size size : {eng::Size(960, 640), eng::Size(1920, 1080), eng::Size(2400, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(size);
        launch();
        StartScene* t = title();
        eng::Sprite* first = t->grass();
        ASSERT_NE(first, nullptr);
        if (scaledWidth(first) < size.width) {
            ASSERT_NE(t->grassFollower(), nullptr) << "a narrow strip has its follower from the start";
        }
        ASSERT_NE(first, nullptr);
        const float W = size.width;
        const float strip = scaledWidth(first);
        bool followed = false, tookOver = false;
        float lastX = first->position().x;
        const eng::Sprite* lastA = first;
        // Sampled four times a second, between the ticks too.
        for (int quarter = 0; quarter < 4 * 150; ++quarter) {
            frames(15);
            eng::Sprite* a = t->grass();
            eng::Sprite* b = t->grassFollower();
            ASSERT_NE(a, nullptr);
            // Together the strips cover the whole window, all the time.
            const eng::Sprite* last = t->grassFollowers().empty() ? a : t->grassFollowers().back();
            const float coveredTo = last->position().x + strip;
            // Walks the chain from the leading strip: each follower must stand exactly one strip
            // width after the one before it. With the first edge at or left of 0 and the last at
            // or beyond W, this proves there is no hole in between.
            float expectedX = a->position().x;
            for (const eng::Sprite* f : t->grassFollowers()) {
                expectedX += strip;
                EXPECT_NEAR(f->position().x, expectedX, 0.5f) << "no seam";
            }
            EXPECT_LE(a->position().x, 0.01f) << "quarter " << quarter;
            EXPECT_GE(coveredTo, W - 0.01f) << "quarter " << quarter;
            if (b) {
                EXPECT_NEAR(b->position().x, a->position().x + strip, 0.5f) << "no seam";
                followed = true;
            }
            if (a != first) tookOver = true;
            // A quarter of a second at 20 points a second is 5 points. The step is skipped when
            // the leading strip has changed, because x then jumps forward by a strip width.
            if (a == lastA) {
                EXPECT_NEAR(lastX - a->position().x, 5, 0.5f) << "20 points a second";
            }
            lastX = a->position().x;
            lastA = a;
        }
        EXPECT_TRUE(followed);
        EXPECT_TRUE(tookOver) << "the first strip left and the follower became the strip";
        // Old strips are removed, not piled up.
        int strips = 0;
        for (eng::Node* child : t->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(child))
                if (s->texture() && s->texture()->name() == "images/start/UIg_background_grass.png") ++strips;
        EXPECT_EQ(strips, 1 + int(t->grassFollowers().size()));
        // A strip at least as wide as the window needs one follower to hide its end; a narrower
        // one may need two while the first is partly off screen.
        EXPECT_LE(t->grassFollowers().size(), size.width <= strip ? 1u : 2u);
    }
}

TEST_F(TitleAnimations, CloudsThatLeaveAreReplacedAtTheRightFromTheThreePictures) {
    launch();
    StartScene* t = title();
    const float W = 960, H = 640;
    for (int i = 0; i < 3; ++i) ASSERT_NE(t->cloud(i), nullptr);
    std::set<std::string> pictures;
    int replaced = 0;
    // The clouds are slow, so 400 seconds are run to see enough of them leave; the counts checked
    // at the end are kept low because the draws are random.
    for (int sec = 0; sec < 400; ++sec) {
        // Held, so a replacement can't reuse the old cloud's memory.
        eng::RefPtr<eng::Sprite> old[3] = {t->cloud(0), t->cloud(1), t->cloud(2)};
        seconds(1);
        for (int i = 0; i < 3; ++i) {
            eng::Sprite* c = t->cloud(i);
            ASSERT_NE(c, nullptr);
            if (c == old[i].get()) continue;
            ++replaced;
            // The held cloud keeps its last position after it was taken off the title, so its
            // right edge can still be checked against the window's left side.
            EXPECT_LE(old[i]->position().x + scaledWidth(old[i].get()), 0.01f) << "left only when wholly off screen";
            // The look comes up to a second after the swap, so the new cloud may have drifted
            // already; 40 points allow for that.
            EXPECT_NEAR(c->position().x, W, 40) << "enters at the right edge";
            // The height is drawn between half and four fifths of the window: 320 to 512 for 640,
            // with a point of slack below.
            EXPECT_LE(c->position().y, H - 0.2f * H + 0.01f);
            EXPECT_GE(c->position().y, H - 0.5f * H - 1);
            pictures.insert(c->texture() ? c->texture()->name() : "");
        }
    }
    EXPECT_GE(replaced, 6);
    for (const std::string& p : pictures) EXPECT_EQ(p.rfind("images/start/UIg_background_cloud0", 0), 0u) << p;
    EXPECT_GE(pictures.size(), 2u);
}

TEST_F(TitleAnimations, ASeededRunRepeatsAndAnotherSeedDiffers) {
    // Builds the title from nothing for each seed and samples it once a second: 40 seconds of
    // three balls and three clouds give 240 numbers. The seed is set just before launch(), so
    // nothing drawn earlier can shift the sequence.
    auto run = [this](long seed) {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({960, 640});
        srand48(seed);
        launch();
        std::vector<float> seen;
        for (int sec = 0; sec < 40; ++sec) {
            seconds(1);
            StartScene* t = title();
            for (int i = 0; i < 3; ++i) {
                seen.push_back(ball(t, i)->position().x);
                seen.push_back(t->cloud(i)->position().y);
            }
        }
        return seen;
    };
    const std::vector<float> a = run(11), b = run(11), c = run(12);
    // Exact equality is right for these floats, since equal draws and equal frame steps go through
    // the same arithmetic.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TitleAnimations, TheDriftTurnsBackBeforeTheWindowEdgeAndTheHouse) {
    launch();
    StartScene* t = title();
    const float W = 960, R = t->houseRight(), w = 100;
    // No drift may exceed half the room between the house and the right edge, in either direction.
    const float most = (W - R) * 0.5f;
    int right = 0, left = 0;
    for (long seed = 1; seed <= 300; ++seed) {
        // The seed is set again before every call, so each place is tried with the same draws and
        // only the place can change the outcome.
        srand48(seed);
        const float fromRight = t->getJiecaoDeltaX(w, W - w);
        EXPECT_LE(fromRight, 0) << "a ball at the right edge drifts left, seed " << seed;
        EXPECT_GE(fromRight, -most);
        srand48(seed);
        // The second argument is the ball's left edge: R puts it right against the house, and W -
        // w above puts its right side on the window's edge.
        const float fromHouse = t->getJiecaoDeltaX(w, R);
        EXPECT_GE(fromHouse, 0) << "a ball beside the house drifts away from it, seed " << seed;
        EXPECT_LE(fromHouse, most);
        srand48(seed);
        // Taking off half the width sets the ball's centre midway between the house and the right
        // edge, where neither side forces the direction.
        const float mid = t->getJiecaoDeltaX(w, (W + R) / 2 - w / 2);
        (mid > 0 ? right : left)++;
        srand48(seed);
        EXPECT_EQ(t->getJiecaoDeltaX(w, (W + R) / 2 - w / 2), mid) << "the same draws give the same drift";
    }
    // A fifth of the 300 seeds each way is asked, far below an even split, so a plain uneven run
    // of draws does not fail the test.
    EXPECT_GT(right, 60) << "from the middle both ways come up";
    EXPECT_GT(left, 60);
}
