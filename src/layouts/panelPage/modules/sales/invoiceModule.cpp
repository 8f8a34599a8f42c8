/*
 * Shows the invoices held by the workspace core in a table and opens the detail and draft dialogs.
 * A change in the invoices, accounts or products leads to rebuild, which fills in missing labels
 * and hands new rows to the table. Opening a row, showing a detail and starting a draft are
 * coroutines that may outlive the screen, so they check a QPointer after each wait before touching
 * it again. The detail dialog shows a record read anew through SalesFamily, not the table row.
 */
#include "layouts/panelPage/modules/sales/invoiceModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceCreateDialog.h"
#include "layouts/panelPage/modules/sales/invoiceDetailDialog.h"
#include "layouts/panelPage/modules/sales/invoiceRules.h"

#include <QPointer>
#include <QToolButton>

namespace korvane {

namespace {

// Used both by the screen's own empty card and by the table, so the two say the same.
const QString kEmptyTitle = QStringLiteral("Fatura bulunamadı");
const QString kEmptyMessage =
    QStringLiteral("Cari ve ürün kartlarından yeni e-fatura veya e-arşiv taslağı oluşturabilirsiniz.");

QColor accent() { return QColor::fromRgba(tone::blue500); }

} // namespace

// The table must exist before the lists are connected, because rebuild uses m_table without a
// check.
InvoiceModule::InvoiceModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : ModuleListScreen(core,
                       moduleCardListOptions(QStringLiteral("invoiceModule"),
                                             workspaceGlyph(WorkspaceGlyph::Receipt, accent()), kEmptyTitle,
                                             kEmptyMessage, QStringLiteral("invoiceEmpty")),
                       parent),
      m_sales(sales)
{
    // The catalogue entry's icon, title and description; the screen's own only where it lacks them.
    m_top = setRecordListHeader(
        *this,
        {QStringLiteral("invoiceRefresh"), QStringLiteral("Yeni Fatura"),
         workspaceGlyph(WorkspaceGlyph::Receipt, Qt::white), QStringLiteral("invoiceCreate"),
         moduleHeaderSpec({QStringLiteral("fatura")}, QStringLiteral("E-Fatura / E-Arşiv"),
                          QStringLiteral("GİB uyumlu e-fatura ve e-arşiv taslak, gönderim ve durum süreçleri."),
                          WorkspaceGlyph::Receipt, QStringLiteral("invoiceModuleHeader"), true)},
        [this] { this->core().loadInvoices(); }, [this] { startNewDraft(); }, [this] { return canCreate(); });

    SmartDataTableOptions options;
    options.tableKey = QStringLiteral("invoices");
    options.columns = invoiceListColumns();
    options.searchHint = QStringLiteral("Fatura no, cari veya durum...");
    options.emptyTitle = kEmptyTitle;
    options.emptyMessage = kEmptyMessage;
    options.lockedColumnKey = QStringLiteral("documentNo");
    options.maxHeight = 560;
    // The callbacks hold this guarded pointer instead of `this`, so one that runs after the screen
    // is gone does nothing.
    const QPointer<InvoiceModule> self(this);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without being awaited.
    options.onOpen = [self](const Json &row) {
        if (self)
            self->openRow(row);
    };
    SmartTableAction detail;
    detail.label = QStringLiteral("Detayı Aç");
    detail.icon = workspaceGlyph(WorkspaceGlyph::Open, ThemaColor::textSecondary(this));
    // Captures of a coroutine lambda live in the lambda object, not in the coroutine, so `self` is
    // read before the wait and not after it. The row is a by-value parameter and stays with the
    // coroutine.
    detail.onSelected = [self](Json row) -> QCoro::Task<void> {
        if (self)
            co_await self->openDetail(std::move(row));
    };
    options.actions = {detail};
    m_table = new SmartDataTable(std::move(options), this);
    m_table->setObjectName(QStringLiteral("invoiceTable"));
    setTable(m_table);

    // A new draft names its account and products by id; their labels come from these lists.
    for (ObservableBase *list :
         {static_cast<ObservableBase *>(&core.invoices), static_cast<ObservableBase *>(&core.accounts),
          static_cast<ObservableBase *>(&core.products)})
        connect(list, &ObservableBase::changed, this, &InvoiceModule::rebuild);
    // The signals above report later changes only; this call shows what the lists already hold.
    rebuild();
}

InvoiceModule::~InvoiceModule() = default;

// Creating needs the right to read accounts as well, since startNewDraft loads them and stops
// without an active one.
bool InvoiceModule::canCreate() const
{
    return core().hasPermission(QStringLiteral("edoc.invoice.create"))
           && core().hasPermission(QStringLiteral("crm.account.read"));
}

void InvoiceModule::rebuild()
{
    // The table keeps the user's own search, sort and filters across new rows.
    const WorkspaceCore &core = this->core();
    // Labels are filled into a copy of each invoice, so the workspace's own records stay as they
    // were loaded.
    m_table->setRows(chosenLabelRows(core.invoices.get(), [&core](const Json &invoice) {
        return invoiceWithChosenLabels(invoice, core.accounts.rows(), core.products.get());
    }));
    showTable(readOf(core.invoices), core.invoices.get().size());
}

// The reference is made before the wait, while `row` is still whole; the row itself is moved on
// only in the last step. Remembering finishes first, and the detail opens only if the screen is
// still there.
QCoro::Task<void> InvoiceModule::openRow(Json row)
{
    const QPointer<InvoiceModule> self(this);
    Json ref = invoiceEntityRef(row);
    co_await core().rememberRecentEntity(std::move(ref));
    if (!self)
        co_return;
    co_await openDetail(std::move(row));
}

QCoro::Task<void> InvoiceModule::openDetail(Json row)
{
    // invoiceRowId gives a dash for a row without an id; there is nothing to read for it, so the
    // method ends before any request.
    const QString id = invoiceRowId(row);
    if (id == QLatin1String("-"))
        co_return;
    const QPointer<InvoiceModule> self(this);
    const ApiResult answer = co_await m_sales.getInvoice(id);
    // A failure was shown by the read; an answer without a record opens nothing.
    if (!self || !answer.success() || !answer.data().is_object())
        co_return;
    auto *dialog =
        new InvoiceDetailDialog(invoiceWithChosenLabels(answer.data(), core().accounts.rows(), core().products.get()),
                                this);
    // open() returns at once and does not run an event loop of its own, so the coroutine ends
    // while the dialog is on screen.
    dialog->open();
}

QCoro::Task<void> InvoiceModule::startNewDraft()
{
    // Screen and core are watched separately, because either may be gone after a wait. The
    // references are taken up front so that later steps need not go through `this` to reach them.
    const QPointer<InvoiceModule> self(this);
    WorkspaceCore &core = this->core();
    SalesFamily &sales = m_sales;
    const QPointer<WorkspaceCore> alive(&core);
    if (core.accounts.empty())
        co_await core.loadAccounts();
    if (!self || !alive)
        co_return;
    // Products are optional: without the right to read them the draft still opens, and this load
    // is left out.
    if (core.hasPermission(QStringLiteral("inventory.product.read")) && core.products.empty())
        co_await core.loadProducts();
    if (!self || !alive)
        co_return;
    // Checked after loading, so that the warning rests on the loaded accounts. Accounts that are
    // all inactive stop the draft just as an empty list does.
    if (edocActiveRecords(core.accounts.rows()).empty()) {
        core.showMessage(QStringLiteral("Fatura Hazırlanamadı"),
                         QStringLiteral("Fatura oluşturmak için en az bir aktif cari hesap gereklidir."));
        co_return;
    }
    auto *dialog = new InvoiceCreateDialog(core, sales, this);
    dialog->open();
}

KORVANE_MODULE_SCREEN(InvoiceModule, SalesFamily)

} // namespace korvane
