// The two picture sets: which file a name resolves to at each window, and
// that a picture, a sheet frame or a sprite has the same size in points
// whichever set it came from.
#include <gtest/gtest.h>

#include "engine/core/display.h"
#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/sprite.h"
#include "resource_fixture.h"

namespace {

using eng::Rect;
using eng::Size;
using eng::Vec2;

TEST(PictureSetNames, TwinNamesFollowTheSuffixRule) {
    struct Case {
        const char* name;
        const char* twin;
    };
    const Case cases[] = {
        {"images/ui/back.png", "images/ui/back-hd.png"},
        {"images/test/1/map.plist", "images/test/1/map-hd.plist"},
        {"fonts/UI_story_word.fnt", "fonts/UI_story_word-hd.fnt"},
        {"images/ui/banner-en.png", "images/ui/banner-en-hd.png"},  // the language suffix first
        {"images/v1.2/noext", "images/v1.2/noext-hd"},              // a dot in a folder is no extension
        {"back.png", "back-hd.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::files::highResolutionName(c.name), c.twin);
        EXPECT_EQ(eng::files::resolutionScaleOf(c.name), 1);
        EXPECT_EQ(eng::files::resolutionScaleOf(c.twin), eng::files::kHighResolutionScale);
        EXPECT_EQ(eng::files::oneXName(c.twin), c.name);
        EXPECT_EQ(eng::files::oneXName(c.name), c.name);
    }
}

class HighResolution : public restest::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        eng::display::setHighResolutionEnabled(true);
    }
    void TearDown() override {
        eng::display::setHighResolutionEnabled(false);
        eng::display::setWindowSize(Size(960, 640));
        eng::language::setContentLanguage("");
        ResourceTest::TearDown();
    }
    static void window(Size points, float factor) {
        eng::display::setWindowSize(points);
        eng::display::setContentScaleFactor(factor);
    }
    // A 1x picture w x h and its twin at twice the pixels.
    void writePair(const std::string& rel, int w, int h) const {
        writePng(rel, w, h);
        writePng(eng::files::highResolutionName(rel), 2 * w, 2 * h);
    }
    // A sheet of one trimmed frame "f.png": 1x numbers, or all doubled.
    void writeSheet(const std::string& rel, int k) const {
        const std::string png = rel.substr(rel.rfind('/') + 1, rel.size() - rel.rfind('/') - 7) + ".png";
        const auto n = [k](int v) { return std::to_string(v * k); };
        writeFile(rel, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>frames</key><dict><key>f.png</key><dict>"
                       "<key>frame</key><string>{{" + n(2) + "," + n(4) + "},{" + n(10) + "," + n(6) + "}}</string>"
                       "<key>offset</key><string>{" + n(1) + "," + n(-2) + "}</string>"
                       "<key>rotated</key><false/>"
                       "<key>sourceSize</key><string>{" + n(14) + "," + n(12) + "}</string>"
                       "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                       "<key>textureFileName</key><string>" + png + "</string></dict></dict></plist>\n");
        writePng(rel.substr(0, rel.rfind('/') + 1) + png, 16 * k, 16 * k);
    }
};

TEST_F(HighResolution, TheTwinIsLoadedWhenTheWindowIsDenseEnough) {
    writePair("images/a.png", 20, 10);
    struct Case {
        Size window;
        float factor;
        bool mode;
        bool twin;
    };
    const Case cases[] = {
        {{960, 640}, 1, true, false},    // the design size: one pixel per point
        {{1136, 640}, 1, true, false},   // wider, fitted by height: still 1.0
        {{1200, 800}, 1, true, false},   // 1.25 exactly: not above the threshold
        {{1920, 1080}, 1, true, true},   // 1.69 pixels per design point
        {{960, 640}, 2, true, true},     // a content scale factor of 2
        {{844, 390}, 3, true, true},     // a phone at factor 3: 1.83
        {{480, 320}, 2, true, false},    // half the design size at factor 2: 1.0
        {{1920, 1080}, 1, false, false}, // the mode off: always the 1x set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << " @" << c.factor
                                        << (c.mode ? "" : " mode off"));
        clearCaches();
        window(c.window, c.factor);
        eng::display::setHighResolutionEnabled(c.mode);
        EXPECT_EQ(eng::display::useHighResolution(), c.twin);
        eng::Texture* t = eng::TextureCache::instance().addImage("images/a.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->file(), c.twin ? "images/a-hd.png" : "images/a.png");
        EXPECT_EQ(t->name(), "images/a.png") << "known by its 1x name either way";
        EXPECT_EQ(t->resolutionScale(), c.twin ? 2 : 1);
        // The same size in points from either file.
        EXPECT_EQ(t->contentSize(), Size(20 / c.factor, 10 / c.factor));
    }
}

TEST_F(HighResolution, AMissingTwinFallsBackToThe1xFileSilently) {
    writePng("images/only.png", 8, 4);
    writeSheet("images/sheet.plist", 1);
    window(Size(1920, 1080), 1);
    eng::Texture* t = eng::TextureCache::instance().addImage("images/only.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->file(), "images/only.png");
    EXPECT_EQ(t->contentSize(), Size(8, 4));
    EXPECT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("images/sheet.plist"));
    EXPECT_EQ(eng::SpriteFrameCache::instance().findSpriteFrame("f.png")->texture()->file(), "images/sheet.png");
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front().message;
}

TEST_F(HighResolution, SheetFramesAndSpritesHaveTheSameSizeInPointsFromEitherSet) {
    writeSheet("images/sheet.plist", 1);
    writeSheet("images/sheet-hd.plist", 2);
    writePair("images/pic.png", 40, 30);
    struct Seen {
        Rect rect;
        Vec2 offset;
        Size original, sprite, picture, part;
        std::string file;
    };
    const auto look = [&](Size win, float factor) {
        clearCaches();
        window(win, factor);
        auto& frames = eng::SpriteFrameCache::instance();
        EXPECT_TRUE(frames.addSpriteFramesWithFile("images/sheet.plist"));
        eng::SpriteFrame* f = frames.findSpriteFrame("f.png");
        EXPECT_NE(f, nullptr);
        Seen s;
        if (!f) return s;
        s.rect = f->rect();
        s.offset = f->offset();
        s.original = f->originalSize();
        s.file = f->texture()->file();
        s.sprite = eng::Sprite::createWithSpriteFrameName("f.png")->contentSize();
        eng::Sprite* pic = eng::Sprite::create("images/pic.png");
        s.picture = pic->contentSize();
        // A rectangle in points of the picture covers the same part of it.
        eng::Sprite* part = eng::Sprite::createWithTexture(pic->texture(), Rect(5, 5, 10, 20));
        s.part = part ? part->contentSize() : Size();
        return s;
    };
    const Seen lo = look(Size(960, 640), 1);
    const Seen hi = look(Size(1920, 1080), 1);
    EXPECT_EQ(lo.file, "images/sheet.png");
    EXPECT_EQ(hi.file, "images/sheet-hd.png");
    EXPECT_EQ(hi.rect, lo.rect);
    EXPECT_EQ(hi.rect, Rect(2, 4, 10, 6));
    EXPECT_EQ(hi.offset, lo.offset);
    EXPECT_EQ(hi.original, lo.original);
    EXPECT_EQ(hi.sprite, Size(14, 12));
    EXPECT_EQ(hi.sprite, lo.sprite);
    EXPECT_EQ(hi.picture, Size(40, 30));
    EXPECT_EQ(hi.picture, lo.picture);
    EXPECT_EQ(hi.part, Size(10, 20));
    // At factor 2 the twin is loaded and sizes halve exactly as the 1x set's did.
    const Seen x2 = look(Size(960, 640), 2);
    EXPECT_EQ(x2.file, "images/sheet-hd.png");
    EXPECT_EQ(x2.sprite, Size(7, 6));
    EXPECT_EQ(x2.picture, Size(20, 15));
}

// The language step runs first and the high-resolution step on its result:
// the English twin's own twin, each step falling back on its own.
TEST_F(HighResolution, TheLanguageStepComesFirstThenTheTwinOfWhatItChose) {
    writePair("images/all.png", 4, 2);       // -hd, -en and -en-hd
    writePair("images/all-en.png", 4, 2);
    writePair("images/en1x.png", 6, 2);      // -en without its twin
    writePng("images/en1x-en.png", 6, 2);
    writePair("images/zh.png", 8, 2);        // no English twin at all
    writePng("images/plain.png", 10, 2);     // neither twin
    writePng("images/plain-en.png", 10, 2);
    // Only the set a dense screen uses, as the browser downloads it: the
    // English twin is there in high resolution only.
    writePng("images/web-hd.png", 12, 4);
    writePng("images/web-en-hd.png", 12, 4);
    struct Case {
        const char* name;
        bool english, dense;
        const char* file;
    };
    const Case cases[] = {
        {"images/all.png", true, true, "images/all-en-hd.png"},
        {"images/all.png", true, false, "images/all-en.png"},
        {"images/all.png", false, true, "images/all-hd.png"},
        {"images/all.png", false, false, "images/all.png"},
        {"images/en1x.png", true, true, "images/en1x-en.png"},  // not the Chinese -hd
        {"images/zh.png", true, true, "images/zh-hd.png"},
        {"images/zh.png", true, false, "images/zh.png"},
        {"images/plain.png", true, true, "images/plain-en.png"},
        {"images/web.png", true, true, "images/web-en-hd.png"},
        {"images/web.png", false, true, "images/web-hd.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.english ? " en" : " zh") << (c.dense ? " dense" : ""));
        clearCaches();
        eng::language::setContentLanguage(c.english ? "en" : "");
        window(c.dense ? Size(1920, 1080) : Size(960, 640), 1);
        EXPECT_EQ(eng::language::resourcePath(c.name), c.file);
        eng::Texture* t = eng::TextureCache::instance().addImage(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->file(), c.file);
        // Sizes in points do not depend on which of the four was read.
        EXPECT_EQ(t->contentSize().height, 2);
    }
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front().message;
}

TEST_F(HighResolution, TexturesAreCachedUnderTheFileLoadedAndRemovedWithTheirTwin) {
    writePair("images/a.png", 4, 4);
    auto& cache = eng::TextureCache::instance();
    window(Size(960, 640), 1);
    eng::RefPtr<eng::Texture> lo(cache.addImage("images/a.png"));
    window(Size(1920, 1080), 1);
    // A window that grew into the high-resolution set gets the twin, not
    // the 1x texture under the twin's sizes.
    eng::Texture* hi = cache.addImage("images/./a.png");
    ASSERT_NE(hi, nullptr);
    EXPECT_EQ(hi->file(), "images/a-hd.png");
    EXPECT_NE(hi, lo.get());
    EXPECT_EQ(cache.textureForKey("images/a.png"), hi);
    EXPECT_EQ(cache.count(), 2u);
    cache.removeTextureForKey("images/a.png");
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(HighResolution, CrossingIntoTheOtherSetLetsGoOfUnusedTexturesOfTheOld) {
    writePair("images/kept.png", 4, 4);
    writePair("images/dropped.png", 4, 4);
    writePair("images/next.png", 4, 4);
    auto& cache = eng::TextureCache::instance();
    window(Size(960, 640), 1);
    eng::RefPtr<eng::Texture> kept(cache.addImage("images/kept.png"));  // still on screen
    cache.addImage("images/dropped.png");                               // only the cache holds it
    eng::AutoreleasePool::instance().drain();                           // the frame ends
    window(Size(1920, 1080), 1);
    eng::Texture* next = cache.addImage("images/next.png");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->resolutionScale(), 2);
    EXPECT_EQ(cache.count(), 2u) << "the unused 1x texture went, the one in use stayed";
    EXPECT_EQ(cache.textureForKey("images/dropped.png"), nullptr);
    EXPECT_EQ(kept->file(), "images/kept.png");
}

}  // namespace
