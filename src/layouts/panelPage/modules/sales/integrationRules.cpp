/*
 * Turns the provider, readiness and review JSON into texts and flags, and the self-service form
 * into a check result and a request body. The functions keep no state: each reads its arguments
 * and returns a value, so the widgets can call them on every rebuild. For the provider screen the
 * result hangs on two questions, whether there is a link and whether its status is ACTIVE, and the
 * chip and the onboarding offer share the same helpers for both. For the form, selfServiceCheck
 * names the first problem and selfServicePayload builds the body without checking anything itself.
 */
#include "layouts/panelPage/modules/sales/integrationRules.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/providerRules.h"

#include <QRegularExpression>

namespace korvane {

namespace {

QString trimmedText(const Json &value) { return toQString(jsonText(value)).trimmed(); }

const Json &integrationOf(const Json &providerInfo) { return jsonMember(providerInfo, "integration"); }

// A link is an object with at least one member; null, an empty object and an array all count as no
// link.
bool hasLink(const Json &providerInfo) { return providerInfo.is_object() && !providerInfo.empty(); }

// `integration` → `status`, upper-cased; "PASIF" when missing or blank.
QString integrationStatus(const Json &providerInfo)
{
    // " active " becomes "ACTIVE". QString::toUpper ignores the system locale, so "i" turns into a
    // plain "I" on a Turkish system too and the comparison with "ACTIVE" holds.
    const QString status = trimmedText(jsonMember(integrationOf(providerInfo), "status")).toUpper();
    return status.isEmpty() ? QStringLiteral("PASIF") : status;
}

// A link without a status reads as "PASIF" and is therefore not active.
bool integrationActive(const Json &providerInfo) { return integrationStatus(providerInfo) == QLatin1String("ACTIVE"); }

// A key missing from the table is shown as it came, so a new kind of reference still gets a cell,
// though with its raw key as the label.
QString readinessLabel(const std::string &key)
{
    static const std::vector<std::pair<std::string, const char *>> labels = {{"country", "Ülke"},
                                                                             {"city", "Şehir"},
                                                                             {"taxOffice", "Vergi Dairesi"},
                                                                             {"currency", "Para Birimi"},
                                                                             {"unitCatalog", "Birim Kataloğu"},
                                                                             {"taxOfficeCatalog",
                                                                              "Vergi Dairesi Kataloğu"}};
    for (const auto &[known, label] : labels)
        if (known == key)
            return QString::fromUtf8(label);
    return toQString(key);
}

// Leaves the key out when the text is blank, so the body holds no empty strings for optional
// fields.
void putTrimmed(Json &body, const char *key, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body[key] = trimmed.toStdString();
}

} // namespace

std::optional<IntegrationChip> integrationChip(const Json &providerInfo)
{
    if (!hasLink(providerInfo))
        return std::nullopt;
    if (integrationActive(providerInfo))
        return IntegrationChip{QStringLiteral("Aktif"), true};
    // A link without a status arrives here as "PASIF", so the chip still has a status to look up.
    return IntegrationChip{panelStatusText(Json(integrationStatus(providerInfo).toStdString())), false};
}

std::vector<IntegrationCell> integrationCells(const Json &providerInfo, const QString &companyName)
{
    const Json &company = jsonMember(providerInfo, "company");
    const Json &integration = integrationOf(providerInfo);
    // Used for the tax number and the company code alone. The company cell falls back to
    // `companyName` instead, and the two dates go through panelDate.
    const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    const QString legalName = trimmedText(jsonMember(company, "legalName"));
    return {
        {QStringLiteral("Firma"), legalName.isEmpty() ? companyName : legalName},
        {QStringLiteral("VKN / TCKN"), orDash(trimmedText(jsonMember(company, "taxNumber")))},
        {QStringLiteral("Sağlayıcı"), QStringLiteral("MYS AltYapı Sağlayıcı")},
        {QStringLiteral("MYS Firma Kodu"), orDash(trimmedText(jsonMember(integration, "externalTenantId")))},
        {QStringLiteral("Son Başarılı Senkron"), panelDate(jsonMember(integration, "lastSuccessAt"))},
        {QStringLiteral("Son Senkron"), panelDate(jsonMember(integration, "lastSyncAt"))},
    };
}

bool integrationOffersOnboarding(const Json &providerInfo)
{
    // Covers the missing link as well, although the status card asks only when the info is not
    // empty and offers the setup button by itself otherwise.
    return !hasLink(providerInfo) || !integrationActive(providerInfo);
}

QString integrationErrorText(const Json &providerInfo)
{
    const QString message = trimmedText(jsonMember(integrationOf(providerInfo), "lastErrorMessage"));
    // A lone "-" stands for no error, so it must not bring up the error box.
    if (message.isEmpty() || message == QLatin1String("-"))
        return QString();
    return toQString(userVisibleText(message.toStdString()));
}

bool readinessReady(const Json &readiness)
{
    const Json &ready = jsonMember(readiness, "ready");
    // Only a real JSON true counts; a missing value, the text "true" or the number 1 all mean not
    // ready. The type test has to come first, because get<bool> throws on any other type.
    return ready.is_boolean() && ready.get<bool>();
}

QString readinessHeading(const Json &readiness)
{
    return readinessReady(readiness) ? QStringLiteral("MYS referans verileri uyumlu")
                                     : QStringLiteral("MYS referans verilerinde eksik eşleşme var");
}

std::vector<ReadinessCell> readinessCells(const Json &readiness)
{
    std::vector<ReadinessCell> cells;
    const Json &references = jsonMember(readiness, "references");
    // Without a `references` object there are no cells, and the card then shows its heading over
    // an empty grid.
    if (!references.is_object())
        return cells;
    for (auto it = references.begin(); it != references.end(); ++it) {
        ReadinessCell cell;
        cell.label = readinessLabel(it.key());
        const Json &entry = it.value();
        // An entry that is not an object has nothing to read, so it is reported as unmatched;
        // `matched` keeps its default of false.
        if (!entry.is_object()) {
            cell.value = QStringLiteral("Eşleşmedi");
            cells.push_back(cell);
            continue;
        }
        cell.matched = providerReferenceMatched(entry);
        const Json &count = jsonMember(entry, "count");
        // An entry with a count is a whole catalogue and shows its size, so a count of 81 reads
        // "81 kayıt". Without one the entry is a single reference and gets its own line text.
        cell.value = count.is_null() ? providerReferenceLineText(entry) : trimmedText(count) + QStringLiteral(" kayıt");
        cells.push_back(cell);
    }
    return cells;
}

// Returns at the first failure, so the order of the tests decides which message the user sees when
// several fields are wrong.
std::optional<QString> selfServiceCheck(const SelfServiceForm &form)
{
    // Measured after trimming: " A " counts as one character and fails, "AB" passes.
    if (form.legalName.trimmed().size() < 2)
        return QStringLiteral("Firma unvanını yaz.");
    if (form.shortName.trimmed().isEmpty())
        return QStringLiteral("Firma kısa adını yaz.");
    if (!isTaxpayerNumber(form.taxNumber))
        return QStringLiteral("VKN/TCKN 10 veya 11 rakam olmalı.");
    // A company without e-invoice needs only the three fields above. The tests from here on belong
    // to the e-invoice choice, so a rule for everybody has to go before this line.
    if (!form.eInvoice)
        return std::nullopt;
    // Exactly 50 characters still pass, 51 do not; blanks at either end are not counted.
    if (form.shortName.trimmed().size() > 50)
        return QStringLiteral("E-Fatura için kısa ad en fazla 50 karakter olmalı.");
    if (form.tradeRegistryNo.trimmed().isEmpty())
        return QStringLiteral("E-Fatura için Ticaret Sicil No gerekli.");
    if (form.email.trimmed().isEmpty() || !form.email.contains(u'@'))
        return QStringLiteral("E-Fatura için geçerli firma e-postası gerekli.");
    // Text alone is not enough: an office that was typed but not picked from the list leaves
    // `taxOfficeChosen` false and fails. The city below follows the same rule.
    if (!form.taxOfficeChosen || form.taxOfficeName.trimmed().isEmpty())
        return QStringLiteral("Vergi dairesini MYS AltYapı Sağlayıcı listesinden seç.");
    if (!form.cityChosen || form.city.trimmed().isEmpty())
        return QStringLiteral("Şehri MYS AltYapı Sağlayıcı listesinden seç.");
    if (form.district.trimmed().isEmpty())
        return QStringLiteral("E-Fatura için ilçe gerekli.");
    return std::nullopt;
}

// Contact data goes into both the head office and the company itself, while city and district go
// to the head office only.
Json selfServicePayload(const SelfServiceForm &form)
{
    Json headOffice = {{"code", "MERKEZ"}, {"name", "Merkez"}, {"countryCode", "TR"}};
    putTrimmed(headOffice, "phone", form.phone);
    putTrimmed(headOffice, "email", form.email);
    putTrimmed(headOffice, "city", form.city);
    putTrimmed(headOffice, "citySubdivision", form.district);

    Json body = Json::object();
    // These three keys are written even when blank, unlike the ones that go through putTrimmed.
    // They are the fields selfServiceCheck asks for in every case.
    body["legalName"] = form.legalName.trimmed().toStdString();
    body["shortName"] = form.shortName.trimmed().toStdString();
    body["taxNumber"] = form.taxNumber.trimmed().toStdString();
    body["defaultCurrencyCode"] = "TRY";
    body["timezone"] = "Europe/Istanbul";
    body["countryCode"] = "TR";
    body["headOffice"] = std::move(headOffice);
    body["eDocumentIntent"] = form.eInvoice ? "WILL_USE" : "WILL_NOT_USE";
    putTrimmed(body, "taxOffice", form.taxOfficeName);
    putTrimmed(body, "tradeRegistryNo", form.tradeRegistryNo);
    putTrimmed(body, "email", form.email);
    putTrimmed(body, "phone", form.phone);
    if (form.eInvoice) {
        Json onboarding = Json::object();
        onboarding["registerNo"] = form.tradeRegistryNo.trimmed().toStdString();
        onboarding["email"] = form.email.trimmed().toStdString();
        onboarding["shortName"] = form.shortName.trimmed().toStdString();
        // selfServiceCheck does not ask for the code, so it may be blank here and is then left
        // out, while the office name beside it is written in any case.
        putTrimmed(onboarding, "taxOfficeCode", form.taxOfficeCode);
        onboarding["taxOfficeName"] = form.taxOfficeName.trimmed().toStdString();
        onboarding["includeAddress"] = true;
        onboarding["addTariffToTenant"] = false;
        body["providerOnboarding"] = std::move(onboarding);
    }
    return body;
}

bool selfServiceCityChangeEmptiesDistrict(const QString &before, const QString &after)
{
    const QString previous = before.trimmed();
    // Filling in a city for the first time keeps a district already typed. Both names are compared
    // in normalised form, so a new spelling that normalises to the same text keeps it too.
    return !previous.isEmpty() && referenceNormalized(previous) != referenceNormalized(after);
}

SelfServiceReviewTexts selfServiceReviewTexts(const Json &review)
{
    SelfServiceReviewTexts texts;
    // Compared exactly as sent, without the trimming and upper-casing that the link status gets.
    const QString status = toQString(jsonText(jsonMember(review, "status")));
    if (status == QLatin1String("APPROVED")) {
        // Each branch replaces the whole struct, which resets the provider fields to their
        // defaults. That is why the provider part is filled in afterwards.
        texts = {ReviewTone::Success, QStringLiteral("Firman onaylandı"), QStringLiteral("Firma kaydın onaylandı.")};
    } else if (status == QLatin1String("REJECTED")) {
        const QString reason = trimmedText(jsonMember(review, "reviewReason"));
        texts = {ReviewTone::Error, QStringLiteral("Firma başvurun reddedildi"),
                 reason.isEmpty() ? QStringLiteral("Firma erişimi yönetici tarafından askıya alındı.") : reason};
    } else {
        // Any other status, a missing one included, reads as still under review.
        texts = {ReviewTone::Warning, QStringLiteral("Firman yönetici incelemesinde"),
                 QStringLiteral("Yönetici yalnız firma kaydını inceleyecek.")};
    }
    const Json &wants = jsonMember(review, "wantsEDocument");
    // Without a real JSON true the provider line stays empty, and `providerSyncStatus` is not
    // looked at.
    if (!(wants.is_boolean() && wants.get<bool>()))
        return texts;
    const QString sync = toQString(jsonText(jsonMember(review, "providerSyncStatus")));
    if (sync == QLatin1String("SUCCEEDED")) {
        texts.providerLine = QStringLiteral("E-Fatura için MYS AltYapı Sağlayıcı bağlantısı hazır.");
    } else if (sync == QLatin1String("FAILED")) {
        texts.providerLine = QStringLiteral("MYS AltYapı Sağlayıcı bağlantısı tamamlanamadı. Firma Korvane üzerinde "
                                            "kayıtlı kalır.");
        texts.providerWarning = true;
        QString message = trimmedText(jsonMember(review, "providerSyncMessage"));
        // Swaps the provider's name inside the server's message, in any letter case, for the one
        // the screens use. The expression is static, so it is compiled once.
        static const QRegularExpression mysoft(QStringLiteral("mysoft"), QRegularExpression::CaseInsensitiveOption);
        texts.providerMessage = message.replace(mysoft, QStringLiteral("MYS AltYapı Sağlayıcı"));
    } else {
        // An unknown or missing sync status is treated as still being prepared, not as a failure.
        texts.providerLine = QStringLiteral("MYS AltYapı Sağlayıcı bağlantısı hazırlanıyor.");
    }
    return texts;
}

} // namespace korvane
