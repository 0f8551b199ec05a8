/*
 * Supplies the steps, hero moves, texts and faces of the first four stages' tutorial. A script
 * entry's last two digits select both the text and the face, so the two text arrays and the face
 * array must keep the same order. tutorialText picks the language when it is called.
 */
#include "game/progress/tables/tutorial_tables.h"

#include "game/progress/tables/text_language.h"

// Example: stage 1, step 3 is index 1 * 8 + 3 = 11, entry 2303: kind 2, mode 3, text 3. The
// longest script has six entries, so each row still ends in a 0 that stops it before the next
// stage's row.
const int tutorialScript[5 * 8] = {
    0,    0,    0,    0,    0,    0,    0,    0,  // no stage 0
    1100, 1101, 2102, 2303, 2204, 1105, 0,    0,  // 1-1
    1106, 1407, 1608, 0,    0,    0,    0,    0,  // 1-2
    1309, 1510, 0,    0,    0,    0,    0,    0,  // 1-3
    1111, 1712, 1113, 0,    0,    0,    0,    0,  // 1-4
};

// Stage 1-1: closing bubble 2 walks the hero in direction 4, closing bubble 3
// walks him in direction 2, closing bubble 4 spends a tip to show the way.
const int tutorialMoves[5 * 8] = {
    0, 0, 0, 0, 0, 0,                0, 0,  // no stage 0
    0, 0, 0, 4, 2, tutorialSpendTip, 0, 0,  // 1-1
    0, 0, 0, 0, 0, 0,                0, 0,  // 1-2
    0, 0, 0, 0, 0, 0,                0, 0,  // 1-3
    0, 0, 0, 0, 0, 0,                0, 0,  // 1-4
};

// The 30 seconds and 5 steps are typed into texts 8 and 10, here and in the English twin, so they
// do not follow a change to the items.
const char* const tutorialTexts[tutorialTextCount] = {
    "刚才出言不逊了- -于是\n节操君就离家出走了= =",
    "你的任务就是帮我把节操君\n找回来= =！",
    "点击相应位置，就可以前进\n了。",
    "路上收集物品会提高相应\n的结算成绩。",
    "你要是迷路的话，就跟随\n党的指引= =会告诉你的！",
    "不错~~还没笨死，走出迷\n宫，去把节操君找回来吧！",
    "恩，好吧……\n这其实是个限时关卡……",
    "这里显示的是关卡的剩余\n时间。",
    "使用道具，可多获得30秒\n时间。",
    "这里显示的是关卡的剩余\n步数。",
    "使用道具，可多获得5次\n移动步数。",
    "节操君不吃泡面不回家……\n= =哪里有开水撒。。",
    "开启机关，才能找到节操君\n= =。",
    "加油吧！少年！",
};

// Entry i belongs to text i; inserting a text means inserting a face at the same place.
const char* const tutorialFaces[tutorialTextCount] = {
    "images/mapLayer/UIe_sangqi.png",
    "images/mapLayer/UIe_deyi.png",
    "images/mapLayer/UIe_normal.png",
    "images/mapLayer/UIe_normal.png",
    "images/mapLayer/UIe_dengyan.png",
    "images/mapLayer/UIe_deyi.png",
    "images/mapLayer/UIe_sangqi.png",
    "images/mapLayer/UIe_normal.png",
    "images/mapLayer/UIe_normal.png",
    "images/mapLayer/UIe_normal.png",
    "images/mapLayer/UIe_normal.png",
    "images/mapLayer/UIe_sangqi.png",
    "images/mapLayer/UIe_dengyan.png",
    "images/mapLayer/UIe_deyi.png",
};

const char* const tutorialTextsEnglish[tutorialTextCount] = {
    "I mouthed off just now -_- so Scruples ran away from home =_=",
    "Your job: help me bring Scruples back =_=!",
    "Tap a side of the junction to walk that way.",
    "Things you pick up on the way raise your score.",
    "Lost? Follow the Party's guidance =_= it will show you!",
    "Not bad~~ not hopeless yet. Get out of the maze and bring Scruples back!",
    "Well, okay...\nThis stage is actually timed...",
    "This shows the time left in the stage.",
    "Use an item to get 30 more seconds.",
    "This shows the steps you have left.",
    "Use an item to get 5 more steps.",
    "Scruples won't come home without noodles... =_= where's the hot water..",
    "Work the mechanism to open the gate to Scruples =_=.",
    "Go for it, kid!",
};

const char* tutorialText(int i) {
    // An index out of range shows text 0 and never reads past the arrays. An empty English entry
    // falls back to the Chinese one inside localText.
    if (i < 0 || i >= tutorialTextCount) i = 0;
    return localText(tutorialTexts[i], tutorialTextsEnglish[i]);
}
