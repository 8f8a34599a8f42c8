/*
 * Builds the dialog for hiding and ordering the dashboard's sections and choosing their density,
 * and offers it as a plain open call or as a coroutine that waits for it to close. Widgets hold no
 * choices of their own: each handler writes to the core, and the core's three observable fields
 * call rebuild(), which recreates the density buttons and the rows from the values read back. Drag
 * and arrow moves share dropSection(). The waiting variant relies on DialogGone, which resumes the
 * caller once, after the dialog has finished or been destroyed.
 */
#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/professional/dashboardScheduling.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "layouts/panelPage/professional/reorderableRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <coroutine>

namespace korvane {

// The dialog keeps a reference to `core` and uses it in every handler, so the core has to outlive
// it.
DashboardCustomizationDialog::DashboardCustomizationDialog(WorkspaceCore &core, QWidget *parent)
    : PanelOverlayDialog(parent, Shape{kWidth, 720, 14, 20, false}), m_core(core)
{
    setObjectName(QStringLiteral("dashboardCustomizationDialog"));
    setWindowTitle(QStringLiteral("Çalışma Alanını Özelleştir"));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    column->addWidget(panelLabel(QStringLiteral("Çalışma Alanını Özelleştir"), "dialogTitle", card()));
    QLabel *intro = panelLabel(QStringLiteral("Ana sayfa kartlarını gizleyin, sıralayın ve çalışma yoğunluğunu seçin. "
                                              "Tercihler kullanıcıya özeldir; yetkileri değiştirmez."),
                               "dialogText", card());
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addWidget(panelLabel(QStringLiteral("Görünüm yoğunluğu"), "fieldLabel", card()));
    m_density = new QVBoxLayout;
    column->addLayout(m_density);

    m_rows = new ReorderableRows;
    connect(m_rows, &ReorderableRows::rowDropped, this, &DashboardCustomizationDialog::dropSection);
    QScrollArea *scroll = scrolledRows(m_rows, QStringLiteral("dashboardSectionList"), card());
    // A long section list scrolls inside this height instead of pushing the footer buttons down.
    scroll->setMaximumHeight(kListMaxHeight);
    column->addWidget(scroll);

    auto *foot = new QHBoxLayout;
    auto *reset = new QPushButton(QStringLiteral("Varsayılana Dön"), card());
    reset->setObjectName(QStringLiteral("dashboardCustomizationReset"));
    reset->setProperty("panelButton", QStringLiteral("text"));
    reset->setIcon(workspaceGlyph(WorkspaceGlyph::Reset, QColor::fromRgba(panelTone::accent)));
    // Resetting leaves the dialog open; the rows follow through the fields connected below.
    connect(reset, &QPushButton::clicked, this, [this] { m_core.resetDashboardPreferences(); });
    auto *done = new QPushButton(QStringLiteral("Tamam"), card());
    done->setObjectName(QStringLiteral("dashboardCustomizationDone"));
    done->setProperty("panelButton", QStringLiteral("filled"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(reset);
    foot->addStretch(1);
    foot->addWidget(done);
    column->addLayout(foot);
    // With the dialog as context, these connections end when it is destroyed, although the core
    // lives on.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.dashboardSectionOrder, &core.dashboardHiddenSections,
                                                 &core.workspaceDensity})
        connect(field, &ObservableBase::changed, this, [this] { rebuild(); });
    // The first fill has to come after m_density and m_rows exist, since rebuild() empties both
    // before filling them.
    rebuild();
}

QStringList DashboardCustomizationDialog::order() const
{
    const auto &items = m_core.dashboardSectionOrder();
    return QStringList(items.cbegin(), items.cend());
}

// Writes the new order to the core and leaves the rows alone; they are redrawn when
// dashboardSectionOrder reports the change.
void DashboardCustomizationDialog::dropSection(int from, int to)
{
    m_core.setDashboardSectionOrder(professional::movedByDrop(order(), from, to));
}

void DashboardCustomizationDialog::rebuild()
{
    clearLayout(m_density);
    auto *densities = new QWidget(card());
    auto *densityRow = new QHBoxLayout(densities);
    densityRow->setContentsMargins(0, 0, 0, 0);
    densityRow->setSpacing(0);
    const QString current = m_core.workspaceDensity.get();
    for (const auto &[value, label] : {std::pair{QStringLiteral("comfortable"), QStringLiteral("Rahat")},
                                       std::pair{QStringLiteral("compact"), QStringLiteral("Kompakt")}}) {
        auto *part = new QPushButton(label, densities);
        part->setObjectName(QStringLiteral("dashboardDensity_") + value);
        part->setProperty("panelButton", QStringLiteral("segment"));
        part->setCheckable(true);
        part->setChecked(current == value);
        part->setMinimumWidth(120);
        if (current == value)
            part->setStyleSheet(QStringLiteral("background:#2563EB;color:white;font-weight:700;"));
        connect(part, &QPushButton::clicked, this, [this, value] {
            // Re-checked at once: the controller's value decides which part shows as chosen.
            m_core.setWorkspaceDensity(value);
            // A click on the part already chosen unchecks that button, and the density then stays
            // the same. Rebuilding here restores the check without depending on a change signal.
            rebuild();
        });
        densityRow->addWidget(part);
    }
    densityRow->addStretch(1);
    m_density->addWidget(densities);

    m_rows->clearRows();
    const QStringList keys = order();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("dashboardSectionRow"));
        row->setProperty("sectionKey", key);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 4, 2);
        auto *check = new QCheckBox(professional::dashboardSectionLabel(key), row);
        // Set before `toggled` is connected; otherwise filling in a visible section would write
        // its visibility back to the core during the rebuild.
        check->setChecked(m_core.dashboardSectionVisible(key));
        connect(check, &QCheckBox::toggled, this,
                [this, key](bool on) { m_core.setDashboardSectionVisibility(key, on); });
        line->addWidget(check, 1);
        const auto [up, down] = reorderArrows(i, keys.size(), "dashboardSectionUp", "dashboardSectionDown", row);
        // The index is captured by value and fits only the order drawn here; a changed order needs
        // new rows, which rebuild() makes.
        connect(up, &QToolButton::clicked, this, [this, i] { dropSection(i, i - 1); });
        // The target is a gap counted with the moved row still in place, so one step down is i +
        // 2. In A, B, C, moving A (i = 0) gives 2, the gap between B and C, and the result is B,
        // A, C. One step up is simply the gap before row i - 1.
        connect(down, &QToolButton::clicked, this, [this, i] { dropSection(i, i + 2); });
        line->addWidget(up);
        line->addWidget(down);
        auto *handle = new ReorderHandle(i, row);
        handle->setToolTip(QStringLiteral("Sürükleyerek sırala"));
        line->addWidget(handle);
        m_rows->addRow(row);
    }
}

DashboardCustomizationDialog *openDashboardCustomizationDialog(WorkspaceCore &core, QWidget *context)
{
    auto *dialog = new DashboardCustomizationDialog(core, context);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that; a
    // caller that needs to keep it should hold a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

namespace {

// Resumes once the dialog has finished or is gone. A queued wait on `finished` alone never
// resumes: the resumption is posted to the dialog, and WA_DeleteOnClose deletes the dialog,
// with its posted events, first; a dialog deleted with its window emits no `finished` at all.
class DialogGone
{
public:
    // Both connection handles start empty, here and in a copy. Destroying the original therefore
    // cannot cut the connections that its copy makes later.
    explicit DialogGone(QDialog *dialog) : m_dialog(dialog) {}
    // The coroutine keeps its own copy; copies are made before the wait starts.
    DialogGone(const DialogGone &other) : m_dialog(other.m_dialog) {}
    // Assignment would duplicate live connection handles, and the destructor of one object would
    // then end the wait of the other.
    DialogGone &operator=(const DialogGone &) = delete;
    // The callbacks capture `this`, so they must be disconnected before the object goes.
    ~DialogGone() { disconnectAll(); }

    // A dialog already destroyed emits nothing more, so the coroutine goes on without suspending.
    bool await_ready() const noexcept { return m_dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto done = [this, waiting] {
            // A dialog that finishes is also destroyed afterwards, so both signals can arrive.
            // Dropping both connections at the first one keeps the coroutine from being resumed
            // twice, which is undefined behaviour.
            disconnectAll();
            // Not inside the dialog's own signal or destructor: the waiter may touch the window.
            QTimer::singleShot(0, qApp, [waiting] { waiting.resume(); });
        };
        // The receiver is qApp rather than the dialog, so neither the callback nor the timer's
        // event is lost when the dialog is deleted.
        m_finished = QObject::connect(m_dialog.data(), &QDialog::finished, qApp, done);
        m_destroyed = QObject::connect(m_dialog.data(), &QObject::destroyed, qApp, done);
    }
    void await_resume() const noexcept {}

private:
    void disconnectAll()
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
    }

    // Turns null by itself when the dialog is destroyed, which is what await_ready() tests.
    QPointer<QDialog> m_dialog;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
};

} // namespace

// `core` and `context` are used only before the suspension; after it the coroutine touches
// neither.
QCoro::Task<void> showDashboardCustomizationDialog(WorkspaceCore &core, QWidget *context)
{
    DialogGone gone(openDashboardCustomizationDialog(core, context));
    co_await gone;
}

} // namespace korvane
