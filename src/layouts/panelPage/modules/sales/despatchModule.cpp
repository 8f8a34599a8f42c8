/*
 * Runs the list screen of the despatch notes on top of the shared screen for sent documents.
 * despatchKind() tells that base the texts, filter, menu labels and SalesFamily operations to use,
 * and makeCard() supplies the cards. An action arrives at runAction() as a menu key with its
 * record: the two stock steps are carried out here, other keys go to the base's shared step.
 * Creating and editing open the same dialog, with an empty or a full record.
 */
#include "layouts/panelPage/modules/sales/despatchModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"

#include <QPointer>

namespace korvane {

namespace {

// Built once on the first call and kept until the program ends, so the screen and its cards can
// share the reference.
const SentDocumentKind &despatchKind()
{
    static const SentDocumentKind kind = [] {
        // The values are matched by position. Two neighbouring texts, or two operations of the
        // same signature, would still compile if swapped, so keep the order of SentDocumentKind.
        SentDocumentKind made{QStringLiteral("despatch"),
                              QStringLiteral("despatchModule"),
                              WorkspaceGlyph::Truck,
                              QStringLiteral("E-İrsaliye"),
                              QStringLiteral("irsaliye"),
                              QStringLiteral(
                                  "Sevk taslağı, stok çıkışı ve MYS AltYapı Sağlayıcı gönderim süreçlerini yönetin."),
                              QStringLiteral("İlk sevk taslağınızı oluşturarak başlayabilirsiniz."),
                              QStringLiteral("Posting"),
                              &despatchMenuLabel,
                              &SalesFamily::despatches,
                              &SalesFamily::getDespatch,
                              &SalesFamily::sendDespatch,
                              &SalesFamily::syncDespatch,
                              &SalesFamily::archiveDespatch};
        made.filter.search = true;
        made.filter.searchHint = QStringLiteral("Belge no, cari veya irsaliye ara...");
        made.filter.codes = despatchStatusCodes();
        return made;
    }();
    return kind;
}

EdocCardLook despatchCardLook(const DespatchCardTexts &texts, bool canManage, bool canSend)
{
    return sentDocumentCardLook(despatchKind(), texts, texts.postingLine,
                                edocDocumentMenuEntries(texts, canManage, canSend));
}

} // namespace

// The record is turned into texts twice because the base is built before m_texts; handing m_texts
// to the base would read a member that does not exist yet.
DespatchCard::DespatchCard(const Json &record, bool canManage, bool canSend, QWidget *parent)
    : EdocRecordCard(record, despatchCardLook(despatchCardTexts(record), canManage, canSend), parent),
      m_texts(despatchCardTexts(record))
{}

DespatchModule::DespatchModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : SentDocumentScreen(core, sales, despatchKind(), parent), m_sales(sales)
{
    // Called here and not left to the base constructor, from which a virtual call would not yet
    // reach this class's makeCard().
    rebuild();
}

DespatchModule::~DespatchModule() = default;

void DespatchModule::refresh() { m_sales.loadDespatches(filterBar()->searchText(), statusFilter()); }

EdocRecordCard *DespatchModule::makeCard(const Json &record, bool canManage, bool canSend)
{
    return new DespatchCard(record, canManage, canSend, this);
}

// The empty object is what makes the dialog start a new note.
DespatchEditDialog *DespatchModule::openCreate() { return openDraft(Json::object()); }

DespatchEditDialog *DespatchModule::openDraft(const Json &record)
{
    auto *dialog = new DespatchEditDialog(core(), m_sales, record, this);
    dialog->open();
    return dialog;
}

// Key and record are taken by value because the coroutine can outlast the caller's arguments. A
// record without an id does nothing.
QCoro::Task<void> DespatchModule::runAction(QString key, Json record)
{
    const DespatchCardTexts card = despatchCardTexts(record);
    if (card.id.isEmpty())
        co_return;
    if (key == QLatin1String("post"))
        co_await postStock(card.id, card.warehouseId);
    else if (key == QLatin1String("reverse"))
        co_await reverseStock(card.id);
    else
        co_await runSharedStep(key, card.id);
}

// Posts the stock exit, with the note's own warehouse if it has one. Screen and core may both be
// gone by the time the warehouse question is answered, so they are watched through QPointer and
// checked before anything else is used. The local `sales` is taken before the wait, so no member
// is read after it.
QCoro::Task<void> DespatchModule::postStock(QString id, QString warehouseId)
{
    const QPointer<DespatchModule> self(this);
    WorkspaceCore &core = this->core();
    SalesFamily &sales = m_sales;
    const QPointer<WorkspaceCore> alive(&core);
    // Only a note without a warehouse asks for one; closing the question posts nothing.
    if (warehouseId.isEmpty()) {
        const std::optional<QString> chosen = co_await chooseWarehouse(this, core, sales);
        if (!self || !alive || !chosen)
            co_return;
        warehouseId = *chosen;
    }
    co_await sales.postDespatchStock(id, warehouseId);
}

// A reversal is sent with its reason; if the question returns none, the stock stays as posted.
QCoro::Task<void> DespatchModule::reverseStock(QString id)
{
    SalesFamily &sales = m_sales;
    const std::optional<QString> reason =
        co_await askActionReason(QStringLiteral("Stok Etkisini Geri Al"), QStringLiteral("Geri alma nedeni"));
    if (!reason)
        co_return;
    co_await sales.reverseDespatchStock(id, *reason);
}

KORVANE_MODULE_SCREEN(DespatchModule, SalesFamily)

} // namespace korvane
