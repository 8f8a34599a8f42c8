#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// One editable document line on a card: either tied to a product card ("Ürün Kartından Seç") or
// typed by hand ("Elle Ürün Gir"), with its quantity, unit price, discount and VAT. The editor
// holds the line as typed; the dialog around it decides what a mode change or a chosen product
// does to it (invoiceLineWithMode, invoiceLineWithProduct) and hands the result back. The
// invoice draft dialog uses it as it stands; other document dialogs give it their own shape
// (the despatch note's lines: one optional product choice, no discount or VAT).

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lines/lineEditor.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// How a document's line looks: the invoice's by default.
struct InvoiceLineEditorShape
{
    // One choice led by "Elle Ürün Gir" (no product) with the texts always shown and editable,
    // instead of the two chips that show the texts only for hand entry.
    bool productChoice = false;
    QString productLabel = QStringLiteral("Ürün Kartı");
    QString nameLabel = QStringLiteral("Ürün / Hizmet Adı");
    QString nameHint = QStringLiteral("Örn. Özel Montaj Hizmeti");
    QString unitLabel = QStringLiteral("Birim");
    QString unitHint = QStringLiteral("ADET");
    QString quantityLabel = QStringLiteral("Miktar");
    QString priceLabel = QStringLiteral("Birim Fiyat");
    QString priceHint = QStringLiteral("0,00");
    QString removeToolTip = QStringLiteral("Satırı Kaldır");
    bool rates = true; // discount and VAT
    // A service line: its description with the remove button beside it, then quantity, price,
    // VAT and withholding; no product, code, unit or discount.
    bool service = false;
    QString withholdingLabel = QStringLiteral("Stopaj %");
    // With `productChoice`: the inputs under the choice in this order, the others hidden; empty:
    // code, name, unit, quantity and price, then the rates when `rates` says so.
    std::vector<InvoiceLineField> inputs;
    // With `inputs`: the first this many stand in a row of their own above the others (a long
    // name beside its code and unit, the figures under them); 0: all in one row.
    std::size_t firstRow = 0;
    QString minimumLabel = QStringLiteral("Minimum Miktar"); // a catalogue row's minimum quantity
    QString productPlaceholder; // shown by a choice without a hand-entry entry while none is chosen
    // The choices of the product field, for the loaded products; a dialog whose labels follow its
    // own state (the stock of a chosen warehouse) gives a function that reads that state.
    std::function<std::vector<FormChoice>(const std::vector<Json> &)> choices = &invoiceProductChoices;
    // The caption of the code input (a marketplace line's external SKU).
    QString codeLabel = QStringLiteral("Ürün Kodu");
    // With `productChoice`: the five inputs side by side from this width, else one under another.
    int rowBreakpoint = 760;
};

class InvoiceLineEditor : public PanelCard
{
    Q_OBJECT
public:
    InvoiceLineEditor(const InvoiceLineInput &line, std::vector<Json> products, bool removable,
                      QWidget *parent = nullptr);
    InvoiceLineEditor(const InvoiceLineEditorShape &shape, const InvoiceLineInput &line, std::vector<Json> products,
                      bool removable, QWidget *parent = nullptr);

    // The line as typed now, with its mode and chosen product.
    InvoiceLineInput line() const;
    // Shows `line`: its mode, its product (no selection when the product is not offered) and texts.
    void setLine(const InvoiceLineInput &line);
    // The product cards offered; the chosen product stays chosen.
    void setProducts(std::vector<Json> products);
    void setRemovable(bool removable);

    // The input a refusal is about, for the focus; null for none.
    QWidget *fieldFor(InvoiceLineField field) const;

    // ---- What tests look at ----
    QPushButton *productChip() const { return m_productChip; }
    QPushButton *manualChip() const { return m_manualChip; }
    QToolButton *removeButton() const { return m_remove; } // hidden unless removable
    QComboBox *productCombo() const { return m_product; }
    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *unitField() const { return m_unit; }
    PanelTextField *quantityField() const { return m_quantity; }
    PanelTextField *unitPriceField() const { return m_unitPrice; }
    PanelTextField *discountField() const { return m_discount; }
    PanelTextField *vatField() const { return m_vat; }
    PanelTextField *withholdingField() const { return m_withholding; }
    PanelTextField *minimumField() const { return m_minimum; } // hidden unless the shape lists it
    QLabel *manualNote() const { return m_manualNote; }

Q_SIGNALS:
    void productChosen(const std::optional<QString> &productId);
    // True for hand entry, false for a product card.
    void modeChanged(bool manual);
    void removeRequested();
    // Any typed text changed.
    void edited();

private:
    void showMode();
    void fillProducts();
    void layOutInvoiceLine(QVBoxLayout *column);
    void layOutChoiceLine(QVBoxLayout *column);
    void layOutServiceLine(QVBoxLayout *column);

    InvoiceLineEditorShape m_shape;
    std::vector<Json> m_products;
    std::optional<QString> m_productId;
    bool m_manual = true;
    QPushButton *m_productChip = nullptr;
    QPushButton *m_manualChip = nullptr;
    QToolButton *m_remove = nullptr;
    QWidget *m_manualBox = nullptr;
    QWidget *m_productBox = nullptr;
    QComboBox *m_product = nullptr;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_unit = nullptr;
    PanelTextField *m_quantity = nullptr;
    PanelTextField *m_unitPrice = nullptr;
    PanelTextField *m_discount = nullptr;
    PanelTextField *m_vat = nullptr;
    PanelTextField *m_withholding = nullptr;
    PanelTextField *m_minimum = nullptr;
    QLabel *m_manualNote = nullptr;
};

// A document's lines on the kit's line list: a heading with "Satır Ekle" over one editor a line,
// each line removable only while another remains. The dialog decides what a new line holds and
// what a product or mode choice does to a line; the list tells it which line asked.
class InvoiceLineList : public LineList
{
    Q_OBJECT
public:
    // The list's heading, add button and summary, and the shape of its lines.
    struct Options : LineListOptions
    {
        InvoiceLineEditorShape shape;
    };
    explicit InvoiceLineList(Options options, QWidget *parent = nullptr);

    InvoiceLineEditor *editor(int index) const { return static_cast<InvoiceLineEditor *>(line(index)); }
    // The input of line `index` a refusal is about; null for a line that is not there.
    QWidget *fieldFor(int index, InvoiceLineField field) const;
    std::vector<InvoiceLineInput> lines() const;
    void append(const InvoiceLineInput &line, const std::vector<Json> &products);
    void setProducts(const std::vector<Json> &products);

Q_SIGNALS:
    void productChosen(int index, const std::optional<QString> &productId);
    void modeChanged(int index, bool manual);
    // A text of some line changed (a total over the lines is worked out again).
    void edited();
    // Something typed in a line changed (totals that follow every edit).
    void lineEdited(int index);

private:
    InvoiceLineEditorShape m_shape;
};

} // namespace korvane
