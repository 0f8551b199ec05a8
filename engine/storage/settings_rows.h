// Every entry of a settings store file, read without opening it as the
// store (for a session recording, which notes the settings a run began
// from).  Read-only: the file is not changed, even when it is not a store.
#pragma once

#include <string>
#include <vector>

namespace eng {

struct SettingsRow {
    int type = 0;       // 1 integer, 2 bool, 3 text (the store's own codes)
    std::string key;
    std::string value;  // decimal for integer and bool, the text for text
};

// False when the file cannot be read as a store; a missing file or one
// without entries gives true and no rows.
bool readSettingsRows(const std::string& path, std::vector<SettingsRow>& rows);

}  // namespace eng
