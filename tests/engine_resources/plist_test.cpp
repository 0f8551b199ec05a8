#include <plist/plist.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/resources/plist.h"
#include "tests/engine_resources/resource_fixture.h"

namespace {

using eng::PlistValue;
using restest::ResourceTest;

// One tree with every type the reader keeps, built with libplist itself so
// the fixture does not depend on our writer.
plist_t sampleTree() {
    // Each item set or appended passes to its container, so the caller frees just the returned
    // root, with plist_free.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", plist_new_string("元 map"));
    plist_dict_set_item(root, "count", plist_new_uint(42));
    // libplist takes an unsigned number here, so -7 goes in as 2^64 - 7 and has to come back as a
    // signed -7 from both encodings.
    plist_dict_set_item(root, "negative", plist_new_uint(static_cast<uint64_t>(-7)));
    plist_dict_set_item(root, "ratio", plist_new_real(0.25));
    plist_dict_set_item(root, "on", plist_new_bool(1));
    plist_dict_set_item(root, "off", plist_new_bool(0));
    plist_t rows = plist_new_array();
    plist_array_append_item(rows, plist_new_string("S21"));
    plist_t row = plist_new_dict();
    plist_dict_set_item(row, "td0", plist_new_string("4|8|0|0"));
    plist_array_append_item(rows, row);
    plist_dict_set_item(root, "rows", rows);
    return root;
}

// An ASSERT in here ends only this helper, not the test that called it.
void expectSample(const PlistValue& v) {
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.size(), 7u);
    EXPECT_EQ(v.stringFor("name"), "元 map");
    ASSERT_NE(v.find("count"), nullptr);
    EXPECT_EQ(v.find("count")->type(), PlistValue::Type::Integer);
    EXPECT_EQ(v.find("count")->asInteger(), 42);
    EXPECT_EQ(v.find("negative")->asInteger(), -7);
    EXPECT_EQ(v.find("ratio")->type(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(v.numberFor("ratio"), 0.25);
    EXPECT_TRUE(v.boolFor("on"));
    // The default is true, so a lost "off" key would fail here instead of passing as false.
    EXPECT_FALSE(v.boolFor("off", true));
    const PlistValue* rows = v.find("rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->isArray());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->array()[0].asString(), "S21");
    EXPECT_EQ(rows->array()[1].stringFor("td0"), "4|8|0|0");
}

// The text is copied by length because binary lists contain zero bytes. The buffer belongs to
// libplist and goes back through the free function matching its encoder. The tree stays with the
// caller.
std::string encoded(plist_t tree, bool binary) {
    char* data = nullptr;
    uint32_t len = 0;
    binary ? plist_to_bin(tree, &data, &len) : plist_to_xml(tree, &data, &len);
    std::string s(data, len);
    binary ? plist_to_bin_free(data) : plist_to_xml_free(data);
    return s;
}

TEST_F(ResourceTest, PlistReadsXmlAndBinaryAlike) {
    plist_t tree = sampleTree();
    writeFile("xml.plist", encoded(tree, false));
    writeFile("bin.plist", encoded(tree, true));
    plist_free(tree);

    for (const char* file : {"xml.plist", "bin.plist"}) {
        SCOPED_TRACE(file);
        PlistValue v;
        ASSERT_TRUE(eng::readPlistFile(file, v));  // relative: through the content root
        expectSample(v);
    }
    // A successful read must also be a silent one.
    EXPECT_TRUE(log_.lines().empty());
}

// Hand-written files need not list keys in order, and may repeat one:
// every key reads, and a repeated key holds its last value.
TEST_F(ResourceTest, PlistKeysInAnyOrderAndARepeatedKeyRead) {
    writeFile("keys.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>td2</key><string>c</string><key>td10</key><string>b</string>"
              "<key>td0</key><string>first</string><key>td1</key><dict><key>z</key><integer>1</integer>"
              "<key>a</key><integer>2</integer></dict><key>td0</key><string>last</string></dict></plist>\n");
    PlistValue v;
    ASSERT_TRUE(eng::readPlistFile("keys.plist", v));
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(v.stringFor("td0"), "last");
    EXPECT_EQ(v.stringFor("td2"), "c");
    EXPECT_EQ(v.stringFor("td10"), "b");
    ASSERT_NE(v.find("td1"), nullptr);
    EXPECT_EQ(v.find("td1")->numberFor("z"), 1);
    EXPECT_EQ(v.find("td1")->numberFor("a"), 2);
    std::vector<std::string> order;
    for (const auto& kv : v.dict()) order.push_back(kv.first);
    EXPECT_EQ(order, (std::vector<std::string>{"td0", "td1", "td10", "td2"}));
}

// Writes one value of each kind, with nesting, and reads the file back. The string with <, & and
// quotes would break the XML or come back changed if it were not escaped.
TEST_F(ResourceTest, PlistWriterRoundTripsThroughTheReader) {
    PlistValue grid = PlistValue::makeDict();
    PlistValue row = PlistValue::makeDict();
    row.set("td0", PlistValue::makeString("S0"));
    row.set("td1", PlistValue::makeString("a < b & \"c\""));  // must be escaped in XML
    grid.set("tr0", row);
    grid.set("n", PlistValue::makeInteger(-3));
    grid.set("r", PlistValue::makeReal(1.5));
    grid.set("b", PlistValue::makeBool(true));
    grid.set("list", PlistValue::makeArray().append(PlistValue::makeInteger(1)));

    EXPECT_FALSE(eng::writePlistXml(grid, path("out/grid.plist")));  // folder missing: refused
    // The refusal is logged with the path exactly as it was given to the writer.
    EXPECT_TRUE(logged({path("out/grid.plist")}));
    ASSERT_TRUE(eng::writePlistXml(grid, path("grid.plist")));

    std::string text;
    ASSERT_TRUE(eng::files::readText("grid.plist", text));
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << "the tools keep grids readable as XML";
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(eng::files::exists("grid.plist.tmp"));

    PlistValue back;
    ASSERT_TRUE(eng::readPlistFile("grid.plist", back));
    EXPECT_EQ(back.find("tr0")->stringFor("td1"), "a < b & \"c\"");
    EXPECT_EQ(back.find("n")->asInteger(), -3);
    EXPECT_DOUBLE_EQ(back.numberFor("r"), 1.5);
    EXPECT_TRUE(back.boolFor("b"));
    EXPECT_EQ(back.find("list")->array().at(0).asInteger(), 1);
}

TEST_F(ResourceTest, PlistWriterRefusesValuesItCannotWrite) {
    PlistValue v = PlistValue::makeDict();
    // A default-constructed value has no property list form. The whole write is refused, even
    // though the dictionary around it is valid, and no partial file appears.
    v.set("hole", PlistValue());
    EXPECT_FALSE(eng::writePlistXml(v, path("bad.plist")));
    EXPECT_FALSE(eng::files::exists("bad.plist"));
}

// A binary property list of `levels` arrays, array i holding `refsPerLevel`
// references to array `target(i)`; the last object is an empty string.
template <class Target>
std::string binaryChain(std::uint32_t levels, int refsPerLevel, Target target) {
    // Layout: an 8-byte header, the objects, a table of their offsets, then a 32-byte trailer.
    // With 3 levels and 1 reference the objects start at 8, 13 and 18, the table at 19, and the
    // file is 19 + 12 + 32 = 63 bytes long.
    std::string data = "bplist00";
    std::vector<std::uint32_t> offsets;
    // Numbers in the format are big-endian, so the highest byte goes first.
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    for (std::uint32_t i = 0; i < levels; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(data.size()));
        // The last object is 0x50, a string of length 0, which ends the chain. target is not
        // called for it.
        if (i + 1 == levels) {
            data.push_back(static_cast<char>(0x50));
            continue;
        }
        // The low four bits hold the element count, so refsPerLevel must stay below 15, the value
        // that announces a separate count. target(i) is not checked, which lets the tests write
        // loops and references to nowhere.
        data.push_back(static_cast<char>(0xA0 | refsPerLevel));
        for (int r = 0; r < refsPerLevel; ++r) be32(target(i));
    }
    const auto table = static_cast<std::uint32_t>(data.size());
    for (std::uint32_t o : offsets) be32(o);
    data.append(6, '\0');
    data.push_back(4);  // offset size
    data.push_back(4);  // reference size
    // The trailer ends with three 64-bit numbers: how many objects there are, the index of the
    // root (the first object) and where the offset table starts.
    for (std::uint64_t v : {std::uint64_t{levels}, std::uint64_t{0}, std::uint64_t{table}})
        for (int shift = 56; shift >= 0; shift -= 8) data.push_back(static_cast<char>((v >> shift) & 0xff));
    return data;
}

TEST_F(ResourceTest, BinaryPlistOfNestedArraysWithinBoundsReads) {
    writeFile("chain.plist", binaryChain(20, 1, [](std::uint32_t i) { return i + 1; }));
    PlistValue v;
    ASSERT_TRUE(eng::readPlistFile("chain.plist", v));
    const PlistValue* p = &v;
    // Twenty objects are nineteen arrays and one string, so nineteen steps down reach the string.
    for (int i = 0; i < 19; ++i) {
        ASSERT_TRUE(p->isArray());
        ASSERT_EQ(p->size(), 1u);
        p = &p->array()[0];
    }
    EXPECT_TRUE(p->isString());
}

TEST_F(ResourceTest, BinaryStringHoldingANulDoesNotAbort) {
    // {"k": u"x\0y"}: a UTF-16 string whose middle character is U+0000.
    // libplist's string getter asserts on it, which would end the game.
    const char bytes[] =
        "bplist00"
        "\xd1\x01\x02"                  // dict {1: 2}
        "\x51\x6b"                      // "k"
        "\x63\x00\x78\x00\x00\x00\x79"  // UTF-16 "x\0y"
        "\x08\x0b\x0d"                  // offsets
        "\x00\x00\x00\x00\x00\x00\x01\x01"
        "\x00\x00\x00\x00\x00\x00\x00\x03"
        "\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x14";
    // The range leaves out the literal's own terminating zero but keeps the zeros inside, which a
    // conversion from a C string would cut at. The objects lie at 8, 11 and 13, and the offset
    // table at 20, the 0x14 in the last row.
    const std::vector<std::uint8_t> data(bytes, bytes + sizeof bytes - 1);
    PlistValue v;
    ASSERT_TRUE(eng::parsePlist(data, "nul.plist", v));
    ASSERT_NE(v.find("k"), nullptr);
    // The explicit length 3 is needed, because the literal alone would end at the zero and compare
    // as "x".
    EXPECT_EQ(v.find("k")->asString(), std::string("x\0y", 3));
}

// A key holding U+0000 once aborted the game inside libplist, which has no
// way to hand such a key out: the file is refused with one line.
TEST_F(ResourceTest, BinaryKeyHoldingANulIsRefusedNotAborted) {
    // Puts the given key bytes, type marker included, into an otherwise valid one-entry
    // dictionary. Only the key's length moves what follows: a 5-byte key puts the value at 16 and
    // the table at 18, and the total is 18 + 3 + 32 = 53.
    auto file = [](const std::string& key) {
        // {key: "x"}; offsets 8, 11, 11 + key size.
        std::string b = "bplist00" "\xd1\x01\x02";
        b += key;
        b += "\x51\x78";
        const char valueAt = static_cast<char>(11 + key.size());
        b += std::string("\x08\x0b", 2) + valueAt;
        // The explicit lengths keep zero bytes that a plain literal would lose.
        b += std::string("\x00\x00\x00\x00\x00\x00\x01\x01", 8);
        b += std::string("\x00\x00\x00\x00\x00\x00\x00\x03", 8);
        b += std::string(8, '\0');
        b += std::string("\x00\x00\x00\x00\x00\x00\x00", 7) + static_cast<char>(valueAt + 2);
        return std::vector<std::uint8_t>(b.begin(), b.end());
    };
    const std::string keys[] = {
        std::string("\x62\x00\x00\x00\x41", 5),  // UTF-16 "\0A": the 53-byte file found by fuzzing
        std::string("\x62\x00\x41\x00\x00", 5),  // UTF-16 "A\0"
        std::string("\x52\x6b\x00", 3),          // ASCII "k\0"
    };
    ASSERT_EQ(file(keys[0]).size(), 53u);
    for (const std::string& key : keys) {
        log_.clear();
        // Starting from a filled value shows that a failed parse clears it and does not merely
        // leave it alone.
        PlistValue v = PlistValue::makeString("stale");
        EXPECT_FALSE(eng::parsePlist(file(key), "key.plist", v));
        EXPECT_EQ(v.type(), PlistValue::Type::None);
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_TRUE(logged({"key.plist", "NUL"}));
    }
    // The same file with a plain key reads.
    PlistValue v;
    // Same length and layout as the refused UTF-16 keys, with no zero character, so the refusals
    // above are due to the key and not to the hand-made file.
    ASSERT_TRUE(eng::parsePlist(file(std::string("\x62\x00\x6b\x00\x41", 5)), "key.plist", v));
    EXPECT_EQ(v.stringFor("kA"), "x");
}

TEST_F(ResourceTest, MalformedPlistsLogTheFileAndYieldNothing) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<array>";
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    // In the cycle the root array contains itself. The shared chain is tiny, yet each of its 59
    // arrays names the next one twice, so expanding it would give 2^59 strings. The bad references
    // name object 99 in a file of three. Limits on depth alone would not stop the shared one.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.plist", ""},
        {"text.plist", "this is not a property list"},
        {"truncated.plist", header + "<dict><key>tr0</key><dict><key>td0</key><str"},
        {"unclosed.plist", header + "<dict><key>a</key><string>x</string>"},
        {"binary.plist", std::string("bplist00\xff\xff\xff\xff\x00\x01", 14)},
        {"deep.plist", header + deep},
        // libplist itself overflows the stack or runs for ever on these three.
        {"deep_binary.plist", binaryChain(200000, 1, [](std::uint32_t i) { return i + 1; })},
        {"cycle_binary.plist", binaryChain(3, 1, [](std::uint32_t) { return 0u; })},
        {"shared_binary.plist", binaryChain(60, 2, [](std::uint32_t i) { return i + 1; })},
        {"bad_refs.plist", binaryChain(3, 1, [](std::uint32_t) { return 99u; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        writeFile(c.name, c.bytes);
        PlistValue v = PlistValue::makeString("stale");
        EXPECT_FALSE(eng::readPlistFile(c.name, v));
        EXPECT_EQ(v.type(), PlistValue::Type::None) << "nothing half-read is handed out";
        // Exactly one line: neither silence nor a message for each level of a deep file.
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_TRUE(logged({c.name}));
    }

    log_.clear();
    PlistValue v;
    EXPECT_FALSE(eng::readPlistFile("images/none.plist", v));
    EXPECT_TRUE(logged({"images/none.plist", "cannot read"}));
}

TEST_F(ResourceTest, DamagedPlistsEitherReadOrLogOneLine) {
    // Random damage to a sheet-like list in both encodings: every outcome
    // is a value or one line naming the file, never a crash or a hang.
    plist_t tree = sampleTree();
    const std::string seeds[] = {encoded(tree, false), encoded(tree, true)};
    plist_free(tree);
    // A fixed seed makes the run repeatable, so the case number in a failure message leads back to
    // the same bytes.
    std::mt19937 rng(20261223);
    int parsed = 0;
    for (int i = 0; i < 20000; ++i) {
        // Even cases damage the XML text, odd ones the binary form.
        std::string b = seeds[i % 2];
        // One to six edits are made. The loop stops once nothing is left, because the next
        // position is taken modulo the size and an empty string would divide by zero.
        for (int m = 1 + static_cast<int>(rng() % 6); m > 0 && !b.empty(); --m) {
            const std::size_t at = rng() % b.size();
            // The four kinds of damage are a changed byte, a removed run of up to 16 bytes, a
            // piece of up to 32 bytes copied elsewhere, and a cut at the chosen position.
            switch (rng() % 4) {
            case 0: b[at] = static_cast<char>(rng()); break;
            case 1: b.erase(at, 1 + rng() % 16); break;
            case 2: b.insert(at, b.substr(rng() % b.size(), 1 + rng() % 32)); break;
            default: b.resize(at); break;
            }
        }
        log_.clear();
        PlistValue v;
        const bool ok = eng::parsePlist(std::vector<std::uint8_t>(b.begin(), b.end()), "damaged.plist", v);
        parsed += ok;
        if (!ok) {
            // ASSERT stops at the first bad case, so one fault does not print thousands of
            // failures.
            ASSERT_EQ(log_.lines().size(), 1u) << "case " << i;
            ASSERT_TRUE(logged({"damaged.plist"})) << "case " << i;
            ASSERT_EQ(v.type(), PlistValue::Type::None) << "case " << i;
        }
    }
    // Without this, a reader that refused everything would pass the loop above.
    EXPECT_GT(parsed, 0) << "some damage leaves a readable list";
}

// The default passed in is chosen to differ from the right answer, so each line shows whether the
// value was converted or the default was used.
TEST(PlistValue, TypedReadsAcceptNumbersInStringsAndDefaultOtherwise) {
    const PlistValue s12 = PlistValue::makeString(" 12 ");
    const PlistValue half = PlistValue::makeString("0.5");
    const PlistValue word = PlistValue::makeString("abc");
    const PlistValue real = PlistValue::makeReal(-2.75);
    const PlistValue yes = PlistValue::makeString("YES");
    const PlistValue dict = PlistValue::makeDict();

    EXPECT_EQ(s12.asInteger(-1), 12);
    EXPECT_DOUBLE_EQ(s12.asNumber(-1), 12);
    EXPECT_DOUBLE_EQ(half.asNumber(-1), 0.5);
    // "0.5" is a valid number cut towards zero, so the result is 0 and not the default.
    EXPECT_EQ(half.asInteger(-1), 0);
    EXPECT_EQ(word.asInteger(-1), -1);
    EXPECT_DOUBLE_EQ(word.asNumber(-1), -1);
    // Text must be a finite decimal number: "nan" and, on the next line, hexadecimal both give the
    // default.
    EXPECT_EQ(PlistValue::makeString("nan").asNumber(-1), -1);
    EXPECT_EQ(PlistValue::makeString("0x10").asInteger(-1), -1);
    // Cut towards zero, where rounding down would give -3.
    EXPECT_EQ(real.asInteger(), -2);
    // Too large for 64 bits, so the result is held at the maximum. A plain cast would be undefined
    // here.
    EXPECT_EQ(PlistValue::makeReal(1e300).asInteger(), INT64_MAX);
    EXPECT_TRUE(yes.asBool(false));
    EXPECT_FALSE(PlistValue::makeString("no").asBool(true));
    EXPECT_TRUE(word.asBool(true));
    // Conversion goes one way: strings can be read as numbers, but a number is not turned into
    // text.
    EXPECT_EQ(PlistValue::makeInteger(5).asString("def"), "def");
    EXPECT_EQ(dict.find("x"), nullptr);
    // Looking up a key in something that is not a dictionary finds nothing and is no error.
    EXPECT_EQ(s12.find("x"), nullptr);
    EXPECT_EQ(dict.stringFor("x", "d"), "d");
    // size() counts the entries of a container, so a string has 0 whatever its length.
    EXPECT_EQ(s12.size(), 0u);
}

// A dictionary keeps one entry per key, in key order, however it is built.
TEST(PlistValue, DictionaryHoldsOneEntryPerKeyInKeyOrder) {
    PlistValue d = PlistValue::makeDict();
    for (const char* k : {"td2", "td10", "td0", "td1"}) d.set(k, PlistValue::makeString(std::string("v") + k));
    d.set("td10", PlistValue::makeInteger(7));  // replaces
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.dict()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"td0", "td1", "td10", "td2"}));
    EXPECT_EQ(d.find("td10")->asInteger(), 7);
    EXPECT_EQ(d.stringFor("td2"), "vtd2");
    EXPECT_EQ(d.find("td"), nullptr);
    EXPECT_EQ(d.find("td3"), nullptr);
    EXPECT_EQ(d.find(""), nullptr);
}

TEST(PlistGeometry, PointAndRectStrings) {
    struct Case {
        const char* text;
        bool ok;
        float x, y, w, h;
    };
    // Spaces are accepted around each part, but a missing number or brace, or anything after the
    // last brace, fails the whole string. 1e99 is refused because a float cannot hold it.
    const Case rects[] = {
        {"{{1,2},{3,4}}", true, 1, 2, 3, 4},
        {" { { 10 , 20 } , { 30.5 , 40 } } ", true, 10, 20, 30.5f, 40},
        {"{{-1,-2},{0,0}}", true, -1, -2, 0, 0},
        {"{{1,2},{3}}", false, 0, 0, 0, 0},
        {"{{1,2},{3,4}", false, 0, 0, 0, 0},
        {"{{1,2},{3,4}}x", false, 0, 0, 0, 0},
        {"{{a,2},{3,4}}", false, 0, 0, 0, 0},
        {"{{1,2},{3,1e99}}", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : rects) {
        SCOPED_TRACE(c.text);
        // -9 appears in none of the expected results, so an output written before a late failure
        // would be noticed.
        float x = -9, y = -9, w = -9, h = -9;
        EXPECT_EQ(eng::parsePlistRect(c.text, x, y, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_EQ(x, -9) << "outputs untouched on failure";
        }
    }
    // Points use only x and y of the shared case type, so the last two numbers in each row have no
    // effect.
    const Case points[] = {
        {"{1,2}", true, 1, 2, 0, 0},     {"{ -0.5 ,3 }", true, -0.5f, 3, 0, 0}, {"{1}", false, 0, 0, 0, 0},
        {"{1,2,3}", false, 0, 0, 0, 0},  {"1,2", false, 0, 0, 0, 0},            {"{nan,1}", false, 0, 0, 0, 0},
    };
    for (const Case& c : points) {
        SCOPED_TRACE(c.text);
        float x = -9, y = -9;
        EXPECT_EQ(eng::parsePlistPoint(c.text, x, y), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

}  // namespace
