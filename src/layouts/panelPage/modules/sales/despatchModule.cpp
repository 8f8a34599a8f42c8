#include "layouts/panelPage/modules/sales/despatchModule.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("edoc.despatch.manage");
const QString kSend = QStringLiteral("edoc.despatch.send");

EdocCardLook despatchCardLook(const DespatchCardTexts &texts, bool canManage, bool canSend)
{
    EdocCardLook look;
    look.name = QStringLiteral("despatch");
    look.glyph = WorkspaceGlyph::Truck;
    look.title = texts.title;
    look.status = texts.status;
    look.details = texts.details;
    look.second = texts.postingLine;
    look.secondName = QStringLiteral("Posting");
    look.menuToolTip = QStringLiteral("E-İrsaliye İşlemleri");
    look.entries = despatchMenuEntries(texts, canManage, canSend);
    look.label = &despatchMenuLabel;
    return look;
}

EdocScreenLook despatchScreenLook()
{
    EdocScreenLook look;
    look.objectName = QStringLiteral("despatchModule");
    look.name = QStringLiteral("despatch");
    look.glyph = WorkspaceGlyph::Truck;
    look.emptyTitle = QStringLiteral("E-İrsaliye bulunamadı");
    look.emptyText = QStringLiteral("İlk sevk taslağınızı oluşturarak başlayabilirsiniz.");
    look.headerKey = QStringLiteral("irsaliye");
    look.title = QStringLiteral("E-İrsaliye");
    look.subtitle = QStringLiteral("Sevk taslağı, stok çıkışı ve MYS AltYapı Sağlayıcı gönderim süreçlerini yönetin.");
    look.createText = QStringLiteral("Yeni E-İrsaliye");
    look.manageRight = kManage;
    look.filter.search = true;
    look.filter.searchHint = QStringLiteral("Belge no, cari veya irsaliye ara...");
    look.filter.codes = despatchStatusCodes();
    return look;
}

} // namespace

DespatchCard::DespatchCard(const Json &record, bool canManage, bool canSend, QWidget *parent)
    : EdocRecordCard(record, despatchCardLook(despatchCardTexts(record), canManage, canSend), parent),
      m_texts(despatchCardTexts(record))
{
}

DespatchModule::DespatchModule(PanelController &controller, QWidget *parent)
    : EdocListScreen(controller, despatchScreenLook(), parent)
{
    connect(&controller.despatches, &ObservableBase::changed, this, &DespatchModule::rebuild);
    // The menus follow the rights as they are now.
    connect(&controller.permissions, &ObservableBase::changed, this, &DespatchModule::rebuild);
    rebuild();
}

DespatchModule::~DespatchModule() = default;

void DespatchModule::refresh() { controller().loadDespatches(filterBar()->searchText(), statusFilter()); }

void DespatchModule::rebuild()
{
    const bool canManage = controller().hasPermission(kManage);
    const bool canSend = controller().hasPermission(kSend);
    showRecords(controller().despatches,
                [&](const Json &row) { return new DespatchCard(row, canManage, canSend, this); });
}

DespatchEditDialog *DespatchModule::openCreate()
{
    auto *dialog = new DespatchEditDialog(controller(), Json::object(), this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> DespatchModule::runAction(QString key, Json record)
{
    const DespatchCardTexts card = despatchCardTexts(record);
    if (card.id.isEmpty())
        co_return;
    PanelController &panel = controller();
    if (key == QLatin1String("edit"))
        co_await editDraft(card.id);
    else if (key == QLatin1String("post"))
        co_await postStock(card.id, card.warehouseId);
    else if (key == QLatin1String("reverse"))
        co_await reverseStock(card.id);
    else if (key == QLatin1String("send"))
        co_await panel.sendDespatch(card.id, stepKey(QStringLiteral("send"), card.id));
    else if (key == QLatin1String("sync"))
        co_await panel.syncDespatch(card.id, stepKey(QStringLiteral("sync"), card.id));
    else if (key == QLatin1String("archive"))
        co_await panel.archiveDespatch(card.id);
}

QCoro::Task<void> DespatchModule::editDraft(QString id)
{
    const QPointer<DespatchModule> self(this);
    const std::optional<Json> record = co_await controller().getDespatch(id);
    // A failed read has told why; a screen gone meanwhile opens nothing.
    if (!self || !record)
        co_return;
    auto *dialog = new DespatchEditDialog(controller(), *record, this);
    dialog->open();
}

QCoro::Task<void> DespatchModule::postStock(QString id, QString warehouseId)
{
    const QPointer<DespatchModule> self(this);
    PanelController &panel = controller();
    const QPointer<PanelController> alive(&panel);
    // Only a note without a warehouse asks for one; closing the question posts nothing.
    if (warehouseId.isEmpty()) {
        const std::optional<QString> chosen = co_await chooseWarehouse(this, panel);
        if (!self || !alive || !chosen)
            co_return;
        warehouseId = *chosen;
    }
    co_await panel.postDespatchStock(id, warehouseId);
}

QCoro::Task<void> DespatchModule::reverseStock(QString id)
{
    PanelController &panel = controller();
    const std::optional<QString> reason =
        co_await askActionReason(QStringLiteral("Stok Etkisini Geri Al"), QStringLiteral("Geri alma nedeni"));
    if (!reason)
        co_return;
    co_await panel.reverseDespatchStock(id, *reason);
}

} // namespace korvane
