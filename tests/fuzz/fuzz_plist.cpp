// Property lists, XML and binary: every input either reads or is refused
// with exactly one log line and no value.
#include <cstdlib>

#include "engine/resources/plist.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
void touch(const eng::PlistValue& v, int depth) {
    if (depth > 300) std::abort();  // the reader refuses deeper lists
    float x, y, w, h;
    switch (v.type()) {
        case eng::PlistValue::Type::Dict:
            for (const auto& kv : v.dict()) touch(kv.second, depth + 1);
            break;
        case eng::PlistValue::Type::Array:
            for (const auto& item : v.array()) touch(item, depth + 1);
            break;
        case eng::PlistValue::Type::String:
            // The sheet readers' geometry strings.
            eng::parsePlistPoint(v.asString(), x, y);
            eng::parsePlistRect(v.asString(), x, y, w, h);
            (void)v.asInteger();
            (void)v.asNumber();
            (void)v.asBool();
            break;
        default:
            (void)v.asInteger();
            break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), true);
    (void)ready;
    const std::vector<std::uint8_t> bytes(data, data + size);
    eng::PlistValue v;
    bool ok;
    {
        fuzzsupport::LogCounter lines;
        ok = eng::parsePlist(bytes, "fuzz.plist", v);
        if (!ok && (lines.lines != 1 || v.type() != eng::PlistValue::Type::None)) std::abort();
    }
    if (ok) touch(v, 0);
    return 0;
}
