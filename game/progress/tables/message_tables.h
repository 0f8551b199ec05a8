// The short messages of the shops and the play (popups), and the price
// format of a coin pack, in Chinese and English.
#pragma once

enum MessageText {
    MessageItemsFull = 0,      // a purchase past the item cap
    MessageCoinsShort,         // a purchase the balance cannot pay
    MessageItemUsedUp,         // an item button with none left
    MessageNothingToClean,     // the clean item with no smoke on the hero
    MessagePackPrice,          // printf format of a coin pack's price (one %d)
    messageTextCount
};

extern const char* const messageTexts[messageTextCount];
extern const char* const messageTextsEnglish[messageTextCount];

// Message m in the current text language.
const char* messageText(MessageText m);
