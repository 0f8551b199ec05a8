/*
 * Pairs each Chinese hint with its English version by index and lets localText choose between
 * them.
 */
#include "game/progress/tables/hint_tables.h"

#include "game/progress/tables/text_language.h"

// Entry i here and entry i of hintLinesEnglish must say the same thing, so add, remove or reorder
// in both.
const char* const hintLines[hintLineCount] = {
    "节操君会因为主角的无节操而离家出走。",
    "找不到路的时候，就去寻求党的指引吧！",
    "勤用道具过关快哟~！亲！",
    "真心求五星好评哦！亲~！",
    "悄悄告诉你，降落伞节操君是可以点的！",
    "主角叫晃晃，策划君总会忘了他有名字。",
    "家政大妈会帮你快速扫除碍事的烟尘哟！",
    "节操是用生命守护的比贞操还重要的君！",
};

// One line each: the result screen and the pause overlay show them unwrapped.
const char* const hintLinesEnglish[hintLineCount] = {
    "Scruples left home because the hero had none.",
    "Lost? Seek the Party's guidance!",
    "Use items often and clear stages fast, dear~!",
    "Five stars, please? Pretty please, dear~!",
    "Psst: you can tap the parachuting Scruples!",
    "The hero is Huang. Even the designer forgets.",
    "The cleaning lady sweeps pesky smoke away!",
    "Scruples matter more than virtue. Guard them!",
};

const char* hintLine(int i) {
    // Any index outside 0..7 shows the first hint.
    if (i < 0 || i >= hintLineCount) i = 0;
    return localText(hintLines[i], hintLinesEnglish[i]);
}
