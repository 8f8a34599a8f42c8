#include "layouts/panelPage/modules/stock/subcontractModule.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelStatusBadge.h"
#include "components/panelComponent/panelTextField.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/kit/recordListTop.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"
#include "layouts/panelPage/modules/stock/subcontractDetailDialog.h"
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("procurement.subcontract.manage");

QIcon subcontractGlyph() { return workspaceGlyph(WorkspaceGlyph::Factory, logisticsBlue()); }

ModuleListOptions subcontractListOptions()
{
    return recordListOptions({QStringLiteral("subcontractModule"), subcontractGlyph(),
                              QStringLiteral("Fason operasyon bulunamadı"),
                              QStringLiteral("Dış üretim yaptırdığınız işler burada takip edilir."),
                              QStringLiteral("subcontract"), QStringLiteral("Fason operasyonlar yükleniyor"),
                              QStringLiteral("Tedarikçi ve stok durumu hazırlanıyor.")});
}

} // namespace

// ---- Card ----

SubcontractCard::SubcontractCard(const Json &record, QWidget *parent)
    : RecordCard(parent), m_texts(subcontractCardTexts(record))
{
    setObjectName(QStringLiteral("subcontractCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, subcontractGlyph(), 30, logisticsBlue(), m_texts.title,
                                                     QStringLiteral("subcontractCardTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    // Tinted by its words: a draft orange, an accepted or completed one green.
    auto *chip = new PanelStatusBadge(m_texts.status, this);
    chip->setObjectName(QStringLiteral("subcontractCardStatus"));
    layout.head->addWidget(chip);
    layout.head->addStretch(1);
    layout.texts->addWidget(recordCardLine(m_texts.route, "subcontractCardRoute", this));
    layout.texts->addWidget(recordCardLine(m_texts.charge, "subcontractCardCharge", this));
    addDetailAction(layout.row, m_texts.id, logisticsGlyph(LogisticsGlyph::Open, logisticsBlue()), QStringLiteral("Detay"),
                    QStringLiteral("subcontractCardDetail"));
}

// ---- Screen ----

SubcontractModule::SubcontractModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core, subcontractListOptions(), parent), m_stock(stock)
{
    m_top = setRecordListHeader(
        *this,
        {QStringLiteral("subcontractRefresh"), QStringLiteral("Yeni Fason Operasyon"),
         workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white), QStringLiteral("subcontractCreate"),
         moduleHeaderSpec({QStringLiteral("fason")}, QStringLiteral("Dış Tedarik & Fason Operasyon"),
                          QStringLiteral("Malzemeyi dış üreticiye gönderin, fason çıktıları hedef depoya "
                                         "kabul edin ve her stok hareketini izlenebilir şekilde yönetin."),
                          WorkspaceGlyph::Factory, QStringLiteral("subcontractModuleHeader"))},
        [this] { refresh(); }, [this] { openCreate(); }, [this] { return canManage(); });

    // Choosing a status only records it; "Filtrele", Enter or "Yenile" reads with it.
    const ModuleSearchFilter filter =
        productionSearchFilter(QStringLiteral("subcontract"), QStringLiteral("Ara"), QStringLiteral("Kod veya başlık"),
                               subcontractStatusChoices(), [this] { refresh(); }, this);
    m_search = filter.search;
    m_statusCombo = filter.choice;
    m_filter = filter.apply;
    addTopBlock(filter.card);

    connect(&stock.subcontracts, &ObservableBase::changed, this, &SubcontractModule::rebuild);
    connect(&stock.subcontractsLoading, &ObservableBase::changed, this, &SubcontractModule::rebuild);
    rebuild();
}

SubcontractModule::~SubcontractModule() = default;

bool SubcontractModule::canManage() const { return core().hasPermission(kManage); }

void SubcontractModule::refresh()
{
    m_stock.loadSubcontracts(m_search->text(), formComboValue(m_statusCombo).value_or(QString()));
}

void SubcontractModule::rebuild()
{
    StockFamily &stock = m_stock;
    const ModuleListRead read = readOf(stock.subcontracts, &stock.subcontractsLoading);
    m_top.refresh->setEnabled(!read.loading);
    showRecordCards(
        *this, read, stock.subcontracts.get(), [this](const Json &row) { return new SubcontractCard(row, this); },
        [this](const QString &id) { openDetail(id); });
}

SubcontractCreateDialog *SubcontractModule::openCreate()
{
    auto *dialog = new SubcontractCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

SubcontractDetailDialog *SubcontractModule::openDetail(const QString &subcontractId)
{
    if (subcontractId.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new SubcontractDetailDialog(core(), m_stock, subcontractId, canManage(), this);
    dialog->open();
    return dialog;
}

} // namespace korvane
