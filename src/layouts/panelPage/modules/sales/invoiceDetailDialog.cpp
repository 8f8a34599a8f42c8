/*
 * Builds a read-only window for one invoice, entirely in the constructor. The invoice is turned
 * into display texts once, in m_texts, and the widgets are filled from those, so a later change to
 * the invoice does not show in an open dialog. State, provider, lines and totals go top to bottom
 * into the form inside the scrolled content, while the close button goes into the separate outer
 * column.
 */
#include "layouts/panelPage/modules/sales/invoiceDetailDialog.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr QRgb kProviderBlue = 0xFF3B82F6;

// Hands back the label it was given, so a name can be set inside the expression that creates the
// label and adds it to a layout.
QLabel *named(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

InvoiceDetailDialog::InvoiceDetailDialog(Json invoice, QWidget *context)
    : PanelOverlayDialog(context, Shape{720 + 2 * 24 + 16, 760, 14, 20, false}), m_texts(invoiceDetailTexts(invoice))
{
    setObjectName(QStringLiteral("invoiceDetailDialog"));
    // The dialog is deleted once it closes, "Kapat" included, so it must be created on the heap
    // and no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_texts.title);
    card()->setStyleSheet(moduleStyleSheet(context));

    const DialogCardLayout shape = dialogCardLayout(card(), m_texts.title, 14, 600, 8, 12);
    named(shape.heading, "invoiceDetailTitle");
    // The scroll area is two parents above this widget, with the viewport in between. If that
    // nesting changes, the cast below gives null and the minimum height is skipped.
    QWidget *content = shape.content;
    QVBoxLayout *form = shape.form;
    // The content is 560 high whatever it holds (the scroll area's viewport holds it).
    if (auto *scroll = qobject_cast<QScrollArea *>(content->parentWidget()->parentWidget()))
        scroll->setMinimumHeight(560);

    form->addWidget(detailSection(QString(),
                                  {{QStringLiteral("Durum"), m_texts.status},
                                   {QStringLiteral("Belge No"), m_texts.number},
                                   {QStringLiteral("Tarih"), m_texts.date},
                                   {QStringLiteral("Cari"), m_texts.account}},
                                  content));

    auto *providerCard = new PanelCard(nullptr, {14, 12, 14, 12}, 14, content);
    providerCard->setObjectName(QStringLiteral("invoiceProviderCard"));
    auto *providerRow = new QHBoxLayout;
    providerRow->setSpacing(10);
    auto *cloud = new QLabel(providerCard);
    cloud->setPixmap(panelIcon(PanelIconKind::CloudUpload, QColor::fromRgba(kProviderBlue)).pixmap(22, 22));
    // Aligned to the top so that the icon stays beside the first line when a long provider text
    // wraps.
    providerRow->addWidget(cloud, 0, Qt::AlignTop);
    QLabel *provider =
        named(moduleText(m_texts.provider, 13, QFont::DemiBold, true, providerCard), "invoiceProviderLine");
    provider->setWordWrap(true);
    providerRow->addWidget(provider, 1);
    cardColumn(providerCard)->addLayout(providerRow);
    form->addWidget(providerCard);

    form->addWidget(
        named(detailSectionTitle(QStringLiteral("Fatura Satırları"), content), "invoiceDetailLinesHeading"));
    // An invoice without lines keeps the heading above and gets no cards. The cards share one
    // object name, so a lookup by name has to expect several.
    for (const InvoiceDetailLine &line : m_texts.lines) {
        auto *lineCard = new PanelCard(nullptr, {14, 10, 14, 10}, 14, content);
        lineCard->setObjectName(QStringLiteral("invoiceDetailLine"));
        auto *row = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->setSpacing(3);
        QLabel *name = moduleText(line.name, 14, QFont::Bold, false, lineCard);
        name->setWordWrap(true);
        left->addWidget(name);
        left->addWidget(moduleText(line.figures, 12, QFont::Normal, true, lineCard));
        // The stretch gives the spare width to the name and figures, and the amount keeps its own
        // width at the right edge.
        row->addLayout(left, 1);
        row->addWidget(named(moduleText(line.amount, 14, QFont::Bold, false, lineCard), "invoiceDetailLineAmount"), 0,
                       Qt::AlignVCenter);
        cardColumn(lineCard)->addLayout(row);
        form->addWidget(lineCard);
    }

    for (const QString &total : {m_texts.subtotal, m_texts.taxTotal}) {
        QLabel *label = moduleText(total, 14, QFont::DemiBold, false, content);
        label->setAlignment(Qt::AlignRight);
        form->addWidget(label);
    }
    QLabel *grandTotal =
        named(moduleText(m_texts.grandTotal, 15, QFont::ExtraBold, false, content), "invoiceGrandTotal");
    grandTotal->setAlignment(Qt::AlignRight);
    // A label's own style sheet wins over the one set on the card, which is how this total gets
    // its own colour.
    grandTotal->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(tone::emerald500).name()));
    form->addWidget(grandTotal);
    // Takes up the height left over by a short invoice, so its rows stay together at the top
    // instead of spreading out.
    form->addStretch(1);

    auto *close = new QPushButton(QStringLiteral("Kapat"), card());
    close->setObjectName(QStringLiteral("invoiceDetailClose"));
    close->setProperty("panelButton", QStringLiteral("filled"));
    // Push buttons in a QDialog are auto-default unless told otherwise, which would let Enter
    // press this one.
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);
    shape.column->addLayout(actions);
}

} // namespace korvane
