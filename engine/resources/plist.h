// Property-list values read through libplist (XML or binary).
//
// Contract: readPlistFile never throws and never crashes on bad input; it
// logs one line naming the file and returns false, leaving `out` empty.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct PlistReader;

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool, Other };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // A dictionary's entries, sorted by key, one per key.  Kept in one
    // block rather than a node per entry: a stage grid has 10,000 of them.
    using Entries = std::vector<std::pair<std::string, PlistValue>>;

    // Dictionary access: nullptr when this is not a dictionary or has no such key.
    const PlistValue* find(const std::string& key) const;
    const Entries& dict() const { return dict_; }
    const std::vector<PlistValue>& array() const { return array_; }
    std::size_t size() const { return isDict() ? dict_.size() : isArray() ? array_.size() : 0; }

    // Typed reads with a default for a missing or mistyped value.  Numbers
    // read from strings too ("12", "0.5"), as sheet packers mix the two.
    std::string asString(const std::string& def = "") const;
    double asNumber(double def = 0) const;
    std::int64_t asInteger(std::int64_t def = 0) const;
    bool asBool(bool def = false) const;

    // Shorthands for a key of this dictionary.
    std::string stringFor(const std::string& key, const std::string& def = "") const;
    double numberFor(const std::string& key, double def = 0) const;
    bool boolFor(const std::string& key, bool def = false) const;

    // Building (the reader and the tests use these).
    static PlistValue makeDict();
    static PlistValue makeArray();
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(std::int64_t i);
    static PlistValue makeReal(double d);
    static PlistValue makeBool(bool b);
    // A date, data or UID: present, but no typed read applies to it.
    static PlistValue makeOther();
    PlistValue& set(const std::string& key, PlistValue v);
    PlistValue& append(PlistValue v);

private:
    friend struct PlistReader;
    Type type_ = Type::None;
    Entries dict_;
    std::vector<PlistValue> array_;
    std::string string_;
    std::int64_t integer_ = 0;
    double real_ = 0;
    bool bool_ = false;
};

// Turns libplist's tree into values (plist.cpp).
struct PlistReader {
    static bool fromNode(void* node, PlistValue& out, int depth);
    // Sorts read entries by key, a repeated key keeping its last value.
    static void sortEntries(PlistValue::Entries& entries);
};

// Reads a property list under the content root.
bool readPlistFile(const std::string& path, PlistValue& out);
// Parses property-list bytes; `name` is used in the log line on failure.
bool parsePlist(const std::vector<std::uint8_t>& bytes, const std::string& name, PlistValue& out);
// Writes an XML property list (the tools use it); false on failure.
bool writePlistXml(const PlistValue& value, const std::string& absolutePath);

// "{1,2}" and "{{1,2},{3,4}}" as sheet packers write them.  False when malformed.
bool parsePlistPoint(const std::string& s, float& x, float& y);
bool parsePlistRect(const std::string& s, float& x, float& y, float& w, float& h);

}  // namespace eng
