/*
 * Swaps a requested resource path for its twin in the chosen language when the file that twin
 * resolves to exists, and otherwise keeps the path. The chosen code is process-wide state read at
 * each lookup, so a change affects later lookups only. The preferred code is stored apart and
 * plays no part in picking a path.
 */
#include "engine/core/language.h"

#include <cctype>

#include "engine/core/files.h"

namespace eng::language {
namespace {
std::string& chosen() {
    static std::string c;
    return c;
}
std::string& preferred() {
    static std::string p;
    return p;
}
}  // namespace

void setContentLanguage(const std::string& code) { chosen() = code; }
const std::string& contentLanguage() { return chosen(); }

std::string variantName(const std::string& path, const std::string& code) {
    if (code.empty()) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // In "a.b/name" the last dot (1) comes before the slash (3), so it belongs to the folder and
    // "en" gives "a.b/name-en".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExtension) return path + "-" + code;
    return path.substr(0, dot) + "-" + code + path.substr(dot);
}

std::string localizedPath(const std::string& path, const std::function<bool(const std::string&)>& exists) {
    if (chosen().empty() || path.empty() || path.front() == '/') return path;
    const std::string twin = variantName(path, chosen());
    // An empty function counts as finding nothing; calling it would throw.
    return exists && exists(twin) ? twin : path;
}

std::string localizedPath(const std::string& path) {
    // A twin counts when the file the resolution step would load for it is
    // there: a dense screen in the browser downloads only "name-en-hd".
    return localizedPath(path, [](const std::string& p) { return files::exists(files::resolveResource(p)); });
}

std::string resourcePath(const std::string& path) { return files::resolveResource(localizedPath(path)); }

void setPreferredLanguage(const std::string& code) { preferred() = code; }
const std::string& preferredLanguage() { return preferred(); }

// Collects letters up to the first other character: "en_US" stops at the underscore and gives
// "en", while the seven letters of "english" give "".
std::string languageOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (code == "c" || code == "posix" || code.size() < 2 || code.size() > 3) return "";
    return code;
}

}  // namespace eng::language
