#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/texture.h"
#include "tests/engine_resources/resource_fixture.h"

namespace {

using eng::Texture;
using eng::TextureCache;
using restest::ResourceTest;

TEST_F(ResourceTest, PngsOfEveryChannelCountBecomeRgba) {
    for (int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        const std::string file = "images/c" + std::to_string(channels) + ".png";
        writePng(file, 5, 3, channels);
        Texture* t = Texture::createFromFile(file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelsWide(), 5);
        EXPECT_EQ(t->pixelsHigh(), 3);
        // The buffer has four bytes a pixel whatever the file held, here 5 × 3 × 4 = 60, and the
        // index below depends on that.
        ASSERT_EQ(t->pixels().size(), 5u * 3u * 4u);
        // Pixel (4, 2), top row first: first channel (4*3 + 2*5) = 22.
        const std::uint8_t* px = &t->pixels()[(2 * 5 + 4) * 4];
        EXPECT_EQ(px[0], 22);
        if (channels <= 2) {
            EXPECT_EQ(px[1], 22) << "grey spreads over r, g and b";
            EXPECT_EQ(px[2], 22);
        } else {
            // The fixture adds 7 for each further channel, so pixel (4, 2) holds 22, 29 and 36.
            EXPECT_EQ(px[1], 29);
            EXPECT_EQ(px[2], 36);
        }
        // In a two-channel file the second channel is the alpha, so the 29 written there must come
        // out as alpha and not as green. Files with one or three channels have none and read as
        // opaque, 255.
        EXPECT_EQ(t->alphaAt(4, 2), channels == 4 ? 200 : channels == 2 ? 29 : 255);
        EXPECT_EQ(t->alphaAt(5, 0), 0) << "outside reads as transparent";
        EXPECT_EQ(t->alphaAt(-1, 0), 0);
    }
}

TEST_F(ResourceTest, UnreadablePicturesLogTheFileAndYieldNull) {
    writePng("images/good.png", 16, 16);
    std::string good;
    ASSERT_TRUE(eng::files::readText("images/good.png", good));
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"images/empty.png", ""},
        {"images/text.png", "not a picture at all"},
        {"images/header_only.png", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"images/damaged.png", good.substr(0, good.size() / 2)},
        // A chunk claiming 1.3 GB in a file of 50 bytes: the decoder once
        // asked for 2 GB before reading it.
        {"images/chunk_beyond_file.png", good.substr(0, 33) + std::string("\x52\0\0\0IDAT\x78\x9c\0\0", 12)},
        // Another picture format the decoder knows, but content never holds.
        {"images/picture.bmp", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                                           "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\0\0\0", 58)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        log_.clear();
        writeFile(c.file, c.bytes);
        EXPECT_EQ(Texture::createFromFile(c.file), nullptr);
        EXPECT_EQ(TextureCache::instance().addImage(c.file), nullptr);
        EXPECT_EQ(TextureCache::instance().textureForKey(c.file), nullptr) << "a failure is not cached";
        EXPECT_EQ(log_.lines().size(), 2u);
        EXPECT_TRUE(logged({c.file}));
    }
    log_.clear();
    EXPECT_EQ(TextureCache::instance().addImage("images/missing.png"), nullptr);
    EXPECT_TRUE(logged({"images/missing.png", "cannot read"}));
}

// A content path naming a directory once ended the game (an exception out
// of the read), and one naming a FIFO or /dev/zero never finished reading.
// Every content read takes regular files of bounded size only, and a
// refused file is the usual one line of its reader.
TEST_F(ResourceTest, ContentReadsTakeBoundedRegularFilesOnly) {
    // mkdir creates a single level, so the parent must exist before the folder and the FIFO can be
    // placed in it.
    ASSERT_EQ(::mkdir(path("images").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("images/folder.png").c_str(), 0700), 0);
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
    // The file type has to be checked without waiting for a writer.
    ASSERT_EQ(::mkfifo(path("images/fifo.png").c_str(), 0600), 0);
    {
        // Sparse, so the test costs no disk.
        std::FILE* f = std::fopen(path("images/huge.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // One byte over the limit is the smallest size that must be refused.
        ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(eng::files::kMaxFileBytes + 1)), 0);
        std::fclose(f);
    }
    for (const char* file : {"images/folder.png", "images/fifo.png", "/dev/zero", "images/huge.png"}) {
        SCOPED_TRACE(file);
        // Both outputs start out filled, to prove that a refused read empties them and does not
        // leave old content for the caller to mistake for the file's.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        std::string text = "stale";
        EXPECT_FALSE(eng::files::readAll(file, bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(eng::files::readText(file, text));
        EXPECT_TRUE(text.empty());
        log_.clear();
        EXPECT_EQ(TextureCache::instance().addImage(file), nullptr);
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_TRUE(logged({file, "cannot read"}));
    }
    // A regular file still reads, whole.
    writePng("images/good.png", 3, 2);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(eng::files::readAll("images/good.png", bytes));
    std::string text;
    ASSERT_TRUE(eng::files::readText("images/good.png", text));
    // Both readers must deliver the same number of bytes, so neither may stop early at a zero byte
    // or convert line ends. More than 8 bytes means that something follows the PNG signature.
    EXPECT_EQ(text.size(), bytes.size());
    EXPECT_GT(bytes.size(), 8u);
}

TEST_F(ResourceTest, TextureCacheLoadsOnceAndReleasesTheGpuHandleWithTheLastUser) {
    std::vector<std::uint32_t> released;
    // The hook is shared by all textures and writes to a local vector, so it is cleared at the end
    // of the test, before the fixture's teardown can release further textures.
    Texture::setReleaseHook([&](std::uint32_t h) { released.push_back(h); });

    writePng("images/ui.png", 4, 4);
    auto& cache = TextureCache::instance();
    Texture* t = cache.addImage("images/ui.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache.addImage("images/ui.png"), t);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(t->name(), "images/ui.png");
    // Setting the handle marks the texture as uploaded. The hook must later receive this same
    // number.
    t->backendHandle = 7;

    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(t);
    eng::RefPtr<eng::SpriteFrame> user(frame);
    // After the drain the cache and the frame own the texture, and user owns the frame. Without it
    // the pool would still hold references, and resetting user would release nothing yet.
    eng::AutoreleasePool::instance().drain();
    cache.removeTextureForKey("images/ui.png");
    EXPECT_EQ(cache.textureForKey("images/ui.png"), nullptr);
    EXPECT_TRUE(released.empty()) << "a frame still uses the texture";
    // Destroys the frame, which drops the last reference to the texture, and that in turn calls
    // the hook with 7.
    user.reset();
    EXPECT_EQ(released, std::vector<std::uint32_t>{7});

    // Never uploaded: nothing to release.
    Texture::createWithRGBA(1, 1, {0, 0, 0, 0}, "blank");
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(released.size(), 1u);
    Texture::setReleaseHook(nullptr);
}

TEST_F(ResourceTest, SpellingsOfOnePathShareOneTexture) {
    writePng("images/test/1/map.png", 2, 2);
    auto& cache = TextureCache::instance();
    Texture* t = cache.addImage("images/test/1/map.png");
    ASSERT_NE(t, nullptr);
    // The folder images/test/2 is never created, so the ".." has to be resolved in the text of the
    // path and not by asking the file system.
    for (const char* other : {"images/test/1/./map.png", "images//test/1/map.png", "images/test/2/../1/map.png"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(cache.addImage(other), t);
        EXPECT_EQ(cache.textureForKey(other), t);
    }
    EXPECT_EQ(cache.count(), 1u);
    // A leading ".." has no folder before it to cancel and is kept, whereas "/abs/.." cancels out
    // and leaves the root.
    EXPECT_EQ(TextureCache::cacheKey("../shared/a.png"), "../shared/a.png");
    EXPECT_EQ(TextureCache::cacheKey("/abs/../x.png"), "/x.png");
    cache.removeTextureForKey("images/test/1/./map.png");
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(ResourceTest, TextureSizesAndPixelCountMustAgree) {
    // A 2 × 2 picture needs 2 × 2 × 4 = 16 bytes, so 15 is one short. The next two cases do match
    // by multiplication, 0 × 2 × 4 = 0 and -1 × -1 × 4 = 4, so each side must also be checked for
    // being positive.
    EXPECT_EQ(Texture::createWithRGBA(2, 2, std::vector<std::uint8_t>(15), "short"), nullptr);
    EXPECT_EQ(Texture::createWithRGBA(0, 2, {}, "empty"), nullptr);
    EXPECT_EQ(Texture::createWithRGBA(-1, -1, std::vector<std::uint8_t>(4), "negative"), nullptr);
    EXPECT_TRUE(logged({"short"}));
    Texture* t = Texture::createWithRGBA(3, 2, std::vector<std::uint8_t>(24, 255), "ok");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->contentSize(), eng::Size(3, 2));
    // The texture already exists when the factor changes, so contentSize must divide at the time
    // of the call: 3 / 2 = 1.5 and 2 / 2 = 1.
    eng::display::setContentScaleFactor(2);
    EXPECT_EQ(t->contentSize(), eng::Size(1.5f, 1));
}

}  // namespace

namespace {

// Decoding on first use, as the app runs: the size is known at once, the
// pixels come when first asked for and equal an eager decode; a body that
// does not decode draws nothing and says so once.
TEST_F(ResourceTest, PicturesDecodedOnFirstUseKnowTheirSizeAndDecodeTheSame) {
    writePng("images/lazy.png", 5, 3, 4);
    Texture* eager = Texture::createFromFile("images/lazy.png");
    ASSERT_NE(eager, nullptr);
    EXPECT_TRUE(eager->isDecoded());

    writePng("images/good.png", 16, 16);
    std::string good;
    ASSERT_TRUE(eng::files::readText("images/good.png", good));
    // Every chunk whole (a cut file is refused at once), but the compressed
    // body's header broken: only the decode finds out.
    std::string damaged = good;
    const auto idat = damaged.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    damaged[idat + 4] = static_cast<char>(0xff);
    writeFile("images/damaged.png", damaged);

    Texture::setDecodeOnFirstUse(true);
    Texture* lazy = Texture::createFromFile("images/lazy.png");
    Texture* broken = Texture::createFromFile("images/damaged.png");
    Texture* notPng = Texture::createFromFile("images/none.png");
    Texture::setDecodeOnFirstUse(false);

    ASSERT_NE(lazy, nullptr);
    EXPECT_FALSE(lazy->isDecoded());
    EXPECT_EQ(lazy->pixelsWide(), 5);
    EXPECT_EQ(lazy->pixelsHigh(), 3);
    EXPECT_EQ(lazy->decodeCount(), 0u);
    EXPECT_EQ(lazy->alphaAt(4, 2), 200) << "a hit test decodes too";
    EXPECT_EQ(lazy->alphaAt(0, 0), eager->alphaAt(0, 0));
    EXPECT_EQ(lazy->decodeCount(), 1u) << "once: the hit test keeps an alpha mask";
    EXPECT_FALSE(lazy->isDecoded()) << "but not the pixels";
    EXPECT_EQ(lazy->pixels(), eager->pixels());
    EXPECT_TRUE(lazy->isDecoded());

    EXPECT_EQ(notPng, nullptr) << "an unreadable file still fails at once";
    ASSERT_NE(broken, nullptr) << "the header is sound: the body is read when drawn";
    EXPECT_EQ(broken->pixelsWide(), 16);
    log_.clear();
    EXPECT_TRUE(broken->pixels().empty());
    EXPECT_TRUE(broken->pixels().empty());
    EXPECT_EQ(broken->alphaAt(1, 1), 0);
    EXPECT_EQ(log_.lines().size(), 1u) << "said once";
    EXPECT_TRUE(logged({"images/damaged.png", "draws nothing"}));
}

}  // namespace

namespace {

std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32Of(type + data));
}

// A well-formed PNG of about 60 bytes whose header claims w x h RGBA pixels
// (its body holds one byte of them): what a hostile file sends to make the
// decoder allocate w * h * 4 bytes.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);  // zlib of one zero byte
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", "");
}

// Every side within the bound is not enough: 8192 x 8192 is a quarter of a
// gigabyte of RGBA.  The header is refused with one line naming the file,
// before any decoding, however the picture is loaded; a picture at the bound
// still loads (lazily, so the test allocates nothing).
TEST_F(ResourceTest, PicturesClaimingTooManyPixelsAreRefusedFromTheHeader) {
    const struct {
        std::uint32_t w, h;
        bool refused;
        const char* why;
    } cases[] = {
        {8192, 8192, true, "more than a picture may hold"},
        {16384, 16384, true, "more than a picture may hold"},
        {4097, 4096, true, "more than a picture may hold"},
        {16385, 1, true, "larger than 16384"},
        {4096, 4096, false, ""},
        {16384, 1024, false, ""},
        {2048, 4096, false, ""},  // the largest picture of the high-resolution set
    };
    Texture::setDecodeOnFirstUse(true);
    for (const auto& c : cases) {
        const std::string file = "images/claims_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(file);
        const std::string bytes = pngClaiming(c.w, c.h);
        EXPECT_LT(bytes.size(), 80u);
        writeFile(file, bytes);
        log_.clear();
        Texture* t = Texture::createFromFile(file);
        Texture* cached = TextureCache::instance().addImage(file);
        if (c.refused) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(cached, nullptr);
            EXPECT_EQ(log_.lines().size(), 2u) << "one line each time";
            EXPECT_TRUE(logged({file, c.why}));
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->pixelsWide(), static_cast<int>(c.w));
            EXPECT_EQ(t->pixelsHigh(), static_cast<int>(c.h));
            EXPECT_FALSE(t->isDecoded());
            EXPECT_NE(cached, nullptr);
            EXPECT_TRUE(log_.lines().empty());
        }
    }
    Texture::setDecodeOnFirstUse(false);
    // Eagerly, the refusal comes before the decode too.
    writeFile("images/eager.png", pngClaiming(8192, 8192));
    log_.clear();
    std::string error;
    EXPECT_EQ(Texture::createFromFile("images/eager.png", error), nullptr);
    EXPECT_NE(error.find("more than a picture may hold"), std::string::npos) << error;
    EXPECT_TRUE(log_.lines().empty()) << "the quiet form leaves the line to its caller";
}

}  // namespace
