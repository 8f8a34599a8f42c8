#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the invoice module's list, its draft header and its detail dialog, apart from
// the widgets: the document type's text, what each column shows, the recent record a row leaves
// behind, the header's choices and how one header choice moves the others, and what the detail
// dialog writes.

#include "components/panelComponent/rules/smartTableModel.h"
#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <vector>

namespace korvane {

// "E-Fatura" for "EFATURA", "E-Arşiv" for "EARSIVFATURA", any other value as it came.
QString invoiceDocumentText(const QString &code);

// ---- List ----

// The invoice as the screens show it. A draft comes back (or waits offline) naming its account
// and products by id alone and without figures: the account's name comes from `accounts`, each
// line's product name from `products`, the line amounts and the totals from the lines, the date
// from the creation stamp. Whatever the record itself holds stays as it is.
Json invoiceWithChosenLabels(Json invoice, JsonRows accounts, const std::vector<Json> &products);

// The number the server gave (documentNo, else invoiceNo); "Taslak" before it gave one.
QString invoiceNumberText(const Json &invoice);
// The currency of every amount of the record: its currencyCode, "TRY" when blank.
QString invoiceCurrency(const Json &invoice);
// "Toplam" of the list: the totals' grand total, else the payable amount, else the total.
QString invoiceListTotalText(const Json &invoice);
// Belge No, Belge Türü, Cari, Tarih, Toplam, Durum; the type and status columns filterable.
std::vector<SmartTableColumn> invoiceListColumns();

// The id a row is read by: its `id` as text, "-" when it has none (and then nothing is read).
QString invoiceRowId(const Json &invoice);
// The recent record an opened row leaves: moduleKey "fatura", id, type "Fatura", title (the
// number, "Taslak Fatura" before there is one) and subtitle (the status's text).
Json invoiceEntityRef(const Json &invoice);

// ---- Draft header ----

struct InvoiceHeader
{
    QString documentType = QStringLiteral("EFATURA");
    QString profile = QStringLiteral("TEMELFATURA");
    QString invoiceType = QStringLiteral("SATIS");
    bool operator==(const InvoiceHeader &) const = default;
};

// The e-archive has one profile of its own; leaving it starts the e-invoice at its basic profile.
InvoiceHeader invoiceHeaderWithDocumentType(InvoiceHeader header, const QString &documentType);
InvoiceHeader invoiceHeaderWithProfile(InvoiceHeader header, const QString &profile);
// A return on an e-invoice goes back to the basic profile; a profile chosen afterwards stays.
InvoiceHeader invoiceHeaderWithInvoiceType(InvoiceHeader header, const QString &invoiceType);

// "Belge Tipi": E-Fatura, E-Arşiv.
std::vector<FormChoice> invoiceDocumentTypeChoices();
// "Profil" for the document type; a current profile outside them is appended as
// "Mevcut Profil: …", so that a stored value is always shown.
std::vector<FormChoice> invoiceProfileChoices(const QString &documentType, const QString &currentProfile);
// "Fatura Tipi": Satış, İade, İstisna, Tevkifat, and "Mevcut Tip: …" for any other current type.
std::vector<FormChoice> invoiceTypeChoices(const QString &currentType);

// ---- Detail ----

struct InvoiceDetailLine
{
    QString name;    // productName, "-" without one
    QString figures; // quantity " × " unit price "  •  KDV %" rate
    QString amount;  // netAmount, else lineExtensionAmount, else grossAmount; "-" without any
    bool operator==(const InvoiceDetailLine &) const = default;
};

struct InvoiceDetailTexts
{
    QString title; // the document type's text (or "-") and " Detayı"
    QString status;
    QString number;
    QString date;
    QString account;
    QString provider; // whether and how far the e-document provider has the invoice
    std::vector<InvoiceDetailLine> lines;
    QString subtotal;   // "Ara Toplam: " …
    QString taxTotal;   // "KDV: " …
    QString grandTotal; // "Genel Toplam: " payable amount, else grand total
    bool operator==(const InvoiceDetailTexts &) const = default;
};
InvoiceDetailTexts invoiceDetailTexts(const Json &invoice);

} // namespace korvane
