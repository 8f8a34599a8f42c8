#pragma once

// One editable document line on a card: either tied to a product card ("Ürün Kartından Seç") or
// typed by hand ("Elle Ürün Gir"), with its quantity, unit price, discount and VAT. The editor
// holds the line as typed; the dialog around it decides what a mode change or a chosen product
// does to it (invoiceLineWithMode, invoiceLineWithProduct) and hands the result back. The
// invoice draft dialog uses it, and so can any document dialog whose lines take this shape.

#include "components/panelComponent/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace korvane {

class PanelTextField;

class InvoiceLineEditor : public PanelCard
{
    Q_OBJECT
public:
    InvoiceLineEditor(const InvoiceLineInput &line, std::vector<Json> products, bool removable,
                      QWidget *parent = nullptr);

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
    QLabel *m_manualNote = nullptr;
};

} // namespace korvane
