/*
 * Draws the quality inspection list as cards and opens the dialogs that create or show an
 * inspection. The screen keeps no list of its own: refresh() asks the stock family to load with
 * the chosen filters, and the cards are drawn from the family's fields. A change in those fields
 * or in the product list runs rebuild(), so loading and drawing meet only through them. Both
 * dialogs get the same core and stock family as the screen.
 */
#include "layouts/panelPage/modules/stock/qualityModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/qualityDialogs.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("quality.inspection.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }

// A free function because its result is an argument of the base class constructor, which runs
// before QualityModule's own members exist.
ModuleListOptions qualityListOptions()
{
    return recordListOptions(
        {QStringLiteral("qualityModule"), materialQualityGlyph(MaterialQualityGlyph::Verified, accent()),
         QStringLiteral("Kalite kontrol bulunamadı"),
         QStringLiteral("Kontrol planlarınızı oluşturduğunuzda burada görünür."), QStringLiteral("quality"),
         QStringLiteral("Kalite kontrolleri yükleniyor"), QStringLiteral("Numune ve sonuç kayıtları hazırlanıyor.")});
}

} // namespace

// ---- Card ----

QualityCard::QualityCard(const Json &inspection, QWidget *parent)
    : RecordCard(parent), m_texts(qualityCardTexts(inspection))
{
    setObjectName(QStringLiteral("qualityCard"));
    const ModuleCardLayout layout =
        moduleCardLayout(this,
                         moduleCardTile(materialQualityGlyph(MaterialQualityGlyph::Verified, accent()), accent(), 42,
                                        QStringLiteral("qualityTile"), this),
                         m_texts.title, QStringLiteral("qualityCardTitle"));
    // A QLabel left to itself guesses whether its text is markup. The product code and name come
    // from records, so plain text keeps characters such as "<b>" visible as typed.
    layout.title->setTextFormat(Qt::PlainText);
    // A long product name wraps rather than holding the card wider than a narrow window.
    layout.title->setWordWrap(true);
    layout.head->addStretch(1);
    QLabel *quantities = moduleText(m_texts.quantities, 13, QFont::Normal, true, this);
    // Same reason as for the title: this line can end with a work order code taken from the
    // record.
    quantities->setTextFormat(Qt::PlainText);
    quantities->setObjectName(QStringLiteral("qualityCardQuantities"));
    quantities->setWordWrap(true);
    layout.texts->addWidget(quantities);
    m_status = moduleCardChip(m_texts.status, accent(), QStringLiteral("qualityCardStatus"), this);
    // Aligned to the top so that the chip stays beside the first title line when a long name wraps
    // and the card grows taller.
    layout.row->addWidget(m_status, 0, Qt::AlignTop);
    addDetailAction(layout.row, m_texts.id, workspaceGlyph(WorkspaceGlyph::Open, accent()), QStringLiteral("Detay"),
                    QStringLiteral("qualityCardDetail"));
}

// ---- Screen ----

QualityModule::QualityModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : TypeStatusListScreen(core, qualityListOptions(),
                           {QStringLiteral("quality"), kManage, QStringLiteral("Yeni Kalite Kontrol"),
                            QStringLiteral("kalite"), QStringLiteral("Kalite Kontrol & Onay"),
                            QStringLiteral("Girdi, üretim içi, final ve sevk öncesi kontrolleri kayıt altına alın. "
                                           "Numune, kontrol maddeleri ve kabul/red sonucunu izlenebilir tutun."),
                            QStringLiteral("Kontrol Türü"), qualityTypeFilterChoices(), qualityStatusFilterChoices()},
                           parent),
      m_stock(stock)
{
    // The cards name their products from the product list, which may come after the inspections.
    onFieldsChanged(this, {&stock.qualityInspections, &stock.qualityLoading, &core.products}, [this] { rebuild(); });
    // Draws what the fields already hold, so inspections loaded before the screen was opened
    // appear without waiting for a change.
    rebuild();
}

QualityModule::~QualityModule() = default;

void QualityModule::refresh()
{
    // The status goes first and the type second. Both are plain strings, so swapping them would
    // still compile but filter by the wrong values. "Tümü" holds no code and is passed as an empty
    // string.
    m_stock.loadQualityInspections(statusFilter().value_or(QString()), typeFilter().value_or(QString()));
}

void QualityModule::rebuild()
{
    StockFamily &stock = m_stock;
    // The loading flag is one of the watched fields, so the button goes off when a load starts and
    // comes back when it ends.
    refreshButton()->setEnabled(!stock.qualityLoading.get());
    // qualityShown() combines each row with the product list before the card is built. A card
    // takes its texts once, in its constructor, so a new product name shows only on cards made by
    // a later rebuild.
    showRecordCards(
        *this, readOf(stock.qualityInspections, &stock.qualityLoading), stock.qualityInspections.get(),
        [this](const Json &row) { return new QualityCard(qualityShown(row, core().products.get()), this); },
        [this](const QString &id) { openDetail(id); });
}

QualityCreateDialog *QualityModule::openCreate()
{
    // The screen is the dialog's parent and so owns it. open() returns at once without waiting for
    // the user, which is why the pointer can be handed to the caller.
    auto *dialog = new QualityCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

// The dialog is given the id and not the list row, so a reload that replaces the rows while it is
// open leaves it with nothing out of date to point at.
QualityDetailDialog *QualityModule::openDetail(const QString &inspectionId)
{
    // The manage right as it stands now: the detail offers its actions by it.
    auto *dialog = new QualityDetailDialog(core(), m_stock, inspectionId, canManage(), this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(QualityModule, StockFamily)

} // namespace korvane
