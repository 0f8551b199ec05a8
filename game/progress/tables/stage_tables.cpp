/*
 * Holds the constant data that differs from stage to stage: goods positions, time and step
 * budgets, and picture names. The 40-row arrays run in parallel, so one currentLevel picks the
 * matching row in each of them, while the four-entry HUD arrays at the end go by big level alone.
 * stageHasMechanism reads the goods table to tell whether a stage has a gate item, and the two
 * arrays of mechanism names have to agree with its answer.
 */
#include "game/progress/tables/stage_tables.h"

// Example: 2-5 is row 15 and its slot 2 holds 1607, so column 1607 / 100 = 16, row 1607 % 100 = 7.
// The row part must stay below 100 or it would spill into the column. A slot's role comes from its
// position, so an unused slot keeps its 0: in 1-3 the 0 in slot 3 stands ahead of the smoke spot
// 807, and without it 807 would count as a mechanism item. Since 0 means empty, no goods can lie
// at column 0, row 0.
const int goodsPlacementTable[40][7] = {
    {   0,    0,    0,    0,    0,    0,    0},  // row 0: never read
    { 507,  805, 1205,    0,    0,    0,    0},  // 1-1
    { 108,  703, 1406,    0,    0,    0,    0},  // 1-2
    { 103,  305,  904,    0,  807,    0,    0},  // 1-3
    { 107,  906,  902,  708,    0,    0,    0},  // 1-4
    { 107,  705,  907,    0,    0,    0,    0},  // 1-5
    { 104,  607,  704,  702,    0,    0,    0},  // 1-6
    { 301,  305, 1109, 1005,    0,    0,    0},  // 1-7
    { 107, 1007,  703,  306, 1106,    0,    0},  // 1-8
    { 103,  409, 1303,  907,  503,    0,    0},  // 1-9
    {   0,    0,    0,    0,    0,    0,    0},  // row 10: never read
    { 607,  809, 1302,    0,  604,    0,    0},  // 2-1
    { 306, 1001,  401,    0,  710,    0,    0},  // 2-2
    {1005, 1007, 1201,    0,    0,    0,    0},  // 2-3
    { 307,  503, 1302,    0,    0,    0,    0},  // 2-4
    { 808, 1101, 1607,  404,  806, 1303,    0},  // 2-5
    { 805,  903, 1108,    0,    0,    0,    0},  // 2-6
    { 702,  805, 1202,    0,  307,    0,    0},  // 2-7
    { 201,  707, 1306,    0,    0,    0,    0},  // 2-8
    { 102, 1103,  704, 1107,  507,    0,    0},  // 2-9
    {   0,    0,    0,    0,    0,    0,    0},  // row 20: never read
    { 401,  303,  506,  503,    0,    0,    0},  // 3-1
    { 506, 1508, 1109, 1106,    0,    0,    0},  // 3-2
    { 807,  106, 1309,  905,    0,    0,    0},  // 3-3
    { 507, 1206, 1103,  808,    0,    0,    0},  // 3-4
    { 205,  208,  808,    0,    0,    0,    0},  // 3-5
    { 610, 1008, 1503, 1202,  504,    0,    0},  // 3-6
    { 102, 1001, 1103,  303, 1204,    0,    0},  // 3-7
    { 505,  802, 1304,  805,    0,    0,    0},  // 3-8
    { 602,  709, 1308,    0,  107,  906,    0},  // 3-9
    {   0,    0,    0,    0,    0,    0,    0},  // row 30: never read
    { 112,  606,  811,    0,    0,    0,    0},  // 4-1
    { 801,  810, 1506,    0,    0,    0,    0},  // 4-2
    { 509, 1002, 1406,    0,  105,  604,    0},  // 4-3
    { 406,  806, 1310,  106,  301, 1106,    0},  // 4-4
    { 105,  707, 1411,    0,    0,    0,    0},  // 4-5
    { 405,  508, 1109, 1103,  308,    0,    0},  // 4-6
    { 508,  103, 1510,  803,    0,    0,    0},  // 4-7
    { 106,  401, 1205,    0,    0,    0,    0},  // 4-8
    { 207,  906,  708,  502,    0,    0,    0},  // 4-9
};

// The two grading flags are independent: 1-2 {150, 1, 100, 0} grades its 150 seconds but not its
// steps, 1-3 grades only its 19 steps, 1-5 grades both and 1-1 neither. In the stage rows an
// ungraded time is 1800 seconds (half an hour) and an ungraded step budget is 100, well above the
// largest graded values, 496 and 59.
const int stageBudgetTable[40][4] = {
    {   0,    0,    0,    0},  // row 0: never read
    {1800,    0,  100,    0},  // 1-1
    { 150,    1,  100,    0},  // 1-2
    {1800,    0,   19,    1},  // 1-3
    {1800,    0,  100,    0},  // 1-4
    { 177,    1,   17,    1},  // 1-5
    {1800,    0,   17,    1},  // 1-6
    { 184,    1,   19,    1},  // 1-7
    { 126,    1,  100,    0},  // 1-8
    { 159,    1,   16,    1},  // 1-9
    {   0,    0,    0,    0},  // row 10: never read
    { 166,    1,   17,    1},  // 2-1
    { 214,    1,  100,    0},  // 2-2
    { 205,    1,   22,    1},  // 2-3
    {1800,    0,   13,    1},  // 2-4
    { 170,    1,   14,    1},  // 2-5
    { 194,    1,   22,    1},  // 2-6
    { 223,    1,  100,    0},  // 2-7
    { 295,    1,   31,    1},  // 2-8
    { 325,    1,   29,    1},  // 2-9
    {   0,    0,    0,    0},  // row 20: never read
    { 174,    1,   20,    1},  // 3-1
    {1800,    0,   31,    1},  // 3-2
    { 322,    1,  100,    0},  // 3-3
    { 292,    1,   35,    1},  // 3-4
    { 231,    1,   25,    1},  // 3-5
    {1800,    0,   32,    1},  // 3-6
    { 203,    1,   22,    1},  // 3-7
    { 193,    1,  100,    0},  // 3-8
    { 401,    1,   43,    1},  // 3-9
    {   0,    0,    0,    0},  // row 30: never read
    { 394,    1,   44,    1},  // 4-1
    { 442,    1,   47,    1},  // 4-2
    {1800,    0,   53,    1},  // 4-3
    { 375,    1,   43,    1},  // 4-4
    { 394,    1,  100,    0},  // 4-5
    { 412,    1,   47,    1},  // 4-6
    { 494,    1,   56,    1},  // 4-7
    { 496,    1,   59,    1},  // 4-8
    { 347,    1,   41,    1},  // 4-9
};

// The "" rows keep the index equal to currentLevel, so 2-1 sits at row 11. Removing an entry would
// move the later stages up by one and leave a null pointer in row 39, and the compiler would
// accept it because the size is fixed at 40.
const char* const collectiblePictures[40] = {
    "",  // row 0: never read
    "UIb_potato.png",  // 1-1
    "UIb_watch.png",  // 1-2
    "UIb_sun.png",  // 1-3
    "UIb_noodles.png",  // 1-4
    "UIb_mirror.png",  // 1-5
    "UIb_strawberry.png",  // 1-6
    "UIb_kaojuan78.png",  // 1-7
    "UIb_magnifier.png",  // 1-8
    "UIb_Tetris.png",  // 1-9
    "",  // row 10: never read
    "UIb_book.png",  // 2-1
    "UIb_wow.png",  // 2-2
    "UIb_redflower.png",  // 2-3
    "UIb_mianao.png",  // 2-4
    "UIb_tree.png",  // 2-5
    "UIb_people.png",  // 2-6
    "UIb_mop.png",  // 2-7
    "UIb_paper.png",  // 2-8
    "UIb_huoguo.png",  // 2-9
    "",  // row 20: never read
    "UIb_microphone.png",  // 3-1
    "UIb_cigarette.png",  // 3-2
    "UIb_fengnong.png",  // 3-3
    "UIb_xianyadan.png",  // 3-4
    "UIb_math.png",  // 3-5
    "UIb_pillow.png",  // 3-6
    "UIb_nightcap.png",  // 3-7
    "UIb_spring.png",  // 3-8
    "UIb_durex.png",  // 3-9
    "",  // row 30: never read
    "UIb_resume.png",  // 4-1
    "UIb_calendar.png",  // 4-2
    "UIb_cup.png",  // 4-3
    "UIb_hamburger.png",  // 4-4
    "UIb_note.png",  // 4-5
    "UIb_carrot.png",  // 4-6
    "UIb_lipstick.png",  // 4-7
    "UIb_card.png",  // 4-8
    "UIb_money.png",  // 4-9
};

// Each name is written out in full, so renaming a picture above means editing the same row here
// too. Read the name from this array instead of building it from the picture's name, because row
// 39 would not match.
const char* const collectibleSilhouettes[40] = {
    "",  // row 0: never read
    "UIb_potato_unknow.png",  // 1-1
    "UIb_watch_unknow.png",  // 1-2
    "UIb_sun_unknow.png",  // 1-3
    "UIb_noodles_unknow.png",  // 1-4
    "UIb_mirror_unknow.png",  // 1-5
    "UIb_strawberry_unknow.png",  // 1-6
    "UIb_kaojuan78_unknow.png",  // 1-7
    "UIb_magnifier_unknow.png",  // 1-8
    "UIb_Tetris_unknow.png",  // 1-9
    "",  // row 10: never read
    "UIb_book_unknow.png",  // 2-1
    "UIb_wow_unknow.png",  // 2-2
    "UIb_redflower_unknow.png",  // 2-3
    "UIb_mianao_unknow.png",  // 2-4
    "UIb_tree_unknow.png",  // 2-5
    "UIb_people_unknow.png",  // 2-6
    "UIb_mop_unknow.png",  // 2-7
    "UIb_paper_unknow.png",  // 2-8
    "UIb_huoguo_unknow.png",  // 2-9
    "",  // row 20: never read
    "UIb_microphone_unknow.png",  // 3-1
    "UIb_cigarette_unknow.png",  // 3-2
    "UIb_fengnong_unknow.png",  // 3-3
    "UIb_xianyadan_unknow.png",  // 3-4
    "UIb_math_unknow.png",  // 3-5
    "UIb_pillow_unknow.png",  // 3-6
    "UIb_nightcap_unknow.png",  // 3-7
    "UIb_spring_unknow.png",  // 3-8
    "UIb_durex_unknow.png",  // 3-9
    "",  // row 30: never read
    "UIb_resume_unknow.png",  // 4-1
    "UIb_calendar_unknow.png",  // 4-2
    "UIb_cup_unknow.png",  // 4-3
    "UIb_hamburger_unknow.png",  // 4-4
    "UIb_note_unknow.png",  // 4-5
    "UIb_carrot_unknow.png",  // 4-6
    "UIb_lipstick_unknow.png",  // 4-7
    "UIb_card_unknow.png",  // 4-8
    "UIb_mone_unknow.png",  // 4-9
};

// A row has a name exactly where slot 3 of the goods table is non-zero, for example 1-4 with 708.
// Giving a stage a mechanism item therefore takes three edits: its goods slot 3, its row here and
// its row in mechanismEffectBases. Stages without one hold "" and not null, so a null test does
// not detect them; ask stageHasMechanism.
const char* const mechanismPictures[40] = {
    "",  // row 0: never read
    "",  // 1-1
    "",  // 1-2
    "",  // 1-3
    "UIb_thermos.png",  // 1-4
    "",  // 1-5
    "UIb_durian.png",  // 1-6
    "UIb_redpen.png",  // 1-7
    "UIb_switch.png",  // 1-8
    "UIb_redstick.png",  // 1-9
    "",  // row 10: never read
    "",  // 2-1
    "",  // 2-2
    "",  // 2-3
    "",  // 2-4
    "UIb_chainsaw.png",  // 2-5
    "",  // 2-6
    "",  // 2-7
    "",  // 2-8
    "UIb_30yuan.png",  // 2-9
    "",  // row 20: never read
    "UIb_sock.png",  // 3-1
    "UIb_lighter.png",  // 3-2
    "UIb_jiyou.png",  // 3-3
    "UIb_showerhead.png",  // 3-4
    "",  // 3-5
    "UIb_bed.png",  // 3-6
    "UIb_gong.png",  // 3-7
    "UIb_mattress.png",  // 3-8
    "",  // 3-9
    "",  // row 30: never read
    "",  // 4-1
    "",  // 4-2
    "",  // 4-3
    "UIb_mcdonald's.png",  // 4-4
    "",  // 4-5
    "UIb_rabbitstatue.png",  // 4-6
    "UIb_compact.png",  // 4-7
    "",  // 4-8
    "UIb_bowl.png",  // 4-9
};

// The entries carry no extension because both the frame names and the sheet name are built from
// them: 1-4 gives "UIb_thermos_effect01.png" to "UIb_thermos_effect04.png" from
// "images/effects/UIb_thermos_effect.plist". The filled rows are the same as in mechanismPictures.
const char* const mechanismEffectBases[40] = {
    "",  // row 0: never read
    "",  // 1-1
    "",  // 1-2
    "",  // 1-3
    "UIb_thermos_effect",  // 1-4
    "",  // 1-5
    "UIb_durian_effect",  // 1-6
    "UIb_redpen_effect",  // 1-7
    "UIb_switch_effect",  // 1-8
    "UIb_redstick_effect",  // 1-9
    "",  // row 10: never read
    "",  // 2-1
    "",  // 2-2
    "",  // 2-3
    "",  // 2-4
    "UIb_chainsaw_effect",  // 2-5
    "",  // 2-6
    "",  // 2-7
    "",  // 2-8
    "UIb_30yuan_effect",  // 2-9
    "",  // row 20: never read
    "UIb_sock_effect",  // 3-1
    "UIb_lighter_effect",  // 3-2
    "UIb_jiyou_effect",  // 3-3
    "UIb_showerhead_effect",  // 3-4
    "",  // 3-5
    "UIb_bed_effect",  // 3-6
    "UIb_gong_effect",  // 3-7
    "UIb_mattress_effect",  // 3-8
    "",  // 3-9
    "",  // row 30: never read
    "",  // 4-1
    "",  // 4-2
    "",  // 4-3
    "UIb_mcdonald's_effect",  // 4-4
    "",  // 4-5
    "UIb_rabbitstatue_effect",  // 4-6
    "UIb_compact_effect",  // 4-7
    "",  // 4-8
    "UIb_bowl_effect",  // 4-9
};

// Decides from the goods table alone, not from the picture names. Level 4 (1-4) has 708 in slot 3
// and gives true; level 3 (1-3) has 0 there and gives false, although its slot 4 is filled.
bool stageHasMechanism(int currentLevel) {
    // Rejects bad indices before the table is read. The test for negatives cannot be left to the
    // remainder, since -7 % 10 is -7 in C++ and would pass as a stage.
    if (currentLevel < 0 || currentLevel >= 40 || currentLevel % 10 == 0) return false;
    // Slot 3 is tested on its own, as smoke spots in slots 4 to 6 can be present without a
    // mechanism item.
    return goodsPlacementTable[currentLevel][3] != 0;
}

// The index is currentLevel / 10: 2-5 is level 15, so entry 1, "UIb_top02.png". Using currentLevel
// itself would run past the four entries from 1-4 on.
const char* const hudTopBarPictures[4] = {
    "images/mapLayer/UIb_top.png",
    "images/mapLayer/UIb_top02.png",
    "images/mapLayer/UIb_top03.png",
    "images/mapLayer/UIb_top04.png",
};

// These are full image paths, unlike the bare sprite-frame names in the per-stage arrays. The
// number in the file name is one more than the index, so entry 2 is the "03" picture.
const char* const hudLevelPlatePictures[4] = {
    "images/mapLayer/UIb_level.png",
    "images/mapLayer/UIb_level02.png",
    "images/mapLayer/UIb_level03.png",
    "images/mapLayer/UIb_level04.png",
};
