/*
 * Builds three help windows: the first setup guide, the help for the active module and the list of
 * keyboard shortcuts. The guide is live: it listens to fields of the workspace and redraws its
 * steps when they change, while the other two are filled once in their constructors. Buttons that
 * lead to a module share closeThenOpen, which closes the window before switching. Workspace
 * pointers are held as QPointer because a window can outlive the workspace. The open functions
 * return at once with a dialog that deletes itself on closing; the show coroutines also wait until
 * it is gone.
 */
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIconLabel.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/rules/uxFoundationHelpers.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/objectGone.h"
#include "layouts/panelPage/modules/workspace/helpArticles.h"

#include <QCoro/QCoroTask>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QColor kAccent(0xFF3B82F6);

QString text(const Json &row, const char *key) { return toQString(jsonText(jsonMember(row, key))); }

// Wrapping is on by default, as most of these texts are sentences. Callers turn it off for short
// labels that must stay on one line, such as the percentage and the step titles.
QLabel *wrapped(const QString &value, int pixelSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The dialog goes first; the module switches in the next turn of the event loop, so the
// module's screen is never covered by it.
void closeThenOpen(QDialog *dialog, const QPointer<WorkspaceCore> &core, const QString &key)
{
    dialog->accept();
    // The workspace is the timer's context object, so the pending call is dropped if the workspace
    // is destroyed first. The dialog is deliberately not captured, since it may already be deleted
    // when the timer fires.
    if (core)
        QTimer::singleShot(0, core.data(), [core, key] {
            if (core)
                core->openModuleByKey(key);
        });
}

} // namespace

// Lays out the fixed parts once: header, progress bar, scroll area and footer. Everything that
// depends on data is left to the rebuild lambda below, which fills these same widgets again on
// each change.
SetupGuideDialog::SetupGuideDialog(WorkspaceCore &core, QWidget *context)
    : PanelOverlayDialog(context, Shape{.maxWidth = 780, .maxHeight = 720})
{
    const QPointer<WorkspaceCore> guarded(&core);
    setObjectName(QStringLiteral("setupGuideDialog"));
    auto *root = new QVBoxLayout(card());
    root->setContentsMargins(22, 22, 22, 18);
    root->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(panelIconLabel(workspaceGlyph(WorkspaceGlyph::Bolt, kAccent), 28, card()));
    auto *titles = new QVBoxLayout;
    titles->addWidget(wrapped(QStringLiteral("Korvane İlk Kurulum Rehberi"), 18, true, card()));
    titles->addWidget(
        wrapped(QStringLiteral("Yeni bir işletmenin Korvane’de temel düzenini kurması için önerilen sıra."), 13, false,
                card()));
    header->addLayout(titles, 1);
    auto *refresh = new QToolButton(card());
    refresh->setObjectName(QStringLiteral("setupGuideRefresh"));
    refresh->setToolTip(QStringLiteral("Yenile"));
    connect(refresh, &QToolButton::clicked, this, [guarded] {
        // A click during a running load is ignored, so loads started from here do not overlap.
        // Nothing is redrawn at this point: the fields that the load changes trigger the rebuild.
        if (guarded && !guarded->setupGuidePreparing.get())
            guarded->prepareSetupGuide();
    });
    header->addWidget(refresh);
    auto *close = new QToolButton(card());
    close->setToolTip(QStringLiteral("Kapat"));
    close->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(this)));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    root->addLayout(header);

    auto *progress = new QHBoxLayout;
    auto *bar = new QProgressBar(card());
    bar->setObjectName(QStringLiteral("setupGuideProgress"));
    // A thousand steps let the bar show tenths of a percent, where a range of 100 would move in
    // visible jumps.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    progress->addWidget(bar, 1);
    QLabel *percent = wrapped(QString(), 13, true, card());
    percent->setObjectName(QStringLiteral("setupGuidePercent"));
    percent->setWordWrap(false);
    progress->addWidget(percent);
    root->addLayout(progress);

    auto *scroll = new QScrollArea(card());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *steps = new QWidget;
    steps->setObjectName(QStringLiteral("setupGuideSteps"));
    auto *stepLayout = new QVBoxLayout(steps);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setSpacing(8);
    scroll->setWidget(steps);
    root->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    auto *note = wrapped(QStringLiteral("Bu rehber veri oluşturmaz; mevcut Korvane ekranlarına yönlendirir."), 12,
                         false, card());
    footer->addWidget(note, 1);
    auto *hide = new QPushButton(QStringLiteral("Ana Sayfada Gizle"), card());
    hide->setObjectName(QStringLiteral("setupGuideHide"));
    connect(hide, &QPushButton::clicked, this, [this, guarded] {
        // Saving the choice is asynchronous, and the user may close the guide meanwhile. This
        // pointer tells the coroutine whether there is still a dialog to accept.
        const QPointer<SetupGuideDialog> self(this);
        if (!guarded)
            return;
        // The lambda captures nothing and receives its pointers as parameters, which are copied
        // into the coroutine's frame. Captures would live in the temporary lambda object, which is
        // gone once the call returns at the first suspension.
        [](QPointer<WorkspaceCore> core, QPointer<SetupGuideDialog> dialog) -> QCoro::Task<void> {
            co_await core->dismissSetupGuide();
            if (dialog)
                dialog->accept();
        }(guarded, self);
    });
    footer->addWidget(hide);
    root->addLayout(footer);

    // The steps as the company's records have them now.
    const auto rebuild = [this, guarded, refresh, bar, percent, steps, stepLayout] {
        // The last steps stay on screen when the workspace is gone, as there is nothing left to
        // read new ones from.
        if (!guarded)
            return;
        const bool preparing = guarded->setupGuidePreparing.get();
        refresh->setEnabled(!preparing);
        // A small progress mark stands in for the icon while the loads run.
        refresh->setIcon(preparing ? panelIcon(PanelIconKind::Clock, kAccent)
                                   : panelIcon(PanelIconKind::Refresh, ThemaColor::textSecondary(this)));

        const double progress = guarded->setupGuideProgress();
        // Clamps to 0..1, then adds a half so that the cast rounds instead of cutting off: 2/3
        // becomes 667.17 and so 667, and 1.2 becomes 1000.
        bar->setValue(int(qBound(0.0, progress, 1.0) * 1000.0 + 0.5));
        percent->setText(setupGuidePercentText(progress));

        // takeAt passes ownership of the layout item to the caller, but the item does not own its
        // widget, so both are deleted. The closing stretch has no widget, and deleting null does
        // nothing. Later rebuilds come through the timer, so a row is not destroyed inside its own
        // button's click signal.
        while (QLayoutItem *item = stepLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const Json &step : guarded->setupGuideSteps()) {
            // Only a JSON true marks the step as done; another value leaves it open.
            const bool complete = jsonMember(step, "complete") == Json(true);
            auto *row = new QFrame(steps);
            row->setObjectName(QStringLiteral("setupGuideStep"));
            row->setFrameShape(QFrame::StyledPanel);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(12, 10, 12, 10);
            const QIcon mark = complete ? panelIcon(PanelIconKind::CheckCircle, ThemaColor::success(this))
                                        : shellIcon(ShellIcon::Inbox, QColor(0xFF9CA3AF));
            line->addWidget(panelIconLabel(mark, 22, row), 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            auto *titleLine = new QHBoxLayout;
            auto *stepTitle = wrapped(text(step, "title"), 14, true, row);
            // Unwrapped, the title takes just its own width and the "optional" tag sits right
            // beside it. The stretch added after them takes up the rest of the line.
            stepTitle->setWordWrap(false);
            titleLine->addWidget(stepTitle);
            if (jsonMember(step, "optional") == Json(true)) {
                auto *optional = wrapped(QStringLiteral("İSTEĞE BAĞLI"), 10, true, row);
                optional->setObjectName(QStringLiteral("setupGuideOptional"));
                titleLine->addWidget(optional);
            }
            titleLine->addStretch(1);
            texts->addLayout(titleLine);
            texts->addWidget(wrapped(text(step, "text"), 12, false, row));
            line->addLayout(texts, 1);
            // A finished step keeps its button, under a different label, so the user can return to
            // the screen and check it.
            auto *open = new QPushButton(complete ? QStringLiteral("Kontrol Et") : QStringLiteral("Aç"), row);
            const QString key = text(step, "moduleKey");
            // The key is captured by value because the step it was read from ends with this pass
            // of the loop, long before a click.
            connect(open, &QPushButton::clicked, this, [this, guarded, key] { closeThenOpen(this, guarded, key); });
            line->addWidget(open);
            stepLayout->addWidget(row);
        }
        // Keeps a short list at the top instead of spreading the rows over the height. The takeAt
        // loop removes this stretch too, so stretches do not pile up.
        stepLayout->addStretch(1);
    };
    // Several fields change in one load; one rebuild per turn of the event loop is enough.
    const auto queued = std::make_shared<bool>(false);
    const auto queue = [this, queued, rebuild] {
        if (*queued)
            return;
        *queued = true;
        // The dialog is the context here, so a queued rebuild dies with it and cannot touch
        // deleted widgets. The flag is cleared before rebuilding, so a change that arrives during
        // the rebuild queues another one.
        QTimer::singleShot(0, this, [queued, rebuild] {
            *queued = false;
            rebuild();
        });
    };
    // The fields whose changes redraw the guide. If a step comes to depend on another field, that
    // field must be added here, or the step stays stale until one of these changes.
    const ObservableBase *fields[] = {&core.setupGuidePreparing,
                                      &core.companyDetail,
                                      &core.branches,
                                      &core.warehouses,
                                      &core.accounts,
                                      &core.products,
                                      &core.invoices,
                                      &core.members,
                                      &core.permissions};
    for (const ObservableBase *field : fields)
        connect(field, &ObservableBase::changed, this, queue);
    // The first fill is direct, not queued, so the dialog already has its steps when it is opened.
    rebuild();
}

// The entry is read only during construction, so a later change of the active module does not
// alter an open window.
ContextHelpDialog::ContextHelpDialog(WorkspaceCore &core, const Json &entry, QWidget *context)
    : QDialog(context), m_core(&core)
{
    setObjectName(QStringLiteral("contextHelpDialog"));
    const QString key = text(entry, "key");
    const QString title = text(entry, "title");
    // The fallback is set on the window, and the heading below reads windowTitle(), so both show
    // the same name even for an entry without a title.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Korvane") : title);
    setMaximumWidth(560);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->addWidget(panelIconLabel(workspaceGlyph(workspaceGlyphForName(text(entry, "icon")), kAccent), 24, this));
    head->addWidget(wrapped(windowTitle(), 17, true, this), 1);
    root->addLayout(head);
    root->addWidget(wrapped(text(entry, "desc"), 13, false, this));
    root->addWidget(wrapped(QStringLiteral("Nereden başlamalıyım?"), 14, true, this));
    auto *firstStep = wrapped(moduleFirstStepText(key), 13, false, this);
    firstStep->setObjectName(QStringLiteral("contextHelpFirstStep"));
    root->addWidget(firstStep);

    const QString impact = moduleImpactText(key);
    // A module without an impact text gets no warning box at all, rather than an empty frame.
    if (!impact.isEmpty()) {
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("contextHelpImpact"));
        // The selector names the object, which keeps the border and background off the labels
        // inside the box.
        box->setStyleSheet(QStringLiteral("#contextHelpImpact { background: rgba(245, 158, 11, 30);"
                                          " border: 1px solid rgba(245, 158, 11, 110); border-radius: 12px; }"));
        auto *line = new QHBoxLayout(box);
        line->addWidget(panelIconLabel(panelIcon(PanelIconKind::Info, QColor(0xFFF59E0B)), 20, box), 0, Qt::AlignTop);
        line->addWidget(wrapped(impact, 12, false, box), 1);
        root->addWidget(box);
    }

    auto *buttons = new QDialogButtonBox(this);
    auto *helpCentre = buttons->addButton(QStringLiteral("Yardım Merkezini Aç"), QDialogButtonBox::ActionRole);
    auto *understood = buttons->addButton(QStringLiteral("Anladım"), QDialogButtonBox::AcceptRole);
    // An ActionRole button does not close a QDialogButtonBox's dialog by itself; closeThenOpen
    // does that and then opens the help module.
    connect(helpCentre, &QPushButton::clicked, this, [this] { closeThenOpen(this, m_core, QStringLiteral("yardim")); });
    connect(understood, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(buttons);
}

// These rows are descriptions only: the shortcuts themselves are not registered here, so a changed
// key binding needs its text changed in this table as well.
std::vector<Json> keyboardShortcutRows()
{
    const char *rows[][2] = {
        {"⌘ / CTRL / ALT + K", "Hızlı arama ve işlem paleti"},
        {"F1", "Yardım & Öğrenme Merkezi"},
        {"⌘ / CTRL + S", "Desteklenen formda kaydet"},
        {"⌘ / CTRL + N", "Açık ekranın ana işlemi (Yeni Cari, Yeni Fatura…)"},
        {"ESC", "Desteklenen pencereyi kapat"},
        {"TAB", "Sonraki alan veya kontrole geç"},
        {"SHIFT + TAB", "Önceki alan veya kontrole dön"},
        {"ENTER", "Alanı tamamla / sonraki alana geç"},
    };
    std::vector<Json> list;
    for (const auto &row : rows) {
        Json entry = Json::object();
        entry["keys"] = row[0];
        entry["action"] = row[1];
        list.push_back(std::move(entry));
    }
    return list;
}

// Takes no workspace, since the list is fixed. The rows come from keyboardShortcutRows, so a row
// added there appears here without further work.
KeyboardShortcutsDialog::KeyboardShortcutsDialog(QWidget *context) : QDialog(context)
{
    setObjectName(QStringLiteral("keyboardShortcutsDialog"));
    setWindowTitle(QStringLiteral("Klavye Kısayolları"));
    setFixedWidth(520);
    auto *root = new QVBoxLayout(this);
    root->addWidget(wrapped(windowTitle(), 17, true, this));
    for (const Json &row : keyboardShortcutRows()) {
        auto *line = new QHBoxLayout;
        auto *keys = wrapped(text(row, "keys"), 12, true, this);
        keys->setObjectName(QStringLiteral("shortcutKeys"));
        // A key combination broken over two lines would be hard to read, so only the action text
        // beside it may wrap.
        keys->setWordWrap(false);
        keys->setStyleSheet(QStringLiteral("#shortcutKeys { background: rgba(59, 130, 246, 26);"
                                           " border-radius: 8px; padding: 5px 9px; }"));
        line->addWidget(keys);
        auto *action = wrapped(text(row, "action"), 13, false, this);
        action->setObjectName(QStringLiteral("shortcutAction"));
        line->addWidget(action, 1);
        root->addLayout(line);
    }
    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole), &QPushButton::clicked, this,
            &QDialog::accept);
    root->addWidget(buttons);
}

// The dialog is not modal to the caller's code: open() returns immediately. Because of
// WA_DeleteOnClose the returned pointer dangles after closing, so a caller that keeps it should
// hold a QPointer.
SetupGuideDialog *openSetupGuideDialog(WorkspaceCore &core, QWidget *context)
{
    auto *dialog = new SetupGuideDialog(core, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

ContextHelpDialog *openContextHelpDialog(WorkspaceCore &core, QWidget *context)
{
    // activeModuleData is read at this moment, which fixes the module that the help describes.
    auto *dialog = new ContextHelpDialog(core, core.activeModuleData(), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Loads the step data before showing anything, so the guide does not open with outdated progress.
// The pointers are taken before the co_await because the references may be dead when it resumes.
QCoro::Task<void> showSetupGuideDialog(WorkspaceCore &core, QWidget *context)
{
    const QPointer<QWidget> guard(context);
    const QPointer<WorkspaceCore> alive(&core);
    // After this point only the guarded pointers may be used. A screen that still exists but is
    // hidden also stops the guide, which would otherwise appear over something else.
    co_await core.prepareSetupGuide();
    // The calling screen, or the workspace, may have gone while the step data loaded.
    if (!guard || !guard->isVisible() || !alive)
        co_return;
    // Waiting for destruction works as waiting for the close because openSetupGuideDialog sets
    // WA_DeleteOnClose; without it the closed dialog would live on and this coroutine would not
    // finish then.
    co_await untilDestroyed(openSetupGuideDialog(*alive, guard));
}

QCoro::Task<void> showContextHelpDialog(WorkspaceCore &core, QWidget *context)
{
    co_await untilDestroyed(openContextHelpDialog(core, context));
}

QCoro::Task<void> showKeyboardShortcutsDialog(QWidget *context)
{
    auto *dialog = new KeyboardShortcutsDialog(context);
    // Needed for the wait below as well as for cleanup: closing has to destroy the dialog for the
    // coroutine to go on.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await untilDestroyed(dialog);
}

} // namespace korvane
