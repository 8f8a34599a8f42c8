#include "nameCase.h"

namespace korvane::updater {

namespace {

char32_t upperCaseLetter(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c < 0xB5)
        return c;
    if (c == 0xB5) // micro sign
        return 0x39C;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    // Latin Extended-A: upper and lower case alternate, the upper one first...
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~char32_t(1);
    // ...except where the run starts on an odd code point.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x131) // dotless i
        return U'I';
    if (c == 0x17F) // long s
        return U'S';
    // Greek
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB))
        return c - 0x20;
    if (c == 0x3C2) // final sigma
        return 0x3A3;
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c >= 0x3CD && c <= 0x3CE)
        return c - 0x3F;
    // Cyrillic
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

// Every mapped letter lies below U+0800.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::string upperCaseName(std::string_view name)
{
    std::string upper;
    upper.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<unsigned char>(name[i]);
        if (lead < 0x80) {
            upper += static_cast<char>(upperCaseLetter(lead));
            ++i;
            continue;
        }
        // Every letter the table maps is written in two bytes; the rest is copied as it is.
        if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && i + 1 < name.size()
            && isContinuation(static_cast<unsigned char>(name[i + 1]))) {
            const char32_t c = (char32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
            appendUtf8(upper, upperCaseLetter(c));
            i += 2;
            continue;
        }
        upper += name[i];
        ++i;
    }
    return upper;
}

} // namespace korvane::updater
