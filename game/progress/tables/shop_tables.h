// What the shops sell.
//
// Items are always in the order 0 tip, 1 step, 2 time, 3 clean; the same
// order is used by the saved counts, the play buttons, the item shop rows
// and the pause overlay.
#pragma once

constexpr int itemKindCount = 4;

// Price in coins, the same in the item shop and the pause overlay.
extern const int itemPrices[itemKindCount];
// Description shown in the item shop row.
extern const char* const itemNames[itemKindCount];
extern const char* const itemNamesEnglish[itemKindCount];
// Item i's description in the current text language.
const char* itemName(int i);
// Item picture of the item shop row.
extern const char* const itemPictures[itemKindCount];
// Second field of an item shop row (0, 15, 19, 20); nothing depends on it.
extern const int itemReservedValues[itemKindCount];

// A purchase is refused once the owned count is above this (counts stop at 99).
constexpr int itemCountCap = 98;
// Starting item counts and coin balance of a new (or reset) save.
extern const int itemStartCounts[itemKindCount];
constexpr int startCoins = 3000;

// Coin packs sold for real money through the host, index 0..2.
constexpr int coinPackCount = 3;
extern const char* const coinPackNames[coinPackCount];
extern const char* const coinPackNamesEnglish[coinPackCount];
const char* coinPackName(int i);
// Coins credited when the host reports a paid pack.
extern const int coinPackCoins[coinPackCount];
// Price in yuan (shown with "%d元").
extern const int coinPackPrices[coinPackCount];
extern const char* const coinPackPictures[coinPackCount];
// Badge of each pack: 0 none, 1 or 2 an index into coinPackBadgePictures.
extern const int coinPackBadges[coinPackCount];
// Badge pictures by badge number; entry 0 (no badge) is "".
extern const char* const coinPackBadgePictures[3];
