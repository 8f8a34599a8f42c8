/*
 * Trims the text, turns it into digits and lets their count choose the rule: 11 digits go to the
 * identity check, 10 to the tax check. The first failing test decides the message. Both checks
 * index digits directly, so they must run after the length test.
 */
#include "components/panelComponent/rules/turkishIdentifierHelpers.h"

#include <vector>

namespace korvane {

namespace {

// Needs 11 digits. With odd 1 and even 9, 7 - 9 = -2 gives a tenth digit of 8. The eleventh is the
// last digit of the sum of the first ten, the tenth included.
bool identityNumberHolds(const std::vector<int> &d)
{
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // The difference may be negative; the check digit is its remainder taken from 0 to 9.
    const int tenth = ((7 * odd - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return d[9] == tenth && d[10] == sum % 10;
}

bool taxNumberHolds(const std::vector<int> &d)
{
    int sum = 0;
    for (int i = 1; i <= 9; ++i) {
        const int t = (d[i - 1] + 10 - i) % 10;
        // A zero adds nothing and must not reach the next step, where a remainder of 0 counts as
        // 9.
        if (t == 0)
            continue;
        // A first digit 2 gives t = (2 + 9) % 10 = 1 and v = 512 % 9 = 8. Only t = 9 leaves
        // remainder 0.
        const int v = (t * (1 << (10 - i))) % 9;
        sum += v == 0 ? 9 : v;
    }
    // The outer % 10 turns 10 into 0 when the sum ends in 0.
    return d[9] == (10 - sum % 10) % 10;
}

} // namespace

std::optional<QString> panelTurkishIdentifierValidationMessage(const QString &text)
{
    const QString value = text.trimmed();
    std::vector<int> digits;
    for (const QChar c : value) {
        // ASCII digits only: Arabic-Indic or full-width digits are not a tax number.
        if (c < u'0' || c > u'9')
            return QStringLiteral("VKN 10, TCKN 11 haneli ve yalnızca rakamlardan oluşmalıdır.");
        digits.push_back(c.unicode() - u'0');
    }
    if (digits.size() != 10 && digits.size() != 11)
        return QStringLiteral("VKN 10, TCKN 11 haneli ve yalnızca rakamlardan oluşmalıdır.");
    if (digits.size() == 11) {
        if (digits[0] == 0)
            return QStringLiteral("TCKN ilk hanesi 0 olamaz.");
        if (!identityNumberHolds(digits))
            return QStringLiteral("TCKN kontrol haneleri doğrulanamadı.");
        return std::nullopt;
    }
    if (!taxNumberHolds(digits))
        return QStringLiteral("VKN kontrol hanesi doğrulanamadı.");
    return std::nullopt;
}

} // namespace korvane
