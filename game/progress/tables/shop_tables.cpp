/*
 * Holds the shop's goods as parallel arrays, joined by index alone: one row is the same position
 * in each array of its group. Adding or moving an item or pack means changing every array of that
 * group. The two name functions pick the language through localText.
 */
#include "game/progress/tables/shop_tables.h"

#include "game/progress/tables/text_language.h"

const int itemPrices[itemKindCount] = {300, 500, 500, 400};

const char* const itemNames[itemKindCount] = {
    "提示一次方向",
    "增加5点移动步数",
    "增加30秒",
    "可消除角色身上的负面状态",
};

const char* const itemPictures[itemKindCount] = {
    "images/shopLayer/UIb_dang.png",
    "images/shopLayer/UIb_feet.png",
    "images/shopLayer/UIb_time_expand.png",
    "images/shopLayer/UIb_homemaking.png",
};

const int itemReservedValues[itemKindCount] = {0, 15, 19, 20};

const int itemStartCounts[itemKindCount] = {5, 3, 3, 3};

const char* const coinPackNames[coinPackCount] = {
    "3000金币",
    "6300金币",
    "15750金币",
};

// The pack names spell out these amounts as text, so both must change together.
const int coinPackCoins[coinPackCount] = {3000, 6300, 15750};

// Pack 0 gives 3000 / 2 = 1500 coins per yuan, the other two 1575.
const int coinPackPrices[coinPackCount] = {2, 4, 10};

const char* const coinPackPictures[coinPackCount] = {
    "images/shopLayer/UIc_gold_3000.png",
    "images/shopLayer/UIc_gold_6300.png",
    "images/shopLayer/UIc_gold_15750.png",
};

const int coinPackBadges[coinPackCount] = {0, 1, 2};

const char* const coinPackBadgePictures[3] = {
    "",
    "images/shopLayer/UIc_gold_95.png",
    "images/shopLayer/UIc_gold_8.png",
};

const char* const itemNamesEnglish[itemKindCount] = {
    "Shows the way once",
    "5 more steps",
    "30 more seconds",
    "Clears bad effects off the hero",
};

const char* const coinPackNamesEnglish[coinPackCount] = {
    "3000 coins",
    "6300 coins",
    "15750 coins",
};

// An index outside 0..3 yields the name of item 0.
const char* itemName(int i) {
    if (i < 0 || i >= itemKindCount) i = 0;
    return localText(itemNames[i], itemNamesEnglish[i]);
}

const char* coinPackName(int i) {
    if (i < 0 || i >= coinPackCount) i = 0;
    return localText(coinPackNames[i], coinPackNamesEnglish[i]);
}
