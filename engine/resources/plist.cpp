// Property lists: libplist does the XML and binary parsing; this file turns
// its tree into PlistValue (so no libplist type leaks into the engine) and
// back for the XML writer.
#include "engine/resources/plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Deeper trees than this are not content we write; refusing them keeps a
// hostile file from exhausting the stack in our own recursion.
constexpr int kMaxDepth = 256;

// Freeing the root releases the whole tree, so one handle on the root is enough; child nodes
// obtained from it are borrowed and must not be freed separately.
struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// Text that is all blanks comes back empty, which the callers test for. The casts to unsigned char
// are needed because isspace is undefined for negative char values.
std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Whole-string decimal number; false for empty text, junk, NaN or infinity.
bool parseReal(const std::string& text, double& out) {
    std::string s = trimmed(text);
    if (s.empty()) return false;
    // strtod would also take hex floats and "nan"/"inf"; content never
    // writes those, so only plain decimals are numbers.
    for (char c : s) {
        // This filter admits characters, not well-formed numbers: "1.5e" and "--2" pass it and are
        // caught below, where strtod stops before the end of the string.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' ||
              c == 'E'))
            return false;
    }
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Converting an out-of-range double to an integer is undefined, so both ends saturate first: 1e19
// gives the int64 maximum. In between the cast drops the fraction, so -2.9 gives -2. NaN would
// slip past both comparisons, so callers must filter it out beforehand.
std::int64_t clampToInt64(double d) {
    if (d >= 9.2233720368547748e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

// Fills `out` (a fresh value) from a libplist node.  A friend of PlistValue:
// it writes each value in place, where it will stay, instead of building it
// and moving it through temporaries (a stage grid has 10,000 of them).
bool PlistReader::fromNode(void* handle, PlistValue& out, int depth) {
    const plist_t node = static_cast<plist_t>(handle);
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        out.type_ = PlistValue::Type::Dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it) return false;
        out.dict_.reserve(plist_dict_get_size(node));
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
            if (!val) {
                std::free(key);
                break;
            }
            if (key) {
                out.dict_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
                ok = fromNode(val, out.dict_.back().second, depth + 1);
            } else {
                ok = false;
            }
            std::free(key);
            if (!ok) break;
        }
        std::free(it);
        // Our writer sorts the keys, so a grid needs no sorting here.
        if (ok) sortEntries(out.dict_);
        return ok;
    }
    case PLIST_ARRAY: {
        out.type_ = PlistValue::Type::Array;
        uint32_t n = plist_array_get_size(node);
        out.array_.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            plist_t item = plist_array_get_item(node, i);
            if (!item) return false;
            out.array_.emplace_back();
            if (!fromNode(item, out.array_.back(), depth + 1)) return false;
        }
        return true;
    }
    case PLIST_STRING: {
        // Not plist_get_string_val: it asserts (aborts the process) on a
        // string holding a NUL, which a damaged binary file can contain.
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        out.type_ = PlistValue::Type::String;
        if (s) out.string_.assign(s, static_cast<std::size_t>(len));
        return true;
    }
    case PLIST_UINT: {
        // libplist keeps every integer as 64 bits; negative values written
        // as <integer>-5</integer> come back in two's complement.
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        std::int64_t signedValue = 0;
        std::memcpy(&signedValue, &v, sizeof v);
        out = PlistValue::makeInteger(signedValue);
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = PlistValue::makeReal(d);
        return true;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = PlistValue::makeBool(b != 0);
        return true;
    }
    default:
        // Dates, data and UIDs: kept as a typed hole so a dictionary still
        // reads; nothing the game loads uses them.
        out = PlistValue::makeOther();
        return true;
    }
}

namespace {

// Builds a libplist tree that the caller must free. One value without a counterpart here, at
// whatever depth, makes the whole conversion return null instead of silently dropping an entry.
plist_t toNode(const PlistValue& v, int depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (v.type()) {
    case PlistValue::Type::Dict: {
        plist_t d = plist_new_dict();
        for (const auto& kv : v.dict()) {
            plist_t child = toNode(kv.second, depth + 1);
            if (!child) {
                // Children attached so far belong to d, so freeing d releases them too.
                plist_free(d);
                return nullptr;
            }
            // The dictionary takes ownership of child here, so it must not be freed separately
            // afterwards.
            plist_dict_set_item(d, kv.first.c_str(), child);
        }
        return d;
    }
    case PlistValue::Type::Array: {
        plist_t a = plist_new_array();
        for (const PlistValue& item : v.array()) {
            plist_t child = toNode(item, depth + 1);
            if (!child) {
                plist_free(a);
                return nullptr;
            }
            plist_array_append_item(a, child);
        }
        return a;
    }
    case PlistValue::Type::String:
        return plist_new_string(v.asString().c_str());
    case PlistValue::Type::Integer: {
        std::int64_t i = v.asInteger();
        uint64_t u = 0;
        std::memcpy(&u, &i, sizeof u);
        return plist_new_uint(u);
    }
    case PlistValue::Type::Real:
        return plist_new_real(v.asNumber());
    case PlistValue::Type::Bool:
        return plist_new_bool(v.asBool() ? 1 : 0);
    default:
        return nullptr;
    }
}

// libplist's XML reader recurses once per nesting level; a file of a
// million opening tags would overflow the stack inside it.  Content nests
// three levels, so a cheap count of open containers before parsing is
// enough to refuse such a file.
bool xmlNestingTooDeep(const std::vector<std::uint8_t>& bytes) {
    int depth = 0;
    const std::size_t n = bytes.size();
    const std::uint8_t* const data = bytes.data();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // To the next tag (memchr: a grid is hundreds of kilobytes).
        const void* tag = std::memchr(data + i, '<', n - 1 - i);
        if (!tag) break;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(tag) - data);
        bool closing = bytes[i + 1] == '/';
        std::size_t j = i + (closing ? 2 : 1);
        auto starts = [&](const char* word) {
            std::size_t len = std::strlen(word);
            return j + len <= n && std::memcmp(&bytes[j], word, len) == 0;
        };
        if (!(starts("dict") || starts("array"))) continue;
        const void* end = j < n ? std::memchr(data + j, '>', n - j) : nullptr;
        const std::size_t k = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - data) : n;
        bool selfClosing = k > 0 && k < n && bytes[k - 1] == '/';
        if (closing) {
            if (depth > 0) --depth;
        } else if (!selfClosing && ++depth > kMaxDepth) {
            return true;
        }
    }
    return false;
}

// The verdicts of checkBinaryNesting. parsePlist passes the bytes on to libplist only for Ok and
// logs a separate message for each of the others.
enum class BinaryCheck { Ok, TooDeep, TooLarge, Malformed, KeyWithNul };

// Far above the largest grid (100 × 100 cells and their rows).
constexpr std::uint64_t kMaxExpandedNodes = 4'000'000;

// The same dangers in binary form: libplist's binary reader also recurses
// per container, and it copies an object once per reference, so a few
// hundred bytes of arrays that share their items expand exponentially.
// This walks the object table without recursion (each object's depth and
// expanded size computed once; cycles show up as too deep) before libplist
// sees the bytes.
BinaryCheck checkBinaryNesting(const std::vector<std::uint8_t>& b) {
    const std::size_t n = b.size();
    // The format has an 8-byte header and a 32-byte trailer; with fewer bytes the trailer offset
    // below would be meaningless or wrap around.
    if (n < 8 + 32) return BinaryCheck::Malformed;
    // Reads a big-endian integer of 1 to 8 bytes, so 01 02 gives 258. It returns false and leaves
    // out alone when the range does not fit; comparing n - at with len avoids an overflow in at +
    // len.
    auto be = [&](std::size_t at, std::size_t len, std::uint64_t& out) {
        if (len == 0 || len > 8 || at > n || n - at < len) return false;
        out = 0;
        for (std::size_t i = 0; i < len; ++i) out = (out << 8) | b[at + i];
        return true;
    };
    const std::size_t trailer = n - 32;
    const std::size_t offsetSize = b[trailer + 6];
    const std::size_t refSize = b[trailer + 7];
    std::uint64_t count = 0, top = 0, table = 0;
    be(trailer + 8, 8, count);
    be(trailer + 16, 8, top);
    be(trailer + 24, 8, table);
    // Each later lookup relies on these limits. count <= n keeps the per-object vectors in
    // proportion to the file, table > trailer is tested before the subtraction that would wrap,
    // and dividing by offsetSize avoids an overflow in count * offsetSize.
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8 || count == 0 || count > n ||
        top >= count || table > trailer || (trailer - table) / offsetSize < count)
        return BinaryCheck::Malformed;

    // libplist hands a dictionary key out only through plist_get_key_val,
    // which asserts (aborts the process) when the key holds a NUL.  Values
    // are read by pointer and length, keys cannot be, so such a key is
    // found here, in the bytes, and the file refused.  A key that is not a
    // string at all is libplist's to reject.
    bool keyWithNul = false;
    // Returns true only when a NUL was found. False also covers objects that are not strings or
    // cannot be read, so it does not mean that the key is valid.
    auto keyHoldsNul = [&](std::uint64_t obj) {
        std::uint64_t at = 0;
        if (!be(static_cast<std::size_t>(table + obj * offsetSize), offsetSize, at) || at >= trailer) return false;
        const std::uint8_t marker = b[at];
        const int kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0x7) return false;
        std::uint64_t units = marker & 0x0f;
        std::size_t pos = static_cast<std::size_t>(at) + 1;
        // A low nibble of 15 means the length follows as an integer object. For 5F 10 14 the byte
        // 10 announces 2^0 = 1 length byte, 14 gives 20 characters, and the text starts three
        // bytes after the marker.
        if (units == 0x0f) {
            if (pos >= trailer || (b[pos] >> 4) != 0x1) return false;
            const std::size_t len = std::size_t{1} << (b[pos] & 0x0f);
            if (!be(pos + 1, len, units)) return false;
            pos += 1 + len;
        }
        // Kind 6 counts two-byte units, so both bytes must be zero to make a NUL. The letter A,
        // stored as 00 41, must not be taken for one.
        const std::uint64_t width = kind == 0x6 ? 2 : 1;
        if (units > (trailer - std::min(pos, trailer)) / width) return false;  // libplist refuses it
        const std::size_t bytes = static_cast<std::size_t>(units * width);
        for (std::size_t i = 0; i < bytes; i += width) {
            if (b[pos + i] == 0 && (width == 1 || b[pos + i + 1] == 0)) return true;
        }
        return false;
    };

    // Children of a container object, or none for a leaf.
    auto children = [&](std::uint64_t obj, std::vector<std::uint64_t>& out) {
        out.clear();
        std::uint64_t at = 0;
        if (!be(static_cast<std::size_t>(table + obj * offsetSize), offsetSize, at) || at >= trailer) return false;
        const std::uint8_t marker = b[at];
        const int kind = marker >> 4;
        // A leaf succeeds with an empty list, which the walk treats as a finished object; false is
        // kept for damaged data and for a key with a NUL.
        if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
        std::uint64_t items = marker & 0x0f;
        std::size_t pos = static_cast<std::size_t>(at) + 1;
        if (items == 0x0f) {
            if (pos >= trailer || (b[pos] >> 4) != 0x1) return false;
            const std::size_t len = std::size_t{1} << (b[pos] & 0x0f);
            if (!be(pos + 1, len, items)) return false;
            pos += 1 + len;
        }
        // A dictionary stores its key references and then as many value references, so 3 entries
        // take 6 references.
        const std::uint64_t refs = kind == 0xD ? items * 2 : items;
        // A huge item count may have wrapped when doubled above; comparing items itself with the
        // trailer position rejects that case.
        if (items > trailer || refs > (trailer - pos) / refSize) return false;
        out.reserve(static_cast<std::size_t>(refs));
        for (std::uint64_t i = 0; i < refs; ++i) {
            std::uint64_t ref = 0;
            be(pos + static_cast<std::size_t>(i) * refSize, refSize, ref);
            // The walk uses references directly as indexes into depth and expanded, so one outside
            // the object table has to stop here.
            if (ref >= count) return false;
            // A dictionary's first half of references are its keys.
            if (kind == 0xD && i < items && keyHoldsNul(ref)) {
                // The flag tells the callers below why children failed, since its false result
                // alone would read as malformed.
                keyWithNul = true;
                return false;
            }
            out.push_back(ref);
        }
        return true;
    };

    constexpr int kUnknown = -1, kInProgress = -2;
    std::vector<int> depth(static_cast<std::size_t>(count), kUnknown);
    std::vector<std::uint64_t> expanded(static_cast<std::size_t>(count), 0);
    // Stands in for a call frame of a recursive walk: next is the index of the next child to
    // visit, and nodes counts the object itself plus the expanded sizes of the children handled so
    // far.
    struct Frame {
        std::uint64_t obj;
        std::vector<std::uint64_t> kids;
        std::size_t next = 0;
        int deepest = 0;
        std::uint64_t nodes = 1;
    };
    std::vector<Frame> stack;
    std::vector<std::uint64_t> kids;
    if (!children(top, kids)) return keyWithNul ? BinaryCheck::KeyWithNul : BinaryCheck::Malformed;
    stack.push_back({top, kids});
    depth[top] = kInProgress;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.kids.size()) {
            const int d = f.deepest + (f.kids.empty() ? 0 : 1);
            // Copied out because pop_back destroys the frame that f refers to.
            const std::uint64_t nodes = f.nodes;
            depth[f.obj] = d;
            expanded[f.obj] = nodes;
            stack.pop_back();
            if (!stack.empty()) {
                stack.back().deepest = std::max(stack.back().deepest, d);
                // Sizes add up once per reference. If each array refers twice to the next, the
                // sizes from the leaf upwards are 1, 3, 7, 15 and so on; 21 levels of arrays reach
                // 4,194,303 and are refused, although the file holds only 22 objects.
                if ((stack.back().nodes += nodes) > kMaxExpandedNodes) return BinaryCheck::TooLarge;
            }
            continue;
        }
        const std::uint64_t child = f.kids[f.next++];
        // An object still in progress is an ancestor on the stack, so meeting it again means that
        // it contains itself.
        if (depth[child] == kInProgress) return BinaryCheck::TooDeep;  // a cycle
        if (depth[child] >= 0) {
            f.deepest = std::max(f.deepest, depth[child]);
            // An object already measured is not walked again, but its full size is still added,
            // because libplist will copy it again for this reference.
            if ((f.nodes += expanded[child]) > kMaxExpandedNodes) return BinaryCheck::TooLarge;
            continue;
        }
        if (!children(child, kids)) return keyWithNul ? BinaryCheck::KeyWithNul : BinaryCheck::Malformed;
        if (stack.size() >= static_cast<std::size_t>(kMaxDepth)) return BinaryCheck::TooDeep;
        depth[child] = kInProgress;
        // push_back may move the frames, so f must not be used after this point.
        stack.push_back({child, kids});
    }
    return BinaryCheck::Ok;
}

}  // namespace

// ---------------------------------------------------------------- values

namespace {
bool keyBefore(const PlistValue::Entries::value_type& e, const std::string& key) { return e.first < key; }
}  // namespace

void PlistReader::sortEntries(PlistValue::Entries& entries) {
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::is_sorted(entries.begin(), entries.end(), byKey) &&
        std::adjacent_find(entries.begin(), entries.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }) == entries.end())
        return;
    // A repeated key keeps its last value, as a dictionary written twice would.
    std::stable_sort(entries.begin(), entries.end(), byKey);
    auto kept = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto next = std::next(it);
        if (next != entries.end() && next->first == it->first) continue;
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    entries.erase(kept, entries.end());
}

const PlistValue* PlistValue::find(const std::string& key) const {
    if (!isDict()) return nullptr;
    auto it = std::lower_bound(dict_.begin(), dict_.end(), key, keyBefore);
    return it != dict_.end() && it->first == key ? &it->second : nullptr;
}

// Nothing is converted here: an integer 5 yields def, not "5".
std::string PlistValue::asString(const std::string& def) const { return isString() ? string_ : def; }

// Numeric strings count as numbers, so " 1.5 " gives 1.5. Booleans and containers give def.
// Integers beyond 2^53 may be rounded by the conversion to double.
double PlistValue::asNumber(double def) const {
    switch (type_) {
    case Type::Integer: return static_cast<double>(integer_);
    case Type::Real: return real_;
    case Type::String: {
        double d = 0;
        return parseReal(string_, d) ? d : def;
    }
    default: return def;
    }
}

std::int64_t PlistValue::asInteger(std::int64_t def) const {
    switch (type_) {
    case Type::Integer: return integer_;
    case Type::Real: return std::isfinite(real_) ? clampToInt64(real_) : def;
    case Type::String: {
        std::string s = trimmed(string_);
        if (s.empty()) return def;
        errno = 0;
        char* end = nullptr;
        // Integer parsing comes first so that long values keep all their digits, which a double
        // could not hold. Text it cannot take whole goes through parseReal: "3.7" gives 3, "1e3"
        // gives 1000, and 99999999999999999999 saturates at the int64 maximum.
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (end == s.c_str() + s.size() && errno != ERANGE) return v;
        double d = 0;
        return parseReal(s, d) ? clampToInt64(d) : def;
    }
    default: return def;
    }
}

// Strings are matched against a fixed set of words regardless of case, so "YES" is true while the
// string "2" gives def, although the integer 2 is true.
bool PlistValue::asBool(bool def) const {
    switch (type_) {
    case Type::Bool: return bool_;
    case Type::Integer: return integer_ != 0;
    case Type::Real: return real_ != 0;
    case Type::String: {
        std::string s = trimmed(string_);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s == "true" || s == "yes" || s == "1") return true;
        if (s == "false" || s == "no" || s == "0") return false;
        return def;
    }
    default: return def;
    }
}

// An absent key and a value of an unsuitable type both end in def, so the caller cannot tell them
// apart; use find where the difference matters. The two methods below behave alike.
std::string PlistValue::stringFor(const std::string& key, const std::string& def) const {
    const PlistValue* v = find(key);
    return v ? v->asString(def) : def;
}

double PlistValue::numberFor(const std::string& key, double def) const {
    const PlistValue* v = find(key);
    return v ? v->asNumber(def) : def;
}

bool PlistValue::boolFor(const std::string& key, bool def) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(def) : def;
}

// The factories set type_ together with the field that the type reads. The accessors choose the
// field by type_, so the two must change together.
PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}

// Has no payload: the accessors answer with their defaults, and toNode refuses it, so a tree that
// contains one cannot be written back.
PlistValue PlistValue::makeOther() {
    PlistValue v;
    v.type_ = Type::Other;
    return v;
}

PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(std::int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

PlistValue& PlistValue::set(const std::string& key, PlistValue v) {
    if (!isDict()) *this = makeDict();
    auto it = std::lower_bound(dict_.begin(), dict_.end(), key, keyBefore);
    if (it != dict_.end() && it->first == key)
        it->second = std::move(v);
    else
        dict_.emplace(it, key, std::move(v));
    return *this;
}

// Like set, this discards a value of another type and starts a new array.
PlistValue& PlistValue::append(PlistValue v) {
    if (!isArray()) *this = makeArray();
    array_.push_back(std::move(v));
    return *this;
}

// ---------------------------------------------------------------- files

bool parsePlist(const std::vector<std::uint8_t>& bytes, const std::string& name, PlistValue& out) {
    out = PlistValue();
    if (bytes.empty()) {
        log("property list %s: the file is empty", name.c_str());
        return false;
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        log("property list %s: the file is too large", name.c_str());
        return false;
    }
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const auto len = static_cast<uint32_t>(bytes.size());
    const bool binary = plist_is_binary(data, len) != 0;
    if (binary) {
        switch (checkBinaryNesting(bytes)) {
        case BinaryCheck::Ok: break;
        case BinaryCheck::TooDeep:
            log("property list %s: nested too deeply", name.c_str());
            return false;
        case BinaryCheck::TooLarge:
            log("property list %s: too many values once its shared entries are expanded", name.c_str());
            return false;
        case BinaryCheck::Malformed:
            log("property list %s: malformed, cannot be parsed", name.c_str());
            return false;
        case BinaryCheck::KeyWithNul:
            log("property list %s: a dictionary key holds a NUL character", name.c_str());
            return false;
        }
    } else if (xmlNestingTooDeep(bytes)) {
        log("property list %s: nested too deeply", name.c_str());
        return false;
    }
    plist_t root = nullptr;
    if (binary) {
        plist_from_bin(data, len, &root);
    } else {
        plist_from_xml(data, len, &root);
    }
    PlistHandle owner(root);
    if (!root) {
        log("property list %s: malformed, cannot be parsed", name.c_str());
        return false;
    }
    PlistValue value;
    if (!PlistReader::fromNode(root, value, 0)) {
        log("property list %s: malformed, cannot be parsed", name.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

bool readPlistFile(const std::string& path, PlistValue& out) {
    // parsePlist does the same reset, but it is not reached when the file cannot be read.
    out = PlistValue();
    std::vector<std::uint8_t> bytes;
    if (!files::readAll(path, bytes)) {
        log("property list %s: cannot read the file", path.c_str());
        return false;
    }
    return parsePlist(bytes, path, out);
}

bool writePlistXml(const PlistValue& value, const std::string& absolutePath) {
    PlistHandle root(toNode(value, 0));
    if (!root) {
        log("property list %s: nothing writable (only dictionaries, arrays, strings, numbers and booleans)",
            absolutePath.c_str());
        return false;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        log("property list %s: cannot be encoded", absolutePath.c_str());
        return false;
    }
    // The XML buffer was allocated by libplist and goes back through its own function; the owner
    // covers all the returns below.
    std::unique_ptr<char, void (*)(char*)> xmlOwner(xml, plist_to_xml_free);

    // Write beside the target and rename, so a crash or a full disk never
    // leaves a half-written grid in place of the old one.
    const std::string tmp = absolutePath + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("property list %s: cannot be written (%s)", absolutePath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(xml, 1, length, f) == length;
    // Written data may still sit in the stream's buffer, so a full disk can show up only at flush
    // or close. Both calls stand to the left of && so that they run, and the file is closed, even
    // after a failed write.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), absolutePath.c_str()) != 0) {
        log("property list %s: cannot be written (%s)", absolutePath.c_str(), std::strerror(errno));
        // The target has not been touched at this point, so only the temporary file needs clearing
        // away.
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- {x,y}

namespace {

// A tiny cursor over "{a,b}" text: blanks are allowed anywhere between
// tokens, numbers are plain decimals.
struct Cursor {
    // Held by reference, so the text must outlive the cursor.
    const std::string& s;
    std::size_t i = 0;
    void skipBlanks() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Consumes the character only when it matches; blanks before it are skipped either way.
    bool expect(char c) {
        skipBlanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool number(float& out) {
        skipBlanks();
        std::size_t start = i;
        // Gathers the longest run of number characters and leaves the verdict to parseReal: "1-2"
        // is taken whole and refused, and an empty run fails as empty text.
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' ||
                                s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
            ++i;
        double d = 0;
        if (!parseReal(s.substr(start, i - start), d)) return false;
        // Compared while still a double, because converting a value beyond float's range, such as
        // 1e39, is undefined.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    // Stops at the first token that fails, by which time a may already be written; the parsers
    // below therefore pass locals.
    bool pair(float& a, float& b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }
    bool atEnd() {
        skipBlanks();
        return i == s.size();
    }
};

}  // namespace

// " { 10 , -2.5 } " gives x = 10 and y = -2.5, while "{1,2}x" fails at atEnd. The outputs are
// assigned only after the whole text is accepted, so a failure leaves the caller's values alone.
bool parsePlistPoint(const std::string& s, float& x, float& y) {
    Cursor c{s};
    float a = 0, b = 0;
    if (!c.pair(a, b) || !c.atEnd()) return false;
    x = a;
    y = b;
    return true;
}

// The form is two pairs inside outer braces: "{{0,4},{32,48}}" gives x = 0, y = 4, w = 32, h = 48.
// Negative sizes are not refused. As with points, the outputs change only on success.
bool parsePlistRect(const std::string& s, float& x, float& y, float& w, float& h) {
    Cursor c{s};
    float a = 0, b = 0, cw = 0, ch = 0;
    if (!c.expect('{') || !c.pair(a, b) || !c.expect(',') || !c.pair(cw, ch) || !c.expect('}') || !c.atEnd())
        return false;
    x = a;
    y = b;
    w = cw;
    h = ch;
    return true;
}

}  // namespace eng
