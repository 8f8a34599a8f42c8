/*
 * Builds and runs the quick command palette, a dialog that turns the typed text into a list of
 * clickable tiles. Each keystroke redraws the locally matched entries at once, while a single-shot
 * timer delays the record search that goes through the workspace core. The core's observables
 * report results, progress and errors, and each change leads to rebuild(), which replaces the
 * whole list from the current state. A choice by click or Enter ends in openEntry() or
 * openRecord(), which close the dialog first and act on the core in a later event loop turn. The
 * dialog and the core can each disappear while work is pending, so callbacks go through QPointer,
 * and m_closing stops redraws once closing has begun.
 */
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "core/objectGone.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/plainScrollArea.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"

#include <QAction>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(panelTone::accent); }

// Gives the label the "quickCommand" property that marks its role and lets mouse events pass
// through it, so a click on a tile's text reaches the button beneath. A caller that needs another
// label class passes its own instance, which must already hold its text: `text` is used only when
// the label is created here.
QLabel *textLabel(const QString &text, const char *role, QLabel *label = nullptr)
{
    if (!label)
        label = new QLabel(text);
    label->setProperty("quickCommand", role);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The frame ignores the mouse for the same reason as the labels: inside a tile it covers part of
// the button, which must still get the click. It has no parent yet; the layout it is added to
// gives it one.
QFrame *iconTile(WorkspaceGlyph glyph, int size, int iconSize)
{
    auto *tile = new QFrame;
    tile->setProperty("panelRole", "iconTile");
    tile->setFixedSize(size, size);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelIconLabel(workspaceGlyph(glyph, accent()), iconSize,
                                         [](const QWidget *) { return accent(); }),
                      0, Qt::AlignCenter);
    return tile;
}

QString text(const Json &row, std::string_view key) { return toQString(jsonText(jsonMember(row, key))); }

} // namespace

// The field is filled before textChanged is connected, so a preset query starts no debounce. The
// first rebuild() has to come after the spinner, clear action, scroll area and timer exist,
// because it uses the first three without null checks and later steps rely on the timer.
QuickCommandDialog::QuickCommandDialog(WorkspaceCore &core, QWidget *context, const QString &initialQuery)
    : PanelOverlayDialog(context, Shape{780, 720, 14, 20, true}), m_core(&core)
{
    setObjectName(QStringLiteral("quickCommandDialog"));
    setWindowTitle(QStringLiteral("Korvane Hızlı Arama"));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(iconTile(WorkspaceGlyph::Bolt, 44, 24));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(QStringLiteral("Korvane Hızlı Arama"), "title"));
    QLabel *lead =
        textLabel(QStringLiteral("Modül, cari, ürün, fatura, personel ve iş emrini tek yerden bulun."), "lead");
    lead->setWordWrap(true);
    titles->addWidget(lead);
    header->addLayout(titles, 1);
    auto *close = new QToolButton;
    close->setProperty("panelButton", "close");
    close->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(nullptr)));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(QStringLiteral("Kapat (ESC)"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    m_search = new QLineEdit(initialQuery);
    m_search->setProperty("smartTable", "search");
    m_search->setMinimumHeight(48);
    m_search->setPlaceholderText(QStringLiteral("Örn. ABC Mobilya, FTR-2026-128, Masa Ayağı, personel..."));
    m_search->setAccessibleName(QStringLiteral("Korvane Hızlı Arama"));
    m_search->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(nullptr)),
                        QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(nullptr)),
                                  QLineEdit::TrailingPosition);
    m_clear->setToolTip(QStringLiteral("Aramayı temizle"));
    m_spinner = new PanelSpinner(18, m_search);
    m_spinner->hide();
    // The filter lets the dialog see the field's resizes, to keep the spinner in place, and its
    // arrow keys before the field handles them.
    m_search->installEventFilter(this);
    column->addWidget(m_search);
    QLabel *help =
        textLabel(QStringLiteral("2+ karakterde gerçek firma kayıtları aranır • Enter: ilk sonucu aç • ESC: kapat"),
                  "help");
    help->setWordWrap(true);
    column->addWidget(help);

    m_scroll = plainScrollArea(nullptr);
    column->addWidget(m_scroll, 1);

    QLabel *footer =
        textLabel(QStringLiteral(
                      "Kısayol: CTRL/⌘/ALT + K • F1: Yardım • Arama yalnız yetkiniz bulunan kayıt türlerini sorgular."),
                  "footer");
    footer->setWordWrap(true);
    column->addWidget(footer);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { runEntitySearch(); });
    connect(m_search, &QLineEdit::textChanged, this, &QuickCommandDialog::onTextChanged);
    // Enter opens the result the arrows marked, else the best match.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Clicking the marked tile runs the same handler as the mouse, so Enter needs no knowledge
        // of whether the tile is a record or an entry.
        if (QPushButton *marked = markedResult())
            marked->click();
        else
            openFirst();
    });
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear(); // clears the controller's search through the text change
    });
    // Results, progress and error can change separately, and the view depends on all three, so
    // each one triggers a full redraw.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.searchResults, &core.searching, &core.searchError})
        connect(field, &ObservableBase::changed, this, &QuickCommandDialog::rebuild);

    rebuild();
    m_search->setFocus();
    // A preset query of two characters or more shows its records without further typing.
    if (initialQuery.trimmed().size() >= 2)
        QTimer::singleShot(0, this, [this] { runEntitySearch(); });
}

QuickCommandDialog::~QuickCommandDialog() = default;

bool QuickCommandDialog::searchPending() const { return m_debounce->isActive(); }

// Restarts the pause on each change, so with keystrokes 100 ms apart one search starts, 320 ms
// after the last. Length is counted after trimming: " ab " has two characters and is searched,
// while " a " has one and clears the core's search instead. The redraw at the end updates the
// local matches without waiting for the timer.
void QuickCommandDialog::onTextChanged()
{
    m_marked = -1; // new results: Enter opens the best match again
    m_debounce->stop();
    if (m_search->text().trimmed().size() >= 2) {
        m_debounce->start();
    } else if (m_core) {
        m_core->clearWorkspaceSearch();
    }
    rebuild();
}

bool QuickCommandDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::Resize)
        placeSpinner();
    // The arrows move through the results while the caret stays in the field.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both keys are consumed here, so the line edit never sees them. The current mark, which
        // may be -1, and the number of tiles are passed on to find the new position.
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            markResult(quickCommandStep(m_marked, int(resultTiles().size()), key == Qt::Key_Down ? 1 : -1));
            return true;
        }
    }
    return PanelOverlayDialog::eventFilter(watched, event);
}

// At the field's right end, where the clear button stands when no search runs.
void QuickCommandDialog::placeSpinner()
{
    // Keeps a 14 pixel gap at the right edge and centres vertically: in a field 700 wide and 48
    // high, a spinner of 18 by 18 lands at x = 668, y = 15.
    m_spinner->move(m_search->width() - m_spinner->width() - 14, (m_search->height() - m_spinner->height()) / 2);
}

// Stopping the timer first prevents a second search for the same text when the call comes from the
// retry button or the preset query. The dialog may be destroyed during the wait, so after co_await
// only `self` may be touched, not members through `this`.
QCoro::Task<void> QuickCommandDialog::runEntitySearch()
{
    m_debounce->stop();
    const QPointer<QuickCommandDialog> self(this);
    const QPointer<WorkspaceCore> core = m_core;
    // A start queued for the next event loop turn can arrive after the palette has begun to close.
    if (!core || m_closing)
        co_return;
    // A QCoro task starts running when it is called, so the search is already under way when
    // rebuild() reads the searching flag below.
    QCoro::Task<std::vector<Json>> search = core->searchWorkspace(m_search->text());
    rebuild(); // the field's progress indicator shows at once
    co_await search;
    if (self && !self->m_closing)
        self->rebuild();
}

// accept() and reject() both end here, so the cleanup covers every such way out and runs once.
// m_closing has to be set before the core's search is cleared: a change signalled by that clearing
// would otherwise redraw a closing dialog.
void QuickCommandDialog::done(int result)
{
    if (!m_closing) {
        m_closing = true;
        m_debounce->stop();
        // A late answer must not refill the results once the palette is gone.
        if (m_core)
            m_core->clearWorkspaceSearch();
    }
    QDialog::done(result);
}

// Draws the list from scratch out of the core's state and the field's text, in a fixed order:
// error, records, recent records, entries, empty notice. Nothing is kept between calls but the
// mark, so it can be called at any time and repeatedly; it does nothing once the dialog is closing
// or the core is gone.
void QuickCommandDialog::rebuild()
{
    if (m_closing || !m_core)
        return;
    WorkspaceCore &core = *m_core;
    const bool searching = core.searching.get();
    m_spinner->setVisible(searching);
    // The spinner and the clear action share the same spot, so the action shows only when no
    // search runs and there is text to clear.
    m_clear->setVisible(!searching && !m_search->text().isEmpty());
    placeSpinner();

    const std::vector<Json> entries = quickCommandEntries(quickCommandState(core));
    const QuickCommandView view = quickCommandView(m_search->text(), entries, core.searchResults.get(),
                                                   core.searchError.get(), searching,
                                                   core.currentCompanyRecentEntities());

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("quickCommandResults"));
    content->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 4, 4, 4);
    list->setSpacing(6);
    const auto section = [list](const QString &heading) {
        QLabel *label = textLabel(panelUpper(heading), "section");
        list->addSpacing(6);
        list->addWidget(label);
    };
    if (!view.error.isEmpty()) {
        const QPointer<QuickCommandDialog> self(this);
        auto *failure = new PanelErrorState(
            QStringLiteral("Kayıt araması tamamlanamadı"), view.error,
            [self] {
                if (self)
                    self->runEntitySearch();
            },
            panelIcon(PanelIconKind::CloudOff, accent()));
        // An auto-default button in a dialog can react to Enter pressed in the field, which would
        // repeat the search instead of opening a result.
        failure->retryButton()->setAutoDefault(false);
        list->addWidget(failure);
    }
    // The click handler keeps its own copy of the record, since the view it comes from is local to
    // this call.
    const auto recordTile = [this](const Json &record) {
        const QString type = text(record, "type");
        const QString title = text(record, "title");
        return tile(quickCommandEntityIcon(type), title.isEmpty() ? QStringLiteral("-") : title,
                    text(record, "subtitle"), type.isEmpty() ? QStringLiteral("Kayıt") : type,
                    [this, record] { openRecord(record); });
    };
    if (!view.records.empty()) {
        section(QStringLiteral("Kayıt Sonuçları"));
        for (const Json &record : view.records)
            list->addWidget(recordTile(record));
    }
    if (!view.recentRecords.empty()) {
        section(QStringLiteral("Son Açılan Kayıtlar"));
        for (const Json &record : view.recentRecords)
            list->addWidget(recordTile(record));
    }
    if (!view.entries.empty()) {
        section(view.entriesHeading);
        for (const Json &entry : view.entries)
            list->addWidget(tile(text(entry, "icon"), text(entry, "title"), text(entry, "subtitle"),
                                 text(entry, "group"), [this, entry] { openEntry(entry); }));
    }
    if (view.empty)
        list->addWidget(
            new PanelEmpty(workspaceGlyph(WorkspaceGlyph::SearchOff, accent()),
                           QStringLiteral("Eşleşen sonuç bulunamadı"),
                           QStringLiteral("Cari adı, ürün kodu, fatura numarası veya modül adıyla tekrar deneyin.")));
    list->addStretch(1);

    // The old list may be the sender of the click that led here: let it go later.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(content);
    // Set again because QScrollArea::setWidget() turns the background fill on.
    content->setAutoFillBackground(false); // the card shows through
    // Must be assigned before the mark is restored, as resultTiles() searches this widget. With
    // three tiles, a mark of 2 stays and a mark of 3 falls back to -1.
    m_results = content;
    // A late answer redraws the list: the mark stays on its place while that is still a result.
    markResult(m_marked < int(resultTiles().size()) ? m_marked : -1);
}

// Looks at direct children only and checks the property, so the retry button inside the error
// state is not counted. The tiles come in the order they were added, which is the order on screen,
// so an index here is a position in the list.
QList<QPushButton *> QuickCommandDialog::resultTiles() const
{
    QList<QPushButton *> tiles;
    if (m_results)
        for (QPushButton *button : m_results->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            if (button->property("quickCommand").toString() == u"tile")
                tiles.append(button);
    return tiles;
}

QPushButton *QuickCommandDialog::markedResult() const
{
    const QList<QPushButton *> tiles = resultTiles();
    return m_marked >= 0 && m_marked < tiles.size() ? tiles.at(m_marked) : nullptr;
}

// Moves the mark to `index`, or removes it with -1. Only tiles whose state differs are touched,
// and those are unpolished and polished because Qt does not reapply style sheet rules by itself
// when a dynamic property changes.
void QuickCommandDialog::markResult(int index)
{
    m_marked = index;
    const QList<QPushButton *> tiles = resultTiles();
    for (int i = 0; i < tiles.size(); ++i) {
        QPushButton *tile = tiles.at(i);
        if (tile->property("marked").toBool() == (i == index))
            continue;
        tile->setProperty("marked", i == index);
        tile->style()->unpolish(tile);
        tile->style()->polish(tile);
    }
    if (QPushButton *marked = markedResult())
        m_scroll->ensureWidgetVisible(marked, 0, 8);
}

QWidget *QuickCommandDialog::tile(const QString &icon, const QString &title, const QString &subtitle,
                                  const QString &group, std::function<void()> onOpen)
{
    auto *button = new QPushButton;
    button->setAutoDefault(false); // Enter in the field belongs to the field
    button->setProperty("quickCommand", "tile");
    button->setCursor(Qt::PointingHandCursor);
    // A tile with a second text line gets 64 pixels instead of 56.
    button->setMinimumHeight(subtitle.isEmpty() ? 56 : 64);
    button->setAccessibleName(title);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(iconTile(workspaceGlyphForName(icon), 38, 20));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = textLabel(title, "tileTitle");
    titleLabel->setObjectName(QStringLiteral("quickResultTitle"));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty())
        // A long description ends in "…" at the palette's edge.
        texts->addWidget(textLabel(subtitle, "tileSubtitle", new ElidedLabel(subtitle, 1)));
    row->addLayout(texts, 1);
    QLabel *groupLabel = textLabel(group, "tileGroup");
    groupLabel->setObjectName(QStringLiteral("quickResultGroup"));
    row->addWidget(groupLabel);
    row->addWidget(new PanelIconLabel(workspaceGlyph(WorkspaceGlyph::ChevronRight, accent()), 18,
                                      [](const QWidget *) { return accent(); }));
    connect(button, &QPushButton::clicked, this, std::move(onOpen));
    return button;
}

// The key and the core pointer are copied before accept(), so the later step needs nothing from
// the dialog. An entry without a module key does nothing and leaves the palette open.
void QuickCommandDialog::openEntry(const Json &entry)
{
    const QString key = text(entry, "moduleKey");
    if (key.isEmpty())
        return;
    const QPointer<WorkspaceCore> core = m_core;
    accept();
    // The palette is gone first; the module switches in the next turn of the event loop.
    if (core)
        QTimer::singleShot(0, core.data(), [core, key] {
            if (core)
                core->openModuleByKey(key);
        });
}

// Works like openEntry(), but captures the whole record by value, because the callback runs after
// the caller's row may be gone.
void QuickCommandDialog::openRecord(const Json &record)
{
    const QPointer<WorkspaceCore> core = m_core;
    accept();
    if (core)
        QTimer::singleShot(0, core.data(), [core, record] {
            if (core)
                core->openSearchResult(record);
        });
}

// Matches the entries afresh against the current text instead of reading the tiles, and combines
// them with the core's latest results to find one target. Without a target Enter leaves the
// palette open.
void QuickCommandDialog::openFirst()
{
    if (!m_core)
        return;
    const std::vector<Json> matching =
        matchQuickCommandEntries(quickCommandEntries(quickCommandState(*m_core)), m_search->text());
    const std::optional<QuickCommandTarget> target =
        quickCommandEnterTarget(m_core->searchResults.get(), matching, m_search->text());
    if (!target)
        return;
    if (target->record)
        openRecord(target->row);
    else
        openEntry(target->row);
}

// open() shows the dialog modally but returns at once, and focus goes to the field again now that
// the dialog is shown. The dialog deletes itself on closing, so a caller that keeps the pointer
// should hold it in a QPointer.
QuickCommandDialog *openQuickCommandDialog(WorkspaceCore &core, QWidget *context, const QString &initialQuery)
{
    auto *dialog = new QuickCommandDialog(core, context, initialQuery);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->searchField()->setFocus();
    return dialog;
}

// The query is taken by value so that the coroutine owns its copy instead of referring to a
// caller's string.
QCoro::Task<void> showQuickCommandDialog(WorkspaceCore &core, QWidget *context, QString initialQuery)
{
    // Deleted when closed, and also when its window goes first.
    co_await untilDestroyed(openQuickCommandDialog(core, context, initialQuery));
}

} // namespace korvane
