/*
 * Shows the balance reconciliations as cards and carries out the actions of their menus. A change
 * in the records, permissions, accounts or access leads to rebuild(), which shows either the
 * locked notice or cards made from the store. refresh() only requests a load, and the screen
 * follows when the store reports a change. Menu keys come from reconciliationMenuEntries() and are
 * compared as text in runAction(), so a new action needs its key in both places and a label in
 * reconciliationMenuLabel().
 */
#include "layouts/panelPage/modules/sales/reconciliationModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/sales/reconciliationEditDialog.h"

#include <QPointer>

namespace korvane {

namespace {

// One constant serves both the screen look and the cards' menus, so the create button's right and
// the menu's right cannot drift apart.
const QString kManage = QStringLiteral("finance.reconciliation.manage");
// The empty texts are used twice: in the screen look and again in rebuild(), which has to put them
// back after the locked notice has replaced them.
const QString kEmptyTitle = QStringLiteral("Mutabakat kaydı bulunamadı");
const QString kEmptyText = QStringLiteral("Cari bakiye mutabakatı oluşturarak alıcı onay sürecini başlatabilirsiniz.");

EdocCardLook reconciliationCardLook(const ReconciliationCardTexts &texts, bool canManage)
{
    EdocCardLook look;
    look.name = QStringLiteral("reconciliation");
    look.glyph = WorkspaceGlyph::DoubleTick;
    look.title = texts.title;
    look.status = texts.status;
    look.details = texts.details;
    look.second = QStringLiteral("Alıcı: ") + texts.recipient;
    look.secondName = QStringLiteral("Recipient");
    look.withMenu = canManage;
    look.menuToolTip = QStringLiteral("Mutabakat İşlemleri");
    // Entries are worked out only for users who may manage. withMenu follows that right alone, so
    // an ACCEPTED record has it set while its entry list is empty.
    if (canManage)
        look.entries = reconciliationMenuEntries(texts);
    look.label = &reconciliationMenuLabel;
    return look;
}

EdocScreenLook reconciliationScreenLook()
{
    EdocScreenLook look;
    look.objectName = QStringLiteral("reconciliationModule");
    look.name = QStringLiteral("reconciliation");
    look.glyph = WorkspaceGlyph::DoubleTick;
    look.emptyTitle = kEmptyTitle;
    look.emptyText = kEmptyText;
    look.spacing = 9;
    look.headerKey = QStringLiteral("mutabakat");
    look.title = QStringLiteral("E-Mutabakat");
    look.subtitle = QStringLiteral("Cari bakiye mutabakatlarını hazırlayın, gönderin ve yanıt durumlarını takip edin.");
    look.createText = QStringLiteral("Yeni Mutabakat");
    look.manageRight = kManage;
    look.filter.codes = reconciliationStatusCodes();
    return look;
}

} // namespace

// The texts are computed twice because the base class needs the look before m_texts exists;
// members are initialised after the base.
ReconciliationCard::ReconciliationCard(const Json &record, bool canManage, QWidget *parent)
    : EdocRecordCard(record, reconciliationCardLook(reconciliationCardTexts(record), canManage), parent),
      m_texts(reconciliationCardTexts(record))
{}

ReconciliationModule::ReconciliationModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : EdocListScreen(core, sales, reconciliationScreenLook(), parent), m_sales(sales)
{
    // Locked, the header has no actions at all.
    showWhenAllowed(headerActions(), [this] { return !locked(); });
    connect(&sales.reconciliations, &ObservableBase::changed, this, &ReconciliationModule::rebuild);
    connect(&core.permissions, &ObservableBase::changed, this, &ReconciliationModule::rebuild);
    connect(&core.accounts, &ObservableBase::changed, this, &ReconciliationModule::rebuild); // the cards' account
    // Asked again whenever the access changes, not once when the screen opened.
    connect(&core.access, &ObservableBase::changed, this, &ReconciliationModule::rebuild);
    // The signals report later changes only, so the first state has to be drawn here, from
    // whatever the store already holds.
    rebuild();
}

ReconciliationModule::~ReconciliationModule() = default;

bool ReconciliationModule::locked() const { return !core().hasAllBranchAccess(); }

// Starts the read and returns without drawing anything; the cards change when the store emits
// changed.
void ReconciliationModule::refresh() { m_sales.loadReconciliations(statusFilter()); }

// Runs in full on each signal and decides again between locked and open, so both branches must set
// the filter bar, the empty texts and the cards themselves. Anything one branch changes, the other
// has to undo.
void ReconciliationModule::rebuild()
{
    if (locked()) {
        // Records loaded before the access narrowed are not shown either.
        filterBar()->hide();
        setEmptyTexts(QStringLiteral("Firma geneli erişim gerekli"),
                      QStringLiteral("E-Mutabakat bakiyesi firma genelindeki cari hareketlerden hesaplandığı için bu "
                                     "modül yalnız firma geneli erişimi olan kullanıcılara açıktır."));
        // An empty read with no rows takes the place of the records; with no row to draw, the
        // factory has nothing to build.
        showCards(ModuleListRead(), {}, [](const Json &) -> QWidget * { return nullptr; });
        return;
    }
    filterBar()->show();
    setEmptyTexts(kEmptyTitle, kEmptyText);
    // Read on each rebuild, so a changed permission reaches the menus with the new cards. The
    // lambda below captures it by reference and must not be kept beyond this call.
    const bool canManage = core().hasPermission(kManage);
    showRecords(m_sales.reconciliations, [&](const Json &row) { return new ReconciliationCard(row, canManage, this); });
}

// The empty object is what makes the dialog a new draft. The pointer is returned while the dialog
// is still open.
ReconciliationEditDialog *ReconciliationModule::openCreate()
{
    auto *dialog = new ReconciliationEditDialog(core(), m_sales, Json::object(), this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> ReconciliationModule::runAction(QString key, Json record)
{
    // A record without an id cannot be addressed in a request, so no action runs for it.
    const QString id = reconciliationCardTexts(record).id;
    if (id.isEmpty())
        co_return;
    SalesFamily &sales = m_sales;
    // A key that matches no branch, such as "divider", does nothing. For "send" the address is
    // read from the record with "" as its fallback, because the card's recipient text shows "-"
    // when there is none and that must not be sent as an address.
    if (key == QLatin1String("edit"))
        co_await editDraft(id);
    else if (key == QLatin1String("send"))
        co_await sales.sendReconciliation(id, panelValue(jsonMember(record, "recipientEmail"), QString()),
                                          stepKey(QStringLiteral("send"), id));
    else if (key == QLatin1String("accept"))
        co_await sales.respondReconciliation(id, QStringLiteral("ACCEPTED"));
    else if (key == QLatin1String("reject"))
        co_await reject(id);
    else if (key == QLatin1String("archive"))
        co_await sales.archiveReconciliation(id);
}

// Reads the record again by id instead of opening the list row, so the editor starts from the full
// record.
QCoro::Task<void> ReconciliationModule::editDraft(QString id)
{
    // The screen may be destroyed while the read is awaited. The guarded pointer then turns null,
    // and members may be used again only after it has been tested.
    const QPointer<ReconciliationModule> self(this);
    const std::optional<Json> record = co_await m_sales.getReconciliation(id);
    // A failed read has told why; a screen gone meanwhile opens nothing.
    if (!self || !record)
        co_return;
    auto *dialog = new ReconciliationEditDialog(core(), m_sales, *record, this);
    dialog->open();
}

QCoro::Task<void> ReconciliationModule::reject(QString id)
{
    // Taken before the question is asked, so the step after the wait does not go through a screen
    // that may have closed meanwhile.
    SalesFamily &sales = m_sales;
    const std::optional<QString> reason =
        co_await askActionReason(QStringLiteral("Mutabakatı Reddet"), QStringLiteral("Ret açıklaması"));
    // Without a reason no answer is recorded and the reconciliation keeps its status.
    if (!reason)
        co_return;
    co_await sales.respondReconciliation(id, QStringLiteral("REJECTED"), *reason);
}

KORVANE_MODULE_SCREEN(ReconciliationModule, SalesFamily)

} // namespace korvane
