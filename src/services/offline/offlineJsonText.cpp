#include "services/offline/offlineJsonText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace korvane {

namespace {

// What a byte turns into inside a string: 0 keeps it as it is, 'u' writes \u00XX, any other
// value is the letter after the backslash.
constexpr std::array<char, 256> escapeTable()
{
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[size_t(c)] = 'u';
    table[size_t('"')] = '"';
    table[size_t('\\')] = '\\';
    table[size_t('\n')] = 'n';
    table[size_t('\r')] = 'r';
    table[size_t('\t')] = 't';
    table[size_t('\b')] = 'b';
    table[size_t('\f')] = 'f';
    return table;
}
constexpr std::array<char, 256> kEscape = escapeTable();

// Writes through a pointer into room made in advance: one capacity check per value instead of
// one per byte. The text grows in place and is handed over without a copy.
class TextWriter
{
public:
    TextWriter()
    {
        m_text.resize(64 * 1024);
        m_at = m_text.data();
        m_end = m_at + m_text.size();
    }

    // At least `count` writable bytes at the returned pointer; `commit` says how many were used.
    char *room(size_t count)
    {
        if (size_t(m_end - m_at) < count)
            grow(count);
        return m_at;
    }
    void commit(char *to) { m_at = to; }

    void put(char c) { *room(1) = c, ++m_at; }
    void put(std::string_view text)
    {
        char *at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        m_at = at + text.size();
    }

    QByteArray take()
    {
        m_text.resize(m_at - m_text.constData());
        return std::move(m_text);
    }

private:
    void grow(size_t count)
    {
        const qsizetype used = m_at - m_text.constData();
        m_text.resize(std::max<qsizetype>(m_text.size() * 2, used + qsizetype(count)));
        m_at = m_text.data() + used;
        m_end = m_text.data() + m_text.size();
    }

    QByteArray m_text;
    char *m_at = nullptr;
    char *m_end = nullptr;
};

void writeString(TextWriter &out, const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    // The longest form of a byte is \u00XX: six bytes, plus the two quotes.
    char *at = out.room(text.size() * 6 + 2);
    *at++ = '"';
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        const char escape = kEscape[c];
        if (escape == 0) {
            *at++ = byte;
            continue;
        }
        *at++ = '\\';
        *at++ = escape;
        if (escape == 'u') {
            *at++ = '0';
            *at++ = '0';
            *at++ = hex[c >> 4];
            *at++ = hex[c & 0xF];
        }
    }
    *at++ = '"';
    out.commit(at);
}

template <typename Number>
void writeNumber(TextWriter &out, Number number)
{
    char *at = out.room(32);
    out.commit(std::to_chars(at, at + 32, number).ptr);
}

void writeDouble(TextWriter &out, double number)
{
    if (!std::isfinite(number)) {
        out.put("null");
        return;
    }
    char *at = out.room(34);
    char *end = std::to_chars(at, at + 32, number).ptr;
    // The shortest form of 5.0 is "5", which reads back as a whole number.
    if (std::string_view(at, size_t(end - at)).find_first_of(".eE") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    out.commit(end);
}

void write(TextWriter &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out.put("null");
        return;
    case Json::value_t::boolean:
        out.put(value.get<bool>() ? std::string_view("true") : std::string_view("false"));
        return;
    case Json::value_t::number_integer:
        writeNumber(out, value.get<Json::number_integer_t>());
        return;
    case Json::value_t::number_unsigned:
        writeNumber(out, value.get<Json::number_unsigned_t>());
        return;
    case Json::value_t::number_float:
        writeDouble(out, value.get<double>());
        return;
    case Json::value_t::string:
        writeString(out, value.get_ref<const std::string &>());
        return;
    case Json::value_t::array: {
        out.put('[');
        bool first = true;
        for (const Json &element : value) {
            if (!first)
                out.put(',');
            first = false;
            write(out, element);
        }
        out.put(']');
        return;
    }
    case Json::value_t::object: {
        out.put('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.put(',');
            first = false;
            writeString(out, it.key());
            out.put(':');
            write(out, it.value());
        }
        out.put('}');
        return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out.put(value.dump());
        return;
    }
}

} // namespace

QByteArray offlineJsonText(const Json &value)
{
    TextWriter out;
    write(out, value);
    return out.take();
}

} // namespace korvane
