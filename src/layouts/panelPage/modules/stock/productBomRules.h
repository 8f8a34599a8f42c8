#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the recipe list and the recipe dialog decide apart from their widgets: how a recipe card
// reads, what the dialog opens with (and whether the read allows it to save at all), which
// products may be components, the live summary, the save checks in their order, the question
// before saving and the request body.

#include "core/apiResult.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Recipe list ----

struct ProductBomCardTexts
{
    QString title;      // the recipe's name, else "<ürün> Reçetesi"
    QString statusText; // "Aktif" or "Pasif" (archived too)
    bool active = true;
    QString productLine; // "<kod> • <ürün> • Güncel reçete|Geçmiş reçete"
    QString detailLine;  // "Reçete: <kod> • Çıktı: <n> <birim> • <n> bileşen[ • Tahmini malzeme: <tutar>]"
    bool current = false;
    bool operator==(const ProductBomCardTexts &) const = default;
};
// One `ProductBomEntry` ({product, bom, isCurrent}).
ProductBomCardTexts productBomCardTexts(const Json &entry);
// "Aç" only on the current recipe and only for those who may change recipes.
bool productBomCardOpens(const Json &entry, bool bomManage);
// The empty list's explanation: where a first recipe is started, for those who may start one.
QString productBomEmptyText(bool bomManage);

// ---- Recipe dialog ----

struct ProductBomLine
{
    QString componentId;
    QString quantity = QStringLiteral("1");
    QString waste = QStringLiteral("0");
    QString note;
    bool operator==(const ProductBomLine &) const = default;
};

struct ProductBomForm
{
    QString code;
    QString name;
    QString output = QStringLiteral("1");
    QString notes;
    QString status = QStringLiteral("ACTIVE");
    std::vector<ProductBomLine> lines;
    bool operator==(const ProductBomForm &) const = default;
};

// The product as the dialog names it: code ("-"), name ("Ürün"), unit ("birim").
QString productBomProductCode(const Json &product);
QString productBomProductName(const Json &product);
QString productBomProductUnit(const Json &product);

// Create mode: "<kod>-RECETE", "<ürün> Reçetesi", output 1, ACTIVE, no lines.
ProductBomForm productBomDefaults(const Json &product);

// What the current-recipe read allows. Only a product that has no recipe opens create mode; a
// read that failed otherwise (time-out, server error, offline without a cached copy) must not,
// or saving would replace the real recipe with the defaults.
enum class ProductBomOpening { Update, Create, Unreadable };
ProductBomOpening productBomOpening(const ApiResult &read);

// Update mode: the recipe's code and name when not blank, output, notes, status (upper-cased,
// ACTIVE when missing; any other code kept as it is) and its lines with a component id.
ProductBomForm productBomFormFrom(const Json &product, const Json &recipe);

// The status choice: "Aktif", "Pasif", "Arşiv"; a code outside them offered as itself.
std::vector<FormChoice> productBomStatusChoices(const QString &current);

// Active products with an id, other than the recipe's own product, the first of each id.
std::vector<Json> productBomEligible(const std::vector<Json> &products, const QString &productId);
// Eligible and not used by a line yet.
std::vector<Json> productBomAvailable(const std::vector<Json> &eligible, const std::vector<ProductBomLine> &lines);
// The chosen component while still available, else the first available one, else none.
std::optional<QString> productBomComponentToAdd(const std::vector<Json> &eligible,
                                                const std::vector<ProductBomLine> &lines,
                                                const std::optional<QString> &chosen);
// "<kod> • <ad>" of an eligible component; "Bileşen Ürün" for one that is not eligible.
QString productBomComponentLabel(const std::vector<Json> &eligible, const QString &componentId);

// A typed number for the live summary: "," read as "."; 0 when it does not read.
double productBomSummaryNumber(const QString &typed);

struct ProductBomSummaryLine
{
    QString name;      // "Bileşen ürün" when not eligible
    QString code;      // "-" when not eligible
    QString usage;     // "<n> <birim> + %<fire> fire"
    QString effective; // "<n> <birim>"
    QString perOutput; // "1 <birim> çıktı için <n> <birim>"
    bool operator==(const ProductBomSummaryLine &) const = default;
};
struct ProductBomSummary
{
    QString output;     // "<n> <birim> • <ürün>"
    QString lineCount;  // "<n> kalem"
    QString statusText; // "Aktif", "Arşiv", "Pasif"
    bool statusActive = true;
    std::vector<ProductBomSummaryLine> lines;
    bool operator==(const ProductBomSummary &) const = default;
};
ProductBomSummary productBomSummary(const ProductBomForm &form, const Json &product, const std::vector<Json> &eligible);

// Which field a save check is about, to put the cursor there.
enum class ProductBomField { Code, Name, Output, Components, LineQuantity, LineWaste };
struct ProductBomProblem
{
    FormWarning warning;
    ProductBomField field;
    int line = -1; // for the line fields
    bool operator==(const ProductBomProblem &) const = default;
};
// The first refusal, in order: code and name, output, no lines, then each line's quantity and
// waste (0 and 100 accepted, blank refused).
std::optional<ProductBomProblem> productBomProblem(const ProductBomForm &form);

struct ProductBomQuestion
{
    QString title;
    QString text;
    QString confirmLabel;
    bool operator==(const ProductBomQuestion &) const = default;
};
ProductBomQuestion productBomQuestion(const ProductBomForm &form, const Json &product, bool exists);
// "Reçeteyi Güncelle" / "Reçeteyi Oluştur".
QString productBomSaveText(bool exists);

// For a form that passed the checks: code, name, outputQuantity, status, notes (only when not
// blank), items: componentProductId, quantity, wasteRate, notes (only when not blank).
Json productBomBody(const ProductBomForm &form);

} // namespace korvane
