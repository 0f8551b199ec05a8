#include "game/progress/tables/message_tables.h"

#include "game/progress/tables/text_language.h"

const char* const messageTexts[messageTextCount] = {
    "道具已满。",
    "金币不足，请移至商店购买。",
    "道具不足，请暂停游戏购买。",
    "清净整洁，无需清理。",
    "%d元",
};

// The price keeps to what the price font draws: digits and the yuan sign.
const char* const messageTextsEnglish[messageTextCount] = {
    "You can't carry any more of that.",
    "Not enough coins. Get more in the shop.",
    "None left. Pause the game to buy more.",
    "All clean. Nothing to sweep.",
    "¥%d",
};

const char* messageText(MessageText m) {
    const int i = int(m) >= 0 && int(m) < messageTextCount ? int(m) : 0;
    return localText(messageTexts[i], messageTextsEnglish[i]);
}
