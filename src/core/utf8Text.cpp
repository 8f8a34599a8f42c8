/*
 * Validates a byte string as UTF-8 in one forward pass, without decoding or copying it: the lead
 * byte of each sequence decides how many bytes must follow and how far the second may range.
 */
#include "core/utf8Text.h"

#include <QtGlobal>

#include <cstring>

namespace korvane {

bool isWellFormedUtf8(std::string_view text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    const auto follows = [s](size_t at) { return (s[at] & 0xC0) == 0x80; };
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, most of an answer, eight bytes at a time.
        if (i + 8 <= n) {
            quint64 word;
            // Copied rather than read through a cast, because s + i need not be aligned for a
            // quint64.
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
        } else if (c < 0xC2) {
            // 0x80 to 0xBF would be a continuation byte without a lead; 0xC0 and 0xC1 could only
            // begin overlong forms.
            return false;
        } else if (c < 0xE0) {
            if (i + 1 >= n || !follows(i + 1))
                return false;
            i += 2;
        } else if (c < 0xF0) {
            // After 0xED the second byte ends at 0x9F, because ED A0 80 would already be the
            // surrogate U+D800.
            if (i + 2 >= n || !follows(i + 1) || !follows(i + 2) || (c == 0xE0 && s[i + 1] < 0xA0)
                || (c == 0xED && s[i + 1] > 0x9F))
                return false;
            i += 3;
        } else if (c < 0xF5) {
            if (i + 3 >= n || !follows(i + 1) || !follows(i + 2) || !follows(i + 3) || (c == 0xF0 && s[i + 1] < 0x90)
                || (c == 0xF4 && s[i + 1] > 0x8F))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace korvane
