/*
 * Shows the state of offline work in two places: a header badge that appears only when there is
 * something to report, and the synchronisation dialog it opens. The badge and the dialog's
 * connection line and chips follow observables in WorkspaceCore directly. The dialog's rows are a
 * snapshot fetched by load(), which runs on opening and again after a sync or a discard. These
 * operations are coroutines, and the dialog deletes itself on closing, so each of them checks a
 * QPointer to the dialog after waiting before it touches a member.
 */
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"

#include "cli/panelCli/moduleRecordRequests.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "layouts/panelPage/modules/workspace/offlineSyncTexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kBlue(0x25, 0x63, 0xEB);

// The layout, sizeHint() and elide() share these numbers and the icon's 19 pixels. Everything but
// the text takes 12 + 19 + 8 + 12 = 51, so a badge at its full 320 has 269 for text. A margin
// changed in only one place would cut the text too early or let it run over.
constexpr int kBadgeMaxWidth = 320;
constexpr int kBadgeMargin = 12;
constexpr int kBadgeGap = 8;

PanelIconKind badgeIcon(OfflineBadge::Icon icon)
{
    switch (icon) {
    case OfflineBadge::Icon::Problem:
        return PanelIconKind::ErrorCircle;
    case OfflineBadge::Icon::CloudOff:
        return PanelIconKind::CloudOff;
    case OfflineBadge::Icon::CloudUpload:
        return PanelIconKind::CloudUpload;
    }
    // Reached only by a value outside the three cases; the switch has no default, so a new badge
    // icon without a case would show the Info sign.
    return PanelIconKind::Info;
}

QLabel *chip(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("offlineChip", true);
    QFont font = label->font();
    font.setBold(true);
    // Relative to the label's own font, so a chip keeps its proportion when the application font
    // changes size.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

} // namespace

OfflineSyncBadge::OfflineSyncBadge(WorkspaceCore &core, QWidget *parent) : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("offlineSyncBadge"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(44);
    // Wide enough for its longest text in a wide header ("İnternet yok · 12 işlem bekliyor"):
    // the text is cut only where the header gives it less room.
    setMaximumWidth(kBadgeMaxWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kBadgeMargin, 6, kBadgeMargin, 6);
    row->setSpacing(kBadgeGap);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(19, 19);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("offlineSyncBadgeText"));
    // The label follows the badge's width; the badge asks for the whole text (sizeHint).
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(kOrange.name()));
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);

    for (const ObservableBase *field :
         std::initializer_list<const ObservableBase *>{&core.isOffline, &core.pendingChanges, &core.conflictingChanges})
        connect(field, &ObservableBase::changed, this, &OfflineSyncBadge::refresh);
    // Mouse and keyboard both end in the badge's own clicked signal, so the dialog is opened in
    // one place.
    connect(this, &OfflineSyncBadge::clicked, this, [this] { showOfflineSyncDialog(m_core, this); });
    refresh();
}

// Answers with the accessible name because the label may hold a shortened text. The hidden test is
// needed as refresh() leaves the last name in place when the badge goes away.
QString OfflineSyncBadge::text() const { return isHidden() ? QString() : accessibleName(); }

void OfflineSyncBadge::refresh()
{
    const auto badge =
        offlineSyncBadge(m_core.isOffline.get(), m_core.pendingChanges.get(), m_core.conflictingChanges.get());
    // Nothing to report: no badge and no space taken.
    setVisible(badge.has_value());
    if (!badge)
        return;
    m_icon->setPixmap(panelIcon(badgeIcon(badge->icon), kOrange).pixmap(19, 19));
    // Must be set before the next calls: updateGeometry() makes the layout ask sizeHint(), and
    // elide() cuts this same text.
    m_fullText = badge->text;
    m_text->setToolTip(badge->text);
    updateGeometry();
    // Called directly because a new text of similar length may leave the width unchanged, and then
    // no resize event would come to do it.
    elide();
    setAccessibleName(badge->text);
    setAccessibleDescription(QStringLiteral("button"));
}

// Asks for room for the whole text, up to the maximum width. A text of 200 pixels gives 12 + 19 +
// 8 + 202 + 12 = 253; one of 300 would give 353 and is held at 320.
QSize OfflineSyncBadge::sizeHint() const
{
    const int text = m_text->fontMetrics().horizontalAdvance(m_fullText) + 2;
    return {std::min(kBadgeMaxWidth, kBadgeMargin + 19 + kBadgeGap + text + kBadgeMargin), 44};
}

void OfflineSyncBadge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

// Cuts from m_fullText each time, not from what the label shows, so a badge that grows wider gets
// its lost letters back. With the 253 pixels of sizeHint() the room is 202, enough for a 200 pixel
// text; the lower bound of 0 covers a badge narrower than its margins.
void OfflineSyncBadge::elide()
{
    const int room = std::max(0, width() - kBadgeMargin - 19 - kBadgeGap - kBadgeMargin);
    m_text->setText(m_text->fontMetrics().elidedText(m_fullText, Qt::ElideRight, room));
}

void OfflineSyncBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = kOrange;
    fill.setAlphaF(0.10);
    QColor border = kOrange;
    border.setAlphaF(0.32);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A one pixel line is drawn half to each side of its path. The inset of 0.5 keeps it whole
    // inside the widget: at a width of 320 the path runs from 0.5 to 319.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void OfflineSyncBadge::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the badge cancels the click, as with a normal button.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void OfflineSyncBadge::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT clicked();
    else
        QWidget::keyPressEvent(event);
}

// Builds the window once and leaves the changing texts empty: refreshLive() fills the connection
// line, the chips and the path, load() the list of unusable files, and rebuildList() the rows.
OfflineSyncDialog::OfflineSyncDialog(WorkspaceCore &core, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_core(&core)
{
    setObjectName(QStringLiteral("offlineSyncDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("panelCard", true);
    setMaximumSize(760, 680);
    resize(720, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *titleIcon = new QLabel(this);
    titleIcon->setPixmap(panelIcon(PanelIconKind::Refresh, kBlue).pixmap(22, 22));
    auto *title = new QLabel(QStringLiteral("Windows Senkronizasyon Merkezi"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("offlineSyncClose"));
    close->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(this)));
    close->setAutoRaise(true);
    // The window is frameless and so has no title bar button; this one takes its place.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    m_connection = new QLabel(this);
    m_connection->setObjectName(QStringLiteral("offlineConnection"));
    m_connection->setWordWrap(true);
    layout->addWidget(m_connection);

    auto *chips = new QHBoxLayout;
    m_pendingChip = chip(this, QStringLiteral("offlinePendingChip"));
    m_problemChip = chip(this, QStringLiteral("offlineProblemChip"));
    m_lastSyncChip = chip(this, QStringLiteral("offlineLastSyncChip"));
    chips->addWidget(m_pendingChip);
    chips->addWidget(m_problemChip);
    chips->addWidget(m_lastSyncChip);
    chips->addStretch();
    layout->addLayout(chips);

    m_databasePath = new QLabel(this);
    m_databasePath->setObjectName(QStringLiteral("offlineDatabasePath"));
    // Selectable so that the path can be copied.
    m_databasePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_databasePath->setWordWrap(true);
    QFont small = m_databasePath->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_databasePath->setFont(small);
    layout->addWidget(m_databasePath);
    m_unusableFiles = new QLabel(this);
    m_unusableFiles->setObjectName(QStringLiteral("offlineUnusableFiles"));
    m_unusableFiles->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_unusableFiles->setWordWrap(true);
    m_unusableFiles->setFont(small);
    // Stays hidden until load() has found files to name, so that an empty label takes no space.
    m_unusableFiles->setVisible(false);
    layout->addWidget(m_unusableFiles);

    m_body = new QStackedWidget(this);
    auto *progress = new QProgressBar(m_body);
    // Equal limits turn the bar into a busy indicator without a percentage, since the load reports
    // no progress.
    progress->setRange(0, 0);
    progress->setMaximumHeight(6);
    progress->setTextVisible(false);
    auto *empty = new QLabel(QStringLiteral("Henüz yerel işlem kaydı yok."), m_body);
    empty->setObjectName(QStringLiteral("offlineEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    // At most 80 rows, each with its own remove button: plain row widgets in a scroll area.
    m_scroll = new QScrollArea(m_body);
    // Lets the row container follow the width of the scroll area; without it the container would
    // stay at its own size hint.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(m_scroll);
    m_list->setObjectName(QStringLiteral("offlineRows"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_list);
    // The order fixes the page numbers rebuildList() uses: 0 loading, 1 empty, 2 rows.
    m_body->addWidget(progress);
    m_body->addWidget(empty);
    m_body->addWidget(m_scroll);
    layout->addWidget(m_body, 1);

    auto *footer = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("Provider, e-belge gönderimi, MYS AltYapı Sağlayıcı, sanal POS ve banka "
                                           "sync işlemleri çevrimdışı kuyruğa alınmaz."),
                            this);
    note->setWordWrap(true);
    note->setFont(small);
    m_syncButton =
        new QPushButton(panelIcon(PanelIconKind::Refresh, Qt::white), QStringLiteral("Şimdi Senkronize Et"), this);
    m_syncButton->setObjectName(QStringLiteral("offlineSyncNow"));
    m_syncButton->setProperty("primary", true);
    // Nobody waits for the returned task, so syncNow() itself has to cope with the dialog closing
    // while it runs.
    connect(m_syncButton, &QPushButton::clicked, this, [this] { syncNow(); });
    footer->addWidget(note, 1);
    footer->addWidget(m_syncButton);
    layout->addLayout(footer);

    // The connection line and the chips follow the client live; the rows only on demand.
    for (const ObservableBase *field :
         std::initializer_list<const ObservableBase *>{&core.isOffline, &core.pendingChanges, &core.conflictingChanges,
                                                       &core.lastSyncAt})
        connect(field, &ObservableBase::changed, this, &OfflineSyncDialog::refreshLive);
    // The live texts and the right page are set before load() starts, so the window has its
    // contents in order while the rows are still on their way.
    refreshLive();
    rebuildList();
    load();
}

void OfflineSyncDialog::refreshLive()
{
    // The workspace can go away before the dialog; the texts then stay as they were.
    if (!m_core)
        return;
    m_connection->setText(offlineConnectionText(m_core->isOffline.get()));
    m_pendingChip->setText(QStringLiteral("%1 bekleyen").arg(m_core->pendingChanges.get()));
    m_problemChip->setText(QStringLiteral("%1 sorun").arg(m_core->conflictingChanges.get()));
    m_lastSyncChip->setText(offlineLastSyncText(m_core->lastSyncAt.get()));
    const QString path = m_core->offlineDatabasePath();
    m_databasePath->setVisible(!path.isEmpty());
    m_databasePath->setText(QStringLiteral("Yerel DB: ") + path);
}

void OfflineSyncDialog::rebuildList()
{
    // load() only clears this flag, so a reload after a sync or a discard leaves the old rows
    // standing until the new ones are there.
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_rows.empty()) {
        m_body->setCurrentIndex(1);
        return;
    }
    // Takes out rows, dividers and the stretch at the end alike. The stretch has no widget, and
    // deleting the null pointer does nothing.
    while (QLayoutItem *old = m_listLayout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    bool first = true;
    for (const Json &row : m_rows) {
        const OfflineRowView view = offlineRowView(row);
        // The divider goes before each row but the first, so three rows get two lines and none
        // hangs at the top or bottom.
        if (!first) {
            auto *divider = new QFrame(m_list);
            divider->setFrameShape(QFrame::HLine);
            divider->setProperty("divider", true);
            m_listLayout->addWidget(divider);
        }
        first = false;
        auto *entry = new QWidget(m_list);
        entry->setObjectName(QStringLiteral("offlineRow"));
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(6, 6, 6, 6);
        auto *icon = new QLabel(entry);
        // Icon and colour are chosen by two separate chains that have to stay in step; any state
        // other than Synced or Problem is shown as waiting, a blue clock.
        const PanelIconKind kind = view.icon == OfflineRowView::Icon::Synced    ? PanelIconKind::CheckCircle
                                   : view.icon == OfflineRowView::Icon::Problem ? PanelIconKind::ErrorCircle
                                                                                : PanelIconKind::Clock;
        const QColor color = view.icon == OfflineRowView::Icon::Synced    ? ThemaColor::success(this)
                             : view.icon == OfflineRowView::Icon::Problem ? kOrange
                                                                          : kBlue;
        icon->setPixmap(panelIcon(kind, color).pixmap(20, 20));
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(entry);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // Measured after the bold font is set, as bold letters are wider. The limit is a fixed 560
        // pixels, so the title doesn't grow back when the window is made wider.
        title->setText(title->fontMetrics().elidedText(view.title, Qt::ElideRight, 560));
        auto *subtitle = new QLabel(view.subtitle, entry);
        subtitle->setObjectName(QStringLiteral("offlineRowSubtitle"));
        subtitle->setWordWrap(true);
        // Room for two lines: with a line spacing of 16 the limit is 34 pixels, and a longer
        // subtitle is clipped below that.
        subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        // A conflict shows the change it holds, so that nothing has to be remembered and retyped.
        if (!view.recordText.isEmpty()) {
            QStringList lines{view.recordText};
            lines += view.changeLines;
            auto *change = new QLabel(lines.join(u'\n'), entry);
            change->setObjectName(QStringLiteral("offlineRowChange"));
            change->setWordWrap(true);
            change->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(change);
        }
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addLayout(texts, 1);
        // A row without a module key has nowhere to lead, so it gets no button.
        if (!view.moduleKey.isEmpty()) {
            auto *open = new QPushButton(QStringLiteral("Kaydı Aç"), entry);
            open->setObjectName(QStringLiteral("offlineOpenRecord"));
            open->setToolTip(QStringLiteral("Kaydı kendi modülünde aç"));
            // Key and id are copied into the handler because view lasts only for this pass of the
            // loop.
            connect(open, &QPushButton::clicked, this,
                    [this, moduleKey = view.moduleKey, recordId = view.recordId] { openRecord(moduleKey, recordId); });
            line->addWidget(open, 0, Qt::AlignTop);
        }
        if (view.discardable) {
            auto *remove = new QToolButton(entry);
            remove->setObjectName(QStringLiteral("offlineDiscard"));
            remove->setIcon(panelIcon(PanelIconKind::Delete, kOrange));
            remove->setToolTip(QStringLiteral("Yerel işlemi kuyruktan kaldır"));
            remove->setAutoRaise(true);
            // Read now and kept as text: m_rows is replaced by the next load, so a reference to
            // the row would not last until the click.
            const QString mutationId = toQString(jsonText(jsonMember(row, "mutation_id")));
            connect(remove, &QToolButton::clicked, this, [this, mutationId] { discard(mutationId); });
            line->addWidget(remove);
        }
        m_listLayout->addWidget(entry);
    }
    // Takes up the spare height so that a few rows stay together at the top.
    m_listLayout->addStretch();
    m_body->setCurrentIndex(2);
}

// Fetches the rows and the unusable files first and changes the dialog only after the last wait,
// so a closed dialog is left alone and an open one never shows half of an update.
QCoro::Task<void> OfflineSyncDialog::load()
{
    QPointer<OfflineSyncDialog> self(this);
    // A copy in the coroutine's own frame: m_core goes away with the dialog, while this one can
    // still be tested after a wait.
    const QPointer<WorkspaceCore> core = m_core;
    if (!core)
        co_return;
    std::vector<Json> rows = co_await core->recentOfflineChanges(80);
    // Both are tested because the next step calls the workspace again; after that call only the
    // dialog is needed.
    if (!self || !core)
        co_return;
    const std::vector<UnusableStoreFile> unusable = co_await core->unusableOfflineDatabases();
    if (!self)
        co_return;
    QStringList lines;
    for (const UnusableStoreFile &file : unusable)
        lines.append(offlineUnusableFileText(file));
    m_unusableFiles->setText(lines.join(u'\n'));
    m_unusableFiles->setVisible(!lines.isEmpty());
    m_rows = std::move(rows);
    // Must come before rebuildList(), which would otherwise stay on the loading page.
    m_loading = false;
    rebuildList();
    // Reads the database path again: it comes from a plain call and not from one of the observed
    // fields, so no signal announces a change of it.
    refreshLive();
    Q_EMIT rowsLoaded();
}

QCoro::Task<void> OfflineSyncDialog::syncNow()
{
    // One sync at a time. The flag is raised before the first wait and lowered only when the rows
    // have been read again, and the button is disabled for the same span.
    if (m_syncing)
        co_return;
    m_syncing = true;
    m_syncButton->setEnabled(false);
    QPointer<OfflineSyncDialog> self(this);
    if (m_core)
        co_await m_core->syncOfflineChangesNow();
    if (!self)
        co_return;
    co_await load();
    // Tested a second time, since the dialog may have been closed during load() too.
    if (!self)
        co_return;
    m_syncing = false;
    m_syncButton->setEnabled(true);
}

// Takes the id by value so that the coroutine owns it: the row's button and the text kept in its
// handler can be deleted while this is waiting.
QCoro::Task<void> OfflineSyncDialog::discard(QString mutationId)
{
    QPointer<OfflineSyncDialog> self(this);
    if (!m_core)
        co_return;
    co_await m_core->discardOfflineChange(mutationId);
    if (!self)
        co_return;
    co_await load();
}

void OfflineSyncDialog::openRecord(const QString &moduleKey, const QString &recordId)
{
    // Copied before accept(), because the dialog deletes itself after closing and the delayed call
    // must not depend on its members.
    const QPointer<WorkspaceCore> core = m_core;
    accept();
    // The centre is gone first; the module opens in the next turn of the event loop, and the
    // record's dialog over it once its data is read.
    if (core)
        QTimer::singleShot(0, core.data(), [core, moduleKey, recordId] {
            if (core)
                openModuleRecord(*core, moduleKey, recordId);
        });
}

void showOfflineSyncDialog(WorkspaceCore &core, QWidget *parent)
{
    // The parent is the whole window and not the badge, so the dialog is modal to that window;
    // without a parent it stands alone.
    auto *dialog = new OfflineSyncDialog(core, parent ? parent->window() : nullptr);
    // The dialog owns itself from here on: no caller keeps the pointer, and closing it in any way
    // frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modal over the window; a click outside the card closes it like the close button.
    dialog->setWindowModality(Qt::WindowModal);
    // Set before open(), because changing the flags of a window that is already shown hides it.
    dialog->setWindowFlag(Qt::Popup, true);
    // open() returns at once, unlike exec(), so the caller goes on while the dialog is up.
    dialog->open();
}

} // namespace korvane
