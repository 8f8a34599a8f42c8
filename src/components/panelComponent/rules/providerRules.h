#pragma once

// The e-document provider ("MYS AltYapı Sağlayıcı") without widgets: the onboarding's inputs,
// checks and request bodies, the reference readiness lines, and the Turkish-aware search over
// the provider's reference lists that the company forms use.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// What the onboarding dialog sends; texts as typed (the bodies trim them).
struct ProviderOnboardingInput
{
    QString registerNo;
    QString email;
    QString shortName;
    std::optional<QString> taxOfficeCode;
    std::optional<QString> taxOfficeName;
    bool includeAddress = true;
    bool addTariffToTenant = false;
};

// The preview body; with a tax number, the onboard body that confirms it.
Json providerOnboardingBody(const ProviderOnboardingInput &input,
                            std::optional<QString> confirmTaxNumber = std::nullopt);

// The first key whose value, as trimmed text, is neither empty nor "-"; "" when none.
QString providerValue(const Json &map, std::initializer_list<const char *> keys);

// The tax number the onboarding confirms: the provider link's own company number wins over the
// company's `taxNumber`, then `identifierNumber`.
QString providerTaxNumber(const Json &providerInfo, const Json &company);

// The company's stored tax office matched against the provider's list by trimmed name or code,
// in any letter case (Turkish "I"/"ı" included): the entry's trimmed code; none when nothing matches.
std::optional<QString> matchStoredTaxOffice(const std::vector<Json> &taxOffices, const QString &stored);

// The entry of `references` under `key` as a map (empty when missing).
Json providerReference(const Json &readiness, const char *key);
// `matched` only when it is the boolean true.
bool providerReferenceMatched(const Json &entry);
// Country, city and currency all matched (the tax office is the dialog's own choice).
bool providerCoreReferencesReady(const Json &readiness);
// The non-blank provider code and name joined by " · "; "Eşleşmedi" when both are blank.
QString providerReferenceLineText(const Json &entry);

struct ProviderNotice
{
    QString title;
    QString text;
    bool operator==(const ProviderNotice &) const = default;
};

struct ProviderOnboardingCheckInput
{
    QString taxNumber;
    ProviderOnboardingInput input;
    Json readiness;
    bool taxOfficeChosen = false;
};

// The first failing check of the onboarding in its fixed order; none when all pass.
std::optional<ProviderNotice> providerOnboardingCheck(const ProviderOnboardingCheckInput &check);

// The question before the real onboarding, by the preview's mode.
ProviderNotice providerOnboardingQuestion(const QString &mode, const QString &taxNumber);
// The success notice of the onboarding, by the answer's mode.
ProviderNotice providerOnboardedNotice(const QString &mode);

// Exactly 10 or 11 digits after trimming.
bool isTaxpayerNumber(const QString &text);

// ---- Turkish-aware reference search ----
// Trimmed, lower-cased, with "ı" and "İ" both made "i" (Unicode lower-casing alone turns "İ"
// into "i" plus a combining dot, which would never match a typed "istanbul").
QString referenceNormalized(const QString &text);
QString referenceNormalized(const Json &value);
// The first record whose normalized `code` equals the non-empty code, or whose normalized
// `name` equals the non-empty name.
std::optional<Json> findReference(const std::vector<Json> &records, const QString &code, const QString &name);
// The records whose `name` or `code` contains the normalized query; all for an empty query.
std::vector<Json> filterReferences(const std::vector<Json> &records, const QString &query);

} // namespace korvane
