/*
 * Turns a company record into the texts of the settings screen and turns the edited form back into
 * a change set. One side picks the record to show and reads its tiles and cards. The other fills a
 * `CompanyDraft` from the record, and `companySaveDecision` later compares the edited draft with
 * that same record. The functions keep no state between calls, so the caller must hold on to the
 * opening record. Stored and sent values are compared as trimmed texts, with dates cut to the day
 * and codes put in upper case first.
 */
#include "layouts/panelPage/modules/people/companySettingsRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

#include <QRegularExpression>

namespace korvane {

namespace {

QString shown(const Json &record, const char *key) { return panelMapValue(record, {QString::fromLatin1(key)}); }

// The record's text of a key, "" when missing; used to fill the form as it was stored.
QString storedText(const Json &record, const char *key) { return toQString(jsonText(jsonMember(record, key))); }

// The text, or the default when it is missing or blank.
QString storedOr(const Json &record, const char *key, const QString &fallback)
{
    // Trimming serves only the blank test: a text of blanks gives the fallback, while " USD "
    // comes back with its blanks.
    const QString text = storedText(record, key);
    return text.trimmed().isEmpty() ? fallback : text;
}

// Clears an optional field with null instead of an empty text. It doesn't trim, so callers pass
// text that is trimmed already; a lone blank would count as content.
Json nullWhenEmpty(const QString &text) { return text.isEmpty() ? Json(nullptr) : Json(toStd(text)); }

// How the stored text is reshaped before the comparison, so that it has the same form as the value
// to be sent.
enum class OpeningForm { AsStored, DateOnly, Upper };

// A key goes into the change set only when what is sent differs from what the dialog opened
// with, both trimmed: surrounding blanks, and the letter case of codes, are no change.
void putChanged(Json &changes, const Json &opening, const char *key, const Json &value, OpeningForm form)
{
    // Only the stored side is reshaped here; the caller has already brought `value` to its final
    // form. A stored "2019-03-07T00:00:00Z" becomes "2019-03-07" under `DateOnly`, so an untouched
    // date adds no key.
    const Json &stored = jsonMember(opening, key);
    QString before = toQString(jsonText(stored));
    if (form == OpeningForm::DateOnly)
        before = companyDateOnly(before);
    else if (form == OpeningForm::Upper)
        before = panelUpper(before);
    const QString after = toQString(jsonText(value));
    if (before.trimmed() != after.trimmed())
        changes[key] = value;
}

} // namespace

// A detail of `{}` counts as not read yet and gives way to the membership's company. When that
// isn't a map either, the result is an empty object, so callers get a map in every case.
Json companyShownRecord(const Json &detail, const Json &membershipCompany)
{
    if (!companyRecordEmpty(detail))
        return detail;
    return membershipCompany.is_object() ? membershipCompany : Json::object();
}

// The type test comes first, so a list or plain value counts as empty whatever it holds.
bool companyRecordEmpty(const Json &record) { return !record.is_object() || record.empty(); }

bool companyCanEdit(bool canManage, bool allBranches) { return canManage && allBranches; }

QString companyTypeText(const Json &value)
{
    // Built on the first call and shared by the later ones.
    static const PanelCodeTable table = panelCodeTable({{"LEGAL", "Tüzel Kişi"}, {"INDIVIDUAL", "Şahıs İşletmesi"}});
    return panelCodeText(table, value);
}

QString companyStatusLabel(const Json &record)
{
    // The default goes in before the label is looked up, so a record without a status takes the
    // same path as one with "ACTIVE".
    return panelStatusText(Json(toStd(panelMapValue(record, {QStringLiteral("status")}, QStringLiteral("ACTIVE")))));
}

std::vector<CompanyInfoRow> companyMetrics(const Json &record)
{
    return {
        {QStringLiteral("Ticari Unvan"), shown(record, "legalName")},
        {QStringLiteral("Kısa Ad"), shown(record, "shortName")},
        {QStringLiteral("VKN / TCKN"), shown(record, "taxNumber")},
        {QStringLiteral("Firma Durumu"), companyStatusLabel(record)},
    };
}

std::vector<CompanySection> companySections(const Json &record)
{
    // Company type and founding date have their own formatters; the other rows show the record's
    // value by key. Company type, branch count and user count are display only: `CompanyDraft` has
    // no field for them, so a save cannot change them.
    return {
        {CompanySectionKind::Contact,
         QStringLiteral("İletişim Bilgileri"),
         {{QStringLiteral("E-posta"), shown(record, "email")},
          {QStringLiteral("Telefon"), shown(record, "phone")},
          {QStringLiteral("Web Sitesi"), shown(record, "website")},
          {QStringLiteral("Ülke"), shown(record, "countryCode")}}},
        {CompanySectionKind::Official,
         QStringLiteral("Resmî Bilgiler"),
         {{QStringLiteral("Vergi Dairesi"), shown(record, "taxOffice")},
          {QStringLiteral("Ticaret Sicil No"), shown(record, "tradeRegistryNo")},
          {QStringLiteral("MERSİS No"), shown(record, "mersisNo")},
          {QStringLiteral("Firma Türü"), companyTypeText(jsonMember(record, "companyType"))},
          {QStringLiteral("Kuruluş Tarihi"), panelDateOnly(jsonMember(record, "establishmentDate"))}}},
        {CompanySectionKind::Settings,
         QStringLiteral("Korvane Ayarları"),
         {{QStringLiteral("Varsayılan Para Birimi"), shown(record, "defaultCurrencyCode")},
          {QStringLiteral("Saat Dilimi"), shown(record, "timezone")},
          {QStringLiteral("Şube Sayısı"), shown(record, "branchCount")},
          {QStringLiteral("Aktif Kullanıcı"), shown(record, "memberCount")}}},
    };
}

// The defaults exist only in the draft, not in the record. A record without a currency opens as
// "TRY", and because the save compares with the record, that default is then sent as a change.
CompanyDraft companyDraftFrom(const Json &record)
{
    CompanyDraft draft;
    draft.legalName = storedText(record, "legalName");
    draft.shortName = storedText(record, "shortName");
    draft.taxOffice = storedText(record, "taxOffice");
    draft.tradeRegistryNo = storedText(record, "tradeRegistryNo");
    draft.mersisNo = storedText(record, "mersisNo");
    draft.email = storedText(record, "email");
    draft.phone = storedText(record, "phone");
    draft.website = storedText(record, "website");
    draft.currency = storedOr(record, "defaultCurrencyCode", QStringLiteral("TRY"));
    draft.timezone = storedOr(record, "timezone", QStringLiteral("Europe/Istanbul"));
    draft.country = storedOr(record, "countryCode", QStringLiteral("TR"));
    draft.establishmentDate = storedText(record, "establishmentDate");
    // Trimmed and put in upper case to match the codes of `companyStatusChoices`: " suspended "
    // becomes "SUSPENDED".
    draft.status = panelUpper(storedOr(record, "status", QStringLiteral("ACTIVE")).trimmed());
    return draft;
}

std::vector<FormChoice> companyStatusChoices()
{
    return {
        {QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
        {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")},
        {QStringLiteral("Askıda"), QStringLiteral("SUSPENDED")},
        {QStringLiteral("Arşivde"), QStringLiteral("ARCHIVED")},
    };
}

QString companyDateOnly(const QString &text)
{
    // Anchored at the start only, so a time part may follow. It tests digits and dashes, not
    // whether the day exists. "2019-03-07T00:00:00Z" gives "2019-03-07", while "07.03.2019" is
    // long enough but doesn't match and stays whole.
    static const QRegularExpression datePrefix(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 10 && datePrefix.match(trimmed).hasMatch())
        return trimmed.left(10);
    return trimmed;
}

// The checks run in order and the first one that fails returns at once, with `changes` still
// empty. The change set is built only after they pass, so a decision holds either a warning or at
// least one change.
CompanySaveDecision companySaveDecision(const Json &opening, const CompanyDraft &draft)
{
    CompanySaveDecision decision;
    // Measured after trimming, so "A " is one character and is refused. When both names fail, the
    // refusal points at the legal name, the earlier input.
    const bool legalNameShort = draft.legalName.trimmed().size() < 2;
    if (legalNameShort || draft.shortName.trimmed().isEmpty()) {
        decision.warning =
            CompanyRefusal{{QStringLiteral("Eksik Bilgi"), QStringLiteral("Ticari unvan ve kısa ad zorunludur.")},
                           legalNameShort ? CompanyField::LegalName : CompanyField::ShortName};
        return decision;
    }
    // Blanks around the code don't count: " try " has three characters and is sent as "TRY".
    if (draft.currency.trimmed().size() != 3) {
        decision.warning = CompanyRefusal{{QStringLiteral("Para Birimi"),
                                           QStringLiteral("Para birimi üç harfli kod olmalıdır. Örnek: TRY")},
                                          CompanyField::Currency};
        return decision;
    }
    // A reference into the result, so the helpers below write straight into what is returned.
    Json &changes = decision.changes;
    const auto plain = [&](const char *key, const Json &value) {
        putChanged(changes, opening, key, value, OpeningForm::AsStored);
    };
    // Both sides are in upper case when compared, so a stored "try" against a typed "TRY" is no
    // change.
    const auto upper = [&](const char *key, const QString &text) {
        putChanged(changes, opening, key, Json(toStd(panelUpper(text.trimmed()))), OpeningForm::Upper);
    };
    plain("legalName", Json(toStd(draft.legalName.trimmed())));
    plain("shortName", Json(toStd(draft.shortName.trimmed())));
    // Unlike the two names above, which the first check keeps from being empty, these fields may
    // be cleared and then go as null.
    plain("taxOffice", nullWhenEmpty(draft.taxOffice.trimmed()));
    plain("tradeRegistryNo", nullWhenEmpty(draft.tradeRegistryNo.trimmed()));
    plain("mersisNo", nullWhenEmpty(draft.mersisNo.trimmed()));
    plain("email", nullWhenEmpty(draft.email.trimmed()));
    plain("phone", nullWhenEmpty(draft.phone.trimmed()));
    plain("website", nullWhenEmpty(draft.website.trimmed()));
    upper("defaultCurrencyCode", draft.currency);
    // An emptied time zone or country goes as the empty text, not as null.
    plain("timezone", Json(toStd(draft.timezone.trimmed())));
    upper("countryCode", draft.country);
    // The draft may still hold the stored date-time in full, so it is cut here and the stored side
    // is cut by `DateOnly`.
    putChanged(changes, opening, "establishmentDate", nullWhenEmpty(companyDateOnly(draft.establishmentDate)),
               OpeningForm::DateOnly);
    upper("status", draft.status);
    // No single input is to blame, so `field` stays unset.
    if (changes.empty()) {
        decision.warning = CompanyRefusal{{QStringLiteral("Değişiklik Yok"),
                                           QStringLiteral("Kaydedilecek bir firma bilgisi değişikliği bulunamadı.")}};
    }
    return decision;
}

} // namespace korvane
