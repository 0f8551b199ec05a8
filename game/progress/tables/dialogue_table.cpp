// The comic dialogue that opens every stage.  Written as plain string
// literals so the content tool can find every role picture and every
// character the story font must hold.
#include "game/progress/tables/dialogue_table.h"

#include "game/progress/tables/text_language.h"

// Position alone ties a string to its stage. One string too few, or a lost comma that joins two
// neighbouring literals, shifts everything after it in that big level by one field and leaves a
// null pointer at the end of the row, which isEnd would dereference. Unused slots are therefore
// spelled out as three empty strings. To lengthen a dialogue, fill its first blank slot and keep
// 21 strings per stage. For example, the text of 3-5, slot 2, has index (5 - 1) * 21 + 2 * 3 + 0 =
// 90 in row 2.
const char* const conversationTable[conversationBigLevels][conversationFieldsPerBigLevel] = {
    // Big level 1, home: the hero and his mother.
    {
        // 1-1
        "晃晃：妈，为什么买这么多土豆？", "UIa_tiaomeihuyi.png", "l",
        "妈：吃呗，你小时候不是经常和猪抢土豆吃\n吗！？", "UIa_mum_normal.png", "r",
        "晃晃：亲娘哎！小声点！", "UIa_jingya.png", "l",
        "妈：怕什么，你忘了，每次都是你赢了？！", "UIa_mum_qiexiao.png", "r",
        "", "", "",
        "", "", "",
        "", "", "",
        // 1-2
        "晃晃：时间就像是乳沟。", "UIa_tiaomeihuyi.png", "l",
        "晃晃：挤一挤总是会有的。", "UIa_touxiao.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 1-3
        "妈：不要在家给我长蘑菇了！出去晒晒太阳！", "UIa_mum_mad.png", "r",
        "晃晃：好……", "UIa_mogu.png", "l",
        "晃晃：啊，阳光好灿烂~~~", "UIa_sunshine.png", "l",
        "晃晃：我晒完了。。。", "UIa_happy.png", "l",
        "妈：揍！", "UIa_mum_mad_crazy.png", "r",
        "晃晃：我做错了什么…………", "UIa_mogu.png", "l",
        "", "", "",
        // 1-4
        "晃晃：妈不在家，冰箱里只剩一包泡面……", "UIa_ku.png", "l",
        "晃晃：开水呢？暖壶呢？谁把暖壶藏起\n来了！", "UIa_dengyan.png", "l",
        "晃晃：没有开水的泡面，就像没有节操\n的我。", "UIa_sangqi.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 1-5
        "晃晃：魔镜魔镜，谁是世界上最帅的人？", "UIa_happy.png", "l",
        "晃晃：……镜子你裂开是什么意思？！", "UIa_jingya.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 1-6
        "妈：儿子，妈给你买了草莓，还有榴莲。", "UIa_mum_normal.png", "r",
        "晃晃：妈你真好！草莓给我，榴莲给谁？", "UIa_happy.png", "l",
        "妈：榴莲给你跪，上次家长会的账还没\n算呢。", "UIa_mum_qiexiao.png", "r",
        "晃晃：……我能只吃草莓不跪吗？", "UIa_ku.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 1-7
        "晃晃：78分，不高不低，刚刚好。", "UIa_tiaomeihuyi.png", "l",
        "晃晃：拿红笔在前面加个1……", "UIa_touxiao.png", "l",
        "晃晃：178分！妈一定会感动哭的。", "UIa_deyi.png", "l",
        "妈：你们考试满分是多少？", "UIa_mum_mad.png", "r",
        "晃晃：……我去找节操君了，再见。", "UIa_mogu.png", "l",
        "", "", "",
        "", "", "",
        // 1-8
        "晃晃：妈！我的节操君不见了！", "UIa_jingya.png", "l",
        "妈：拿放大镜找找，你的节操本来就很小。", "UIa_mum_normal.png", "r",
        "晃晃：找到了！在那儿！", "UIa_dengyan.png", "l",
        " ", "UIa_dengyan.png*UIa_meijiecao_dengyan.png", "a",
        "", "", "",
        "", "", "",
        "", "", "",
        // 1-9
        "晃晃：俄罗斯方块又消了一行！", "UIa_happy.png", "l",
        "晃晃：等等，节操君怎么跑进方块里了？", "UIa_jingya.png", "l",
        "节操君：别找了，有本事去学校抓我！", "UIa_happy.png*UIa_meijiecao.png", "a",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
    },
    // Big level 2, school: classmates and the teacher.
    {
        // 2-1
        "晃晃：开学第一天，书包比我还重。", "UIa_sangqi.png", "l",
        "胖子：晃晃，暑假作业借我抄抄！", "UIa_pangzi_normal.png", "r",
        "晃晃：我还想抄你的呢。", "UIa_tiaomeihuyi.png", "l",
        "胖子：那咱俩一起抄班长的！", "UIa_pangzi_happy.png", "r",
        "老师：你们俩，站到门口去！", "UIa_teacher_mad.png", "r",
        "", "", "",
        "", "", "",
        // 2-2
        "晃晃：昨晚打魔兽打到三点，爽！", "UIa_happy.png", "l",
        "胖子：那你的节操君呢？", "UIa_pangzi_normal.png", "r",
        "晃晃：它说它不想陪我熬夜……", "UIa_jingya.png", "l",
        "晃晃：现在连它也不要我了。", "UIa_sangqi.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 2-3
        "老师：今天表现好的同学，奖励小红花。", "UIa_teacher_normal.png", "r",
        "班花：老师，晃晃上课睡觉流口水了！", "UIa_banhua_normal.png", "r",
        "老师：晃晃，小红花没了，罚站一节课。", "UIa_teacher_mad.png", "r",
        "晃晃：我的小红花……我的节操……", "UIa_ku.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 2-4
        "班花：晃晃，你这件棉袄好土哦。", "UIa_banhua_normal.png", "r",
        "胖子：哈哈，一看就是你妈亲手做的！", "UIa_pangzi_happy.png", "r",
        "晃晃：土怎么了？暖和！", "UIa_dengyan.png", "l",
        "晃晃：……就是有点像一床被子。", "UIa_sangqi.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 2-5
        "晃晃：节操君爬到树上去了！", "UIa_jingya.png", "l",
        "晃晃：爬树我不会，砍树我在行。", "UIa_tiaomeihuyi.png", "l",
        "晃晃：电锯呢？谁见过我的电锯？", "UIa_touxiao.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 2-6
        "老师：明天选班长，大家准备一下。", "UIa_teacher_normal.png", "r",
        "晃晃：选我选我！我最有节操了！", "UIa_happy.png", "l",
        "班花：你的节操不是离家出走了吗？", "UIa_banhua_mad.png", "r",
        "晃晃：……你怎么知道的？", "UIa_jingya.png", "l",
        "胖子：寻人启事都贴满学校了！", "UIa_pangzi_happy.png", "r",
        "", "", "",
        "", "", "",
        // 2-7
        "晃晃：又轮到我值日了。", "UIa_sangqi.png", "l",
        "晃晃：拖把在手，天下我有！", "UIa_tiaomeihuyi.png", "l",
        "晃晃：等等，拖把怎么自己跑了？", "UIa_jingya.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 2-8
        "晃晃：给班花传张纸条……", "UIa_touxiao.png", "l",
        "晃晃：“放学后，操场见。”", "UIa_happy.png", "l",
        "老师：晃晃！把纸条念给全班听听！", "UIa_teacher_mad.png", "r",
        "晃晃：我……我在练习写字……", "UIa_mogu.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 2-9
        "晃晃：毕业了！今晚吃火锅，我请客！", "UIa_happy.png", "l",
        "胖子：好啊，我要十盘肥牛！", "UIa_pangzi_happy.png", "r",
        "班花：晃晃，你兜里不是只有三十块吗？", "UIa_banhua_normal.png", "r",
        "老师：没事，吃完让他留下洗碗。", "UIa_teacher_normal.png", "r",
        "", "", "",
        "", "", "",
        "", "", "",
    },
    // Big level 3, dormitory: the roommates.
    {
        // 3-1
        "老大：新来的？会唱歌吗？", "UIa_laoda_normal.png", "r",
        "眼镜：宿舍规矩，新人要唱一首。", "UIa_yanjing_normal.png", "r",
        "晃晃：现在？半夜十二点？", "UIa_jingya.png", "l",
        "晃晃：好吧，麦给我！我唱一首\n《节操去哪儿了》。", "UIa_happy.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 3-2
        "晃晃：床底下怎么有半根烟？", "UIa_tiaomeihuyi.png", "l",
        "晃晃：老大说戒了，眼镜说没抽过……", "UIa_dengyan.png", "l",
        "晃晃：那一定是节操君抽的，难怪它\n跑了。", "UIa_touxiao.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 3-3
        "老大：谁又把袜子挂我床头了？", "UIa_laoda_mad.png", "r",
        "眼镜：不是我，我的袜子都是站着的。", "UIa_yanjing_normal.png", "r",
        "晃晃：……那是我的，挂着能辟邪。", "UIa_mogu.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 3-4
        "晃晃：我妈寄来一箱咸鸭蛋！", "UIa_happy.png", "l",
        "眼镜：见者有份！", "UIa_yanjing_happy.png", "r",
        "老大：一人一个，剩下的都归我。", "UIa_laoda_happy.png", "r",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 3-5
        "晃晃：明天考高数。", "UIa_sangqi.png", "l",
        "晃晃：翻开书，第一页……", "UIa_tiaomeihuyi.png", "l",
        "晃晃：每个字我都认识，连起来就不认\n识了。", "UIa_jingya.png", "l",
        "晃晃：节操君要是在，会帮我作弊吗？", "UIa_ku.png", "l",
        "晃晃：……难怪它会离家出走。", "UIa_mogu.png", "l",
        "", "", "",
        "", "", "",
        // 3-6
        "老大：晃晃，你的枕头呢？", "UIa_laoda_normal.png", "r",
        "晃晃：被节操君抱走了，它连床都想搬走。", "UIa_ku.png", "l",
        "眼镜：那你今晚睡哪儿？", "UIa_yanjing_normal.png", "r",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 3-7
        "晃晃：戴上睡帽，睡个好觉。", "UIa_happy.png", "l",
        "晃晃：对面宿舍又在敲锣？！", "UIa_jingya.png", "l",
        "晃晃：这日子没法过了！", "UIa_dengyan.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 3-8
        "晃晃：床板里怎么弹出一根弹簧？", "UIa_jingya.png", "l",
        "眼镜：那是上届学长留下的传家宝。", "UIa_yanjing_normal.png", "r",
        "晃晃：传家宝戳到我了……", "UIa_sangqi.png", "l",
        "晃晃：我去借张床垫。", "UIa_tiaomeihuyi.png", "l",
        "老大：借床垫要请吃饭的哦。", "UIa_laoda_happy.png", "r",
        "", "", "",
        "", "", "",
        // 3-9
        "晃晃：老大，你抽屉里这个是气球吗？", "UIa_jingya.png", "l",
        "老大：放下！那是……那是我的节操！", "UIa_laoda_mad.png", "r",
        "晃晃：原来节操长这样。", "UIa_touxiao.png", "l",
        "眼镜：毕业快乐，大家的节操各自保重。", "UIa_yanjing_happy.png", "r",
        "", "", "",
        "", "", "",
        "", "", "",
    },
    // Big level 4, office: colleagues and the boss.
    {
        // 4-1
        "晃晃：这是我的简历，请多指教！", "UIa_growup_huang_normal.png", "l",
        "老板：特长一栏写的“找节操”？", "UIa_boss_normal.png", "r",
        "晃晃：对，我找了二十多年，很有经验。", "UIa_growup_huang_happy.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 4-2
        "晃晃：上班第一天，翻开日历……", "UIa_growup_huang_normal.png", "l",
        "晃晃：离发工资还有二十九天？！", "UIa_growup_huang_jingya.png", "l",
        "晃晃：节操君，你先别回来了，养不\n起你。", "UIa_growup_huang_sangqi.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 4-3
        "小美：晃晃，帮我倒杯咖啡好吗？", "UIa_xiaomei_normal.png", "r",
        "晃晃：好嘞！加糖还是加节操？", "UIa_growup_huang_happy.png", "l",
        "小美：加薪，谢谢。", "UIa_xiaomei_happy.png", "r",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 4-4
        "老王：中午吃什么？", "UIa_laowang_normal.png", "r",
        "晃晃：汉堡吧，楼下新开了一家。", "UIa_growup_huang_normal.png", "l",
        "老王：你请？", "UIa_laowang_normal.png", "r",
        "晃晃：凭什么？", "UIa_growup_huang_jingya.png", "l",
        "老板：晃晃请客？那我也去。", "UIa_boss_normal.png", "r",
        "晃晃：……好，我请。", "UIa_growup_huang_sangqi.png", "l",
        "", "", "",
        // 4-5
        "晃晃：桌上有张便条……", "UIa_growup_huang_normal.png", "l",
        "晃晃：“下午三点，老板办公室见。”", "UIa_growup_huang_jingya.png", "l",
        "老板：你上个月的报表呢？", "UIa_boss_mad.png", "r",
        "晃晃：被……被节操君带走了。", "UIa_growup_huang_sangqi.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 4-6
        "晃晃：老板桌上摆着一座兔子雕像。", "UIa_growup_huang_normal.png", "l",
        "晃晃：兔子手里还拿着一根胡萝卜？", "UIa_growup_huang_jingya.png", "l",
        "晃晃：听说摸一摸就能升职加薪！", "UIa_growup_huang_happy.png", "l",
        "晃晃：……摸完就被扣了工资。", "UIa_growup_huang_sangqi.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        // 4-7
        "小美：晃晃，你衬衫上怎么有口红印？", "UIa_xiaomei_happy.png", "r",
        "晃晃：冤枉！那是节操君蹭的番茄酱！", "UIa_growup_huang_jingya.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
        // 4-8
        "晃晃：这是我的新名片！", "UIa_growup_huang_normal.png", "l",
        "老王：“首席节操寻回官”？", "UIa_laowang_normal.png", "r",
        "小美：我们公司有这个职位吗？", "UIa_xiaomei_normal.png", "r",
        "老板：没有。名片钱从你工资里扣。", "UIa_boss_mad.png", "r",
        "晃晃：……", "UIa_growup_huang_sangqi.png", "l",
        "", "", "",
        "", "", "",
        // 4-9
        "晃晃：发工资了！终于有钱了！", "UIa_growup_huang_happy.png", "l",
        "晃晃：交完房租，还完信用卡……", "UIa_growup_huang_jingya.png", "l",
        "晃晃：还剩一碗面钱，回家跟节操君\n一起吃吧。", "UIa_growup_huang_normal.png", "l",
        "", "", "",
        "", "", "",
        "", "", "",
        "", "", "",
    },
};

// Listed in the order in which the table first uses them. A two-picture entry of a side "a" line
// is split at the "*": "UIa_happy.png*UIa_meijiecao.png" in 1-9 adds "UIa_meijiecao.png" here,
// while "UIa_happy.png" is already listed from 1-3. A line that brings in a new picture needs a
// new entry here and a higher conversationRolePictureCount. Raising the count without adding the
// entry would leave a null pointer at the end, and a picture missing from this list produces no
// error in this code.
const char* const conversationRolePictures[conversationRolePictureCount] = {
    "UIa_tiaomeihuyi.png",
    "UIa_mum_normal.png",
    "UIa_jingya.png",
    "UIa_mum_qiexiao.png",
    "UIa_touxiao.png",
    "UIa_mum_mad.png",
    "UIa_mogu.png",
    "UIa_sunshine.png",
    "UIa_happy.png",
    "UIa_mum_mad_crazy.png",
    "UIa_ku.png",
    "UIa_dengyan.png",
    "UIa_sangqi.png",
    "UIa_deyi.png",
    "UIa_meijiecao_dengyan.png",
    "UIa_meijiecao.png",
    "UIa_pangzi_normal.png",
    "UIa_pangzi_happy.png",
    "UIa_teacher_mad.png",
    "UIa_teacher_normal.png",
    "UIa_banhua_normal.png",
    "UIa_banhua_mad.png",
    "UIa_laoda_normal.png",
    "UIa_yanjing_normal.png",
    "UIa_laoda_mad.png",
    "UIa_yanjing_happy.png",
    "UIa_laoda_happy.png",
    "UIa_growup_huang_normal.png",
    "UIa_boss_normal.png",
    "UIa_growup_huang_happy.png",
    "UIa_growup_huang_jingya.png",
    "UIa_growup_huang_sangqi.png",
    "UIa_xiaomei_normal.png",
    "UIa_xiaomei_happy.png",
    "UIa_laowang_normal.png",
    "UIa_boss_mad.png",
};

// Finds a slot by index arithmetic in two parallel tables: the Chinese one, with three strings per
// slot, and the English one, with a single string per slot. Every int is accepted for each of the
// three arguments, because they are brought into range before any table is read. The result is a
// small struct of bare pointers; its picture and side point at string literals, which live as long
// as the program, so the caller has nothing to free.
ConversationLine conversationLine(int big, int small, int line) {
    // Big level and stage are checked independently, and a bad value replaces just itself: (7, 5)
    // reads 1-5, (2, 12) reads 2-1, and (0, 0) reads 1-1. Both checks have to come before the
    // index arithmetic, which subtracts 1 from each.
    if (big < 1 || big > conversationBigLevels) big = 1;
    if (small < 1 || small > conversationStages) small = 1;
    // Unlike a line that is too large, a negative one is not treated as the end: -1 gives the
    // opening line of the stage.
    if (line < 0) line = 0;
    if (line >= conversationSlots) return ConversationLine{"", "", ""};
    const char* const* slot =
        &conversationTable[big - 1][(small - 1) * conversationSlots * conversationFields + line * conversationFields];
    const char* english = conversationTextEnglish[big - 1][(small - 1) * conversationSlots + line];
    // Just the text depends on the language. isEnd tests the text chosen here, so slots that are
    // blank in the Chinese table need a blank English text too; a stray English text in such a
    // slot would make it count as a line with no picture and no side.
    return ConversationLine{localText(slot[0], english), slot[1], slot[2]};
}

// Counts by asking conversationLine for slot after slot until one is the end, so the result
// follows the tables and no separate count has to be kept in step with them. Out-of-range
// arguments give the length of whichever stage conversationLine falls back to: (7, 5) counts the
// lines of 1-5, which is 2.
int conversationLineCount(int big, int small) {
    // n is both the number of lines found and the slot to try next. In 1-1 slots 0 to 3 are filled
    // and slot 4 is blank, so the loop stops with n = 4.
    int n = 0;
    while (n < conversationSlots && !conversationLine(big, small, n).isEnd()) ++n;
    // Also the index of the first blank slot, so the valid lines are 0 to n - 1. A line placed
    // after a blank slot would not be counted, which is why a dialogue must be filled from slot 0
    // without gaps.
    return n;
}
