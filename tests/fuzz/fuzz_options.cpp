// The pelvar command line: the input's lines are the arguments.
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"pelvar"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        // A NUL ends an argument just as a newline does, since argv entries are C strings; two
        // terminators in a row push an empty argument.
        if (data[i] == '\n' || data[i] == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    // The input "a\n" gives pelvar and a, with no empty third argument.
    if (!current.empty()) args.push_back(current);
    std::vector<const char*> argv;
    // The pointers lead into args, which must not change from here on.
    for (const std::string& a : args) argv.push_back(a.c_str());
    pelvar::AppOptions options;
    std::string error;
    (void)pelvar::parseOptions(int(argv.size()), argv.data(), options, error);
    return 0;
}
