// Small pictures loaded through the texture cache share pages: each stays a
// texture of its own to the game (size, name, file, hit test, pixels) while
// the renderer draws it from the page.
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/resources/texture.h"
#include "tests/engine_resources/resource_fixture.h"

namespace {

using eng::RefPtr;
using eng::Texture;
using eng::TextureCache;

// Tests here flip process-wide switches: page sharing, lazy decoding, the release hook, the
// high-resolution mode and the window size. TearDown puts each of them back, so no test depends on
// which one ran before it.
class PageTest : public restest::ResourceTest {
protected:
    // The hook is replaced by an empty one because a test may have installed a lambda that
    // captures its own local vector. That vector is gone once the test body returns, while
    // textures can still be released later. The base class tears down last, with the switches
    // already restored.
    void TearDown() override {
        TextureCache::instance().setSharedPages(true);
        Texture::setDecodeOnFirstUse(false);
        Texture::setReleaseHook([](std::uint32_t) {});
        eng::display::setHighResolutionEnabled(false);
        eng::display::setWindowSize(eng::Size(960, 640));
        ResourceTest::TearDown();
    }
    // A picture whose every pixel differs from its neighbours in colour and
    // alpha, so a shifted or mixed-up copy shows.
    void writePattern(const std::string& rel, int w, int h, int seed) const {
        // Four bytes a pixel in the order red, green, blue, alpha, with rows packed without gaps.
        // That is why the stride given to stb below is w * 4.
        std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4];
                // Values wrap at 256. With seed 29 the pixel (0,0) is 29, 87, 29, 29, while with
                // seed 0 it is all zero, so two pictures written with different seeds cannot be
                // swapped unnoticed.
                p[0] = static_cast<unsigned char>(x * 7 + seed);
                p[1] = static_cast<unsigned char>(y * 13 + seed * 3);
                p[2] = static_cast<unsigned char>(x * y + seed);
                p[3] = static_cast<unsigned char>((x * 37 + y * 11 + seed) & 0xff);
            }
        // stbi_write_png makes no folders, so the empty file goes through the fixture first and
        // the PNG then overwrites it at the same path.
        writeFile(rel, "");
        ASSERT_NE(stbi_write_png(path(rel).c_str(), w, h, 4, px.data(), w * 4), 0);
    }
    // Copies the four bytes at column x, row y. There is no range check, so x and y must lie
    // inside the picture. In a texture 5 pixels wide, (2,1) starts at byte (1 * 5 + 2) * 4 = 28.
    static std::vector<std::uint8_t> pixelOf(const Texture& t, int x, int y) {
        const auto& px = t.pixels();
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.pixelsWide()) + x) * 4;
        return {px[at], px[at + 1], px[at + 2], px[at + 3]};
    }
};

// Loads each file twice, directly through createFromFile and through the cache, and uses the
// direct texture as the reference for everything the paged one reports. The sizes include a single
// pixel and odd numbers, where a rounding or edge mistake would show first.
TEST_F(PageTest, PicturesInAPageAreTheSameAsTexturesOfTheirOwn) {
    const struct {
        const char* file;
        int w, h;
    } pictures[] = {
        {"images/wide.png", 40, 17}, {"images/odd.png", 5, 3}, {"images/dot.png", 1, 1},
        {"images/square.png", 64, 64}, {"images/tall.png", 9, 70},
    };
    auto& cache = TextureCache::instance();
    std::vector<RefPtr<Texture>> own, paged;
    for (int i = 0; i < 5; ++i) {
        writePattern(pictures[i].file, pictures[i].w, pictures[i].h, i * 29);
        own.emplace_back(Texture::createFromFile(pictures[i].file));
        paged.emplace_back(cache.addImage(pictures[i].file));
        ASSERT_NE(own.back().get(), nullptr);
        ASSERT_NE(paged.back().get(), nullptr);
    }
    // Asserted non-null before the loop, because the checks below read through this pointer.
    const Texture* page = paged[0]->page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isPage());
    EXPECT_EQ(cache.pageCount(), 1u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pictures[i].file);
        const Texture& a = *own[i];
        const Texture& b = *paged[i];
        EXPECT_EQ(b.page(), page) << "one page holds them all";
        EXPECT_EQ(b.drawnTexture(), page);
        EXPECT_EQ(a.drawnTexture(), &a);
        EXPECT_EQ(b.pixelsWide(), a.pixelsWide());
        EXPECT_EQ(b.pixelsHigh(), a.pixelsHigh());
        EXPECT_EQ(b.contentSize(), a.contentSize());
        EXPECT_EQ(b.name(), a.name());
        EXPECT_EQ(b.file(), a.file());
        EXPECT_EQ(b.resolutionScale(), a.resolutionScale());
        // Inside the page, clear of the page's edge and of every other
        // picture's ring of edge copies.
        const int p = Texture::kPagePadding;
        // Padding is needed on all four sides, so a picture starts no nearer than p to the page's
        // edge and its far side plus p still lies within the page.
        EXPECT_GE(b.pageX(), p);
        EXPECT_GE(b.pageY(), p);
        EXPECT_LE(b.pageX() + b.pixelsWide() + p, page->pixelsWide());
        EXPECT_LE(b.pageY() + b.pixelsHigh() + p, page->pixelsHigh());
        for (int j = 0; j < i; ++j) {
            const Texture& c = *paged[j];
            // Two pictures are apart when, on at least one axis, one ends with its ring before the
            // other's ring begins. If the padding were 2, a picture 5 wide at x = 2 would end its
            // ring at 9, and a neighbour to its right could start at 11 at the earliest. The
            // relation is symmetric, so comparing with earlier pictures covers each pair.
            const bool apart = b.pageX() + b.pixelsWide() + p <= c.pageX() - p ||
                               c.pageX() + c.pixelsWide() + p <= b.pageX() - p ||
                               b.pageY() + b.pixelsHigh() + p <= c.pageY() - p ||
                               c.pageY() + c.pixelsHigh() + p <= b.pageY() - p;
            EXPECT_TRUE(apart) << "overlaps " << pictures[j].file;
        }
    }
    // Hit tests before and after the page took the pixels, then the pixels.
    for (bool copiedIn : {false, true}) {
        // Called for its side effect: asking the page for its pixels copies the pictures in. The
        // first pass therefore tests pictures not yet copied, the second the same ones read back
        // from the page.
        if (copiedIn) (void)page->pixels();
        // The loops run one pixel past each side on purpose. Inside a page those positions fall on
        // the ring of edge copies, so a hit test without its own bounds check would answer with a
        // neighbour's alpha instead of what a separate texture gives.
        for (int i = 0; i < 5; ++i)
            for (int y = -1; y <= own[i]->pixelsHigh(); ++y)
                for (int x = -1; x <= own[i]->pixelsWide(); ++x)
                    ASSERT_EQ(paged[i]->alphaAt(x, y), own[i]->alphaAt(x, y))
                        << pictures[i].file << " at " << x << "," << y << (copiedIn ? " in the page" : "");
    }
    // Whole vectors are compared, so pixels() of a paged picture must return just its own
    // rectangle with packed rows, not the page's.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(paged[i]->pixels(), own[i]->pixels()) << pictures[i].file;

    // The ring around each picture repeats its edge pixels (what
    // clamp-to-edge sampling reads beyond a texture of its own).
    const auto pagePixel = [&](int x, int y) {
        // The row length is the page's width here, not the picture's.
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(page->pixelsWide()) + x) * 4;
        const auto& px = page->pixels();
        return std::vector<std::uint8_t>{px[at], px[at + 1], px[at + 2], px[at + 3]};
    };
    // The two corner checks step the full padding out diagonally, which proves the ring is filled
    // to its outermost pixel. The two edge checks step out by one at the middle of the top and
    // left sides. For the 5 x 3 picture these compare with its pixels (2,0) and (0,1).
    for (int i = 0; i < 5; ++i) {
        const Texture& b = *paged[i];
        const int w = b.pixelsWide(), h = b.pixelsHigh(), x0 = b.pageX(), y0 = b.pageY();
        const int far = Texture::kPagePadding;
        EXPECT_EQ(pagePixel(x0 - far, y0 - far), pixelOf(*own[i], 0, 0)) << pictures[i].file;
        EXPECT_EQ(pagePixel(x0 + w - 1 + far, y0 + h - 1 + far), pixelOf(*own[i], w - 1, h - 1)) << pictures[i].file;
        EXPECT_EQ(pagePixel(x0 + w / 2, y0 - 1), pixelOf(*own[i], w / 2, 0)) << pictures[i].file;
        EXPECT_EQ(pagePixel(x0 - 1, y0 + h / 2), pixelOf(*own[i], 0, h / 2)) << pictures[i].file;
    }
}

// Three limits apply: width, height and area. The thin pictures have a tiny area, so only their
// long side decides. 512 x 512 is 262144 pixels and is taken, while one more row makes 262656 and
// is refused.
TEST_F(PageTest, APictureTooLargeForAPageIsATextureOfItsOwn) {
    // The widest picture that fits once the ring has been added on both sides.
    const int wide = Texture::kPageSide - 2 * Texture::kPagePadding;
    const int high = Texture::kPageSide / 2 - 2 * Texture::kPagePadding;
    const struct {
        int w, h;
        bool shared;
    } cases[] = {
        {wide, 8, true},    {wide + 1, 8, false}, {8, high, true},     {8, high + 1, false},
        {512, 512, true},   {512, 513, false},    {high, high, false}, {1500, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string file = "images/p" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        writePng(file, c.w, c.h);
        Texture* t = TextureCache::instance().addImage(file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->page() != nullptr, c.shared);
        // A picture with a page is drawn from that page, and one without is drawn from itself, so
        // this must agree with the check above.
        EXPECT_EQ(t->drawnTexture() != t, c.shared);
        EXPECT_EQ(t->pixelsWide(), c.w);
        if (t->page()) {
            EXPECT_LE(t->page()->pixelsWide(), Texture::kPageSide);
        }
    }
    // The area bound is in design pixels: the high-resolution set takes
    // the same pictures.
    EXPECT_TRUE(Texture::fitsInPage(2000, 500, 2));
    // At scale 2 both sides are halved before the area is taken: 2000 x 500 counts as 1000 x 250 =
    // 250000 and fits, 2000 x 525 as 1000 x 262.5 = 262500, just over 262144. At scale 1 the same
    // 2000 x 500 counts as a million.
    EXPECT_FALSE(Texture::fitsInPage(2000, 525, 2));
    EXPECT_FALSE(Texture::fitsInPage(2000, 500, 1));
    // Switched off, a small picture is a texture of its own too.
    TextureCache::instance().setSharedPages(false);
    writePng("images/small.png", 4, 4);
    EXPECT_EQ(TextureCache::instance().addImage("images/small.png")->page(), nullptr);
}

TEST_F(PageTest, AFullPageOpensAnotherAndPagesGoWithTheirLastPicture) {
    std::vector<std::uint32_t> released;
    Texture::setReleaseHook([&](std::uint32_t h) { released.push_back(h); });
    auto& cache = TextureCache::instance();
    // Nine of the largest pictures a page takes fill it, three shelves of three.
    writePng("images/big.png", 512, 512);
    // These references keep the pictures alive after the cache has dropped them, so the test alone
    // decides when each one goes.
    std::vector<RefPtr<Texture>> held;
    for (int i = 0; i < 10; ++i) {
        const std::string file = "images/big" + std::to_string(i) + ".png";
        // One PNG is encoded and then copied under ten names, because loading a single name again
        // would give the cached texture instead of filling another slot.
        ASSERT_EQ(std::system(("cp '" + path("images/big.png") + "' '" + path(file) + "'").c_str()), 0);
        held.emplace_back(cache.addImage(file));
        ASSERT_NE(held.back()->page(), nullptr);
    }
    EXPECT_EQ(held[8]->page(), held[0]->page());
    EXPECT_NE(held[9]->page(), held[0]->page()) << "the tenth does not fit the first page";
    EXPECT_EQ(cache.pageCount(), 2u);
    // Drops references still waiting in the autorelease pool. With any left there, reset() below
    // would not let go of the last one and no page would be released.
    eng::AutoreleasePool::instance().drain();
    // Distinct handles let the released list tell which page went and in which order. page() hands
    // out a const pointer, hence the cast.
    const_cast<Texture*>(held[0]->page())->backendHandle = 41;
    const_cast<Texture*>(held[9]->page())->backendHandle = 42;

    // Out of the cache but still in use: the page stays.
    for (int i = 0; i < 10; ++i) cache.removeTextureForKey("images/big" + std::to_string(i) + ".png");
    EXPECT_TRUE(released.empty());
    held[9].reset();
    EXPECT_EQ(released, std::vector<std::uint32_t>{42}) << "its last picture gone, the page goes";
    EXPECT_EQ(cache.pageCount(), 1u);
    // Eight of the nine pictures on the first page go, and the ninth alone must keep it alive.
    for (int i = 0; i < 8; ++i) held[static_cast<std::size_t>(i)].reset();
    EXPECT_EQ(released.size(), 1u);
    held[8].reset();
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(released, (std::vector<std::uint32_t>{42, 41}));
    EXPECT_EQ(cache.pageCount(), 0u);
}

TEST_F(PageTest, APictureLoadedAgainTakesTheSlotItLeftAndThePageDoesNotGrow) {
    auto& cache = TextureCache::instance();
    writePattern("images/keep.png", 30, 20, 1);
    writePattern("images/again.png", 50, 40, 2);
    // Holding this picture keeps the page alive while its neighbour is removed. Otherwise the page
    // could go too, and a reload would prove nothing about reusing a slot.
    RefPtr<Texture> keep(cache.addImage("images/keep.png"));
    Texture* again = cache.addImage("images/again.png");
    // Copied now, because the texture behind this pointer is destroyed in the first round.
    const int x = again->pageX(), y = again->pageY();
    const Texture* page = keep->page();
    const int w = page->pixelsWide(), h = page->pixelsHigh();
    (void)page->pixels();
    for (int round = 0; round < 5; ++round) {
        cache.removeTextureForKey("images/again.png");
        // Removal from the cache is not enough: the slot becomes free when the last reference
        // goes, so the pool has to be emptied before the picture is loaded again.
        eng::AutoreleasePool::instance().drain();
        again = cache.addImage("images/again.png");
        ASSERT_EQ(again->page(), page);
        EXPECT_EQ(again->pageX(), x);
        EXPECT_EQ(again->pageY(), y);
        EXPECT_EQ(page->pixelsWide(), w);
        EXPECT_EQ(page->pixelsHigh(), h);
        RefPtr<Texture> alone(Texture::createFromFile("images/again.png"));
        EXPECT_EQ(again->pixels(), alone->pixels()) << "the new pixels replaced the old in the slot";
    }
}

// A page is a layout: a picture loaded lazily decodes on its own (a hit
// test, or the renderer's first draw of it, in the render tests), never
// because another picture of its page did.  Composing the page's pixels
// (tests and tools) decodes them all, but keeps none of them.
TEST_F(PageTest, LazyPicturesInAPageDecodeOnTheirOwn) {
    Texture::setDecodeOnFirstUse(true);
    writePattern("images/one.png", 12, 10, 3);
    writePattern("images/two.png", 7, 15, 4);
    auto& cache = TextureCache::instance();
    Texture* one = cache.addImage("images/one.png");
    Texture* two = cache.addImage("images/two.png");
    ASSERT_EQ(one->page(), two->page());
    EXPECT_FALSE(one->isDecoded());
    EXPECT_FALSE(two->isDecoded());
    EXPECT_EQ(one->alphaAt(3, 4), (3 * 37 + 4 * 11 + 3) & 0xff) << "a hit test decodes just that picture";
    EXPECT_EQ(one->decodeCount(), 1u);
    EXPECT_EQ(two->decodeCount(), 0u);
    EXPECT_EQ(one->pixels().size(), 12u * 10u * 4u) << "the picture's own pixels";
    (void)one->page()->pixels();
    EXPECT_EQ(two->decodeCount(), 1u);
    EXPECT_FALSE(two->isDecoded()) << "composing the page keeps no picture's pixels";
    Texture::setDecodeOnFirstUse(false);
    RefPtr<Texture> eager(Texture::createFromFile("images/two.png"));
    EXPECT_EQ(two->pixels(), eager->pixels());
    EXPECT_EQ(one->alphaAt(3, 4), (3 * 37 + 4 * 11 + 3) & 0xff);
}

TEST_F(PageTest, EachPictureSetHasItsOwnPagesAndASwitchFreesTheOldSetsPages) {
    eng::display::setHighResolutionEnabled(true);
    auto& cache = TextureCache::instance();
    // Each picture gets a 1x file and a twin of twice the size, so either set can be loaded.
    for (const char* f : {"images/a.png", "images/b.png"}) {
        writePng(f, 4, 4);
        writePng(eng::files::highResolutionName(f), 8, 8);
    }
    eng::display::setWindowSize(eng::Size(960, 640));
    Texture* a1 = cache.addImage("images/a.png");
    ASSERT_NE(a1->page(), nullptr);
    EXPECT_EQ(a1->page()->resolutionScale(), 1);
    // After this only the cache holds the first picture, which lets the switch below free it. a1
    // must not be used from there on.
    eng::AutoreleasePool::instance().drain();
    eng::display::setWindowSize(eng::Size(1920, 1080));
    Texture* b2 = cache.addImage("images/b.png");
    ASSERT_NE(b2->page(), nullptr);
    EXPECT_EQ(b2->resolutionScale(), 2);
    EXPECT_EQ(b2->page()->resolutionScale(), 2);
    EXPECT_EQ(cache.pageCount(), 1u) << "the 1x picture went with its set, and its page with it";
    Texture* a2 = cache.addImage("images/a.png");
    EXPECT_EQ(a2->page(), b2->page());
}

}  // namespace
