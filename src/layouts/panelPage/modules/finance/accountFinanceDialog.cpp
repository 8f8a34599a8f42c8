/*
 * Shows one account's balance, movements and statement in a dialog over the window. The body below
 * the tabs is drawn from m_state: a handler changes the state, and rebuild() then throws the old
 * body away and makes a new one. loadFinance runs the reads, numbering each so that a late answer
 * is dropped. The waiting methods hold a QPointer and look at m_closed after each wait, because
 * the dialog can close and be deleted meanwhile. Statement and cash movement screens come from
 * m_services, whose functions may be empty.
 */
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"

#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountFinanceRules.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/pieces/bareColumn.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/plainScrollArea.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(panelTone::accent); }

PanelOverlayDialog::Shape financeShape(QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // Without a context widget the size is worked out as for a window of 1280 by 860.
    const QSize size = accountFinanceDialogSize(window ? window->size() : QSize(1280, 860));
    PanelOverlayDialog::Shape shape;
    shape.maxWidth = size.width();
    shape.maxHeight = size.height();
    shape.edgeMargin = 12;
    shape.fillHeight = true;
    return shape;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty("accountRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

QLabel *roleLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Account data may contain characters such as < or &; plain text shows them as typed instead
    // of reading them as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("accountRole", QString::fromLatin1(role));
    return label;
}

QToolButton *actionButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setProperty("accountAction", true);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    // The button shows only an icon, so screen readers need the tooltip's words as its name.
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

AccountFinanceDialog::AccountFinanceDialog(WorkspaceCore &core, FinanceFamily &finance, Json account, QWidget *context,
                                           AccountFinanceServices services)
    : PanelOverlayDialog(context, financeShape(context)), m_core(core), m_finance(finance),
      m_services(std::move(services)), m_account(std::move(account))
{
    setObjectName(QStringLiteral("accountFinanceDialog"));
    // The dialog frees itself after closing, so no coroutine may use `this` after a wait without
    // checking its QPointer first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cari Finansı"));
    card()->setStyleSheet(accountStyleSheet(this));
    m_state.whatsappPhone = accountFinancePhone(m_account);

    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds its bar through card()->layout(), so the column must already be in place, and the call
    // sits here to put the bar above the divider.
    buildHeader();
    column->addWidget(divider(card()));

    auto *strip = new QWidget(card());
    auto *chips = new QHBoxLayout(strip);
    chips->setContentsMargins(22, 12, 22, 12);
    chips->setSpacing(8);
    const QString labels[3] = {QStringLiteral("Özet"), QStringLiteral("Hareketler"), QStringLiteral("Ekstre")};
    for (int i = 0; i < 3; ++i) {
        m_chips[i] = new QPushButton(labels[i], strip);
        m_chips[i]->setObjectName(QStringLiteral("accountFinanceTab%1").arg(i));
        m_chips[i]->setProperty("accountChip", true);
        m_chips[i]->setCheckable(true);
        m_chips[i]->setCursor(Qt::PointingHandCursor);
        // `i` is captured by value and doubles as the tab number in m_state.tab: 0 overview, 1
        // movements, 2 statement.
        connect(m_chips[i], &QPushButton::clicked, this, [this, i] { changeTab(i); });
        chips->addWidget(m_chips[i]);
    }
    chips->addStretch(1);
    column->addWidget(strip);
    column->addWidget(divider(card()));

    m_scroll = plainScrollArea(card());
    m_scroll->setObjectName(QStringLiteral("accountFinanceScroll"));
    column->addWidget(m_scroll, 1);

    // Needs the chips, the refresh button and the scroll area, all made above. loadFinance then
    // redraws once more before its first wait, showing the loading text, or the error when the
    // account has no id.
    rebuild();
    loadFinance(true);
}

AccountFinanceDialog::~AccountFinanceDialog() = default;

QString AccountFinanceDialog::accountId() const { return accountFinanceId(m_account); }

void AccountFinanceDialog::buildHeader()
{
    const AccountFinanceHeader header = accountFinanceHeader(m_account);
    auto *bar = new QWidget(card());
    bar->setObjectName(QStringLiteral("accountFinanceHeader"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(22, 18, 16, 16);
    row->setSpacing(12);

    auto *tile = new QLabel(bar);
    tile->setFixedSize(46, 46);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background-color: rgba(59, 130, 246, 0.12); border-radius: 14px;"));
    tile->setPixmap(workspaceGlyph(WorkspaceGlyph::Wallet, accent()).pixmap(24, 24));
    row->addWidget(tile);

    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    // One line; a long name is cut with "…" and shown whole in the tooltip.
    m_name = new ElidedLabel(header.name, 1, bar);
    m_name->setProperty("accountRole", QStringLiteral("dialogName"));
    m_name->setObjectName(QStringLiteral("accountFinanceName"));
    m_name->setMinimumWidth(80);
    m_subtitle = roleLabel(header.subtitle, "dialogSubtitle", bar);
    m_subtitle->setObjectName(QStringLiteral("accountFinanceSubtitle"));
    // The ignored width hint lets a long subtitle be clipped instead of widening the header.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(m_name);
    names->addWidget(m_subtitle);
    row->addLayout(names, 1);

    // When header.collection is false, m_collection stays null, which the height step below
    // checks.
    if (header.collection) {
        m_collection =
            new QPushButton(accountGlyph(AccountGlyph::ArrowIn, Qt::white), QStringLiteral("Tahsilat Al"), bar);
        m_collection->setObjectName(QStringLiteral("accountFinanceCollection"));
        m_collection->setProperty("panelButton", QStringLiteral("filled"));
        m_collection->setCursor(Qt::PointingHandCursor);
        connect(m_collection, &QPushButton::clicked, this, [this] { openCashMovement(true); });
        row->addWidget(m_collection);
    }
    m_payment = new QPushButton(accountGlyph(AccountGlyph::ArrowOut, accent()), header.paymentLabel, bar);
    m_payment->setObjectName(QStringLiteral("accountFinancePayment"));
    m_payment->setProperty("panelButton", QStringLiteral("outlined"));
    m_payment->setCursor(Qt::PointingHandCursor);
    connect(m_payment, &QPushButton::clicked, this, [this] { openCashMovement(false); });
    row->addWidget(m_payment);
    if (m_collection) {
        // The filled and the outlined style pad differently; side by side they keep one height.
        m_collection->ensurePolished();
        m_payment->ensurePolished();
        // Size hints are right only once the style sheet is applied, hence the polishing first.
        // Hints of 38 and 34 give both buttons 38.
        const int height = std::max(m_collection->sizeHint().height(), m_payment->sizeHint().height());
        m_collection->setFixedHeight(height);
        m_payment->setFixedHeight(height);
    }

    m_refresh = actionButton(panelIcon(PanelIconKind::Refresh, accent()), QStringLiteral("Cari Finansını Yenile"), bar);
    m_refresh->setObjectName(QStringLiteral("accountFinanceRefresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { loadFinance(); });
    row->addWidget(m_refresh);
    m_close =
        actionButton(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(this)), QStringLiteral("Kapat"), bar);
    m_close->setObjectName(QStringLiteral("accountFinanceClose"));
    // reject() ends in done(), which sets m_closed before the base closes the dialog.
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    static_cast<QVBoxLayout *>(card()->layout())->addWidget(bar);
}

// Redraws the tabs and the body from m_state. Loading wins over an error and an error over the
// tab, so after a failed read all three tabs show the error until the next read starts.
void AccountFinanceDialog::rebuild()
{
    // A click toggles a checkable chip by itself, so clicking the open tab would uncheck it;
    // setting all three from m_state.tab puts that right.
    for (int i = 0; i < 3; ++i)
        m_chips[i]->setChecked(i == m_state.tab);
    m_refresh->setEnabled(!m_state.loading);

    QWidget *body = nullptr;
    if (m_state.loading) {
        body = new PanelLoadingState(QStringLiteral("Cari finansı hazırlanıyor"),
                                     QStringLiteral("Bakiye ve cari hareketleri getiriliyor."));
    } else if (!m_state.errorText.isEmpty()) {
        body = new PanelErrorState(
            QStringLiteral("Cari finansı alınamadı"), m_state.errorText, [this] { loadFinance(); },
            panelIcon(PanelIconKind::CloudOff, accent()));
    } else if (m_state.tab == 1) {
        body = buildMovements(nullptr);
    } else if (m_state.tab == 2) {
        body = buildStatement(nullptr);
    } else {
        body = buildOverview(nullptr);
    }
    // The body was built without a parent: adding it to the holder's layout gives it one, and
    // setWidget hands the holder to the scroll area.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("accountFinanceBody"));
    holder->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(22, 18, 22, 22);
    column->setSpacing(0);
    column->addWidget(body);
    column->addStretch(1);
    m_body = holder;
    // Later, not now: the button that asked for this redraw may still be inside its click.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(holder);
    // The scroll area fills its content with the window colour; the card shows through instead.
    holder->setAutoFillBackground(false);
}

QWidget *AccountFinanceDialog::buildOverview(QWidget *parent)
{
    const BareColumn part = bareColumn(QStringLiteral("accountFinanceOverview"), 12, parent);
    QWidget *page = part.widget;
    QVBoxLayout *column = part.column;

    auto *cards = new QWidget(page);
    auto *flow = new FlowLayout(cards, 12);
    for (const AccountMetric &metric : accountFinanceMetrics(m_state.balance, m_state.pagination, m_state.items))
        flow->addWidget(new AccountMetricCard(metric, cards));
    column->addWidget(cards);
    column->addSpacing(10);

    auto *heading = new QHBoxLayout;
    heading->addWidget(roleLabel(QStringLiteral("Son Cari Hareketleri"), "sectionTitle", page));
    heading->addStretch(1);
    auto *all = new QPushButton(QStringLiteral("Tümünü Gör"), page);
    all->setObjectName(QStringLiteral("accountFinanceSeeAll"));
    all->setProperty("panelButton", QStringLiteral("text"));
    all->setCursor(Qt::PointingHandCursor);
    connect(all, &QPushButton::clicked, this, [this] { changeTab(1); });
    heading->addWidget(all);
    column->addLayout(heading);

    if (m_state.items.empty()) {
        column->addWidget(new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Inbox, accent()),
                                         QStringLiteral("Henüz cari hareketi yok"),
                                         QStringLiteral("Fatura, tahsilat veya ödeme oluştuğunda hareketler burada "
                                                        "listelenir."),
                                         {}, {}, page));
    } else {
        // Takes the first entries of the page already loaded, in the order received; no extra read
        // is made.
        const std::size_t shown = std::min<std::size_t>(m_state.items.size(), kAccountOverviewMovements);
        for (std::size_t i = 0; i < shown; ++i)
            column->addWidget(new AccountMovementCard(m_state.items[i], false, page));
    }
    return page;
}

QWidget *AccountFinanceDialog::buildMovements(QWidget *parent)
{
    const BareColumn part = bareColumn(QStringLiteral("accountFinanceMovements"), 8, parent);
    QWidget *page = part.widget;
    QVBoxLayout *column = part.column;

    // One total feeds both the count label and the pager text, so the two agree.
    const long long total = accountMovementTotal(m_state.pagination, m_state.items);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(14);
    // Made anew at each redraw, so it has to start from the stored type or the user's choice would
    // be lost.
    auto *type = new AccountChoiceField(QStringLiteral("Hareket Türü"), accountMovementTypeChoices(),
                                        m_state.movementType, page);
    type->setObjectName(QStringLiteral("accountMovementTypeField"));
    type->setMinimumWidth(260);
    // Choosing a type redraws the body at once, while this field is still emitting; rebuild()
    // therefore defers deleting the old widgets.
    connect(type, &AccountChoiceField::chosen, this, &AccountFinanceDialog::setMovementType);
    filters->addWidget(type);
    QLabel *count = roleLabel(QStringLiteral("%1 hareket").arg(total), "count", page);
    count->setObjectName(QStringLiteral("accountMovementCount"));
    filters->addWidget(count, 0, Qt::AlignBottom);
    filters->addStretch(1);
    column->addLayout(filters);
    column->addSpacing(6);

    if (m_state.items.empty()) {
        column->addWidget(new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Inbox, accent()),
                                         QStringLiteral("Bu filtrede hareket bulunamadı"),
                                         QStringLiteral("Farklı bir hareket türü seçebilir veya yeni cari işlem "
                                                        "oluşturabilirsiniz."),
                                         {}, {}, page));
    } else {
        for (const Json &movement : m_state.items)
            column->addWidget(new AccountMovementCard(movement, true, page));
    }

    auto *pager = new QHBoxLayout;
    pager->setContentsMargins(0, 8, 0, 0);
    auto *previous = new QPushButton(QStringLiteral("Önceki"), page);
    previous->setObjectName(QStringLiteral("accountMovementPrevious"));
    previous->setProperty("panelButton", QStringLiteral("outlined"));
    // Going back depends on the offset alone, going forward on the pagination of the last answer.
    previous->setEnabled(accountPagerHasPrevious(m_state.offset));
    connect(previous, &QPushButton::clicked, this, &AccountFinanceDialog::previousPage);
    QLabel *position = roleLabel(accountPagerText(m_state.offset, int(m_state.items.size()), total), "pager", page);
    position->setObjectName(QStringLiteral("accountMovementPager"));
    position->setAlignment(Qt::AlignCenter);
    auto *next = new QPushButton(QStringLiteral("Sonraki"), page);
    next->setObjectName(QStringLiteral("accountMovementNext"));
    next->setProperty("panelButton", QStringLiteral("filled"));
    next->setEnabled(accountPagerHasNext(m_state.pagination));
    connect(next, &QPushButton::clicked, this, &AccountFinanceDialog::nextPage);
    pager->addWidget(previous);
    pager->addWidget(position, 1);
    pager->addWidget(next);
    column->addLayout(pager);
    return page;
}

QWidget *AccountFinanceDialog::buildStatement(QWidget *parent)
{
    // Falls back to the placeholder when no view function was given and also when it returns null.
    if (m_services.statementView) {
        if (QWidget *view = m_services.statementView(*this, parent))
            return view;
    }
    return new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Document, accent()), QStringLiteral("Ekstre"),
                          moduleWithoutScreenText(), {}, {}, parent);
}

// Reads balance and movements, and redraws twice: once as loading, once with the answer or its
// error. With resetOffset it goes back to the first page.
QCoro::Task<void> AccountFinanceDialog::loadFinance(bool resetOffset)
{
    const QString id = accountId();
    if (id.isEmpty()) {
        m_state.loading = false;
        m_state.errorText = QStringLiteral("Cari hesap bilgisine ulaşılamadı.");
        rebuild();
        co_return;
    }
    // A new filter can shorten the list: offset 40 in a list of 5 would show an empty page.
    if (resetOffset)
        m_state.offset = 0;
    m_state.loading = true;
    m_state.errorText.clear();
    rebuild();

    // Read 1 may still be waiting when a recorded cash movement starts read 2. The answer to read
    // 1 then finds 1 != 2 and is dropped, leaving the loading flag for read 2 to clear.
    const int serial = ++m_loadSerial;
    const QPointer<AccountFinanceDialog> self(this);
    // Offline the finance family hands the offline store's figures: the same balance the accounts
    // table shows, the movements with what waits here laid over them.
    const ApiResult result = co_await m_finance.loadAccountFinanceView(id, m_state.movementType, m_state.offset);
    // Only an answer to the newest read of a dialog still open is shown.
    if (!self || m_closed || serial != m_loadSerial)
        co_return;
    m_state.loading = false;
    if (!result.success()) {
        // The figures of the previous read stay in m_state, hidden while errorText is set.
        m_state.errorText = WorkspaceCore::apiResultMessage(result);
        rebuild();
        co_return;
    }
    // Anything but an object, such as null, becomes an empty object, so the builders get an object
    // either way.
    const Json &balance = result.value("balance");
    m_state.balance = balance.is_object() ? balance : Json::object();
    m_state.items.clear();
    for (const Json &item : result.value("items")) {
        // Entries that are not objects are left out, so a movement card is never given one.
        if (item.is_object())
            m_state.items.push_back(item);
    }
    const Json &pagination = result.value("pagination");
    m_state.pagination = pagination.is_object() ? pagination : Json::object();
    m_state.errorText.clear();
    rebuild();
}

// Redraws first, then reads the statement if none is held and none is on its way. Coming back to
// the tab with a statement loaded reads nothing again.
void AccountFinanceDialog::changeTab(int index)
{
    m_state.tab = index;
    rebuild();
    if (index == 2 && m_state.statement.empty() && !m_state.statementLoading)
        startStatementRead();
}

void AccountFinanceDialog::startStatementRead()
{
    // Started without waiting for it. The QPointer lets the service notice that the dialog was
    // deleted while it read.
    if (m_services.loadStatement)
        m_services.loadStatement(QPointer<AccountFinanceDialog>(this));
}

// Opens the cash movement screen and, when something was recorded, refreshes what it changed:
// first the figures and movements from page one, then the statement.
QCoro::Task<void> AccountFinanceDialog::openCashMovement(bool isCollection)
{
    if (!m_services.openCashMovement)
        co_return;
    const QPointer<AccountFinanceDialog> self(this);
    // A copy, because the argument is moved away and m_account must stay whole for later reads.
    Json account = m_account;
    const bool recorded =
        co_await m_services.openCashMovement(m_core, m_finance, this, std::move(account), isCollection);
    // `self` is tested before m_closed, which belongs to the dialog and cannot be read once it is
    // gone.
    if (!recorded || !self || m_closed)
        co_return;
    co_await loadFinance(true);
    // A statement not yet loaded is left alone, as changeTab reads it when its tab is opened.
    if (!self || m_closed || m_state.statement.empty())
        co_return;
    if (m_services.loadStatement)
        co_await m_services.loadStatement(self);
}

void AccountFinanceDialog::setMovementType(const QString &movementType)
{
    // The type is stored before the read, which takes its filter from m_state and starts on the
    // first page.
    m_state.movementType = movementType;
    loadFinance(true);
}

void AccountFinanceDialog::previousPage()
{
    // The offset moves before the answer arrives and is not moved back if the read fails.
    m_state.offset = accountPreviousOffset(m_state.offset);
    loadFinance();
}

void AccountFinanceDialog::nextPage()
{
    m_state.offset = accountNextOffset(m_state.offset);
    loadFinance();
}

void AccountFinanceDialog::done(int result)
{
    // Deletion on close comes a turn later; an answer arriving in between must find it closed.
    m_closed = true;
    PanelOverlayDialog::done(result);
}

void AccountFinanceDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card does not close this dialog: only its close button does.
    QDialog::mousePressEvent(event);
}

void AccountFinanceDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape. Accepting the event here also keeps it from travelling on to
    // the parent widget.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    PanelOverlayDialog::keyPressEvent(event);
}

void AccountFinanceDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    // A palette change can arrive before the constructor has made the scroll area, which rebuild()
    // needs. The style sheet and the body are made from the current colours, so both are made
    // again.
    if (event->type() == QEvent::PaletteChange && m_scroll) {
        card()->setStyleSheet(accountStyleSheet(this));
        rebuild();
    }
}

} // namespace korvane
