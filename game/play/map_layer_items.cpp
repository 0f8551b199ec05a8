// The four items in play: tip (shows the way), step (+5 steps), time
// (+30 seconds) and clean (clears the smoke).  The play keeps its own copy
// of the counts and writes all four back after every use, so leaving a play
// at any moment never loses or duplicates an item.
#include "engine/core/log.h"
#include "engine/scene/actions.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/progress/tables/message_tables.h"
#include "game/story/message_layer.h"

namespace {

// Smoke puffs released by the smoke spots 4, 5 and 6 carry tags 304..306
// while they linger; a cleaned puff is retagged 301..303 so that a second
// clean does not find it again.
constexpr int kFirstPuffTag = 304;
constexpr int kLastPuffTag = 306;
constexpr int kCleanedTagOffset = 3;
}  // namespace

void MapLayer::useItem(int item) {
    if (item < 0 || item > 3) return;
    // Items act on a running play only.  A button is used at touch up, and
    // the play may have been won or lost while the finger was down; the
    // time item would otherwise set a finished play running again.
    if (gameState != GameStateRunning) return;
    switch (item) {
        case 0:  // tip
            // The idle hint is parked and its pointer goes whatever follows:
            // the player has found the button.
            timeToShowTip = 15000;
            removeShowClickMeTip(0);
            if (extenSkillCount[0] < 1) {
                showItemMessage(messageText(MessageItemUsedUp));
                return;
            }
            // The arrows ahead belong to the walk under way; a hint now
            // would mark a junction the hero is already leaving.
            if (_char && _char->isBussy()) return;
            tipToGO();
            playMenuSoundEffect(0);
            spendItem(0);
            return;

        case 1:  // step
            if (extenSkillCount[1] < 1) {
                showItemMessage(messageText(MessageItemUsedUp));
                return;
            }
            PlaySondEffectTimeAndStepsWhenADD(false, true);
            playMenuSoundEffect(1);
            removeShowClickMeTip(1);
            remainingSteps += 5;
            FreshRemainingSteps(remainingSteps);
            FreshTimeAndStepsAction(stepLabel);
            spendItem(1);
            return;

        case 2:  // time
            if (extenSkillCount[2] < 1) {
                showItemMessage(messageText(MessageItemUsedUp));
                return;
            }
            removeShowClickMeTip(2);
            PlaySondEffectTimeAndStepsWhenADD(true, false);
            playMenuSoundEffect(2);
            // Held around the change so the clock cannot tick between the
            // addition and the read-out.
            ChangeGameState(GameStateHeld);
            timeSeconds += 30;
            FreshRemainingTimes(timeSeconds);
            ChangeGameState(GameStateRunning);
            FreshTimeAndStepsAction(timeLabel);
            spendItem(2);
            return;

        case 3: {  // clean
            if (extenSkillCount[3] < 1) {
                showItemMessage(messageText(MessageItemUsedUp));
                return;
            }
            playMenuSoundEffect(3);
            bool cleaned = false;
            for (eng::Node* child : children()) {
                if (!child || child->tag() < kFirstPuffTag || child->tag() > kLastPuffTag) continue;
                child->setTag(child->tag() - kCleanedTagOffset);
                child->stopAllActions();
                child->runAction(eng::FadeOut::create(1.0f));
                cleaned = true;
            }
            if (!cleaned) {
                showItemMessage(messageText(MessageNothingToClean));
                return;
            }
            spendItem(3);
            return;
        }
        default:
            return;
    }
}

void MapLayer::spendItem(int item) {
    if (item < 0 || item > 3) return;
    if (extenSkillCount[item] > 0) --extenSkillCount[item];
    FreshLables(extenSkillLabels[item], extenSkillCount[item]);
    DB_Set_BuyCounts(extenSkillCount);
}

// Over the visible window whatever the scroll; the play keeps running under
// it.
void MapLayer::showItemMessage(const std::string& text) {
    eng::log("play: message \"%s\"", text.c_str());
    MessageLayer* message = MessageLayer::create();
    if (!message) return;
    message->InitCallBack(text);
    message->setPosition(overlayPosition());
    addChild(message, MessageLayer::kZOrder);
}
