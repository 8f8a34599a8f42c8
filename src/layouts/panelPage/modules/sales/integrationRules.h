#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The provider status screen ("api"), the company self-service form and its review card
// without widgets: what each shows, what the form checks and the body it sends.

#include "core/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Provider status screen ----

struct IntegrationChip
{
    QString text;
    bool active = false; // green; amber otherwise
    bool operator==(const IntegrationChip &) const = default;
};
// None without a link; "Aktif" (green) for an active one, else the label of its status (amber).
std::optional<IntegrationChip> integrationChip(const Json &providerInfo);

struct IntegrationCell
{
    QString label;
    QString value;
    bool operator==(const IntegrationCell &) const = default;
};
// The six cells of a link, in their order; `companyName` stands in for a missing legal name.
std::vector<IntegrationCell> integrationCells(const Json &providerInfo, const QString &companyName);

// Without a link or with a link that is not active the screen offers the onboarding.
bool integrationOffersOnboarding(const Json &providerInfo);

// The link's last error in the user-facing provider wording; "" when empty or "-".
QString integrationErrorText(const Json &providerInfo);

struct ReadinessCell
{
    QString label;
    QString value;
    bool matched = false;
    bool operator==(const ReadinessCell &) const = default;
};
bool readinessReady(const Json &readiness);
QString readinessHeading(const Json &readiness);
// One cell per entry of `references`, in the map's order.
std::vector<ReadinessCell> readinessCells(const Json &readiness);

// ---- Company self-service form ----

struct SelfServiceForm
{
    QString legalName;
    QString shortName;
    QString taxNumber;
    QString taxOfficeName;
    QString tradeRegistryNo;
    QString email;
    QString phone;
    QString city;
    QString district;
    bool eInvoice = false;
    bool cityChosen = false;
    bool taxOfficeChosen = false;
    QString taxOfficeCode; // the chosen tax office's code
};

// The first failing check's text, in the form's order; none when all pass.
std::optional<QString> selfServiceCheck(const SelfServiceForm &form);
// The company request; `providerOnboarding` only with the e-invoice choice.
Json selfServicePayload(const SelfServiceForm &form);
// A city picked over another typed one empties the district.
bool selfServiceCityChangeEmptiesDistrict(const QString &before, const QString &after);

// ---- Self-service review card ----

enum class ReviewTone { Success, Error, Warning };

struct SelfServiceReviewTexts
{
    ReviewTone tone = ReviewTone::Warning;
    QString title;
    QString text;
    QString providerLine;         // "" without the e-invoice wish
    bool providerWarning = false; // the line in amber
    QString providerMessage;      // the failure's message, "" otherwise
    bool operator==(const SelfServiceReviewTexts &) const = default;
};
SelfServiceReviewTexts selfServiceReviewTexts(const Json &review);

} // namespace korvane
