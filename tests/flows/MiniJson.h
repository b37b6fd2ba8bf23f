// Reads the replay's state lines: a small JSON reader giving objects, arrays, numbers, strings,
// booleans and null. A malformed line reads as null.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace minijson {

// Turns JSON text into a tree of Value objects by recursive descent and lets callers walk the tree
// without checking every step. parse starts read, which chooses a branch by the first character
// and calls itself for members and items. The helpers share one cursor, at, and move it past what
// they consume. A failure travels up as false, and parse then returns a null Value in place of the
// half-filled tree.
class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    static Value parse(std::string_view text)
    {
        std::size_t at = 0;
        Value v;
        if (!read(text, at, v)) return Value{};
        skip(text, at);
        // Text left over after the first value makes the whole line null: "1 2" stops at the 2 and
        // is refused.
        return at == text.size() ? v : Value{};
    }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    double num() const { return number_; }
    // The fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The number must fit in a
    // long long.
    long long integer() const { return static_cast<long long>(number_); }
    bool boolean() const { return boolean_; }
    const std::string& str() const { return string_; }
    // A scalar or null has no members and so gives 0.
    std::size_t size() const { return kind_ == Kind::Array ? items_.size() : members_.size(); }
    // True also for a member whose value is null, which operator[] alone can't tell from a missing
    // one.
    bool has(const std::string& key) const { return members_.count(key) != 0; }

    // Missing members and indices read as null, so a chain of look-ups never throws.
    const Value& operator[](const std::string& key) const
    {
        const auto it = members_.find(key);
        return it == members_.end() ? none() : it->second;
    }
    const Value& operator[](std::size_t index) const { return index < items_.size() ? items_[index] : none(); }
    const std::vector<Value>& items() const { return items_; }

private:
    static const Value& none()
    {
        // One shared null that lives until the program ends, so the reference a failed look-up
        // returns doesn't dangle.
        static const Value v;
        return v;
    }
    static void skip(std::string_view t, std::size_t& at)
    {
        while (at < t.size() && (t[at] == ' ' || t[at] == '\t' || t[at] == '\n' || t[at] == '\r')) ++at;
    }
    static bool literal(std::string_view t, std::size_t& at, std::string_view word)
    {
        // The cursor moves only on a full match, so read can try the next word from the same
        // place.
        if (t.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    static bool readString(std::string_view t, std::size_t& at, std::string& out)
    {
        if (at >= t.size() || t[at] != '"') return false;
        ++at;
        while (at < t.size() && t[at] != '"') {
            char c = t[at++];
            if (c == '\\') {
                if (at >= t.size()) return false;
                const char e = t[at++];
                if (e == 'u') {
                    if (at + 4 > t.size()) return false;
                    const long code = std::strtol(std::string(t.substr(at, 4)).c_str(), nullptr, 16);
                    at += 4;
                    out += code < 128 ? static_cast<char>(code) : '?';
                    continue;
                }
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            out += c;
        }
        // The loop also ends when the text runs out, which means the closing quote never came.
        if (at >= t.size()) return false;
        ++at;
        return true;
    }
    static bool read(std::string_view t, std::size_t& at, Value& v)
    {
        skip(t, at);
        if (at >= t.size()) return false;
        const char c = t[at];
        if (c == '{') {
            v.kind_ = Kind::Object;
            ++at;
            skip(t, at);
            // The empty object is settled here because the loop below demands a key on every turn;
            // for the same reason {"a":1,} fails.
            if (at < t.size() && t[at] == '}') return ++at, true;
            for (;;) {
                std::string key;
                skip(t, at);
                if (!readString(t, at, key)) return false;
                skip(t, at);
                if (at >= t.size() || t[at] != ':') return false;
                ++at;
                Value member;
                if (!read(t, at, member)) return false;
                // A repeated key overwrites the earlier member, so the last one wins.
                v.members_[key] = std::move(member);
                skip(t, at);
                if (at < t.size() && t[at] == ',') { ++at; continue; }
                if (at < t.size() && t[at] == '}') return ++at, true;
                return false;
            }
        }
        if (c == '[') {
            v.kind_ = Kind::Array;
            ++at;
            skip(t, at);
            if (at < t.size() && t[at] == ']') return ++at, true;
            for (;;) {
                Value item;
                if (!read(t, at, item)) return false;
                v.items_.push_back(std::move(item));
                skip(t, at);
                if (at < t.size() && t[at] == ',') { ++at; continue; }
                if (at < t.size() && t[at] == ']') return ++at, true;
                return false;
            }
        }
        if (c == '"') {
            v.kind_ = Kind::String;
            return readString(t, at, v.string_);
        }
        if (literal(t, at, "true")) { v.kind_ = Kind::Bool; v.boolean_ = true; return true; }
        if (literal(t, at, "false")) { v.kind_ = Kind::Bool; v.boolean_ = false; return true; }
        if (literal(t, at, "null")) { v.kind_ = Kind::Null; return true; }
        // strtod needs a terminated string, which a string_view doesn't promise, hence the copy.
        const std::string rest(t.substr(at, 40));
        char* end = nullptr;
        v.number_ = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return false;
        v.kind_ = Kind::Number;
        // The distance strtod travelled moves the cursor: for "12.5,9" it is 4, leaving at on the
        // comma.
        at += static_cast<std::size_t>(end - rest.c_str());
        return true;
    }

    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Value> items_;
    std::map<std::string, Value> members_;
};

}  // namespace minijson
