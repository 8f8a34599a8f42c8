#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the dealer orders screen and its setup wizard, apart from the widgets: the
// status labels, what an order's card shows and whether it offers the conversion, the filter
// choices, and the wizard's start values, choices, estimate, refusals, three bodies and how a run
// that stopped half way resumes (which steps are done, which key a step is sent again with, what
// the user is told already exists).

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// "Taslak", "Bayi Gönderdi", "Onaylandı", "Reddedildi", "Teklife Dönüştü", "Arşivde" by the
// upper-cased code; another code trimmed as it came, "-" for a blank one.
QString b2bStatusText(const QString &status);

// ---- The list ----

struct B2bOrderCardTexts
{
    QString id;
    QString status;     // as stored
    QString title;      // "B2B Sipariş " and the number ("-" without one)
    QString statusText; // b2bStatusText
    QString account;    // the dealer's display name
    QString total;      // grandTotalAmount in the order's currency ("TRY" without one)
    bool operator==(const B2bOrderCardTexts &) const = default;
};
B2bOrderCardTexts b2bOrderCardTexts(const Json &order);
// Only for the exact stored code "APPROVED", a user with `b2b.manage` and an order with an id.
bool b2bConversionOffered(const Json &order, bool canManage);
// "Sipariş Durumu": "Tüm Durumlar" (no value) and the statuses a user filters by (no "ARCHIVED").
std::vector<FormChoice> b2bStatusFilterChoices();

// ---- The setup wizard ----

// The proposals of one clock reading: "B2B-" and "B2B-SIP-" with the epoch milliseconds without
// their first seven digits.
struct B2bSetupStart
{
    QString catalogCode;
    QString orderNo;
    bool operator==(const B2bSetupStart &) const = default;
};
B2bSetupStart b2bSetupStart(qint64 epochMilliseconds);

// "Ürün *": "code • name" of every product ("-" without a name).
std::vector<FormChoice> b2bProductChoices(const std::vector<Json> &products);
// "Sipariş Şubesi": "Firma Geneli" (none), then each branch by name, branchName or "-".
std::vector<FormChoice> b2bBranchChoices(const std::vector<Json> &branches);

// A new product row: no product, dealer price "0", minimum "1", order quantity "1" (the line's
// unit price, minimum and quantity).
InvoiceLineInput b2bNewRow();
// The row tied to `productId`, and nothing more: no price is taken from the product card.
InvoiceLineInput b2bRowWithProduct(InvoiceLineInput row, const std::optional<QString> &productId,
                                   const std::vector<Json> &products);

// round2 of the sum of dealer price × order quantity; figures that do not read count as 0.
double b2bEstimatedTotal(const std::vector<InvoiceLineInput> &rows);

struct B2bSetupInput
{
    std::optional<QString> accountId;
    std::optional<QString> branchId; // none: "Firma Geneli"
    QString catalogCode;
    QString catalogName;
    QString externalRef;
    QString creditLimit;
    QString orderNo;
    QString note;
    std::vector<InvoiceLineInput> rows;
};

enum class B2bSetupField { Account, CatalogCode, CatalogName, CreditLimit, AddRow, Row };
struct B2bSetupProblem
{
    FormWarning warning;
    B2bSetupField field = B2bSetupField::Account;
    int row = -1;
    InvoiceLineField rowField = InvoiceLineField::None;
    bool operator==(const B2bSetupProblem &) const = default;
};
// The first reason not to send: dealer, code and name ("Eksik Bilgi"); a credit limit that does
// not read (blank stays empty); a product row; then row by row its product, dealer price (a
// number, 0 or more), minimum and order quantity ("Ürün n Eksik") and the order quantity
// against the minimum within 0.0001 ("Minimum Sipariş Miktarı").
std::optional<B2bSetupProblem> b2bSetupProblem(const B2bSetupInput &input);

// The three bodies, keys in the server's order.
Json b2bCatalogBody(const B2bSetupInput &input);
Json b2bCustomerBody(const B2bSetupInput &input, const QString &catalogId);
Json b2bOrderBody(const B2bSetupInput &input, const QString &customerId);

// ---- A run that stopped half way ----

enum class B2bSetupStep { Catalog, Customer, Order };

// What one step sent last: its key and body. The step is sent again with the same key while its
// body is the same; a body the user has changed since is a new request with a new key.
struct B2bSentStep
{
    QString key;
    Json body;
};

struct B2bSetupRun
{
    std::optional<QString> catalogId;  // the catalogue created (a local id while kept offline)
    std::optional<QString> customerId; // the dealer created
    std::optional<B2bSentStep> catalogSent;
    std::optional<B2bSentStep> customerSent;
    std::optional<B2bSentStep> orderSent;
};

// The first step not yet done.
B2bSetupStep b2bNextStep(const B2bSetupRun &run);
// The key to send `body` with: the one of the step's last attempt when that carried the same
// body, else `freshKey`.
QString b2bStepKey(const std::optional<B2bSentStep> &last, const Json &body, const QString &freshKey);
// What already exists after a run stopped (the catalogue by its code, and the dealer) and that a
// new press goes on from the step that failed; "" while nothing was created.
QString b2bCreatedNote(const B2bSetupRun &run, const QString &catalogCode);

} // namespace korvane
