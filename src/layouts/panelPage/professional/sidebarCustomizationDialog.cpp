/*
 * Edits the order, visibility and favourites of the sidebar's modules in m_draft, a copy filled
 * from the core at construction. Each arrow, drop, star or switch goes through a small method that
 * changes the draft and then rebuilds all rows from it, so the widgets never hold state that the
 * draft lacks. save() turns the draft into lists for the core, resetToDefaults() goes past the
 * draft, and confirmClose() is the way out without saving. These three are coroutines and check a
 * QPointer after waiting, because the dialog may be gone by then.
 */
#include "layouts/panelPage/professional/sidebarCustomizationDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelSwitch.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/confirmer.h"
#include "layouts/panelPage/professional/reorderableRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

QString textOf(const Json &entry, const char *name) { return toQString(jsonText(jsonMember(entry, name))); }

// Lists the keys in the core's order. A key is the only link between the draft and a module, so an
// entry without one is left out.
QStringList visibleKeys(const WorkspaceCore &core)
{
    QStringList keys;
    for (const Json &module : core.visibleModules()) {
        const QString key = textOf(module, "key");
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

} // namespace

// The draft starts from the core's lists as they are now; what changes in the core later is read
// again only in save().
SidebarCustomizationDialog::SidebarCustomizationDialog(WorkspaceCore &core, Confirmer &confirmer, QWidget *parent)
    : PanelOverlayDialog(parent, Shape{780, 720, 14, 20, true}), m_core(core), m_confirmer(confirmer),
      m_draft(visibleKeys(core), listOf(core.sidebarOrder()), listOf(core.sidebarHidden()),
              listOf(core.sidebarFavorites()))
{
    setObjectName(QStringLiteral("sidebarCustomizationDialog"));
    setWindowTitle(QStringLiteral("Sol Menüyü Özelleştir"));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *tile = new QLabel(card());
    tile->setProperty("panelRole", "iconTile");
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(shellIcon(ShellIcon::DashboardCustomize, QColor::fromRgba(panelTone::accent)).pixmap(22, 22));
    head->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(panelLabel(QStringLiteral("Sol Menüyü Özelleştir"), "dialogTitle", card()));
    QLabel *intro = panelLabel(QStringLiteral("Sıralama, görünürlük ve favoriler yalnız sizin cihaz profilinizde "
                                              "saklanır. Modülü sürükleyebilir veya oklarla taşıyabilirsiniz. Yetkiniz "
                                              "olmayan bir modül bu ayarla açılamaz."),
                               "dialogText", card());
    intro->setWordWrap(true);
    texts->addWidget(intro);
    head->addLayout(texts, 1);
    auto *close = new QToolButton(card());
    close->setObjectName(QStringLiteral("sidebarCustomizationClose"));
    close->setProperty("panelButton", QStringLiteral("close"));
    close->setToolTip(QStringLiteral("Kapat"));
    bindShellIcon(close, ShellIcon::Close, &shellTextSecondary);
    // The returned task is dropped on purpose here and for the buttons below: a QCoro::Task starts
    // at once and runs to its end without being awaited.
    connect(close, &QToolButton::clicked, this, [this] { confirmClose(); });
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);

    m_rows = new ReorderableRows;
    connect(m_rows, &ReorderableRows::rowDropped, this, &SidebarCustomizationDialog::dropRow);
    // The stretch factor gives all spare height to the list, so the heading and the buttons keep
    // theirs.
    column->addWidget(scrolledRows(m_rows, QStringLiteral("sidebarCustomizationList"), card()), 1);

    auto *foot = new QHBoxLayout;
    foot->setSpacing(8);
    auto *reset = new QPushButton(QStringLiteral("Varsayılana Dön"), card());
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    auto *saveButton = new QPushButton(QStringLiteral("Kaydet"), card());
    reset->setObjectName(QStringLiteral("sidebarCustomizationReset"));
    cancel->setObjectName(QStringLiteral("sidebarCustomizationCancel"));
    saveButton->setObjectName(QStringLiteral("sidebarCustomizationSave"));
    reset->setProperty("panelButton", QStringLiteral("text"));
    cancel->setProperty("panelButton", QStringLiteral("outlined"));
    saveButton->setProperty("panelButton", QStringLiteral("filled"));
    reset->setIcon(workspaceGlyph(WorkspaceGlyph::Reset, QColor::fromRgba(panelTone::accent)));
    saveButton->setIcon(panelIcon(PanelIconKind::CheckCircle, Qt::white));
    connect(reset, &QPushButton::clicked, this, [this] { resetToDefaults(); });
    connect(cancel, &QPushButton::clicked, this, [this] { confirmClose(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    foot->addWidget(reset);
    foot->addStretch(1);
    foot->addWidget(cancel);
    foot->addWidget(saveButton);
    column->addLayout(foot);
    // Comes last because it fills m_rows, which has to exist by now.
    rebuildRows();
}

// Escape reaches a QDialog through reject(), so it gets the same question as the close button.
void SidebarCustomizationDialog::reject() { confirmClose(); }

void SidebarCustomizationDialog::mousePressEvent(QMouseEvent *event)
{
    // Not the overlay's: a click beside the card keeps the dialog.
    QDialog::mousePressEvent(event);
}

QCoro::Task<void> SidebarCustomizationDialog::confirmClose()
{
    // Taken before the wait, as `this` cannot be tested afterwards.
    const QPointer<SidebarCustomizationDialog> self(this);
    if (!m_draft.hasChanges()) {
        // done() is called directly: reject() leads back to this method and would never end.
        done(QDialog::Rejected);
        co_return;
    }
    ConfirmRequest request;
    request.title = QStringLiteral("Kaydedilmemiş Değişiklikler");
    request.message = QStringLiteral("Sol menü düzenindeki değişiklikleri kaydetmeden çıkmak istiyor musunuz?");
    request.cancelText = QStringLiteral("Düzenlemeye Devam Et");
    request.confirmText = QStringLiteral("Kaydetmeden Çık");
    // The method is suspended until the user answers, while the dialog and its rows stay in place.
    // Declining changes nothing, so the draft can be edited further.
    const bool leave = co_await m_confirmer.confirm(std::move(request));
    if (self && leave)
        self->done(QDialog::Rejected);
}

QCoro::Task<void> SidebarCustomizationDialog::save()
{
    const QPointer<SidebarCustomizationDialog> self(this);
    WorkspaceCore &core = m_core;
    // The core's lists are read afresh instead of reusing those from the constructor, so the draft
    // is combined with what holds at the moment of saving.
    professional::SidebarDraft::Saved lists = m_draft.saved(visibleKeys(core), listOf(core.sidebarOrder()),
                                                            listOf(core.sidebarHidden()),
                                                            listOf(core.sidebarFavorites()));
    // Mind the order of the arguments: favourites, hidden, order here, but order, hidden,
    // favourites when the draft is made.
    co_await core.saveSidebarPreferences(std::move(lists.favorites), std::move(lists.hidden), std::move(lists.order));
    // The dialog may have been closed while the core was saving; a second done() would then report
    // a result for a dialog that has already finished.
    if (self && self->isVisible())
        self->done(QDialog::Accepted);
}

QCoro::Task<void> SidebarCustomizationDialog::resetToDefaults()
{
    const QPointer<SidebarCustomizationDialog> self(this);
    // Acts on the core's preferences and never looks at the draft, so unsaved edits are lost with
    // the dialog, which closes as accepted.
    co_await m_core.resetSidebarPreferences();
    if (self)
        self->done(QDialog::Accepted);
}

void SidebarCustomizationDialog::moveUp(int index)
{
    m_draft.moveUp(index);
    // Rebuilding is not just for show: the arrows and the handle of a row carry the index they
    // were built with, and after a move those indexes would point at other modules.
    rebuildRows();
}

void SidebarCustomizationDialog::moveDown(int index)
{
    m_draft.moveDown(index);
    rebuildRows();
}

void SidebarCustomizationDialog::dropRow(int from, int to)
{
    // Both numbers are passed on as rowDropped() gave them; allowing for the row's old place is
    // left to the draft, so do not subtract one here.
    m_draft.drop(from, to);
    rebuildRows();
}

void SidebarCustomizationDialog::setShown(const QString &key, bool shown)
{
    m_draft.setShown(key, shown);
    // The switch whose signal led here is among the rows being cleared. This works because
    // clearRows() deletes widgets later, after the signal has returned.
    rebuildRows();
}

void SidebarCustomizationDialog::toggleFavorite(const QString &key)
{
    m_draft.toggleFavorite(key);
    rebuildRows();
}

void SidebarCustomizationDialog::rebuildRows()
{
    // Takes out the closing stretch too; if it stayed, the new rows would be added below it.
    m_rows->clearRows();
    std::map<QString, Json> modules;
    // Indexed by key because the draft has its own order. If a key came twice, the later module
    // would win.
    for (const Json &module : m_core.visibleModules())
        modules[textOf(module, "key")] = module;
    const QColor accent = QColor::fromRgba(panelTone::accent);
    // May refer to the draft's own list, so nothing in this loop may change the draft.
    const QStringList &keys = m_draft.orderedKeys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        // Has no parent yet; addRow() puts it into the column's layout, which makes it a child of
        // the column.
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("sidebarCustomizationRow"));
        row->setProperty("moduleKey", key);
        const auto found = modules.find(key);
        if (found == modules.end()) { // a module out of reach gives an empty row
            // The empty row keeps row positions equal to indexes in the draft. With keys A, B, C
            // and B out of reach, C still has index 2, and dropIndexAt() counts B's row as well;
            // skipping it would shift every drop below.
            m_rows->addRow(row);
            continue;
        }
        row->setProperty("panelCard", true);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 10, 6);
        line->setSpacing(6);
        line->addWidget(new ReorderHandle(i, row));
        const auto [up, down] =
            reorderArrows(i, keys.size(), "sidebarCustomizationUp", "sidebarCustomizationDown", row);
        // The index is captured by value and holds only until the next rebuild, which replaces
        // this button.
        connect(up, &QToolButton::clicked, this, [this, i] { moveUp(i); });
        connect(down, &QToolButton::clicked, this, [this, i] { moveDown(i); });
        line->addWidget(up);
        line->addWidget(down);
        const bool hidden = m_draft.hidden(key);
        auto *icon = new QLabel(row);
        icon->setFixedSize(24, 24);
        icon->setAlignment(Qt::AlignCenter);
        // A hidden module keeps its row, with its icon in the secondary text colour in place of
        // the accent.
        const QColor iconColour = hidden ? shellTextSecondary(this) : accent;
        icon->setPixmap(
            workspaceGlyph(workspaceGlyphForName(textOf(found->second, "icon")), iconColour).pixmap(20, 20));
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel *title = panelLabel(textOf(found->second, "title"), "rowTitle", row);
        QLabel *category = panelLabel(textOf(found->second, "category"), "rowSubtitle", row);
        // Titles and categories are data, so they are shown literally even if they look like
        // markup.
        title->setTextFormat(Qt::PlainText);
        category->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        texts->addWidget(category);
        line->addLayout(texts, 1);
        auto *star = new QToolButton(row);
        star->setObjectName(QStringLiteral("sidebarCustomizationStar"));
        star->setAutoRaise(true);
        const bool favorite = m_draft.favorite(key);
        star->setText(favorite ? QStringLiteral("★") : QStringLiteral("☆"));
        star->setStyleSheet(favorite ? QStringLiteral("color:#F59E0B;font-size:17px;")
                                     : QStringLiteral("font-size:17px;"));
        star->setToolTip(favorite ? QStringLiteral("Favorilerden çıkar") : QStringLiteral("Favorilere ekle"));
        // A hidden module keeps its star as the draft has it, but the star cannot be changed until
        // the module is shown again.
        star->setEnabled(!hidden);
        connect(star, &QToolButton::clicked, this, [this, key] { toggleFavorite(key); });
        line->addWidget(star);
        auto *shown = new PanelSwitch(row);
        shown->setObjectName(QStringLiteral("sidebarCustomizationShown"));
        shown->setToolTip(hidden ? QStringLiteral("Menüde gizli") : QStringLiteral("Menüde görünür"));
        // Has to come before the connection below: otherwise the toggled signal sent from here
        // would call setShown() and start another rebuild in the middle of this loop.
        shown->setChecked(!hidden);
        // The module with this key can be moved, but its switch is locked, so it cannot be hidden
        // from here.
        shown->setEnabled(key != QLatin1String("dashboard"));
        connect(shown, &PanelSwitch::toggled, this, [this, key](bool on) { setShown(key, on); });
        line->addWidget(shown);
        m_rows->addRow(row);
    }
    // Keeps the rows together at the top when they do not fill the view.
    m_rows->rowLayout()->addStretch(1);
}

SidebarCustomizationDialog *openSidebarCustomizationDialog(WorkspaceCore &core, QWidget *context)
{
    // The confirmer lives as long as the dialog that asks through it.
    auto *confirmer = new DialogConfirmer(context);
    auto *dialog = new SidebarCustomizationDialog(core, *confirmer, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // destroyed is sent from the QObject part of the destructor, when the dialog's own members are
    // already gone, so the confirmer outlasts the reference to it.
    QObject::connect(dialog, &QObject::destroyed, [confirmer] { delete confirmer; });
    // open() returns at once, so the caller gets a visible dialog; the pointer is good only until
    // it closes.
    dialog->open();
    return dialog;
}

} // namespace korvane
