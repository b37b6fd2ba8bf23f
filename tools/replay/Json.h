// A small writer of one-line JSON objects with the number formats replays promise: 32-bit floats
// with 9 significant digits, 64-bit with 17, so every value reads back exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace replay {

class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    Json& key(std::string_view name);  // the next value belongs to this key
    Json& null();
    Json& boolean(bool value);
    Json& integer(std::int64_t value);
    Json& unsignedInteger(std::uint64_t value);
    Json& number(float value);   // non-finite values are written as null
    Json& number(double value);
    Json& string(std::string_view utf8);
    Json& string(const std::wstring& wide);  // each wchar_t is one code point
    const std::string& text() const { return out_; }

private:
    void separate();  // a comma unless this is the first item of its object or array
    std::string out_;
    bool first_ = true;
    bool afterKey_ = false;
};

}  // namespace replay
