/*
 * Turns SMS templates between the mention form people type and the brace form that is stored, and
 * fills them in for a preview. Key listing and preview both bring the text to the stored form
 * first, so one pattern finds typed mentions and stored placeholders alike. The variable table
 * drives the conversion, the samples and the suggestions, while the last functions read values out
 * of account and balance JSON. Nothing is kept between calls but the pattern and the table, both
 * constant and built at first use.
 */
#include "components/panelComponent/rules/smsTemplateRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"

#include <QRegularExpression>

#include <cmath>

namespace korvane {

namespace {

// Group 1 is the bare key, with the blanks inside the braces left out; the callers rely on that
// group number.
const QRegularExpression &storedForm()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\{\\{[ \\t\\r\\n\\f\\v]*([A-Za-z0-9_.\\-]+)[ \\t\\r\\n\\f\\v]*\\}\\}"));
    return pattern;
}

// One pass: every mention of `key` in `text` as it stands, replaced at once.
QString convertPass(const QString &text, const QString &key)
{
    // Matches are tested against `text`, not `out`, so a replacement never changes what stands
    // before the next "@": "@ad@ad" gives "{{ad}}@ad", as the second "@" still follows a "d".
    QString out;
    out.reserve(text.size() + 8);
    qsizetype copied = 0;
    const qsizetype n = text.size();
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
        // Keeps an address whole: in "ali@ad" the "@" follows a word character and is no mention.
        if (at > 0 && smsIsWordChar(text[at - 1]))
            continue;
        const qsizetype end = at + 1 + key.size();
        // The length test comes first, so a mention cut off by the end of the text is not
        // compared.
        if (end > n || QStringView(text).mid(at + 1, key.size()) != key)
            continue;
        // The key must end here, or "@adres" would become "{{ad}}res".
        if (end < n && smsIsWordChar(text[end]))
            continue;
        out += QStringView(text).mid(copied, at - copied);
        out += QStringLiteral("{{") + key + QStringLiteral("}}");
        copied = end;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

// ASCII only: a Unicode word class would take the Turkish letters and "@adı" would stay.
bool smsIsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// A key added here must fit the characters `storedForm` accepts, or it would be written between
// braces and then not found by the key listing or the preview. The order matters too, as the
// conversion makes its passes in it.
const std::vector<SmsTemplateVariableDefinition> &smsTemplateVariableDefinitions()
{
    static const std::vector<SmsTemplateVariableDefinition> table = {
        {QStringLiteral("ad"), QStringLiteral("Ad"), QStringLiteral("Mesajı alacak kişinin adı."),
         QStringLiteral("Ayşe")},
        {QStringLiteral("soyad"), QStringLiteral("Soyad"), QStringLiteral("Mesajı alacak kişinin soyadı."),
         QStringLiteral("Yılmaz")},
        {QStringLiteral("firmaAdi"), QStringLiteral("Firma Adı"),
         QStringLiteral("Korvane içinde açık olan firmanın adı."), QStringLiteral("Korvane Demo A.Ş.")},
        {QStringLiteral("cariUnvan"), QStringLiteral("Cari Ünvan"),
         QStringLiteral("Seçilen müşteri veya tedarikçi cari ünvanı."), QStringLiteral("Örnek Müşteri A.Ş.")},
        {QStringLiteral("bakiye"), QStringLiteral("Cari Bakiye"), QStringLiteral("Seçilen carinin güncel bakiyesi."),
         QStringLiteral("₺8.450,00")},
        {QStringLiteral("telefon"), QStringLiteral("Telefon"),
         QStringLiteral("Mesajın gönderileceği telefon numarası."), QStringLiteral("0555 111 22 33")},
        {QStringLiteral("subeAdi"), QStringLiteral("Şube Adı"), QStringLiteral("Seçilen Korvane şubesinin adı."),
         QStringLiteral("Merkez")},
        {QStringLiteral("tarih"), QStringLiteral("Tarih"),
         QStringLiteral("Mesaj hazırlanırken kullanılan güncel tarih."), QStringLiteral("01.09.2026")},
    };
    return table;
}

// With the same key given twice, the first pair wins. A blank value is still returned, so the
// caller decides whether it counts.
std::optional<QString> smsVariableValue(const SmsVariableValues &values, const QString &key)
{
    for (const auto &[name, value] : values)
        if (name == key)
            return value;
    return std::nullopt;
}

QString smsTemplateToBackend(const QString &text)
{
    QString out = text;
    for (const SmsTemplateVariableDefinition &variable : smsTemplateVariableDefinitions())
        out = convertPass(out, variable.key);
    return out;
}

QString smsTemplateToFriendly(const QString &text)
{
    QString out = text;
    out.replace(storedForm(), QStringLiteral("@\\1"));
    return out;
}

std::optional<SmsTemplateVariableDefinition> smsTemplateVariableByKey(const QString &key)
{
    for (const SmsTemplateVariableDefinition &variable : smsTemplateVariableDefinitions())
        if (variable.key == key)
            return variable;
    return std::nullopt;
}

QStringList smsTemplateVariableKeys(const QString &text)
{
    QStringList keys;
    // Converting first lets both spellings count as one key: "@ad {{x}} {{ ad }}" gives "ad", "x".
    QRegularExpressionMatchIterator it = storedForm().globalMatch(smsTemplateToBackend(text));
    while (it.hasNext()) {
        const QString key = it.next().captured(1);
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

// Walks the placeholders once, copying the text between them as it stands. Inserted values go
// straight to the output and are not scanned again, so a value that itself holds "{{ad}}" shows
// literally.
QString smsTemplateRenderPreview(const QString &text, const SmsVariableValues &values, bool useSamples)
{
    const QString stored = smsTemplateToBackend(text);
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = storedForm().globalMatch(stored);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(stored).mid(copied, match.capturedStart() - copied);
        const QString key = match.captured(1);
        const std::optional<QString> value = smsVariableValue(values, key);
        const std::optional<SmsTemplateVariableDefinition> known = smsTemplateVariableByKey(key);
        // Trimming only decides whether the value is blank; the value goes in with its own spaces.
        // For "@ad" without a value the result is "Ayşe", or "@ad" again when samples are off.
        if (value && !value->trimmed().isEmpty())
            out += *value;
        else if (useSamples && known && !known->sample.trimmed().isEmpty())
            out += known->sample;
        else
            out += u'@' + key;
        copied = match.capturedEnd();
    }
    // The text after the last placeholder, or the whole text when there was none.
    out += QStringView(stored).mid(copied);
    return out;
}

// Matches come back as copies in table order, not ranked by how well they fit.
std::vector<SmsTemplateVariableDefinition> smsTemplateVariableSuggestions(const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    std::vector<SmsTemplateVariableDefinition> found;
    for (const SmsTemplateVariableDefinition &variable : smsTemplateVariableDefinitions()) {
        if (wanted.isEmpty() || variable.key.toLower().contains(wanted) || variable.label.toLower().contains(wanted))
            found.push_back(variable);
    }
    return found;
}

std::optional<QString> smsTemplateActiveMentionQuery(const QString &text, int cursor)
{
    if (cursor < 0 || cursor > text.size())
        return std::nullopt;
    // Walks back from the cursor over word characters: in "Merhaba @so" with the cursor at 11,
    // `start` stops at 9, just after the "@", and the query is "so". Right after a bare "@" the
    // query is empty but present, which the suggestions answer with the whole table.
    qsizetype start = cursor;
    while (start > 0 && smsIsWordChar(text[start - 1]))
        --start;
    // Testing for 0 first keeps the index from going below the text.
    if (start == 0 || text[start - 1] != u'@')
        return std::nullopt;
    return text.mid(start, cursor - start);
}

// An invalid date gives an empty text.
QString smsDateText(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

SmsVariableValues smsAccountVariables(const Json &account)
{
    SmsVariableValues values;
    const QString name = erpAccountDisplayName(account);
    if (name != u"-")
        values.emplace_back(QStringLiteral("cariUnvan"), name);
    // A `telephone` left blank on purpose is not replaced by the other key.
    const Json &telephone = jsonMember(account, "telephone");
    // Only null moves on to `phone`; an empty string stays chosen and then leaves `telefon` out
    // below.
    const Json &phone = telephone.is_null() ? jsonMember(account, "phone") : telephone;
    const QString number = toQString(jsonText(phone)).trimmed();
    if (!number.isEmpty())
        values.emplace_back(QStringLiteral("telefon"), number);
    return values;
}

std::optional<QString> smsBalanceVariableText(const Json &data, const QString &companyCurrency)
{
    if (!data.is_object())
        return std::nullopt;
    bool read = false;
    double amount = toQString(jsonText(jsonMember(data, "balance"))).trimmed().toDouble(&read);
    if (!read || !std::isfinite(amount))
        amount = 0;
    QString currency = toQString(jsonText(jsonMember(data, "currencyCode"))).trimmed();
    if (currency.isEmpty())
        currency = companyCurrency;
    // The sign is dropped before formatting, so -120 shows as "120,00" and a tiny negative cannot
    // become "-0,00". No thousands separators are written, so the point replaced is the decimal
    // one.
    const QString figure = QString::number(std::fabs(amount), 'f', 2).replace(u'.', u',');
    // Compares the rounded figure, not the amount: 0.004 also reads "0,00" and gets no side label.
    if (figure == u"0,00")
        return QStringLiteral("0,00 ") + currency;
    // The side is the server's word on it, never the sign of the amount.
    const QString side = toQString(jsonText(jsonMember(data, "balanceSide"))).toUpper();
    // Stays for a missing or unknown side, even when the amount is not zero.
    QString label = QStringLiteral("Kapalı");
    if (side == u"RECEIVABLE")
        label = QStringLiteral("Alacak");
    else if (side == u"PAYABLE")
        label = QStringLiteral("Borç");
    return label + u' ' + figure + u' ' + currency;
}

} // namespace korvane
