/*
 * Builds and runs the editor card for one document line, and the list that stacks such cards. The
 * constructor creates the same inputs for each shape, lets one of three layouts place or hide
 * them, then loads the line and connects the signals. The line lives in the input texts plus the
 * stored mode and product id: setLine writes them and line() reads them back. A click on a mode
 * chip or a product changes none of that; it goes out as a signal, and the owner answers with
 * setLine. InvoiceLineList passes these signals on with the line's current position.
 */
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// A choice chip: filled while selected, outlined otherwise.
QPushButton *chip(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Sets the checked state and the look together, so the two cannot drift apart.
void showChip(QPushButton *button, bool selected)
{
    button->setChecked(selected);
    button->setProperty("panelButton", selected ? QStringLiteral("filled") : QStringLiteral("outlined"));
    // A style sheet rule that matches on a property is not applied again when the property
    // changes; unpolish and polish make the style read it anew.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

// Returns the box and hands its layout out through `layout`. The caller adds the box to a column
// and fills the layout, so the pointer is usable only after this call.
QWidget *row(QWidget *parent, QHBoxLayout **layout)
{
    auto *box = new QWidget(parent);
    *layout = new QHBoxLayout(box);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(10);
    return box;
}

} // namespace

InvoiceLineEditor::InvoiceLineEditor(const InvoiceLineInput &line, std::vector<Json> products, bool removable,
                                     QWidget *parent)
    : InvoiceLineEditor(InvoiceLineEditorShape(), line, std::move(products), removable, parent)
{}

// The order matters: inputs first, then the layout that places them, then the line, then the
// signals. The layouts and setLine use the input pointers without checking them.
InvoiceLineEditor::InvoiceLineEditor(const InvoiceLineEditorShape &shape, const InvoiceLineInput &line,
                                     std::vector<Json> products, bool removable, QWidget *parent)
    : PanelCard(nullptr, {14, 12, 14, 14}, 16, parent), m_shape(shape), m_products(std::move(products))
{
    setObjectName(QStringLiteral("invoiceLineEditor"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(10);

    m_productChip = chip(QStringLiteral("Ürün Kartından Seç"), "invoiceLineProductMode", this);
    m_manualChip = chip(QStringLiteral("Elle Ürün Gir"), "invoiceLineManualMode", this);
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("invoiceLineRemove"));
    m_remove->setProperty("panelButton", QStringLiteral("close"));
    m_remove->setToolTip(m_shape.removeToolTip);
    m_remove->setAccessibleName(m_shape.removeToolTip);
    m_remove->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(parent ? parent : this)));
    m_remove->setIconSize(QSize(18, 18));
    m_remove->setCursor(Qt::PointingHandCursor);

    // The dropdown starts without choices and hands its combo box out through m_product;
    // fillProducts, reached through setLine below, puts the products in.
    m_productBox = formDropdown(m_shape.productLabel, {}, &m_product, this);
    m_product->setObjectName(QStringLiteral("invoiceLineProduct"));
    // Long labels are cut, not allowed to widen the dialog.
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_product->setMinimumContentsLength(20);

    // The invoice shows code, name and unit only for hand entry, in a box of their own.
    QWidget *texts = this;
    // m_manualBox stays null for a product-choice shape, where the texts are direct children of
    // the card. Code that touches the box must rule that shape out first, as showMode does.
    if (!m_shape.productChoice)
        texts = m_manualBox = new QWidget(this);
    m_code = formTextField(m_shape.codeLabel, QStringLiteral("Opsiyonel"), "invoiceLineCode", texts);
    m_name = formTextField(m_shape.nameLabel, m_shape.nameHint, "invoiceLineName", texts);
    m_unit = formTextField(m_shape.unitLabel, m_shape.unitHint, "invoiceLineUnit", texts);
    m_quantity = formTextField(m_shape.quantityLabel, QStringLiteral("1"), "invoiceLineQuantity", this, 1,
                               PanelKeyboardType::number);
    m_unitPrice = formTextField(m_shape.priceLabel, m_shape.priceHint, "invoiceLineUnitPrice", this, 1,
                                PanelKeyboardType::number);
    m_discount = formTextField(QStringLiteral("İskonto %"), QStringLiteral("0"), "invoiceLineDiscount", this, 1,
                               PanelKeyboardType::number);
    m_vat = formTextField(QStringLiteral("KDV %"), QStringLiteral("20"), "invoiceLineVat", this, 1,
                          PanelKeyboardType::number);
    m_withholding = formTextField(m_shape.withholdingLabel, QStringLiteral("20"), "invoiceLineWithholding", this, 1,
                                  PanelKeyboardType::number);
    m_minimum = formTextField(m_shape.minimumLabel, QStringLiteral("1"), "invoiceLineMinimum", this, 1,
                              PanelKeyboardType::number);
    // Hidden up front; layOutChoiceLine shows it again when the shape lists it, so this has to
    // come before the layouts.
    m_minimum->hide();
    // `service` is asked first and so wins over `productChoice` when a shape sets both.
    if (m_shape.service)
        layOutServiceLine(column);
    else if (m_shape.productChoice)
        layOutChoiceLine(column);
    else
        layOutInvoiceLine(column);
    if (!m_shape.service)
        m_withholding->hide();

    // Loaded before the connections below exist, so filling the fields for the first time reports
    // no edit.
    setLine(line);
    setRemovable(removable);

    // A checkable button has already toggled itself when clicked arrives. On a hand-entry line a
    // click here leaves the chip checked, and showChip(..., false) takes that back. The signal
    // goes out last, so if the owner answers with setLine at once, the chips it sets are not
    // overwritten.
    connect(m_productChip, &QPushButton::clicked, this, [this] {
        showChip(m_productChip, !m_manual); // the dialog decides; until then the chips show the line
        Q_EMIT modeChanged(false);
    });
    connect(m_manualChip, &QPushButton::clicked, this, [this] {
        showChip(m_manualChip, m_manual);
        Q_EMIT modeChanged(true);
    });
    connect(m_remove, &QToolButton::clicked, this, &InvoiceLineEditor::removeRequested);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so refilling
    // the products does not report one. m_productId keeps its old value until setLine brings the
    // new one.
    connect(m_product, &QComboBox::activated, this, [this] { Q_EMIT productChosen(formComboValue(m_product)); });
    for (PanelTextField *field :
         {m_code, m_name, m_unit, m_quantity, m_unitPrice, m_discount, m_vat, m_withholding, m_minimum})
        connect(field, &PanelTextField::textChanged, this, &InvoiceLineEditor::edited);
}

// Stacks the chips, the hand-entry box, the product box and the figures. Both boxes are placed
// here; showMode later leaves one of them visible.
void InvoiceLineEditor::layOutInvoiceLine(QVBoxLayout *column)
{
    QHBoxLayout *chips = nullptr;
    column->addWidget(row(this, &chips));
    chips->addWidget(m_productChip);
    chips->addWidget(m_manualChip);
    chips->addStretch(1);
    chips->addWidget(m_remove);

    // Hand entry: code, name and unit in the ratio 2 : 4 : 2, and what such a line is not.
    auto *manual = new QVBoxLayout(m_manualBox);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(6);
    QHBoxLayout *texts = nullptr;
    manual->addWidget(row(m_manualBox, &texts));
    texts->addWidget(m_code, 2, Qt::AlignBottom);
    texts->addWidget(m_name, 4, Qt::AlignBottom);
    texts->addWidget(m_unit, 2, Qt::AlignBottom);
    m_manualNote = moduleText(QStringLiteral("Elle girilen satır ürün kartı veya stok kaydı oluşturmaz; yalnız bu "
                                             "faturada kullanılır."),
                              12, QFont::Normal, true, m_manualBox);
    m_manualNote->setObjectName(QStringLiteral("invoiceLineManualNote"));
    m_manualNote->setWordWrap(true);
    manual->addWidget(m_manualNote);
    column->addWidget(m_manualBox);

    m_product->setPlaceholderText(QStringLiteral("Ürün kartı seçin"));
    column->addWidget(m_productBox);

    QHBoxLayout *figures = nullptr;
    column->addWidget(row(this, &figures));
    for (PanelTextField *field : {m_quantity, m_unitPrice, m_discount, m_vat})
        figures->addWidget(field, 1, Qt::AlignBottom);
}

// Puts the product choice and the remove button on top and the listed inputs below. The mode chips
// are hidden but still exist, because showMode goes on updating them.
void InvoiceLineEditor::layOutChoiceLine(QVBoxLayout *column)
{
    m_productChip->hide();
    m_manualChip->hide();
    if (!m_shape.productPlaceholder.isEmpty())
        m_product->setPlaceholderText(m_shape.productPlaceholder);
    QHBoxLayout *head = nullptr;
    column->addWidget(row(this, &head));
    head->addWidget(m_productBox, 1, Qt::AlignBottom);
    head->addWidget(m_remove, 0, Qt::AlignBottom);

    // A copy, so that the default order can be filled in without changing the shape. An empty list
    // becomes five inputs, or seven when `rates` is set.
    std::vector<InvoiceLineField> listed = m_shape.inputs;
    if (listed.empty()) {
        listed = {InvoiceLineField::Code, InvoiceLineField::Name, InvoiceLineField::Unit, InvoiceLineField::Quantity,
                  InvoiceLineField::UnitPrice};
        if (m_shape.rates) {
            listed.push_back(InvoiceLineField::Discount);
            listed.push_back(InvoiceLineField::VatRate);
        }
    }
    std::vector<QWidget *> first;
    std::vector<QWidget *> inputs;
    // Everything is hidden first and the listed inputs shown again, so an input that the shape
    // leaves out needs no handling of its own.
    for (QWidget *field : {m_code, m_name, m_unit, m_quantity, m_unitPrice, m_discount, m_vat, m_minimum})
        field->hide();
    for (const InvoiceLineField field : listed) {
        // InvoiceLineField::None has no input and is skipped. With firstRow 3 and the default
        // list, code, name and unit fill `first`; its size is then 3, no longer below firstRow, so
        // quantity and the rest go to `inputs`. With firstRow 0 everything goes to `inputs`.
        if (QWidget *input = fieldFor(field)) {
            input->show();
            (first.size() < m_shape.firstRow ? first : inputs).push_back(input);
        }
    }
    if (!first.empty())
        column->addWidget(new PanelResponsiveFields(std::move(first), m_shape.rowBreakpoint, 10, this));
    column->addWidget(new PanelResponsiveFields(std::move(inputs), m_shape.rowBreakpoint, 10, this));
}

// Leaves the description, quantity, price, VAT and withholding. The hidden inputs keep their
// texts, so line() still returns the code, unit and discount that setLine put in.
void InvoiceLineEditor::layOutServiceLine(QVBoxLayout *column)
{
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type can be deduced.
    for (QWidget *unused :
         std::initializer_list<QWidget *>{m_productChip, m_manualChip, m_productBox, m_code, m_unit, m_discount})
        unused->hide();
    QHBoxLayout *head = nullptr;
    column->addWidget(row(this, &head));
    // The name was created inside m_manualBox; adding it to this layout moves it to the row, so it
    // no longer depends on that box.
    head->addWidget(m_name, 1, Qt::AlignBottom);
    head->addWidget(m_remove, 0, Qt::AlignBottom);
    column->addWidget(
        new PanelResponsiveFields({m_quantity, m_unitPrice, m_vat, m_withholding}, m_shape.rowBreakpoint, 10, this));
}

// Reads all inputs, hidden ones too, so a value that the shape does not show survives a round trip
// through setLine and line(). The texts are returned as typed, with no parsing or range check
// here.
InvoiceLineInput InvoiceLineEditor::line() const
{
    InvoiceLineInput line;
    line.productId = m_productId;
    line.manual = m_manual;
    line.code = m_code->text();
    line.name = m_name->text();
    line.unit = m_unit->text();
    line.quantity = m_quantity->text();
    line.unitPrice = m_unitPrice->text();
    line.discount = m_discount->text();
    line.vatRate = m_vat->text();
    line.withholdingRate = m_withholding->text();
    line.minimum = m_minimum->text();
    return line;
}

void InvoiceLineEditor::setLine(const InvoiceLineInput &line)
{
    // Product id and mode are stored first, because fillProducts and showMode at the end read
    // them.
    m_productId = line.productId;
    m_manual = line.manual;
    // The fields still emit textChanged, but it leads to this editor's own `edited` signal, which
    // is dropped while blocked. No `edited` comes out at all, so a caller that shows totals has to
    // refresh them itself after setLine.
    const QSignalBlocker quiet(this); // one change, not one per field
    m_code->setText(line.code);
    m_name->setText(line.name);
    m_unit->setText(line.unit);
    m_quantity->setText(line.quantity);
    m_unitPrice->setText(line.unitPrice);
    m_discount->setText(line.discount);
    m_vat->setText(line.vatRate);
    m_withholding->setText(line.withholdingRate);
    m_minimum->setText(line.minimum);
    fillProducts();
    showMode();
}

// Only the offered products change. m_productId is kept, so a product missing from this list is
// selected again once a later list contains it.
void InvoiceLineEditor::setProducts(std::vector<Json> products)
{
    m_products = std::move(products);
    fillProducts();
}

void InvoiceLineEditor::setRemovable(bool removable) { m_remove->setVisible(removable); }

// Also used by layOutChoiceLine to turn the shape's list into widgets, so a new InvoiceLineField
// needs a case here to appear in that layout. None gives null.
QWidget *InvoiceLineEditor::fieldFor(InvoiceLineField field) const
{
    switch (field) {
    case InvoiceLineField::Product:
        return m_product;
    case InvoiceLineField::Name:
        return m_name;
    case InvoiceLineField::Unit:
        return m_unit;
    case InvoiceLineField::Quantity:
        return m_quantity;
    case InvoiceLineField::UnitPrice:
        return m_unitPrice;
    case InvoiceLineField::Discount:
        return m_discount;
    case InvoiceLineField::VatRate:
        return m_vat;
    case InvoiceLineField::Withholding:
        return m_withholding;
    case InvoiceLineField::Minimum:
        return m_minimum;
    case InvoiceLineField::Code:
        return m_code;
    case InvoiceLineField::None:
        break;
    }
    return nullptr;
}

// Brings chips and boxes in line with m_manual. The early return also protects the product-choice
// shape, for which m_manualBox is null.
void InvoiceLineEditor::showMode()
{
    showChip(m_productChip, !m_manual);
    showChip(m_manualChip, m_manual);
    if (m_shape.productChoice || m_shape.service)
        return; // the choice and the texts are always there, or there is no product at all
    // The two conditions are opposites, so the invoice shape shows either the hand-entry texts or
    // the product choice.
    m_manualBox->setVisible(m_manual);
    m_productBox->setVisible(!m_manual);
}

// Rebuilds the choices from m_products and then selects the line's product again. The shape's
// `choices` function must be set, since calling an empty std::function throws.
void InvoiceLineEditor::fillProducts()
{
    formFillChoices(m_product, m_shape.choices(m_products));
    const QSignalBlocker quiet(m_product);
    // Looks the product up by its item data, the id, not by its label. Without a product the
    // result is -1, which clears the selection.
    int found = m_productId ? m_product->findData(*m_productId) : -1;
    // A product that is not offered shows no selection (not the first entry), or, where the
    // first entry stands for hand entry, that entry while the line keeps its product.
    const bool handEntryFirst = m_product->count() > 0 && !m_product->itemData(0).isValid();
    // An example: the line has product B and only A is offered. The invoice shape stays at -1 and
    // shows nothing selected; a choice led by the hand-entry entry shows index 0. In both cases
    // m_productId is still B, and line() returns it.
    if (found < 0 && m_shape.productChoice && handEntryFirst)
        found = 0;
    m_product->setCurrentIndex(found);
}

// ---- The lines of a document ----

InvoiceLineList::InvoiceLineList(Options options, QWidget *parent)
    : LineList(static_cast<const LineListOptions &>(options), parent), m_shape(std::move(options.shape))
{}

std::vector<InvoiceLineInput> InvoiceLineList::lines() const
{
    std::vector<InvoiceLineInput> lines;
    for (int i = 0; i < count(); ++i)
        lines.push_back(editor(i)->line());
    return lines;
}

// Each editor gets its own copy of the products and starts without a visible remove button;
// LineList receives that button along with the editor.
void InvoiceLineList::append(const InvoiceLineInput &line, const std::vector<Json> &products)
{
    auto *editor = new InvoiceLineEditor(m_shape, line, products, false, this);
    // The position is looked up when the signal fires, not when the line is added. After the first
    // of three lines is removed, the former index 2 has to report 1, which a captured number would
    // not do.
    connect(editor, &InvoiceLineEditor::modeChanged, this,
            [this, editor](bool manual) { Q_EMIT modeChanged(indexOf(editor), manual); });
    connect(editor, &InvoiceLineEditor::productChosen, this,
            [this, editor](const std::optional<QString> &id) { Q_EMIT productChosen(indexOf(editor), id); });
    // One typed change gives two signals: `edited` for the document as a whole, then `lineEdited`
    // with the position.
    connect(editor, &InvoiceLineEditor::edited, this, [this, editor] {
        Q_EMIT edited();
        Q_EMIT lineEdited(indexOf(editor));
    });
    LineList::append(editor, editor->removeButton());
}

QWidget *InvoiceLineList::fieldFor(int index, InvoiceLineField field) const
{
    // The range is checked here because editor() casts whatever line(index) returns, and its
    // result is used at once.
    if (index < 0 || index >= count())
        return nullptr;
    return editor(index)->fieldFor(field);
}

void InvoiceLineList::setProducts(const std::vector<Json> &products)
{
    for (int i = 0; i < count(); ++i)
        editor(i)->setProducts(products);
}

} // namespace korvane
