// The settings store in the browser: the whole key/value table in memory,
// written as one text into localStorage by every flush().
//
// Why localStorage: setItem is synchronous and replaces the one item whole,
// so a flush that returns true has put every earlier set into the browser's
// storage together (a balance and its check key never land apart), and a
// reload right after reads it back.  IndexedDB would need the frame loop to
// wait for its transactions and adds nothing for a table this small (a few
// hundred short keys).  The browser writes its storage to disk itself and
// keeps it across reloads and closed tabs.
//
// Types follow the SQLite store: a key holds one value of one type, and a get
// with another type answers the caller's default.
//
// Kept text: the line "pelvar-settings 1", then one line per key:
// type, tab, key, tab, value, with backslash, tab and newline escaped.  A
// kept text that does not read (edited by hand, another version) is set
// aside under "<key>.corrupt" with a log line and a fresh table starts.

#include "engine/platform/web_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>

#include "engine/core/log.h"

// clang-format off
// 1 when localStorage can be written here, 0 when not (with the reason logged).
EM_JS(int, pelvar_store_usable, (), {
    try {
        const probe = "pelvar.probe";
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        PelvarWeb.storeProblem = String(e && e.name || e);
        return 0;
    }
});
EM_JS(char*, pelvar_store_read, (const char* key), {
    let text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { text = null; }
    if (text === null) return 0;
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
EM_JS(int, pelvar_store_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        PelvarWeb.storeProblem = String(e && e.name || e);
        return 0;
    }
});
EM_JS(const char*, pelvar_store_problem, (), {
    const s = PelvarWeb.storeProblem || "unknown";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

namespace eng {
namespace {

const char kHeader[] = "pelvar-settings 1";

struct WebStoreEntry {
    int type;  // 1 integer, 2 boolean, 3 text, as in the SQLite store
    std::string value;
};

std::string escaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

bool unescapeInto(const std::string& s, std::size_t from, std::size_t to, std::string& out) {
    out.clear();
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= to) return false;
        if (s[i] == '\\') out += '\\';
        else if (s[i] == 't') out += '\t';
        else if (s[i] == 'n') out += '\n';
        else return false;
    }
    return true;
}

using Table = std::map<std::string, WebStoreEntry>;

std::string serialise(const Table& t) {
    std::string out = kHeader;
    out += '\n';
    for (const auto& [key, e] : t) {
        out += std::to_string(e.type);
        out += '\t';
        out += escaped(key);
        out += '\t';
        out += escaped(e.value);
        out += '\n';
    }
    return out;
}

bool parse(const std::string& text, Table& t) {
    t.clear();
    std::size_t pos = text.find('\n');
    if (pos == std::string::npos || text.compare(0, pos, kHeader) != 0) return false;
    ++pos;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) return false;  // cut short
        const std::size_t tab1 = text.find('\t', pos);
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : text.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || tab2 > end || tab1 != pos + 1) return false;
        const int type = text[pos] - '0';
        if (type < 1 || type > 3) return false;
        std::string key, value;
        if (!unescapeInto(text, tab1 + 1, tab2, key) || !unescapeInto(text, tab2 + 1, end, value)) return false;
        t[key] = WebStoreEntry{type, std::move(value)};
        pos = end + 1;
    }
    return true;
}

class WebSettingsStore final : public SettingsStore {
public:
    WebSettingsStore(std::string key, bool persistent) : key_(std::move(key)), persistent_(persistent) {
        if (!persistent_) return;
        char* text = pelvar_store_read(key_.c_str());
        if (!text) return;
        const std::string kept(text);
        std::free(text);
        if (!parse(kept, table_)) {
            table_.clear();
            pelvar_store_write((key_ + ".corrupt").c_str(), kept.c_str());
            log("settings: the kept settings did not read; set aside as %s.corrupt, starting afresh", key_.c_str());
        }
    }

    int getInteger(const std::string& key, int defaultValue) override {
        const WebStoreEntry* e = find(key, 1);
        if (!e) return defaultValue;
        char* end = nullptr;
        const long v = std::strtol(e->value.c_str(), &end, 10);
        return end && *end == '\0' ? static_cast<int>(v) : defaultValue;
    }
    bool getBool(const std::string& key, bool defaultValue) override {
        const WebStoreEntry* e = find(key, 2);
        return e ? e->value == "1" : defaultValue;
    }
    std::string getString(const std::string& key, const std::string& defaultValue) override {
        const WebStoreEntry* e = find(key, 3);
        return e ? e->value : defaultValue;
    }
    void setInteger(const std::string& key, int value) override { put(key, 1, std::to_string(value)); }
    void setBool(const std::string& key, bool value) override { put(key, 2, value ? "1" : "0"); }
    void setString(const std::string& key, const std::string& value) override { put(key, 3, value); }
    bool has(const std::string& key) override { return table_.count(key) != 0; }

    bool flush() override {
        if (!persistent_) return false;
        if (!dirty_) return true;
        if (!pelvar_store_write(key_.c_str(), serialise(table_).c_str())) {
            // Kept dirty: the next flush tries again with everything.
            if (!warned_) {
                char* why = const_cast<char*>(pelvar_store_problem());
                log("settings: the browser refused to keep the settings (%s); progress lasts until the page closes",
                    why);
                std::free(why);
                warned_ = true;
            }
            return false;
        }
        dirty_ = false;
        return true;
    }

private:
    const WebStoreEntry* find(const std::string& key, int type) const {
        auto it = table_.find(key);
        return it != table_.end() && it->second.type == type ? &it->second : nullptr;
    }
    void put(const std::string& key, int type, std::string value) {
        WebStoreEntry& e = table_[key];
        if (e.type == type && e.value == value) return;
        e.type = type;
        e.value = std::move(value);
        dirty_ = true;
    }

    std::string key_;
    bool persistent_;
    bool dirty_ = false;
    bool warned_ = false;
    Table table_;
};

}  // namespace

std::unique_ptr<SettingsStore> openWebSettingsStore(const std::string& storageKey) {
    const bool usable = pelvar_store_usable() != 0;
    if (!usable) {
        char* why = const_cast<char*>(pelvar_store_problem());
        log("settings: this browser keeps no storage for the page (%s); progress lasts until the page closes", why);
        std::free(why);
    }
    return std::make_unique<WebSettingsStore>(storageKey, usable);
}

}  // namespace eng
