// The JSON writer of the state lines.
#include "tools/replay/Json.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Utf8.h"

namespace replay {

// Each call appends to out_ at once, and two flags take the place of a stack of open containers.
// Opening one sets first_, and closing it clears first_, since the closed container is itself an
// item of its parent. Nesting and key order are left to the caller: key a, integer 1, key b and an
// empty array inside an object give {"a":1,"b":[]}.
void Json::separate()
{
    // key() has already placed the comma for the pair, so its value takes none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) out_ += ',';
    first_ = false;
}

Json& Json::beginObject()
{
    separate();
    out_ += '{';
    first_ = true;
    return *this;
}

Json& Json::endObject()
{
    out_ += '}';
    // After an empty object first_ is still true, and the next sibling would lose its comma.
    first_ = false;
    return *this;
}

Json& Json::beginArray()
{
    separate();
    out_ += '[';
    first_ = true;
    return *this;
}

Json& Json::endArray()
{
    out_ += ']';
    first_ = false;
    return *this;
}

Json& Json::key(std::string_view name)
{
    separate();
    out_ += '"';
    // The name is not escaped, so it must hold no quotes, backslashes or control characters.
    out_ += name;
    out_ += "\":";
    afterKey_ = true;
    return *this;
}

Json& Json::null()
{
    separate();
    out_ += "null";
    return *this;
}

Json& Json::boolean(bool value)
{
    separate();
    out_ += value ? "true" : "false";
    return *this;
}

Json& Json::integer(std::int64_t value)
{
    separate();
    out_ += std::to_string(value);
    return *this;
}

Json& Json::unsignedInteger(std::uint64_t value)
{
    separate();
    out_ += std::to_string(value);
    return *this;
}

Json& Json::number(float value)
{
    // Tested before separate(), because null() calls it too: a second call after a key would put a
    // comma before the value.
    if (!std::isfinite(value)) return null();
    separate();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    out_ += buffer;
    return *this;
}

Json& Json::number(double value)
{
    if (!std::isfinite(value)) return null();
    separate();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    out_ += buffer;
    return *this;
}

namespace {

void appendCodePoint(std::string& out, std::uint32_t c)
{
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        // Control characters escaped; halves of surrogate pairs and impossible values as U+FFFD.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", c < 0x20 ? c : 0xFFFDu);
        out += buffer;
    } else {
        platform::appendUtf8(out, c);
    }
}

}  // namespace

Json& Json::string(std::string_view utf8)
{
    separate();
    out_ += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // appendCodePoint would encode each byte of a multi-byte character as a character of its
        // own.
        if (c >= 0x80) out_ += ch;  // already UTF-8
        else appendCodePoint(out_, c);
    }
    out_ += '"';
    return *this;
}

Json& Json::string(const std::wstring& wide)
{
    separate();
    out_ += '"';
    for (const wchar_t ch : wide) appendCodePoint(out_, static_cast<std::uint32_t>(ch));
    out_ += '"';
    return *this;
}

}  // namespace replay
