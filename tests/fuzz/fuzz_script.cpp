// The headless input script parser: every input parses or fails with a
// "line N: ..." error and no commands.
#include <cstdlib>
#include <string>

#include "engine/platform/headless.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::ScriptParseResult r = eng::parseHeadlessScript(text);
    if (!r.ok && (!r.commands.empty() || r.error.rfind("line " + std::to_string(r.errorLine) + ": ", 0) != 0))
        std::abort();
    return 0;
}
