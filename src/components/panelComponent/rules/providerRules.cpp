/*
 * Holds the rules for linking a company to the e-document provider, plus the search over the
 * provider's reference lists. providerOnboardingCheck tests the dialog's input and the readiness
 * answer, providerOnboardingBody turns that input into a request, and the two notice methods word
 * the question and the result. Comparisons of names and codes go through referenceNormalized, so
 * matching and searching treat Turkish letters alike. The methods work only on their arguments and
 * keep no state; sending the body and showing the notices are left to the caller.
 */
#include "components/panelComponent/rules/providerRules.h"

#include "components/panelComponent/rules/turkishIdentifierHelpers.h"

namespace korvane {

namespace {

QString trimmedText(const Json &value) { return toQString(jsonText(value)).trimmed(); }

// Leaves the key out when the text is blank, so the body does not carry empty strings for fields
// the user did not fill in.
void putTrimmed(Json &body, const char *key, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body[key] = trimmed.toStdString();
}

} // namespace

Json providerOnboardingBody(const ProviderOnboardingInput &input, std::optional<QString> confirmTaxNumber)
{
    Json body = Json::object();
    putTrimmed(body, "registerNo", input.registerNo);
    putTrimmed(body, "email", input.email);
    putTrimmed(body, "shortName", input.shortName);
    if (input.taxOfficeCode)
        putTrimmed(body, "taxOfficeCode", *input.taxOfficeCode);
    if (input.taxOfficeName)
        putTrimmed(body, "taxOfficeName", *input.taxOfficeName);
    // Unlike the texts above, both flags are written in either state, so false is sent as false
    // and not left out.
    body["includeAddress"] = input.includeAddress;
    body["addTariffToTenant"] = input.addTariffToTenant;
    // The two confirmation keys go in together or not at all; a body built without a tax number
    // therefore confirms nothing.
    if (confirmTaxNumber) {
        body["confirmProviderWrite"] = true;
        body["confirmIdentifierNumber"] = confirmTaxNumber->trimmed().toStdString();
    }
    return body;
}

QString providerValue(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString text = trimmedText(jsonMember(map, key));
        // A lone "-" counts as no value, so it does not hide a real one under a later key: with
        // "-" under the first key and "42" under the second, the result is "42".
        if (!text.isEmpty() && text != QLatin1String("-"))
            return text;
    }
    return QString();
}

QString providerTaxNumber(const Json &providerInfo, const Json &company)
{
    const Json &linked = jsonMember(providerInfo, "company");
    // The link's company may be absent or not an object; the number is then taken from the
    // company's own record.
    if (linked.is_object()) {
        const QString number = trimmedText(jsonMember(linked, "taxNumber"));
        if (!number.isEmpty())
            return number;
    }
    return providerValue(company, {"taxNumber", "identifierNumber"});
}

std::optional<QString> matchStoredTaxOffice(const std::vector<Json> &taxOffices, const QString &stored)
{
    // Turkish-aware, so a stored "KADIKÖY" finds "Kadıköy".
    const QString wanted = referenceNormalized(stored);
    // Without this exit, a blank stored office would equal the first entry whose name or code is
    // blank.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const Json &office : taxOffices) {
        if (referenceNormalized(jsonMember(office, "name")) == wanted
            || referenceNormalized(jsonMember(office, "code")) == wanted)
            return trimmedText(jsonMember(office, "code"));
    }
    return std::nullopt;
}

Json providerReference(const Json &readiness, const char *key)
{
    const Json &entry = jsonMember(jsonMember(readiness, "references"), key);
    // Anything but an object is replaced by an empty one, so callers can look up members without
    // checking the type first.
    return entry.is_object() ? entry : Json::object();
}

bool providerReferenceMatched(const Json &entry)
{
    const Json &matched = jsonMember(entry, "matched");
    // The type is tested before get<bool>(), which is not meant for other types; a text "true" or
    // a number 1 therefore counts as not matched.
    return matched.is_boolean() && matched.get<bool>();
}

bool providerCoreReferencesReady(const Json &readiness)
{
    for (const char *key : {"country", "city", "currency"})
        if (!providerReferenceMatched(providerReference(readiness, key)))
            return false;
    return true;
}

QString providerReferenceLineText(const Json &entry)
{
    QStringList parts;
    for (const char *key : {"providerCode", "providerName"}) {
        const QString text = trimmedText(jsonMember(entry, key));
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.isEmpty() ? QStringLiteral("Eşleşmedi") : parts.join(QStringLiteral(" · "));
}

std::optional<ProviderNotice> providerOnboardingCheck(const ProviderOnboardingCheckInput &check)
{
    const QString taxNumber = check.taxNumber.trimmed();
    // Each check returns at once, so the user sees one problem at a time. A blank number is caught
    // ahead of the validator so that it gets its own title and text.
    if (taxNumber.isEmpty())
        return ProviderNotice{QStringLiteral("VKN / TCKN Eksik"),
                              QStringLiteral("Firma VKN/TCKN bilgisi olmadan sağlayıcı kurulumu tamamlanamaz.")};
    if (const auto message = panelTurkishIdentifierValidationMessage(taxNumber))
        return ProviderNotice{QStringLiteral("VKN / TCKN Geçersiz"),
                              *message
                                  + QStringLiteral(
                                      " Firma resmi bilgileri düzeltilmeden sağlayıcı kurulumu tamamlanamaz.")};
    const ProviderOnboardingInput &input = check.input;
    if (input.registerNo.trimmed().isEmpty())
        return ProviderNotice{QStringLiteral("Ticaret Sicil No Gerekli"),
                              QStringLiteral("MYS AltYapı Sağlayıcı firma kaydı için ticaret sicil numarasını girin.")};
    if (input.email.trimmed().isEmpty() || !input.email.contains(u'@'))
        return ProviderNotice{QStringLiteral("E-posta Gerekli"),
                              QStringLiteral("Geçerli bir firma e-posta adresi girin.")};
    const QString shortName = input.shortName.trimmed();
    // The length is taken after trimming, in line with the body, which trims the name too: 50
    // characters with spaces around them pass, 51 do not.
    if (shortName.isEmpty() || shortName.size() > 50)
        return ProviderNotice{QStringLiteral("Kısa Ad Geçersiz"),
                              QStringLiteral("Firma kısa adı zorunludur ve en fazla 50 karakter olabilir.")};
    // These references come from the readiness answer and cannot be put right by typing in this
    // input, so they are tested after the typed fields.
    if (!providerCoreReferencesReady(check.readiness))
        return ProviderNotice{QStringLiteral("Referans Eşleşmesi Eksik"),
                              QStringLiteral("Ülke, şehir ve para birimi MYS AltYapı Sağlayıcı referanslarıyla "
                                             "eşleşmeden gerçek firma kaydı gönderilemez.")};
    if (!check.taxOfficeChosen)
        return ProviderNotice{QStringLiteral("Vergi Dairesi Seçin"),
                              QStringLiteral("Vergi dairesini MYS AltYapı Sağlayıcı tarafından dönen listeden seçin.")};
    return std::nullopt;
}

ProviderNotice providerOnboardingQuestion(const QString &mode, const QString &taxNumber)
{
    // The mode is compared exactly. Any other value, an empty one included, gets the question
    // about creating a record, which also shows the tax number. providerOnboardedNotice splits the
    // modes the same way, so change both together.
    if (mode == QLatin1String("LINK_EXISTING"))
        return {QStringLiteral("Mevcut Firma Bağlansın mı?"),
                QStringLiteral(
                    "VKN/TCKN ile bulunan mevcut MYS AltYapı Sağlayıcı firma kaydı Korvane firmasına bağlanacak.")};
    return {QStringLiteral("Sağlayıcı Firma Kaydı Oluşturulsun mu?"),
            QStringLiteral("Bu işlem MYS AltYapı Sağlayıcı sistemine gerçek firma kaydı gönderebilir. VKN/TCKN: ")
                + taxNumber};
}

ProviderNotice providerOnboardedNotice(const QString &mode)
{
    if (mode == QLatin1String("LINK_EXISTING"))
        return {QStringLiteral("Mevcut Sağlayıcı Firması Bağlandı"),
                QStringLiteral("Firma VKN/TCKN üzerinden mevcut MYS AltYapı Sağlayıcı kaydıyla eşleştirildi.")};
    return {QStringLiteral("Sağlayıcı Firma Kaydı Oluşturuldu"),
            QStringLiteral("Firma MYS AltYapı Sağlayıcı sisteminde oluşturuldu ve Korvane ile bağlandı.")};
}

bool isTaxpayerNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Only the shape is tested here, not the check digits; providerOnboardingCheck uses
    // panelTurkishIdentifierValidationMessage for its stricter test.
    if (trimmed.size() != 10 && trimmed.size() != 11)
        return false;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString referenceNormalized(const QString &text)
{
    QString mapped = text.trimmed();
    // Both letters are replaced before lower-casing, since afterwards "İ" would no longer be a
    // single character to find. A plain "I" becomes "i" in toLower, so "KADIKÖY" and "Kadıköy"
    // both end as "kadiköy".
    mapped.replace(QChar(0x0130), u'i'); // "İ"
    mapped.replace(QChar(0x0131), u'i'); // "ı"
    return mapped.toLower();
}

QString referenceNormalized(const Json &value)
{
    // A null value becomes an empty text, which the callers here do not match against a wanted
    // text that is not blank.
    return value.is_null() ? QString() : referenceNormalized(toQString(jsonText(value)));
}

std::optional<Json> findReference(const std::vector<Json> &records, const QString &code, const QString &name)
{
    const QString wantedCode = referenceNormalized(code);
    const QString wantedName = referenceNormalized(name);
    // The order of the records decides, not code before name. Looking for code "2" and name
    // "Ankara", a first record with code "1" and name "Ankara" is returned even if a later one has
    // code "2". The tests for a blank wanted text keep records with blank members from matching
    // it.
    for (const Json &record : records) {
        if (!wantedCode.isEmpty() && referenceNormalized(jsonMember(record, "code")) == wantedCode)
            return record;
        if (!wantedName.isEmpty() && referenceNormalized(jsonMember(record, "name")) == wantedName)
            return record;
    }
    return std::nullopt;
}

std::vector<Json> filterReferences(const std::vector<Json> &records, const QString &query)
{
    const QString wanted = referenceNormalized(query);
    if (wanted.isEmpty())
        return records;
    std::vector<Json> kept;
    // Matches keep the order of the list and may sit anywhere in the name or code: " ist" is
    // trimmed to "ist" and finds "İstanbul", which is compared as "istanbul".
    for (const Json &record : records)
        if (referenceNormalized(jsonMember(record, "name")).contains(wanted)
            || referenceNormalized(jsonMember(record, "code")).contains(wanted))
            kept.push_back(record);
    return kept;
}

} // namespace korvane
