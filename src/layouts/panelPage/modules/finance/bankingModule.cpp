/*
 * Builds a two-tab bank screen out of shared stores and redraws it whenever one of them changes.
 * The constructor first builds the header buttons, then the tabs, then the watchers, and that
 * order matters because laying out the filter bar already moves the header rows. User actions
 * start a read or open a dialog; results come back through the account, movement and loading
 * stores, whose watchers call the rebuild methods. The rules on which buttons, texts and row
 * actions appear are taken from plain functions, so the code here mostly connects them to widgets.
 */
#include "layouts/panelPage/modules/finance/bankingModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/lists/cardLine.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/bankingDialogs.h"
#include "layouts/panelPage/modules/finance/bankingGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/filterFlow.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/lists/listTable.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

namespace {

// Asked in one place, canManage(); the cards, the header buttons and the row actions all take
// their answer from there.
const QString kManage = QStringLiteral("finance.bank.manage");
// Below this width every filter takes a whole line.
constexpr int kFilterBreakpoint = 760;

QColor accent() { return QColor::fromRgba(panelTone::accent); }

QIcon bankGlyph(const QColor &color) { return workspaceGlyph(WorkspaceGlyph::Bank, color); }
QIcon swapGlyph(const QColor &color) { return workspaceGlyph(WorkspaceGlyph::SwapVertical, color); }

// Both tabs go through here, so a policy change made here reaches the account cards and the
// movement table alike.
ModuleListOptions listOptions(const QString &objectName, const QIcon &icon, const QString &emptyTitle,
                              const QString &emptyText, const QString &loadingTitle, const QString &loadingText)
{
    ModuleListOptions options =
        recordListOptions({objectName, icon, emptyTitle, emptyText, objectName, loadingTitle, loadingText});
    // A read keeps the rows already listed in sight.
    options.policy.loadingHidesRows = false;
    return options;
}

// The table's columns, each sorted by the text it shows.
std::vector<SmartTableColumn> transactionColumns()
{
    using Texts = BankTransactionTexts;
    // Takes a pointer to one field of BankTransactionTexts, so a column is tied to its text at
    // compile time. The row's full set of texts is built for every cell asked for, and one field
    // is picked from it.
    const auto column = [](const char *key, const QString &label, qreal width, bool filterable, QString Texts::*cell,
                           SmartColumnKind kind = SmartColumnKind::Text) {
        return smartRuleColumn(
            QString::fromLatin1(key), label, width, filterable,
            [cell](const Json &row) { return bankTransactionTexts(row).*cell; }, kind);
    };
    // Only the amount is marked as Money; the rest keep the Text default. The key "amount" is
    // named again in buildTransactions, so renaming it here means renaming it there.
    return {column("amount", QStringLiteral("Tutar"), 150, false, &Texts::amount, SmartColumnKind::Money),
            column("direction", QStringLiteral("Yön"), 125, true, &Texts::direction),
            column("counterparty", QStringLiteral("Karşı Taraf"), 230, false, &Texts::counterparty),
            column("bank", QStringLiteral("Banka / Hesap"), 235, true, &Texts::bank),
            column("date", QStringLiteral("Tarih"), 160, false, &Texts::date),
            column("match", QStringLiteral("Eşleştirme"), 155, true, &Texts::match),
            column("description", QStringLiteral("Açıklama"), 280, false, &Texts::description)};
}

} // namespace

// ---- Account card ----

BankAccountCard::BankAccountCard(const Json &account, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_account(account), m_texts(bankAccountTexts(account))
{
    setObjectName(QStringLiteral("bankAccountCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // Aligned to the top, like the edit button, so that both stay level with the label while the
    // text column between them is taller.
    row->addWidget(new ModuleIconTile(bankGlyph(accent()), this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    QLabel *label = moduleText(m_texts.label, 15, QFont::ExtraBold, false, this);
    label->setObjectName(QStringLiteral("bankAccountLabel"));
    // The label comes from record data. With Qt's default automatic format, a name that looks like
    // markup would be rendered as rich text instead of being shown as typed.
    label->setTextFormat(Qt::PlainText);
    head->addWidget(label);
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("bankAccountStatus"));
    head->addWidget(m_badge);
    head->addStretch(1);
    texts->addLayout(head);
    texts->addWidget(cardLine(m_texts.iban, "bankAccountIbanLine", true, this));
    texts->addWidget(cardLine(m_texts.balance, "bankAccountBalance", true, this));
    row->addLayout(texts, 1);
    // Both conditions are settled once, when the card is made, and m_edit stays null if either
    // fails. A later change of rights therefore shows only after the cards are built again, which
    // the permission watcher does.
    if (canManage && recordHasId(account)) {
        m_edit = moduleCardAction(moduleGlyph(ModuleGlyph::Edit, accent()), QStringLiteral("Banka Hesabını Düzenle"),
                                  QStringLiteral("bankAccountEdit"), this);
        // The signal carries no record; the receiver reads account() from the card that sent it.
        connect(m_edit, &QToolButton::clicked, this, &BankAccountCard::editRequested);
        row->addWidget(m_edit, 0, Qt::AlignTop);
    }
    cardColumn(this)->addLayout(row);
}

// ---- Screen ----

BankingModule::BankingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : EnumTabsScreen(core, QStringLiteral("bankingModule"), true, parent,
                     TabKeys{{BankingTab::Accounts, QStringLiteral("accounts")},
                             {BankingTab::Transactions, QStringLiteral("transactions")}}),
      m_finance(finance), m_syncKey(std::make_shared<RetrySafeActionKey>())
{
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("bankingRefresh"), QStringLiteral("Banka Hesabı Ekle"),
        moduleGlyph(ModuleGlyph::AddCard, Qt::white), QStringLiteral("bankAccountCreate"), [this] { openAccount(); },
        [this] { refresh(); });
    m_addAccount = actions.primary;
    m_sync = new QPushButton(moduleGlyph(ModuleGlyph::Refresh, accent()),
                             QStringLiteral("MYS Banka Hareketlerini Yenile"), actions.box);
    m_sync->setObjectName(QStringLiteral("bankingSync"));
    m_sync->setProperty("panelButton", QStringLiteral("outlined"));
    m_sync->setAutoDefault(false);
    m_sync->setCursor(Qt::PointingHandCursor);
    // The task returned by confirmSync() is dropped here. The coroutine still runs on after the
    // click handler returns, waiting for the user's answer by itself.
    connect(m_sync, &QPushButton::clicked, this, [this] { confirmSync(); });
    m_manual = new PanelPrimaryButton(
        QStringLiteral("Manuel Hareket"), [this] { openManual(); }, swapGlyph(Qt::white), {}, actions.box);
    m_manual->setObjectName(QStringLiteral("bankManualCreate"));
    // Three buttons beside the refresh do not fit one line on a narrow window: there the filled
    // ones go on a line of their own under the refresh and the sync.
    delete actions.box->layout();
    // A widget accepts a new layout only once its old one is deleted. Deleting a layout leaves its
    // widgets alive as children of the box, so the refresh and the primary button can be added
    // again below. The direction set here is only a start: arrangeFilters() changes it with the
    // width.
    m_actionRows = new QBoxLayout(QBoxLayout::LeftToRight, actions.box);
    m_actionRows->setContentsMargins(0, 0, 0, 0);
    m_actionRows->setSpacing(6);
    auto *tools = new QHBoxLayout;
    tools->setSpacing(6);
    tools->addWidget(actions.refresh);
    tools->addWidget(m_sync);
    m_actionRows->addLayout(tools);
    auto *primary = new QHBoxLayout;
    primary->setSpacing(6);
    primary->addWidget(m_addAccount);
    primary->addWidget(m_manual);
    m_actionRows->addLayout(primary);
    // Has to follow addLayout(), because setAlignment() finds a layout only among the items
    // already added. It keeps both groups at their natural width on the left, also when they are
    // stacked.
    m_actionRows->setAlignment(tools, Qt::AlignLeft);
    m_actionRows->setAlignment(primary, Qt::AlignLeft);
    addHeader(moduleHeaderSpec({QStringLiteral("banka")}, QStringLiteral("Açık Bankacılık"),
                               QStringLiteral("Banka hesaplarını ve hareketlerini izleyin; banka "
                                              "hareketlerini cari hesaplarla güvenli biçimde eşleştirerek "
                                              "cari ve muhasebe etkisini tek işlemde oluşturun."),
                               WorkspaceGlyph::Bank, QStringLiteral("bankingHeader")));

    // The header's buttons follow the tab, the rights and the accounts together (showTab).
    addEnumTabs({{keyOf(BankingTab::Accounts), QStringLiteral("Banka Hesapları"),
                  [&] {
                      // The member is set inside the builder, since the rebuild methods use
                      // m_accounts without a null check as soon as the tabs are in place.
                      return m_accounts = new ModuleListScreen(
                                 core,
                                 listOptions(QStringLiteral("bankAccountList"), bankGlyph(accent()),
                                             QStringLiteral("Banka hesabı bulunamadı"),
                                             QStringLiteral("İlk banka hesabınızı ekleyerek banka hareketlerini takip "
                                                            "etmeye başlayabilirsiniz."),
                                             QStringLiteral("Banka hesapları yükleniyor"),
                                             QStringLiteral("Firma banka hesapları hazırlanıyor.")),
                                 this);
                  }},
                 {keyOf(BankingTab::Transactions), QStringLiteral("Banka Hareketleri"),
                  [this] { return buildTransactions(); }}});

    // A movement entered a moment ago names its bank account from the account list.
    const auto showTransactions = [this] {
        // The rows are completed from the account list on the way to the table, so this has to run
        // again when either list changes. It needs m_table, which buildTransactions() sets.
        m_table->setRows(bankTransactionsShown(m_finance.bankTransactions.get(), m_finance.bankAccounts.get()));
    };
    // The accounts reach further than their own tab: they give names to movements, fill the
    // account filter and decide whether a manual movement can be entered. That is why the table
    // and the header are updated here too.
    watch({&finance.bankAccounts}, [this, showTransactions] {
        showTransactions();
        rebuildAccounts();
        showTab();
    });
    // The rows go in first; rebuildTransactions() then only passes their number and the read state
    // to the list.
    watch({&finance.bankTransactions}, [this, showTransactions] {
        showTransactions();
        rebuildTransactions();
    });
    // One flag covers the reads of both lists, so both are brought up to date whichever tab asked.
    // The rows themselves have not changed and are not set again.
    watch({&finance.bankingLoading}, [this] {
        rebuildAccounts();
        rebuildTransactions();
    });
    // The cards hold the right they were built with and must be made anew. The table's actions
    // call canManage() whenever they are asked about a row, so its rows are not set again here.
    watch({&core.permissions, &core.access}, [this] {
        rebuildAccounts();
        showTab();
    });
    // Draws what the stores hold at this moment, so that the screen does not depend on a later
    // change to show lists that were read before it was opened.
    showTransactions();
    rebuildAccounts();
    rebuildTransactions();
    showTab();
}

ModuleListScreen *BankingModule::buildTransactions()
{
    SmartDataTableOptions table = listTableOptions(QStringLiteral("bank_transactions"), transactionColumns(),
                                                   QStringLiteral("Karşı taraf, açıklama, banka veya tutar..."),
                                                   QStringLiteral("Banka hareketi bulunamadı"),
                                                   kListFilteredEmptyMessage, QStringLiteral("amount"));
    // Makes one test per action, all resting on the same rule. For a row with the status MATCHED
    // the rule returns only the reverse action, so the test made for matching gives false and the
    // one for reversing gives true. The accounts looked at here are the workspace's current
    // accounts, not the bank accounts: without one there is nothing to match to.
    const auto offered = [this](const QString &action) {
        return [this, action](const Json &row) -> std::optional<bool> {
            return bankTransactionActions(row, canManage(), !core().accounts.rows().empty()).contains(action);
        };
    };
    table.actions = {screenRowAction(QStringLiteral("Cari ile Eşleştir"), bankingLinkGlyph(accent()), this,
                                     &BankingModule::openMatch, offered(kBankMatchAction)),
                     screenRowAction(QStringLiteral("Eşleştirmeyi Geri Al"), moduleGlyph(ModuleGlyph::Undo, accent()),
                                     this, &BankingModule::openReverse, offered(kBankReverseAction))};
    const TableList made = tableList(
        core(),
        listOptions(QStringLiteral("bankTransactionList"), swapGlyph(accent()),
                    QStringLiteral("Banka hareketi bulunamadı"),
                    QStringLiteral("Seçilen filtrelerde banka hareketi bulunmuyor."),
                    QStringLiteral("Banka hareketleri yükleniyor"),
                    QStringLiteral("Güncel banka hareketleri hazırlanıyor.")),
        [this] { return buildFilters(); }, std::move(table), QStringLiteral("bankTransactionTable"), this);
    // Kept for the rebuild methods, which address the list and the table separately: the list
    // shows the read state, the table holds the rows.
    m_transactions = made.list;
    m_table = made.table;
    return m_transactions;
}

QWidget *BankingModule::buildFilters()
{
    const FlowingFilterCard bar = flowingFilterCard(QStringLiteral("bankFilterCard"), this, 10);
    m_filterCard = bar.card;
    // The order in which boxes are pushed is a rule: arrangeFilters() gives out its widths by
    // position, so a new filter needs its width inserted at the same place.
    m_filterBoxes.push_back(bar.addDropdown(QStringLiteral("Banka Hesabı"),
                                            bankAccountFilterChoices(m_finance.bankAccounts.get()), &m_accountFilter,
                                            QStringLiteral("bankAccountFilter")));
    m_filterBoxes.push_back(bar.addDropdown(QStringLiteral("Eşleştirme"), bankMatchFilterChoices(), &m_matchFilter,
                                            QStringLiteral("bankMatchFilter")));
    m_filterBoxes.push_back(bar.addDropdown(QStringLiteral("Yön"), bankDirectionFilterChoices(), &m_directionFilter,
                                            QStringLiteral("bankDirectionFilter")));
    // Choosing only records the choice: the list is read by "Filtrele", "Yenile" or a tab.

    m_filter = bar.addApply(
        QStringLiteral("bankFilterApply"), m_filterBoxes.front()->sizeHint().height(), [this] { refresh(); }, 0);
    // The box around the button is stored, not the button, because the box is what the bar lays
    // out. It comes last and so has no fixed width of its own in arrangeFilters().
    m_filterBoxes.push_back(m_filter->parentWidget());
    // Sizes the boxes before the first resize event. It also turns m_actionRows, so the header's
    // rows must exist before the tabs are built.
    arrangeFilters();
    return m_filterCard;
}

void BankingModule::arrangeFilters()
{
    // A width of 759 is narrow and 760 is not. The same test stacks the header's two button
    // groups, so header and filters change over together.
    const bool narrow = width() < kFilterBreakpoint;
    m_actionRows->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const int widths[] = {260, 190, 180};
    // Leaves 20 pixels on each side: a screen 600 wide gives boxes of 560. Below 40 the result
    // would be negative, which is no valid width, hence the floor of 0.
    const int full = std::max(0, width() - 2 * 20);
    for (std::size_t i = 0; i < m_filterBoxes.size(); ++i) {
        QWidget *box = m_filterBoxes[i];
        if (narrow) {
            box->setFixedWidth(full);
        } else if (i < std::size(widths)) {
            // Positions 0, 1 and 2 are the account, match and direction filters, in the order
            // buildFilters() pushed them.
            box->setFixedWidth(widths[i]);
        } else {
            // setFixedWidth() sets both the minimum and the maximum. After a narrow phase both
            // must be released, or the last box would keep the narrow width when the window grows
            // again.
            box->setMinimumWidth(0);
            box->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

void BankingModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeFilters();
}

bool BankingModule::canManage() const { return core().hasPermission(kManage); }

std::vector<BankAccountCard *> BankingModule::accountCards() const { return m_accounts->cardsOf<BankAccountCard>(); }

void BankingModule::tabChosen()
{
    // The read is chosen by tab(), so the screen is brought to the chosen tab before refresh() is
    // called.
    showTab();
    refresh();
}

void BankingModule::refresh()
{
    // Started, not awaited: the lists and the loading flag tell the screen how it went.
    if (tab() == BankingTab::Accounts) {
        m_finance.loadBankAccounts();
        return;
    }
    // A choice without a value, such as "Tümü", is passed on as an empty string, while "Eşleşmedi"
    // is passed as UNMATCHED. All three arguments are strings, so the compiler would not notice if
    // their order, account, match, direction, were mixed up.
    m_finance.loadBankTransactions(formComboValue(m_accountFilter).value_or(QString()),
                                   formComboValue(m_matchFilter).value_or(QString()),
                                   formComboValue(m_directionFilter).value_or(QString()));
}

QCoro::Task<void> BankingModule::confirmSync()
{
    // The screen may be gone when the answer comes: only the controller is used after the question.
    WorkspaceCore &core = this->core();
    FinanceFamily &finance = m_finance;
    // A shared copy keeps the key alive in the coroutine even if the screen is destroyed
    // meanwhile. Pressing the button again hands over the same key object, not a new one.
    const std::shared_ptr<RetrySafeActionKey> key = m_syncKey;
    const bool yes =
        co_await core
            .confirmAction(QStringLiteral("Yenile"),
                           QStringLiteral(
                               "MYS AltYapı Sağlayıcı üzerinden henüz okunmamış güncel banka hareketleri Korvane’ye "
                               "alınacaktır. Bu işlem tek başına cari veya muhasebe kaydı oluşturmaz."),
                           QStringLiteral("Banka Hareketlerini Yenile"));
    if (yes)
        co_await finance.syncMysBankTransactions(key);
}

void BankingModule::rebuildAccounts()
{
    FinanceFamily &finance = m_finance;
    const bool manage = canManage();
    // Both rebuild methods set these two buttons, because each of them can be run by a watcher
    // without the other. Blocking them during a read keeps a second one from being started from
    // the header.
    refreshButton()->setEnabled(!finance.bankingLoading.get());
    m_sync->setEnabled(!finance.bankingLoading.get());
    m_accounts->showCards(m_accounts->readOf(finance.bankAccounts, &finance.bankingLoading), finance.bankAccounts.get(),
                          [this, manage](const Json &row) {
                              auto *card = new BankAccountCard(row, manage, this);
                              // The dialog gets the record the card itself holds, so it opens on
                              // what the user saw even if the store has moved on. The connection
                              // ends with the card, so the captured pointer is not used after it.
                              connect(card, &BankAccountCard::editRequested, this,
                                      [this, card] { openAccount(card->account()); });
                              return card;
                          });
    // The filter offers the accounts now listed; a chosen one that is gone is no filter either.
    std::optional<QString> chosen = formComboValue(m_accountFilter);
    // The choice is read before the refill, because the refill replaces the items it was made
    // from. The filter sits on the other tab, so that tab must be built before this method first
    // runs.
    formRefillChoices(m_accountFilter, bankAccountFilterChoices(finance.bankAccounts.get()), chosen);
}

void BankingModule::rebuildTransactions()
{
    FinanceFamily &finance = m_finance;
    refreshButton()->setEnabled(!finance.bankingLoading.get());
    m_sync->setEnabled(!finance.bankingLoading.get());
    // Only the count is handed over; the rows are set by showTransactions in the constructor,
    // which the watchers call before this.
    m_transactions->showTable(m_transactions->readOf(finance.bankTransactions, &finance.bankingLoading),
                              finance.bankTransactions.get().size());
}

void BankingModule::showTab()
{
    showKeptTab();
    BankingHeaderState state;
    state.canManage = canManage();
    state.allBranches = core().hasAllBranchAccess();
    state.tab = tab();
    state.hasAccounts = !m_finance.bankAccounts.get().empty();
    // Every input is read afresh, so this can be called after any change. For a manager with
    // access to all branches and one bank account, the movements tab shows the sync and manual
    // buttons and hides the add button; with no bank account the manual one is hidden too.
    const BankingHeaderButtons buttons = bankingHeaderButtons(state);
    m_sync->setVisible(buttons.sync);
    m_addAccount->setVisible(buttons.addAccount);
    m_manual->setVisible(buttons.manual);
}

BankAccountDialog *BankingModule::openAccount(const std::optional<Json> &account)
{
    // Without an account the dialog is for a new one; with one, it edits the record passed in. The
    // header button takes the first way, a card's edit button the second.
    return openFormDialog<BankAccountDialog>(core(), m_finance, account, this);
}

ManualBankTransactionDialog *BankingModule::openManual()
{
    return openFormDialog<ManualBankTransactionDialog>(core(), m_finance, this);
}

BankMatchDialog *BankingModule::openMatch(const Json &transaction)
{
    return openFormDialog<BankMatchDialog>(core(), m_finance, transaction, this);
}

BankReverseDialog *BankingModule::openReverse(const Json &transaction)
{
    return openFormDialog<BankReverseDialog>(core(), m_finance, transaction, this);
}

KORVANE_MODULE_SCREEN(BankingModule, FinanceFamily)

} // namespace korvane
