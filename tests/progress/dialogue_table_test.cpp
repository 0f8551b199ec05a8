/*
 * Checks the dialogue table from two sides: through the lookups conversationLineCount and
 * conversationLine, and by raw index into conversationTable. One test compares each stage's line
 * count and sides with a shape written out by hand, another checks the form of the texts and
 * matches the pictures in use against the role list. The remaining tests compare sample rows word
 * for word and pin down what the lookups return for numbers out of range. Big levels and stages
 * count from 1, lines from 0. The tests write nothing, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/progress/tables/dialogue_table.h"

namespace {

// Lines per stage and their side codes, big levels 1..4, stages 1..9.
const char* const kShape[4][9] = {
    {"lrlr", "ll", "rlllrl", "lll", "ll", "rlrl", "lllrl", "lrla", "lla"},
    {"lrlrr", "lrll", "rrrl", "rrll", "lll", "rlrlr", "lll", "llrl", "lrrr"},
    {"rrll", "lll", "rrl", "lrr", "lllll", "rlr", "lll", "lrllr", "lrlr"},
    {"lrl", "lll", "rlr", "rlrlrl", "llrl", "llll", "rl", "lrrrl", "lll"},
};

// A name without a star comes back as one part, and "a.png*b.png" as two. An empty string gives no
// parts at all, so an empty picture fails the count check in the caller.
std::vector<std::string> splitPictures(const std::string& picture) {
    std::vector<std::string> parts;
    std::stringstream in(picture);
    std::string part;
    while (std::getline(in, part, '*')) parts.push_back(part);
    return parts;
}

TEST(DialogueTable, ShapeOfEveryStage) {
    int total = 0;
    for (int big = 1; big <= 4; ++big) {
        for (int small = 1; small <= 9; ++small) {
            const std::string sides = kShape[big - 1][small - 1];
            const int count = int(sides.size());
            EXPECT_EQ(conversationLineCount(big, small), count) << big << "-" << small;
            // Adds what the lookup returns, not the expected count, so the final 135 is a second
            // check that also catches a wrong edit made to both kShape and the table.
            total += conversationLineCount(big, small);
            for (int k = 0; k < count; ++k) {
                ConversationLine line = conversationLine(big, small, k);
                EXPECT_EQ(std::string(line.side), sides.substr(std::size_t(k), 1)) << big << "-" << small << " line " << k;
                EXPECT_GT(std::string(line.text).size(), 0u) << big << "-" << small << " line " << k;
            }
            // Every slot after the last line is empty, so the dialogue ends.
            for (int k = count; k < conversationSlots; ++k) {
                EXPECT_TRUE(conversationLine(big, small, k).isEnd()) << big << "-" << small << " slot " << k;
            }
        }
    }
    EXPECT_EQ(total, 135);
}

TEST(DialogueTable, LinesNameTheirSpeakerAndPictures) {
    const std::string colon = "：";
    std::set<std::string> listed(conversationRolePictures, conversationRolePictures + conversationRolePictureCount);
    EXPECT_EQ(listed.size(), std::size_t(conversationRolePictureCount)) << "role list has duplicates";
    // These two count as used from the start, so they may stand in the role list even if no line
    // shows them. They must be listed, or the final comparison fails.
    std::set<std::string> used = {"UIa_happy.png", "UIa_meijiecao.png"};
    for (int big = 1; big <= 4; ++big) {
        for (int small = 1; small <= 9; ++small) {
            for (int k = 0; k < conversationLineCount(big, small); ++k) {
                ConversationLine line = conversationLine(big, small, k);
                const std::string text = line.text, picture = line.picture, side = line.side;
                const std::string where = std::to_string(big) + "-" + std::to_string(small) + " line " + std::to_string(k);
                if (text != " ") {
                    const std::size_t at = text.find(colon);
                    // This check has to stand beside the next one: npos is the largest size_t, so
                    // a text without a colon would pass "greater than 0".
                    EXPECT_NE(at, std::string::npos) << where << ": " << text;
                    EXPECT_GT(at, 0u) << where << ": the speaker's name comes first";
                }
                const std::vector<std::string> parts = splitPictures(picture);
                // Side "a" carries two pictures joined by a star, the other sides exactly one.
                EXPECT_EQ(parts.size(), side == "a" ? 2u : 1u) << where << ": " << picture;
                for (const std::string& p : parts) {
                    EXPECT_EQ(p.rfind("UIa_", 0), 0u) << where << ": " << p;
                    // The length test keeps size() - 4 from wrapping round on a short name, which
                    // would make substr throw instead of failing the check.
                    EXPECT_EQ(p.size() > 4 ? p.substr(p.size() - 4) : "", ".png") << where << ": " << p;
                    EXPECT_TRUE(listed.count(p)) << where << ": " << p << " missing from the role list";
                    used.insert(p);
                }
            }
        }
    }
    // The loop has shown that each picture used by a line is listed. Set equality adds the other
    // direction: an entry that is listed but neither used nor seeded above fails here.
    EXPECT_EQ(used, listed) << "role list names pictures no line uses";
}

TEST(DialogueTable, ExampleRows) {
    struct Row {
        int small, line;
        const char *side, *picture, *text;
    };
    const Row rows[] = {
        {1, 0, "l", "UIa_tiaomeihuyi.png", "晃晃：妈，为什么买这么多土豆？"},
        {1, 1, "r", "UIa_mum_normal.png", "妈：吃呗，你小时候不是经常和猪抢土豆吃\n吗！？"},
        {1, 2, "l", "UIa_jingya.png", "晃晃：亲娘哎！小声点！"},
        {1, 3, "r", "UIa_mum_qiexiao.png", "妈：怕什么，你忘了，每次都是你赢了？！"},
        {2, 0, "l", "UIa_tiaomeihuyi.png", "晃晃：时间就像是乳沟。"},
        {2, 1, "l", "UIa_touxiao.png", "晃晃：挤一挤总是会有的。"},
        {3, 0, "r", "UIa_mum_mad.png", "妈：不要在家给我长蘑菇了！出去晒晒太阳！"},
        {3, 1, "l", "UIa_mogu.png", "晃晃：好……"},
        {3, 2, "l", "UIa_sunshine.png", "晃晃：啊，阳光好灿烂~~~"},
        {3, 3, "l", "UIa_happy.png", "晃晃：我晒完了。。。"},
        {3, 4, "r", "UIa_mum_mad_crazy.png", "妈：揍！"},
        {3, 5, "l", "UIa_mogu.png", "晃晃：我做错了什么…………"},
        {8, 3, "a", "UIa_dengyan.png*UIa_meijiecao_dengyan.png", " "},
    };
    for (const Row& r : rows) {
        ConversationLine line = conversationLine(1, r.small, r.line);
        EXPECT_STREQ(line.side, r.side) << "1-" << r.small << " line " << r.line;
        EXPECT_STREQ(line.picture, r.picture) << "1-" << r.small << " line " << r.line;
        EXPECT_STREQ(line.text, r.text) << "1-" << r.small << " line " << r.line;
    }
}

TEST(DialogueTable, LayoutIndexAndClamping) {
    // (stage s, line k, field f) at (s - 1) * 21 + k * 3 + f of its big level.
    EXPECT_STREQ(conversationTable[0][2 * 21 + 4 * 3 + 1], "UIa_mum_mad_crazy.png");
    EXPECT_STREQ(conversationTable[0][7 * 21 + 3 * 3 + 2], "a");
    // A big level out of range reads big level 1, a stage out of range stage 1.
    const ConversationLine first = conversationLine(1, 1, 0);
    for (auto bad : {std::pair<int, int>{0, 1}, {5, 1}, {1, 0}, {1, 10}, {-3, -3}}) {
        EXPECT_STREQ(conversationLine(bad.first, bad.second, 0).text, first.text) << bad.first << "," << bad.second;
    }
    // The two numbers are corrected independently: 2-0 stays in big level 2 and reads 2-1, and 9-4
    // keeps its stage and reads 1-4.
    EXPECT_STREQ(conversationLine(2, 0, 0).text, conversationLine(2, 1, 0).text);
    EXPECT_STREQ(conversationLine(9, 4, 0).text, conversationLine(1, 4, 0).text);
    EXPECT_STREQ(conversationLine(1, 1, -4).text, first.text);
    EXPECT_TRUE(conversationLine(1, 1, conversationSlots).isEnd());
    EXPECT_TRUE(conversationLine(1, 1, 1000).isEnd());
}

}  // namespace
