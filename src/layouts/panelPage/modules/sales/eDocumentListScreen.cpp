/*
 * Builds the document screens that show one card a record, and a specialised one for sent
 * documents that is driven by a table of texts and member pointers. A subclass's refresh() reads
 * the list, showRecords() turns its rows into cards, and a card's menu choice travels back as a
 * key, together with its row, to runAction(). The sent-document screen makes its cards anew when
 * the records, permissions or accounts change, so its menus match the current rights. Steps that
 * wait guard against the screen or the core going away before they resume.
 */
#include "layouts/panelPage/modules/sales/eDocumentListScreen.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/salesRecordLabels.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions listOptions(const EdocScreenLook &look)
{
    ModuleListOptions options = moduleCardListOptions(look.objectName, workspaceGlyph(look.glyph, accent()),
                                                      look.emptyTitle, look.emptyText,
                                                      look.name + QStringLiteral("Empty"));
    options.spacing = look.spacing;
    return options;
}

} // namespace

// ---- Card ----

EdocRecordCard::EdocRecordCard(const Json &record, const EdocCardLook &look, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_record(record)
{
    setObjectName(look.name + QStringLiteral("Card"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(look.glyph, accent()), 40, accent(),
                                                     look.title, look.name + QStringLiteral("CardTitle"));
    layout.head->addWidget(new EdocStatusBadge(look.status, this));
    layout.head->addStretch(1);
    layout.texts->addWidget(edocCardLine(look.details, look.name + QStringLiteral("CardDetails"), this));
    m_second = edocCardLine(look.second, look.name + QStringLiteral("Card") + look.secondName, this);
    layout.texts->addWidget(m_second);
    // A card without a menu also leaves m_entries empty, so openRecordById() finds no "edit" on it
    // and opens nothing.
    if (!look.withMenu)
        return;
    m_entries = look.entries;
    EdocCardMenuSpec menu;
    menu.toolTip = look.menuToolTip;
    menu.buttonName = look.name + QStringLiteral("CardMenu");
    menu.menuName = look.name + QStringLiteral("CardMenuList");
    menu.actionPrefix = look.name + QStringLiteral("Action_");
    menu.entries = m_entries;
    menu.label = look.label;
    // The card only reports the key; showRecords() connects the signal and pairs the key with the
    // row.
    const EdocCardMenu made = edocCardMenu(menu, this, [this](const QString &key) { Q_EMIT actionChosen(key); });
    layout.row->addWidget(made.button, 0, Qt::AlignTop);
}

// ---- Screen ----

EdocListScreen::EdocListScreen(WorkspaceCore &core, SalesFamily &sales, const EdocScreenLook &look, QWidget *parent)
    : ModuleListScreen(core, listOptions(look), parent), m_sales(sales),
      m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    // startCreate() is pure virtual here, so it is called from a lambda on a click, when the
    // derived screen is fully built.
    const ModuleHeaderActions actions =
        moduleHeaderActions(look.name + QStringLiteral("Refresh"), QStringLiteral("Yenile"), look.createText,
                            workspaceGlyph(look.glyph, Qt::white), look.name + QStringLiteral("Create"),
                            [this] { startCreate(); });
    m_actions = actions.box;
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    m_create = actions.primary;
    // The right is copied into the lambda because `look` is the caller's and need not outlive this
    // constructor, while the check runs again later.
    showWhenAllowed(m_create, [this, right = look.manageRight] { return this->core().hasPermission(right); });
    m_header = setHeader(moduleHeaderSpec({look.headerKey}, look.title, look.subtitle, look.glyph,
                                          look.name + QStringLiteral("ModuleHeader"), true),
                         actions.box);

    EdocFilterBar::Options filter = look.filter;
    filter.objectName = look.name + QStringLiteral("FilterBar");
    m_filter = new EdocFilterBar(filter, this);
    addTopBlock(m_filter);
    // The bar writes the chosen status straight into m_status, and refresh() picks it up when the
    // user applies the filter.
    edocWireFilter(m_filter, this, &m_status, [this] { refresh(); });
}

EdocListScreen::~EdocListScreen() = default;

void EdocListScreen::showRecords(const ObservableList<Json> &list,
                                 const std::function<EdocRecordCard *(const Json &)> &makeCard)
{
    const QPointer<EdocListScreen> self(this);
    // A document just made names its account by id: the card names the account.
    const JsonRows accounts = core().accounts.rows();
    // This builder captures by reference, so it may run only while this call lasts.
    showCards(readOf(list), list.get(), [&](const Json &row) -> QWidget * {
        EdocRecordCard *card = makeCard(edocRecordShown(row, accounts));
        // The connection outlives this call, so it holds its own copy of the row. The action gets
        // the row as the list holds it, whereas the card was made from the one with the account
        // filled in.
        connect(card, &EdocRecordCard::actionChosen, this, [self, row](const QString &key) {
            if (self)
                self->runAction(key, row);
        });
        return card;
    });
}

// Looks only among the cards on show, so a record left out of the current list opens nothing.
void EdocListScreen::openRecordById(const QString &recordId)
{
    for (const EdocRecordCard *card : cardsOf<EdocRecordCard>()) {
        if (QString::fromStdString(jsonText(jsonMember(card->record(), "id"))) != recordId)
            continue;
        if (card->entries().contains(QStringLiteral("edit")))
            runAction(QStringLiteral("edit"), card->record());
        // The first card with the id ends the search, even when it does not offer "edit".
        return;
    }
}

// The texts are taken by value because a coroutine's reference parameters could dangle once it is
// suspended.
QCoro::Task<std::optional<QString>> EdocListScreen::askActionReason(QString title, QString label)
{
    WorkspaceCore &core = this->core();
    const QPointer<WorkspaceCore> alive(&core);
    ReasonPrompt prompt;
    prompt.title = title;
    prompt.label = label;
    prompt.minimumLength = 3;
    const std::optional<QString> reason = co_await askReason(m_prompter.current(), core, prompt);
    // Nothing of the screen is touched after the wait. An answer that arrives once the core has
    // gone is dropped, so the caller does not act on it.
    if (!alive)
        co_return std::nullopt;
    co_return reason;
}

// Step and id together form the name, as in "send/42" and "sync/42", so two steps of one document
// do not share a key, nor does one step on two documents.
std::shared_ptr<RetrySafeActionKey> EdocListScreen::stepKey(const QString &step, const QString &id)
{
    return m_keyFor(step + QLatin1Char('/') + id);
}

// ---- Sent documents ----

namespace {

QString sentRight(const SentDocumentKind &kind, const char *what)
{
    return QStringLiteral("edoc.") + kind.name + QLatin1Char('.') + QLatin1String(what);
}

EdocScreenLook sentScreenLook(const SentDocumentKind &kind)
{
    EdocScreenLook look;
    look.objectName = kind.objectName;
    look.name = kind.name;
    look.glyph = kind.glyph;
    look.emptyTitle = kind.title + QStringLiteral(" bulunamadı");
    look.emptyText = kind.emptyText;
    look.spacing = kind.spacing;
    look.headerKey = kind.headerKey;
    look.title = kind.title;
    look.subtitle = kind.subtitle;
    look.createText = QStringLiteral("Yeni ") + kind.title;
    // The same right decides canManage in rebuild(), so the new-document button and the cards'
    // manage entries follow one permission.
    look.manageRight = sentRight(kind, "manage");
    look.filter = kind.filter;
    return look;
}

} // namespace

EdocCardLook sentDocumentCardLook(const SentDocumentKind &kind, const QString &title, const QString &status,
                                  const QString &details, const QString &second, const QStringList &entries)
{
    EdocCardLook look;
    look.name = kind.name;
    look.glyph = kind.glyph;
    look.title = title;
    look.status = status;
    look.details = details;
    look.second = second;
    look.secondName = kind.secondName;
    look.menuToolTip = kind.title + QStringLiteral(" İşlemleri");
    look.entries = entries;
    look.label = kind.menuLabel;
    return look;
}

// The base is initialised before m_kind, so sentScreenLook() still reads a whole `kind`. After the
// move, the body must use m_kind.
SentDocumentScreen::SentDocumentScreen(WorkspaceCore &core, SalesFamily &sales, SentDocumentKind kind, QWidget *parent)
    : EdocListScreen(core, sales, sentScreenLook(kind), parent), m_kind(std::move(kind))
{
    // Only the connections are made here. A first rebuild() would reach the pure virtual
    // makeCard(), so it is left to the derived constructor.
    connect(&(sales.*m_kind.records), &ObservableBase::changed, this, &SentDocumentScreen::rebuild);
    // The menus follow the rights as they are now.
    connect(&core.permissions, &ObservableBase::changed, this, &SentDocumentScreen::rebuild);
    connect(&core.accounts, &ObservableBase::changed, this, &SentDocumentScreen::rebuild); // the cards' account
}

SentDocumentScreen::~SentDocumentScreen() = default;

// The rights are read once and handed to each card of the batch, so one rebuild cannot mix two
// states of them.
void SentDocumentScreen::rebuild()
{
    const bool canManage = core().hasPermission(sentRight(m_kind, "manage"));
    const bool canSend = core().hasPermission(sentRight(m_kind, "send"));
    showRecords(sales().*m_kind.records, [&](const Json &row) { return makeCard(row, canManage, canSend); });
}

QCoro::Task<void> SentDocumentScreen::runSharedStep(QString key, QString id)
{
    SalesFamily &sales = this->sales();
    if (key == QLatin1String("edit")) {
        // The read may outlast the screen, and openEditor() is a member call, hence the guard.
        const QPointer<SentDocumentScreen> self(this);
        const std::optional<Json> record = co_await (sales.*m_kind.read)(id);
        // A failed read has told why; a screen gone meanwhile opens nothing.
        if (self && record)
            openEditor(*record);
    } else if (key == QLatin1String("send") || key == QLatin1String("sync")) {
        // The member pointer is picked, and the retry key made, before the wait; nothing of the
        // screen is used afterwards.
        const auto step = key == QLatin1String("send") ? m_kind.send : m_kind.sync;
        co_await (sales.*step)(id, stepKey(key, id));
    } else if (key == QLatin1String("archive")) {
        co_await (sales.*m_kind.archive)(id);
    }
}

} // namespace korvane
