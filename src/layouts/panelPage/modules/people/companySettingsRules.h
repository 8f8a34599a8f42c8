#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the company settings screen and its edit dialog, apart from the widgets: which
// record is shown, what its tiles and cards read, who may edit, where the form starts from, the
// checks before saving and the change set with only the fields that changed.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- The shown record ----

// The record as last read when it holds any key, else the selected membership's company.
Json companyShownRecord(const Json &detail, const Json &membershipCompany);
// No key at all (or not a map): nothing to show and nothing to edit.
bool companyRecordEmpty(const Json &record);
// Editing changes the whole company: it needs the right and every branch.
bool companyCanEdit(bool canManage, bool allBranches);

// "LEGAL" "Tüzel Kişi", "INDIVIDUAL" "Şahıs İşletmesi", any other value as it came, "-" when missing.
QString companyTypeText(const Json &value);
// The status label, "Aktif" when the record has none.
QString companyStatusLabel(const Json &record);

struct CompanyInfoRow
{
    QString label;
    QString value;
    bool operator==(const CompanyInfoRow &) const = default;
};

enum class CompanySectionKind { Contact, Official, Settings };

struct CompanySection
{
    CompanySectionKind kind = CompanySectionKind::Contact;
    QString title;
    std::vector<CompanyInfoRow> rows;
    bool operator==(const CompanySection &) const = default;
};

// The four tiles on top: trade name, short name, tax number, status.
std::vector<CompanyInfoRow> companyMetrics(const Json &record);
// The three cards under them: contact, official and Korvane settings.
std::vector<CompanySection> companySections(const Json &record);

// ---- The form ----

struct CompanyDraft
{
    QString legalName;
    QString shortName;
    QString taxOffice;
    QString tradeRegistryNo;
    QString mersisNo;
    QString email;
    QString phone;
    QString website;
    QString currency;
    QString timezone;
    QString country;
    QString establishmentDate;
    QString status;
    bool operator==(const CompanyDraft &) const = default;
};

// The record's texts ("" when missing); "TRY", "Europe/Istanbul", "TR" and "ACTIVE" where the
// record has no currency, time zone, country or status. The founding date stays as stored.
CompanyDraft companyDraftFrom(const Json &record);
// "Aktif", "Pasif", "Askıda", "Arşivde".
std::vector<FormChoice> companyStatusChoices();
// The date part of a date-time that begins with YYYY-MM-DD; any other text trimmed, unchanged.
QString companyDateOnly(const QString &text);

// A refusal of the form and the first input it is about (none when nothing changed).
enum class CompanyField { LegalName, ShortName, Currency };
struct CompanyRefusal : FormWarning
{
    std::optional<CompanyField> field;
};
// What a save does: warn (nothing is sent), or send `changes`, which holds only what differs
// from the record the dialog opened with.
struct CompanySaveDecision
{
    std::optional<CompanyRefusal> warning;
    Json changes = Json::object();
};
CompanySaveDecision companySaveDecision(const Json &opening, const CompanyDraft &draft);

} // namespace korvane
