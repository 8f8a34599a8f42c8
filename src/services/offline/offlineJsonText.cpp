#include "services/offline/offlineJsonText.h"

#include <charconv>
#include <cmath>

namespace korvane {

namespace {

void writeString(std::string &out, const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t run = 0; // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.append(text, run, std::string::npos);
    out.push_back('"');
}

template<typename Number>
void writeNumber(std::string &out, Number number)
{
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, written.ptr);
}

void writeDouble(std::string &out, double number)
{
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, written.ptr);
    // The shortest form of 5.0 is "5", which reads back as a whole number.
    if (std::string_view(buffer, size_t(written.ptr - buffer)).find_first_of(".eE") == std::string_view::npos)
        out += ".0";
}

void write(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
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
        out.push_back('[');
        bool first = true;
        for (const Json &element : value) {
            if (!first)
                out.push_back(',');
            first = false;
            write(out, element);
        }
        out.push_back(']');
        return;
    }
    case Json::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.push_back(',');
            first = false;
            writeString(out, it.key());
            out.push_back(':');
            write(out, it.value());
        }
        out.push_back('}');
        return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out += value.dump();
        return;
    }
}

} // namespace

std::string offlineJsonText(const Json &value)
{
    std::string out;
    out.reserve(4096);
    write(out, value);
    return out;
}

} // namespace korvane
