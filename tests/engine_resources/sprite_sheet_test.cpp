/*
 * Writes small property-list sheets and PNGs into the fixture's temporary folder, loads them
 * through the frame cache, and checks what comes back, down to the log lines. The helpers build
 * the sheet text from the inside out: frame entries are joined, wrapped together with a metadata
 * block, and saved beside the picture they refer to. The frame, texture and animation caches are
 * process-wide singletons, so the tests rely on the fixture emptying them and resetting the
 * content scale before and after each one. Frames come back as raw pointers that stay usable while
 * a cache, an animation, a RefPtr or the undrained autorelease pool holds them.
 */
#include <string>

#include "engine/resources/sprite_frame.h"
#include "tests/engine_resources/resource_fixture.h"

namespace {

using eng::SpriteFrame;
using eng::SpriteFrameCache;
using restest::ResourceTest;

// An empty offset or source leaves its key out altogether instead of writing an empty string,
// which is how bare.png tests the defaults. The arguments go into the XML unescaped, so a name
// holding & or < would break the sheet.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated, const std::string& offset,
                       const std::string& source) {
    std::string s = "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string>";
    if (!offset.empty()) s += "<key>offset</key><string>" + offset + "</string>";
    s += std::string("<key>rotated</key>") + (rotated ? "<true/>" : "<false/>");
    if (!source.empty()) s += "<key>sourceSize</key><string>" + source + "</string>";
    return s + "</dict>";
}

// The metadata text lands inside the root dict, right after the frames, so it has to be a complete
// key and value pair, or empty for a sheet that has none.
std::string sheet(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict>" + metadata + "</dict></plist>\n";
}

// The size is fixed at {64,32} even for the sheets whose pictures are 16 × 16 or 8 × 8. The 16 ×
// 16 one must still load, so a frame's bounds have to come from the real picture and not from this
// entry.
std::string metadata(const std::string& texture, int format = 2) {
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture +
           "</string><key>size</key><string>{64,32}</string></dict>";
}

class SpriteSheetTest : public ResourceTest {
protected:
    // The chapter sheet of the tests: a 64 × 32 texture with plain, trimmed
    // and rotated frames, and frames a careful reader must refuse.
    void writeChapterSheet() {
        writePng("images/test/1/map.png", 64, 32);
        // The entries also vary in spelling: turned.png has spaces inside its braces and must
        // parse like the others, badrect.png lacks a height, and bare.png has neither offset nor
        // source size. Four of the six are loadable, a number the tests count on.
        const std::string frames =
            frameEntry("plain.png", "{{0,0},{10,20}}", false, "{0,0}", "{10,20}") +
            frameEntry("trimmed.png", "{{10,0},{8,6}}", false, "{1,-2}", "{12,12}") +
            // Stored turned: covers 8 × 30 pixels at (56, 0); unrotated it
            // would run past the texture's right edge.
            frameEntry("turned.png", "{ {56, 0}, {30, 8} }", true, "{ 0.5 , 0 }", "{30,10}") +
            // Turned it covers 8 × 20 from y = 20 and leaves the 32-pixel texture.
            frameEntry("outside.png", "{{0,20},{20,8}}", true, "{0,0}", "{20,8}") +
            frameEntry("badrect.png", "{{1,2},{3}}", false, "{0,0}", "{3,3}") +
            frameEntry("bare.png", "{{30,0},{4,4}}", false, "", "");
        writeFile("images/test/1/map.plist", sheet(frames, metadata("map.png")));
    }
};

TEST_F(SpriteSheetTest, FramesGetRectanglesOffsetsAndSourceSizes) {
    writeChapterSheet();
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("images/test/1/map.plist"));
    auto& cache = SpriteFrameCache::instance();

    // Looks the texture up without loading it, so a non-null result proves that loading the sheet
    // put it in the cache under the folder-joined path. The pointer then serves to check that the
    // frames share this one texture.
    eng::Texture* texture = eng::TextureCache::instance().textureForKey("images/test/1/map.png");
    ASSERT_NE(texture, nullptr) << "the texture is named relative to the sheet's folder";

    const struct {
        const char* name;
        eng::Rect rect;
        bool rotated;
        eng::Vec2 offset;
        eng::Size original;
    } expected[] = {
        {"plain.png", {0, 0, 10, 20}, false, {0, 0}, {10, 20}},
        {"trimmed.png", {10, 0, 8, 6}, false, {1, -2}, {12, 12}},
        {"turned.png", {56, 0, 30, 8}, true, {0.5f, 0}, {30, 10}},
        {"bare.png", {30, 0, 4, 4}, false, {0, 0}, {4, 4}},
    };
    // The turned frame keeps its rectangle as written, 30 × 8, and does not swap it to 8 × 30. The
    // swap matters for the bounds check alone: 56 + 8 = 64 just fits the width, while 56 + 30 = 86
    // would not. For bare.png the offset falls back to zero and the original size to the
    // rectangle's own 4 × 4.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* f = cache.findSpriteFrame(e.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->texture(), texture);
        EXPECT_EQ(f->name(), e.name);
        EXPECT_EQ(f->rectInPixels(), e.rect);
        EXPECT_EQ(f->rotated(), e.rotated);
        EXPECT_EQ(f->offsetInPixels(), e.offset);
        EXPECT_EQ(f->originalSizeInPixels(), e.original);
    }
    EXPECT_EQ(cache.count(), 4u);

    // Frames that would sample outside the picture, or cannot be read, are
    // skipped with a line naming the sheet and the frame.
    EXPECT_EQ(cache.findSpriteFrame("outside.png"), nullptr);
    EXPECT_EQ(cache.findSpriteFrame("badrect.png"), nullptr);
    // Both words must be in the same captured line, so a message naming just the sheet would not
    // pass.
    EXPECT_TRUE(logged({"images/test/1/map.plist", "outside.png"}));
    EXPECT_TRUE(logged({"images/test/1/map.plist", "badrect.png"}));
}

TEST_F(SpriteSheetTest, PointsArePixelsOverTheContentScale) {
    writeChapterSheet();
    // With a factor of 2, trimmed.png's rectangle {10,0,8,6} reads as {5,0,4,3} in points, its
    // offset {1,-2} as {0.5,-1} and its source size 12 × 12 as 6 × 6. The 64 × 32 texture likewise
    // reads as 32 × 16.
    eng::display::setContentScaleFactor(2);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("images/test/1/map.plist"));
    SpriteFrame* f = SpriteFrameCache::instance().findSpriteFrame("trimmed.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect(), eng::Rect(5, 0, 4, 3));
    EXPECT_EQ(f->offset(), eng::Vec2(0.5f, -1));
    EXPECT_EQ(f->originalSize(), eng::Size(6, 6));
    EXPECT_EQ(f->rectInPixels(), eng::Rect(10, 0, 8, 6)) << "pixel values stay as in the file";
    EXPECT_EQ(f->texture()->contentSize(), eng::Size(32, 16));
}

TEST_F(SpriteSheetTest, RemovingASheetDropsOnlyItsFrames) {
    writeChapterSheet();
    writePng("images/test/sprites.png", 16, 16);
    writeFile("images/test/sprites.plist",
              sheet(frameEntry("CH1.png", "{{0,0},{16,16}}", false, "{0,0}", "{16,16}"), metadata("sprites.png")));
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("images/test/sprites.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("images/test/1/map.plist"));
    // The reference has to be taken before the removal, because afterwards the cache can no longer
    // hand the frame out.
    eng::RefPtr<SpriteFrame> hold(cache.findSpriteFrame("plain.png"));

    cache.removeSpriteFramesFromFile("images/test/1/map.plist");
    EXPECT_EQ(cache.findSpriteFrame("plain.png"), nullptr);
    EXPECT_EQ(cache.findSpriteFrame("turned.png"), nullptr);
    EXPECT_NE(cache.findSpriteFrame("CH1.png"), nullptr) << "the title's sheet stays loaded";
    EXPECT_EQ(cache.count(), 1u);
    // A sprite still showing a removed frame keeps it alive.
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->rectInPixels(), eng::Rect(0, 0, 10, 20));

    // The next play loads the sheet again.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("images/test/1/map.plist"));
    // A cache that remembers which sheets are loaded must forget this one on removal. Otherwise
    // the second load would be taken as already done and plain.png would stay missing.
    EXPECT_NE(cache.findSpriteFrame("plain.png"), nullptr);

    // A sheet whose frames came in another way is removed by the names it lists.
    cache.removeAll();
    // Registers a frame by hand under a name the sheet also lists. After removeAll nothing links
    // that frame to the sheet, so the removal below can find it just by reading the names out of
    // the property list.
    cache.addSpriteFrame(SpriteFrame::createWithTexture(eng::TextureCache::instance().addImage("images/test/1/map.png")),
                         "plain.png");
    cache.removeSpriteFramesFromFile("images/test/1/map.plist");
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(SpriteSheetTest, ContentErrorsLogTheFileAndAddNoFrames) {
    // This picture exists so that future.plist can fail on its format number alone and not on a
    // missing texture.
    writePng("images/a.png", 8, 8);
    const std::string one = frameEntry("a.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}");
    // The texture name is joined to the sheet's folder before loading, which is why the expected
    // message names images/gone.png and not gone.png.
    writeFile("images/lost.plist", sheet(one, metadata("gone.png")));
    writeFile("images/future.plist", sheet(one, metadata("a.png", 3)));
    writeFile("images/noframes.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>");
    // The text stops inside the frames dict with its tags still open, so the parse itself fails.
    // The noframes sheet above is well formed and fails later, for want of a frames entry.
    writeFile("images/broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict>");

    const struct {
        const char* sheet;
        std::vector<std::string> words;
    } cases[] = {
        {"images/lost.plist", {"images/lost.plist", "images/gone.png", "no frames added"}},
        {"images/future.plist", {"images/future.plist", "format 3"}},
        {"images/noframes.plist", {"images/noframes.plist", "frames"}},
        {"images/broken.plist", {"images/broken.plist"}},
        {"images/absent.plist", {"images/absent.plist", "cannot read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        // Clearing per case makes the count of one below cover this load alone. It also rules out
        // a failure being reported twice, once by the texture loader and once by the sheet loader.
        log_.clear();
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(c.sheet));
        EXPECT_EQ(SpriteFrameCache::instance().count(), 0u);
        ASSERT_EQ(log_.lines().size(), 1u) << "one clear line per content error";
        for (const std::string& w : c.words)
            EXPECT_NE(log_.lines()[0].message.find(w), std::string::npos) << log_.lines()[0].message;
    }
}

// With no textureFileName to go by, the sheet's own path is used with its extension changed, so
// images/solo.plist leads to images/solo.png.
TEST_F(SpriteSheetTest, SheetWithoutMetadataUsesItsOwnNameForTheTexture) {
    writePng("images/solo.png", 8, 8);
    writeFile("images/solo.plist", sheet(frameEntry("solo0.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}"), ""));
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("images/solo.plist"));
    SpriteFrame* f = SpriteFrameCache::instance().findSpriteFrame("solo0.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->texture(), eng::TextureCache::instance().textureForKey("images/solo.png"));
}

TEST_F(SpriteSheetTest, MissingFrameLogsItsNameAndYieldsNull) {
    EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("pedos0_1_0.png"), nullptr);
    EXPECT_TRUE(logged({"pedos0_1_0.png"}));
    // The first lookup has just logged the same name, so without this the check for silence would
    // see that older line.
    log_.clear();
    EXPECT_EQ(SpriteFrameCache::instance().findSpriteFrame("pedos0_1_0.png"), nullptr);
    EXPECT_TRUE(log_.lines().empty()) << "the quiet lookup stays quiet";
}

TEST_F(SpriteSheetTest, FrameFromATextureFileAndARectangle) {
    writePng("images/start/UIg_sound.png", 40, 20);
    // The rectangle ends at 20 + 20 = 40, exactly the picture's width, so touching the edge is
    // allowed. The later one starting at 30 ends at 50 and is refused.
    SpriteFrame* f = SpriteFrame::createWithFile("images/start/UIg_sound.png", eng::Rect(20, 0, 20, 20), "right");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rectInPixels(), eng::Rect(20, 0, 20, 20));
    EXPECT_EQ(f->originalSizeInPixels(), eng::Size(20, 20));
    EXPECT_EQ(f->offsetInPixels(), eng::Vec2(0, 0));
    EXPECT_FALSE(f->rotated());

    EXPECT_EQ(SpriteFrame::createWithFile("images/start/UIg_sound.png", eng::Rect(30, 0, 20, 20)), nullptr);
    EXPECT_TRUE(logged({"images/start/UIg_sound.png", "outside"}));
    EXPECT_EQ(SpriteFrame::createWithFile("images/start/none.png", eng::Rect(0, 0, 1, 1), "x"), nullptr);
    EXPECT_TRUE(logged({"images/start/none.png", "cannot read"}));

    // Without a rectangle the frame covers the whole texture. A null texture gives a null frame,
    // so the result of a failed image load can be passed straight in.
    SpriteFrame* whole = SpriteFrame::createWithTexture(f->texture());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->rectInPixels(), eng::Rect(0, 0, 40, 20));
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteSheetTest, AnimationsDropMissingFramesAndAreCachedByName) {
    writeChapterSheet();
    auto& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("images/test/1/map.plist"));
    SpriteFrame* a = frames.findSpriteFrame("plain.png");
    SpriteFrame* b = frames.findSpriteFrame("trimmed.png");

    // The null entry is dropped and the order of the rest is kept, so b moves from index 2 to
    // index 1. The duration counts the remaining frames for a single loop: 2 × 0.2 = 0.4 seconds,
    // not multiplied by the 3 loops.
    eng::Animation* walk = eng::Animation::create({a, nullptr, b}, 0.2f, 3);
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->frames().size(), 2u);
    EXPECT_EQ(walk->frames()[1].get(), b);
    EXPECT_FLOAT_EQ(walk->duration(), 0.4f);
    EXPECT_EQ(walk->loops(), 3u);
    EXPECT_TRUE(logged({"animation", "missing"}));
    // A list with no usable frame, whether it held just nulls or was empty from the start, gives
    // no animation at all, so callers must expect null.
    EXPECT_EQ(eng::Animation::create({nullptr}, 0.2f), nullptr);
    EXPECT_EQ(eng::Animation::create({}, 0.2f), nullptr);
    // A negative delay is raised to zero and the animation is still created.
    EXPECT_FLOAT_EQ(eng::Animation::create({a}, -1.0f)->delayPerUnit(), 0.0f);

    auto& anims = eng::AnimationCache::instance();
    anims.addAnimation(walk, "walk");
    // Emptying the frame cache and draining the pool takes away the other owners. From here the
    // animation cache keeps walk alive, and walk keeps a and b alive.
    frames.removeAll();
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(anims.animationByName("walk"), walk) << "the cache keeps it (and its frames) alive";
    EXPECT_EQ(walk->frames()[0]->rectInPixels(), eng::Rect(0, 0, 10, 20));

    // The raw pointer b is still valid here because walk holds that frame. Adding other under the
    // same name replaces walk, so walk and a may be gone afterwards and must not be used again.
    eng::Animation* other = eng::Animation::create({b}, 0.1f);
    anims.addAnimation(other, "walk");
    EXPECT_EQ(anims.animationByName("walk"), other);
    anims.removeAnimationByName("walk");
    EXPECT_EQ(anims.animationByName("walk"), nullptr);
}

}  // namespace
