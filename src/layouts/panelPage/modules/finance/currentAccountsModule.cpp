/*
 * Shows the company's accounts as a filterable table and opens the dialogs that create, edit and
 * show the finances of an account. The filter fields, together with m_sortChoice, hold what the
 * user asked for; applyFilters turns them into a query for the core, and the rows come back
 * through the change signal of core.accounts, not as a result of the load. Permission changes
 * arrive by a second signal and adjust the sort choices and the balance column. The filters must
 * be built before the table, whose empty texts are read from them. Work that waits on the core
 * checks afterwards that the screen still exists.
 */
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/progressRingIcon.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/lists/listTable.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"

#include <QComboBox>
#include <QEvent>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <utility>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The ledger right opens the finance action and makes the balance sortable, the update right opens
// editing, and the create right shows the button in the header.
const QString kLedger = QStringLiteral("crm.account.ledger");
const QString kUpdate = QStringLiteral("crm.account.update");
const QString kCreate = QStringLiteral("crm.account.create");

QColor accent() { return QColor::fromRgba(panelTone::accent); }

// The ring stands in for the filter icon while a reload runs, beside the text instead of over it.
constexpr int kFilterRingSize = 15;

ModuleListOptions accountListOptions()
{
    ModuleListOptions options;
    options.objectName = QStringLiteral("accountModule");
    options.styleSheet = accountStyleSheet;
    return options;
}

} // namespace

// Builds the header, the filters and the table in that order, then connects the signals and brings
// the fields up to date with the current rights.
AccountModule::AccountModule(WorkspaceCore &core, FinanceFamily &finance, const Json &entry, QWidget *parent,
                             AccountFinanceServices financeServices)
    : ModuleListScreen(core, accountListOptions(), parent), m_finance(finance),
      m_financeServices(std::move(financeServices))
{
    const ModuleHeaderActions actions = moduleHeaderActions(
        QStringLiteral("accountRefresh"), QStringLiteral("Filtreleri koruyarak yenile"), QStringLiteral("Yeni Cari"),
        workspaceGlyph(WorkspaceGlyph::PersonAdd, Qt::white), QStringLiteral("accountCreate"),
        [this] {
            // Written as this->core() because plain `core` would name the constructor's parameter,
            // which this lambda does not capture. The dialog is shown with open(), which returns
            // at once instead of waiting for the user.
            auto *dialog = new AccountCreateDialog(this->core(), this);
            dialog->open();
        },
        "accountAction");
    m_refresh = actions.refresh;
    // Refreshing is the same load as filtering, so it sends what the fields say now, including
    // changes not yet applied. The returned task is dropped: a QCoro task starts at once and goes
    // on by itself.
    connect(m_refresh, &QToolButton::clicked, this, [this] { applyFilters(); });
    m_create = actions.primary;
    showWhenAllowed(m_create, [this] { return this->core().hasPermission(kCreate); });

    // Everything the header says is the catalogue entry's own.
    m_header = setHeader(moduleHeaderSpec({}, QString(), QString(), WorkspaceGlyph::Module,
                                          QStringLiteral("accountModuleHeader"), true),
                         actions.box, entry);

    // buildTable asks filters() for its empty texts, so the fields come first.
    buildFilters();
    addTopBlock(m_filterCard);
    buildTable();
    setTable(m_table);

    // Connected only now because refreshRows and refreshAccess use m_table and m_sort without
    // checking them for null.
    connect(&core.accounts, &ObservableBase::changed, this, &AccountModule::refreshRows);
    connect(&core.permissions, &ObservableBase::changed, this, &AccountModule::refreshAccess);
    // The sort field was built with the choices for a user without the ledger right; this call
    // gives it the ones that fit the user.
    refreshAccess();
    refreshEmptyTexts();
}

AccountModule::~AccountModule() = default;

// Both rights are asked from the core at each call, so a row action or a tap goes by the current
// permissions. m_columnsLedger, by contrast, remembers the right the columns were last built for.
bool AccountModule::ledger() const { return core().hasPermission(kLedger); }
bool AccountModule::canUpdate() const { return core().hasPermission(kUpdate); }

QLineEdit *AccountModule::searchField() const { return m_search->lineEdit(); }

// Creates the filter card with its fields and buttons and arranges them. Changing a field only
// updates the texts that depend on the filters; the server is asked on Enter in the search, on the
// filter button, on refresh or on clear.
void AccountModule::buildFilters()
{
    m_filterCard = moduleFilterCard(QStringLiteral("accountFilterCard"), this);
    auto *host = new QWidget(m_filterCard);
    static_cast<QVBoxLayout *>(m_filterCard->layout())->addWidget(host);
    m_filterGrid = new QGridLayout(host);
    m_filterGrid->setContentsMargins(0, 0, 0, 0);
    m_filterGrid->setHorizontalSpacing(12);
    m_filterGrid->setVerticalSpacing(12);

    PanelTextFieldOptions search;
    search.label = QStringLiteral("Cari Ara");
    search.hint = QStringLiteral("Cari adı, kodu, VKN/TCKN...");
    search.textInputAction = PanelTextAction::done;
    search.onSubmitted = [this](const QString &) { applyFilters(); };
    search.onChanged = [this](const QString &) { refreshEmptyTexts(); };
    m_search = new PanelTextField(search, host);
    m_search->setObjectName(QStringLiteral("accountSearchField"));
    m_search->lineEdit()->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                                    QLineEdit::LeadingPosition);

    m_type = new AccountChoiceField(QStringLiteral("Cari Türü"), accountTypeFilterChoices(), QString(), host);
    m_type->setObjectName(QStringLiteral("accountTypeFilter"));
    connect(m_type, &AccountChoiceField::chosen, this, [this] { refreshEmptyTexts(); });
    m_status = new AccountChoiceField(QStringLiteral("Durum"), accountStatusFilterChoices(), QString(), host);
    m_status->setObjectName(QStringLiteral("accountStatusFilter"));
    connect(m_status, &AccountChoiceField::chosen, this, [this] { refreshEmptyTexts(); });
    // Starts with the choices that need no ledger right; refreshAccess replaces them at the end of
    // the constructor.
    m_sort = new AccountChoiceField(QStringLiteral("Sıralama"), accountSortChoices(false), m_sortChoice, host);
    m_sort->setObjectName(QStringLiteral("accountSortFilter"));
    connect(m_sort, &AccountChoiceField::chosen, this, [this](const QString &value) {
        // An empty choice means the default order, by account name ascending, so m_sortChoice is
        // not left empty by a choice made here.
        m_sortChoice = value.isEmpty() ? QStringLiteral("accountName:asc") : value;
        refreshEmptyTexts();
    });

    m_buttons = new QWidget(host);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_filter = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white),
                                  QStringLiteral("accountFilterApply"), m_buttons);
    m_filter->setCursor(Qt::PointingHandCursor);
    m_filter->setIconSize(QSize(15, 15));
    // As wide as its busy form, so the drop-downs beside it do not move while it runs.
    m_filter->ensurePolished();
    // Measured with the same text that setFiltering shows while busy. If that text grows there, it
    // must grow here too, or the button will widen during a load.
    m_filter->setText(QStringLiteral("Filtreleniyor..."));
    m_filter->setMinimumWidth(m_filter->sizeHint().width());
    m_filter->setText(QStringLiteral("Filtrele"));
    m_filterSpin = new QTimer(this);
    m_filterSpin->setInterval(60);
    // Each tick turns the ring by 30 degrees, so twelve ticks of 60 ms make a full turn in about
    // 0.72 seconds; after 330 the remainder brings the angle back to 0. setFiltering starts and
    // stops the timer.
    connect(m_filterSpin, &QTimer::timeout, this, [this] {
        m_filterAngle = (m_filterAngle + 30) % 360;
        m_filter->setIcon(progressRingIcon(m_filterAngle, kFilterRingSize));
    });
    connect(m_filter, &QPushButton::clicked, this, [this] { applyFilters(); });
    m_clear = moduleClearButton(QStringLiteral("accountFilterClear"), m_buttons,
                                workspaceGlyph(WorkspaceGlyph::FilterOff, accent()));
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
    m_more = new QPushButton(workspaceGlyph(WorkspaceGlyph::Filter, accent()), QString(), m_buttons);
    m_more->setObjectName(QStringLiteral("accountMoreFiltersToggle"));
    m_more->setProperty("panelButton", QStringLiteral("outlined"));
    m_more->setCheckable(true);
    m_more->setAutoDefault(false);
    m_more->setCursor(Qt::PointingHandCursor);
    connect(m_more, &QPushButton::toggled, this, [this] { showMoreFilters(); });
    buttons->addWidget(m_more);
    buttons->addWidget(m_filter);
    buttons->addWidget(m_clear);

    m_oneRow = false; // so that the first arrangement happens
    arrangeFilters(true);
    // Installed last, when all the controls exist, since a resize may rearrange them. The one-row
    // form set above holds until the first resize tells the real width.
    m_filterCard->installEventFilter(this);
}

// Moves the same five controls between the wide and the narrow arrangement. It is called on each
// resize of the card, so it returns at once when the form stays the same.
void AccountModule::arrangeFilters(bool oneRow)
{
    if (oneRow == m_oneRow)
        return;
    m_oneRow = oneRow;
    // The order matters: the wide form puts index i in column i, and the narrow form takes the
    // drop-downs as indexes 1 to 3.
    QWidget *controls[] = {m_search, m_type, m_status, m_sort, m_buttons};
    // removeWidget only takes a control out of the grid; it stays alive, with its value and its
    // connections, and is added again below.
    for (QWidget *control : controls)
        m_filterGrid->removeWidget(control);
    // A grid keeps its stretch factors after its widgets are gone. Without the reset, column 3
    // would keep the 2 of the wide form and the buttons' column would take spare width in the
    // narrow one.
    for (int i = 0; i < 5; ++i) {
        m_filterGrid->setColumnStretch(i, 0);
        m_filterGrid->setRowStretch(i, 0);
    }
    if (oneRow) {
        // The search gets three parts of the width for every two of a drop-down; the buttons have
        // no stretch and stay near their own size.
        const int stretch[] = {3, 2, 2, 2, 0};
        for (int i = 0; i < 5; ++i) {
            m_filterGrid->addWidget(controls[i], 0, i, i == 4 ? Qt::AlignBottom : Qt::Alignment());
            m_filterGrid->setColumnStretch(i, stretch[i]);
        }
    } else {
        // The search and the buttons on one line, the drop-downs folded under the toggle on the
        // next: on a laptop's screen the rows of the table stay in sight.
        m_filterGrid->addWidget(m_search, 0, 0, 1, 3);
        m_filterGrid->addWidget(m_buttons, 0, 3, Qt::AlignBottom);
        for (int i = 0; i < 3; ++i) {
            m_filterGrid->addWidget(controls[i + 1], 1, i);
            m_filterGrid->setColumnStretch(i, 1);
        }
    }
    // The grid only places the controls. Which of them are visible depends on m_oneRow, which has
    // just changed.
    showMoreFilters();
}

// Shows the drop-downs in the wide form, or in the narrow form when the toggle is checked. The
// toggle is hidden in the wide form but keeps its checked state, so a card made narrow again comes
// back folded or unfolded as it was.
void AccountModule::showMoreFilters()
{
    m_more->setVisible(!m_oneRow);
    m_more->setText(accountMoreFiltersText(filters()));
    const bool shown = m_oneRow || m_more->isChecked();
    for (AccountChoiceField *choice : {m_type, m_status, m_sort})
        choice->setVisible(shown);
}

// Describes the table's columns from left to right. The ledger right decides only whether the
// balance can be sorted; the column itself is there either way.
std::vector<SmartTableColumn> AccountModule::columns(bool ledger) const
{
    std::vector<SmartTableColumn> list;
    list.push_back(
        smartTextColumn(QStringLiteral("name"), QStringLiteral("Cari Ünvanı"), 240,
                        {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("shortName")}));
    list.push_back(smartTextColumn(QStringLiteral("code"), QStringLiteral("Cari Kodu"), 130,
                                   {QStringLiteral("accountCode"), QStringLiteral("code")}));
    SmartTableColumn type;
    type.key = QStringLiteral("type");
    type.label = QStringLiteral("Tür");
    type.value = [](const Json &row) { return accountTypeText(row); };
    type.width = 155;
    type.filterable = true;
    list.push_back(type);
    SmartTableColumn balance;
    balance.key = QStringLiteral("balance");
    balance.label = QStringLiteral("Bakiye");
    balance.value = [](const Json &row) { return accountBalanceText(row); };
    // Sorts by the number behind the text, since as text 1000 would come before 200. A row without
    // a usable balance gives the empty alternative instead of a zero, which would pass for a real
    // balance.
    balance.sortValue = [](const Json &row) -> SmartSortValue {
        if (const std::optional<double> value = accountBalanceSortValue(row))
            return *value;
        return std::monostate();
    };
    balance.width = 170;
    balance.sortable = ledger;
    balance.kind = SmartColumnKind::Money;
    list.push_back(balance);
    // On a laptop's screen the contact columns fold into the row's tooltip, the e-mail first, so
    // the balance and the status stay in sight.
    list.push_back(smartTextColumn(QStringLiteral("identifier"), QStringLiteral("VKN / TCKN"), 145,
                                   {QStringLiteral("identifierNumber"), QStringLiteral("taxNumber"),
                                    QStringLiteral("identityNumber")}));
    // list.back() is the column pushed just before, so each rank must directly follow its own
    // push_back. The lowest rank folds first: e-mail 1, phone 2, this one 3.
    list.back().foldRank = 3;
    list.push_back(smartTextColumn(QStringLiteral("phone"), QStringLiteral("Telefon"), 145,
                                   {QStringLiteral("telephone"), QStringLiteral("phone")}));
    list.back().foldRank = 2;
    list.push_back(smartTextColumn(QStringLiteral("email"), QStringLiteral("E-posta"), 210, {QStringLiteral("email")}));
    list.back().foldRank = 1;
    SmartTableColumn status;
    status.key = QStringLiteral("status");
    status.label = QStringLiteral("Durum");
    status.value = [](const Json &row) { return accountStatusText(row); };
    status.width = 120;
    status.filterable = true;
    status.kind = SmartColumnKind::Status;
    list.push_back(status);
    return list;
}

// Creates the table with the rows the core already holds, so accounts loaded earlier are there
// before any new query.
void AccountModule::buildTable()
{
    SmartDataTableOptions options;
    options.tableKey = QStringLiteral("accounts");
    options.rows = core().accounts.shared();
    // Recorded together with the columns so that refreshAccess can tell whether a later permission
    // change affects them.
    m_columnsLedger = ledger();
    options.columns = columns(m_columnsLedger);
    options.searchHint = QStringLiteral("Cari tablosunda hızlı ara...");
    const AccountEmptyTexts empty = accountListEmptyTexts(filters());
    options.emptyTitle = empty.title;
    options.emptyMessage = empty.message;
    options.lockedColumnKey = QStringLiteral("name");
    options.maxHeight = 560;
    // The callbacks are handed over to the table and run later; through this pointer they do
    // nothing, or answer no, once the screen is gone.
    const QPointer<AccountModule> self(this);
    options.onOpen = [self](const Json &row) {
        if (self)
            self->openRow(row);
    };
    // The rights are asked inside the functions, not fixed while building, so the answer follows
    // the permissions at the time the table asks.
    options.actions = {screenRowAction(kAccountFinanceAction,
                                       workspaceGlyph(WorkspaceGlyph::Wallet, ThemaColor::textSecondary(this)), this,
                                       &AccountModule::openFinance,
                                       [self](const Json &) -> std::optional<bool> { return self && self->ledger(); }),
                       screenRowAction(kAccountEditAction,
                                       accountGlyph(AccountGlyph::Edit, ThemaColor::textSecondary(this)), this,
                                       &AccountModule::openEdit, [self](const Json &) -> std::optional<bool> {
                                           return self && self->canUpdate();
                                       })};
    m_table = new SmartDataTable(std::move(options), this);
    m_table->setObjectName(QStringLiteral("accountTable"));
}

// Collects the current filters, counting a field that is not built yet as empty. The sort comes
// from m_sortChoice and not from the field, because refreshAccess may make the field show a
// different, permitted order.
AccountFilters AccountModule::filters() const
{
    AccountFilters f;
    f.search = m_search ? m_search->text() : QString();
    f.type = m_type ? m_type->value() : QString();
    f.status = m_status ? m_status->value() : QString();
    f.sort = m_sortChoice;
    return f;
}

// Fits the sort choices and the columns to the current rights. It sends no query: rows already
// loaded stay until the next load, which passes the new right along.
void AccountModule::refreshAccess()
{
    const bool hasLedger = ledger();
    m_sort->setChoices(accountSortChoices(hasLedger), effectiveAccountSort(m_sortChoice, hasLedger));
    // The permissions signal also comes for rights that do not matter here; the columns are set
    // again only when the ledger right itself has changed.
    if (hasLedger != m_columnsLedger) {
        m_columnsLedger = hasLedger;
        m_table->model()->setColumns(columns(hasLedger));
    }
}

void AccountModule::refreshRows() { m_table->setRows(core().accounts.shared()); }

// Updates the toggle's text and the table's empty texts from the fields as they stand, applied or
// not. Either widget may still be missing while the screen is being built, hence the two checks.
void AccountModule::refreshEmptyTexts()
{
    if (m_more)
        m_more->setText(accountMoreFiltersText(filters()));
    if (!m_table)
        return;
    const AccountEmptyTexts texts = accountListEmptyTexts(filters());
    m_table->setEmptyTexts(texts.title, texts.message);
}

// Switches the screen between idle and loading. The search field and the toggle stay usable, so
// the user can go on typing during a load.
void AccountModule::setFiltering(bool filtering)
{
    m_filtering = filtering;
    m_refresh->setEnabled(!filtering);
    m_filter->setEnabled(!filtering);
    m_clear->setEnabled(!filtering);
    for (AccountChoiceField *choice : {m_type, m_status, m_sort})
        choice->comboBox()->setEnabled(!filtering);
    m_filter->setText(filtering ? QStringLiteral("Filtreleniyor...") : QStringLiteral("Filtrele"));
    m_filter->setIcon(filtering ? progressRingIcon(m_filterAngle, kFilterRingSize)
                                : workspaceGlyph(WorkspaceGlyph::Filter, Qt::white));
    if (filtering)
        m_filterSpin->start();
    else
        m_filterSpin->stop();
}

// Loads the accounts for the current filters, one load at a time. A call during a running load
// returns without queuing another; the flag is needed because Enter in the search field still gets
// here while the buttons are disabled.
QCoro::Task<void> AccountModule::applyFilters()
{
    if (m_filtering)
        co_return;
    setFiltering(true);
    // Built before the wait, so what the user types during the load does not change the query
    // already sent.
    WorkspaceCore::AccountQuery query = accountFilterQuery(filters(), ledger());
    const QPointer<AccountModule> self(this);
    co_await core().loadAccounts(std::move(query));
    // The screen may be closed during the wait. The pointer lives in the coroutine, not in the
    // screen, so it can still be asked when `this` is no longer valid.
    if (!self)
        co_return;
    setFiltering(false);
}

// Empties the search and both filters, returns to the default order and loads at once, without
// waiting for the filter button.
QCoro::Task<void> AccountModule::clearFilters()
{
    m_search->setText(QString());
    m_type->setValue(QString());
    m_status->setValue(QString());
    // Set directly as well as in the field, so the reset does not depend on the field reporting a
    // change made by code.
    m_sortChoice = QStringLiteral("accountName:asc");
    m_sort->setValue(m_sortChoice);
    refreshEmptyTexts();
    // Nothing of the screen is used after this wait, so no check for its existence is needed here.
    co_await applyFilters();
}

// Opens what the user's rights allow for a tapped row. With neither right to go by the target may
// be None: then nothing opens, yet the account still counts as recently used.
void AccountModule::openRow(const Json &row)
{
    // Remembered whatever follows; not waited for.
    core().rememberRecentEntity(accountEntityRef(row));
    switch (accountOpenTarget(ledger(), canUpdate())) {
    case AccountOpenTarget::Finance: {
        auto *dialog = new AccountFinanceDialog(core(), m_finance, row, this, m_financeServices);
        dialog->open();
        break;
    }
    case AccountOpenTarget::Edit:
        openEdit(row);
        break;
    case AccountOpenTarget::None:
        break;
    }
}

// The finance row action. Unlike openRow it waits until the account has been remembered before the
// dialog opens. The row is taken by value because a reference might no longer be valid after the
// wait.
QCoro::Task<void> AccountModule::openFinance(Json row)
{
    const QPointer<AccountModule> self(this);
    Json ref = accountEntityRef(row);
    co_await core().rememberRecentEntity(std::move(ref));
    if (!self)
        co_return;
    auto *dialog = new AccountFinanceDialog(core(), m_finance, std::move(row), this, m_financeServices);
    dialog->open();
}

// Opens an account by its id, looking only among the accounts the core holds now; an id not found
// there does nothing.
void AccountModule::openRecordById(const QString &recordId)
{
    const std::optional<Json> row = core().accounts.findById(recordId);
    if (!row)
        return;
    // With the update right this goes straight to editing without asking accountOpenTarget, even
    // if the user has the ledger right as well. It remembers the account itself because openEdit
    // does not, while openRow does so on its own.
    if (canUpdate()) {
        core().rememberRecentEntity(accountEntityRef(*row));
        openEdit(*row);
    } else {
        openRow(*row);
    }
}

// Only opens the dialog; a caller that wants the account among the recent ones must record it
// first, as openRow does.
void AccountModule::openEdit(const Json &row)
{
    auto *dialog = new AccountEditDialog(core(), row, this);
    dialog->open();
}

// Chooses the filters' arrangement whenever their card changes its size. The event is only
// observed and goes on to the base class.
bool AccountModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterCard && event->type() == QEvent::Resize) {
        const QMargins pad = m_filterCard->padding();
        // The controls have the width inside the padding: a card of 1000 with 16 on each side
        // leaves 968 to decide by.
        arrangeFilters(accountFiltersInOneRow(m_filterCard->width() - pad.left() - pad.right()));
    }
    return ModuleListScreen::eventFilter(watched, event);
}

// An account's finance dialog gets the cash movement dialog and the statement tab.
template <>
QWidget *makeModuleScreen<AccountModule, FinanceFamily>(WorkspaceCore &core, FinanceFamily &finance, const Json &entry,
                                                        QWidget *parent)
{
    // The services are handed to the constructor here and passed on by the screen to each finance
    // dialog it opens.
    return new AccountModule(core, finance, entry, parent, accountFinanceServices());
}

} // namespace korvane
