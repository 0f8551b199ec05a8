// The language step of file lookup: a game names every picture and font by
// its Chinese path ("dir/name.ext"); when another language is chosen, its
// twin "dir/name-<code>.ext" is loaded in its place if the content holds it,
// and the Chinese file otherwise.  Sprite-frame names follow the same rule
// ("name.png" -> "name-en.png" in the same sheet).
//
// The preferred language is what the platform reports for the system (the
// desktop's locale, the browser's language); the game decides what to do
// with it.
#pragma once

#include <functional>
#include <string>

namespace eng::language {

// The chosen language's code ("en"), or "" for the content's own language.
void setContentLanguage(const std::string& code);
const std::string& contentLanguage();

// "dir/name.ext" -> "dir/name-<code>.ext" (the suffix goes before the last
// extension of the file name; a name without one gets it appended).
std::string variantName(const std::string& path, const std::string& code);

// The file to load for a requested path: the chosen language's twin when
// `exists` finds it, else the path itself.  Absolute paths and an empty
// language come back unchanged.
std::string localizedPath(const std::string& path);
std::string localizedPath(const std::string& path, const std::function<bool(const std::string&)>& exists);

// The system's preferred language as a lower-case ISO 639 code ("en", "zh"),
// "" when unknown.  Platforms set it at start-up.
void setPreferredLanguage(const std::string& code);
const std::string& preferredLanguage();
// The language part of a locale name: "en_US.UTF-8" -> "en", "zh-Hans" -> "zh",
// "C" / "POSIX" / "" -> "".
std::string languageOfLocale(const std::string& locale);

}  // namespace eng::language
