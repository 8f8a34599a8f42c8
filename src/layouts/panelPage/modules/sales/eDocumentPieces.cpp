/*
 * Supplies the shared parts of the e-document screens: the status colour and chip, a filter bar
 * that rearranges itself by width, draft editor options and dropdowns, card lines and menus, and a
 * dialog that asks for a warehouse. The bar keeps no filter state beyond its widgets; it emits
 * signals, and edocWireFilter() ties them to the screen's status string and refresh function. Card
 * menus are built from entry keys, and the chosen key goes to the caller's callback.
 * chooseWarehouse() wraps the dialog in a coroutine that yields the chosen id, or nothing when it
 * is cancelled.
 */
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

// Waiting leaves the switch and takes the warning colour at the end, as would a tone value that no
// case names. Posted uses a fixed palette colour, so it does not depend on `context`.
QColor edocStatusColor(const QString &status, const QWidget *context)
{
    switch (edocStatusTone(status)) {
    case EdocStatusTone::Done:
        return ThemaColor::success(context);
    case EdocStatusTone::Posted:
        return QColor::fromRgba(tone::blue500);
    case EdocStatusTone::Failed:
        return ThemaColor::error(context);
    case EdocStatusTone::Closed:
        return ThemaColor::textSecondary(context);
    case EdocStatusTone::Waiting:
        break;
    }
    return ThemaColor::warning(context);
}

// ---- Status chip ----

EdocStatusBadge::EdocStatusBadge(const QString &status, QWidget *parent)
    : TintBadge(panelEdocStatusText(status), QSize(16, 6), 8, parent), m_status(status)
{
    // The base receives the translated text, so the raw status is kept in m_status for ink() to
    // derive the colour from.
    setObjectName(QStringLiteral("edocStatusBadge"));
}

QColor EdocStatusBadge::ink() const { return edocStatusColor(m_status, this); }

// ---- Filter bar ----

EdocFilterBar::EdocFilterBar(const Options &options, QWidget *parent)
    : PanelCard(nullptr, {16, 16, 16, 16}, 20, parent), m_breakpoint(options.breakpoint),
      m_searchShare(options.searchShare), m_choiceShare(options.choiceShare)
{
    setObjectName(options.objectName);
    // Laid out for the width it gets; the fields' own minimum must not hold it wide.
    setMinimumWidth(240);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    cardColumn(this)->addLayout(m_rows);

    if (options.search) {
        PanelTextFieldOptions search;
        search.label = options.searchLabel;
        search.hint = options.searchHint;
        search.textInputAction = PanelTextAction::done;
        // Enter in the search field asks for the same thing as the filter button.
        search.onSubmitted = [this](const QString &) { Q_EMIT applyRequested(); };
        m_search = new PanelTextField(search, this);
        m_search->setObjectName(QStringLiteral("edocFilterSearch"));
        if (QLineEdit *line = m_search->lineEdit())
            line->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                            QLineEdit::LeadingPosition);
    }
    // Ready-made choices win over codes; the codes are turned into choices only when no choices
    // were given.
    const std::vector<FormChoice> statuses = options.statusChoices.empty() ? edocStatusFilterChoices(options.codes)
                                                                           : options.statusChoices;
    m_statusBox = formDropdown(options.statusLabel, statuses, &m_status, this);
    m_status->setObjectName(QStringLiteral("edocFilterStatus"));
    showStatus(options.status);
    if (!options.kindChoices.empty()) {
        m_kindBox = formDropdown(options.kindLabel, options.kindChoices, &m_kind, this);
        m_kind->setObjectName(QStringLiteral("edocFilterKind"));
        // `activated` fires for a user's pick and not for a change made by code. A choice that
        // stands for no value is reported as an empty string.
        connect(m_kind, &QComboBox::activated, this,
                [this] { Q_EMIT kindChosen(formComboValue(m_kind).value_or(QString())); });
    }
    m_filter = moduleFilterButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("edocFilterApply"), this);
    m_filter->setCursor(Qt::PointingHandCursor);
    if (options.clear) {
        m_clear = moduleClearButton(QStringLiteral("edocFilterClear"), this);
        m_clear->setCursor(Qt::PointingHandCursor);
        connect(m_clear, &QPushButton::clicked, this, &EdocFilterBar::clearRequested);
    }

    connect(m_status, &QComboBox::activated, this,
            [this] { Q_EMIT statusChosen(formComboValue(m_status).value_or(QString())); });
    connect(m_filter, &QPushButton::clicked, this, &EdocFilterBar::applyRequested);
    // Fills the layout for the first time, so the status box and the filter button must exist by
    // now. The search, kind and clear widgets are optional and may be null.
    arrange();
}

QString EdocFilterBar::searchText() const { return m_search ? m_search->text() : QString(); }

// An empty status selects the choice that has no value. Signals are blocked so that showing a
// status is not taken for the user choosing one.
void EdocFilterBar::showStatus(const QString &status)
{
    const QSignalBlocker quiet(m_status);
    formSelectValue(m_status, status.isEmpty() ? std::nullopt : std::optional<QString>(status));
}

void EdocFilterBar::clearSearch()
{
    if (m_search) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(QString());
    }
}

void EdocFilterBar::resizeEvent(QResizeEvent *event)
{
    PanelCard::resizeEvent(event);
    arrange();
}

// Runs on each resize but rebuilds only when the width crosses the breakpoint. With a breakpoint
// of 700, going from 900 to 800 changes nothing, 700 still counts as wide, and 699 switches to the
// stacked form. m_arranged lets the first call through whatever m_wide starts as.
void EdocFilterBar::arrange()
{
    const bool wide = width() >= m_breakpoint;
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    // A nested layout is its own item; the widgets stay with the bar.
    while (QLayoutItem *item = m_rows->takeAt(0))
        delete item;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // In the stacked form the leading stretch pushes the buttons to the right edge.
    if (!wide)
        buttons->addStretch(1);
    buttons->addWidget(m_filter);
    if (m_clear)
        buttons->addWidget(m_clear);
    if (wide) {
        // The search and each choice by their shares, then the buttons.
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        if (m_search)
            row->addWidget(m_search, m_searchShare, Qt::AlignBottom);
        row->addWidget(m_statusBox, m_choiceShare, Qt::AlignBottom);
        if (m_kindBox)
            row->addWidget(m_kindBox, m_choiceShare, Qt::AlignBottom);
        row->addLayout(buttons);
        // The alignment can be set only after addLayout(), since Qt looks the nested layout up
        // among the row's items.
        row->setAlignment(buttons, Qt::AlignBottom);
        m_rows->addLayout(row);
        return;
    }
    if (m_search)
        m_rows->addWidget(m_search);
    m_rows->addWidget(m_statusBox);
    if (m_kindBox)
        m_rows->addWidget(m_kindBox);
    m_rows->addLayout(buttons);
}

// `status` is a bare pointer into the screen and must live as long as `screen`, which is the
// context that ends these connections. `refresh` is copied into them.
void edocWireFilter(EdocFilterBar *bar, QObject *screen, QString *status, std::function<void()> refresh)
{
    // A chosen status waits for "Filtrele"; nothing is read until then.
    QObject::connect(bar, &EdocFilterBar::statusChosen, screen, [status](const QString &chosen) { *status = chosen; });
    QObject::connect(bar, &EdocFilterBar::applyRequested, screen, refresh);
    // The status is cleared by hand because showStatus() emits nothing that would do it. Text and
    // status are both reset before refresh(), which reads them.
    QObject::connect(bar, &EdocFilterBar::clearRequested, screen, [bar, status, refresh] {
        bar->clearSearch();
        status->clear();
        bar->showStatus(*status);
        refresh();
    });
}

// The prefix names both the dialog and its parts: "note" gives "noteEditDialog" and "noteEdit".
FormDialogOptions edocEditorOptions(const QString &prefix, const QString &title, int width, int maxHeight,
                                    int fitHeight, int contentMinWidth)
{
    FormDialogOptions options =
        lineFormOptions(prefix + QStringLiteral("EditDialog"), prefix + QStringLiteral("Edit"), title);
    options.shape = formDialogShape(width, maxHeight);
    options.contentMinWidth = contentMinWidth;
    options.fitHeight = fitHeight;
    options.saveText = QStringLiteral("Taslağı Kaydet");
    // A draft asks before a change is dropped.
    options.cancelAsks = true;
    options.escapeAsks = true;
    return options;
}

// The combo starts empty and is filled later, for instance by edocShowChoices(). Sizing it by a
// minimum of 14 characters keeps a long item from widening the form.
QWidget *edocDropdown(const QString &label, const QString &name, QComboBox **combo, QWidget *parent)
{
    QWidget *box = formDropdown(label, {}, combo, parent);
    (*combo)->setObjectName(name);
    (*combo)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    (*combo)->setMinimumContentsLength(14);
    return box;
}

// Turns a rule's refusal into a form problem that points at the widget concerned. `lines` is used
// only for a Line problem, where the line index and its field pick the editor; the other two cases
// never touch it.
FormProblem edocFormProblem(const EdocDraftProblem &problem, QWidget *account, QWidget *rate,
                            const InvoiceLineList *lines)
{
    FormProblem shown;
    shown.title = problem.warning.title;
    shown.message = problem.warning.message;
    switch (problem.field) {
    case EdocDraftField::Account:
        shown.field = account;
        break;
    case EdocDraftField::Rate:
        shown.field = rate;
        break;
    case EdocDraftField::Line:
        shown.field = lines->fieldFor(problem.line, problem.lineField);
        break;
    }
    return shown;
}

QLabel *edocCardLine(const QString &text, const QString &objectName, QWidget *parent)
{
    QLabel *label = moduleText(text, 12, QFont::Normal, true, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// With the entries "edit", "divider", "archive" and the prefix "noteAction_", the menu holds
// "noteAction_edit", a separator and "noteAction_archive". `spec.label` must be set as soon as
// there is an entry other than a divider.
EdocCardMenu edocCardMenu(const EdocCardMenuSpec &spec, QWidget *card, std::function<void(const QString &)> chosen)
{
    EdocCardMenu made;
    made.button = moduleCardAction(workspaceGlyph(WorkspaceGlyph::More, ThemaColor::textSecondary(card)), spec.toolTip,
                                   spec.buttonName, card);
    made.button->setPopupMode(QToolButton::InstantPopup);
    // The dots say there is a menu; Qt's own arrow under them would say it twice.
    made.button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // The button is made the parent because QToolButton::setMenu() does not take ownership.
    made.menu = new QMenu(made.button);
    made.menu->setObjectName(spec.menuName);
    for (const QString &key : spec.entries) {
        if (key == QLatin1String("divider")) {
            made.menu->addSeparator();
            continue;
        }
        QAction *action = made.menu->addAction(spec.label(key));
        action->setObjectName(spec.actionPrefix + key);
        // Callback and key are copied, since `spec` may be gone when the entry is clicked. With
        // the card as context, the connection ends with it.
        QObject::connect(action, &QAction::triggered, card, [chosen, key] { chosen(key); });
    }
    made.button->setMenu(made.menu);
    // A record that offers nothing (no id, no right) keeps the button, but it opens nothing.
    made.button->setEnabled(!spec.entries.isEmpty());
    return made;
}

WarehouseChoiceDialog::WarehouseChoiceDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : PanelOverlayDialog(context, Shape{460, 320, 14, 20, false})
{
    setObjectName(QStringLiteral("warehouseChoiceDialog"));
    setWindowTitle(QStringLiteral("Stok Çıkış Deposu"));
    card()->setStyleSheet(moduleStyleSheet(context));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    column->addWidget(moduleText(QStringLiteral("Stok Çıkış Deposu"), 18, QFont::ExtraBold, false, card()));
    column->addWidget(
        formDropdown(QStringLiteral("Depo"), edocWarehouseChoices(core.warehouses.get()), &m_warehouse, card()));
    m_warehouse->setObjectName(QStringLiteral("warehouseChoice"));
    m_warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    // No warehouse is preselected: index -1 shows the placeholder, and "Devam Et" stays disabled
    // until choose() has run.
    m_warehouse->setCurrentIndex(-1);

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    m_cancel->setObjectName(QStringLiteral("warehouseChoiceCancel"));
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    m_continue = new QPushButton(QStringLiteral("Devam Et"), card());
    m_continue->setObjectName(QStringLiteral("warehouseChoiceContinue"));
    m_continue->setProperty("panelButton", QStringLiteral("filled"));
    m_continue->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {m_cancel, m_continue}) {
        // Without this, QDialog could make one of the buttons the default and Enter would press
        // it.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    // A choice without an id is ignored and leaves the earlier selection in m_chosen as it was.
    connect(m_warehouse, &QComboBox::activated, this, [this] {
        if (const std::optional<QString> id = formComboValue(m_warehouse))
            choose(*id);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
}

// Serves both the user's pick and a call from code. Selecting the value in the combo does not emit
// `activated`, so this does not call itself again.
void WarehouseChoiceDialog::choose(const QString &warehouseId)
{
    m_chosen = warehouseId;
    formSelectValue(m_warehouse, warehouseId);
    m_continue->setEnabled(true);
}

// Does the same as edocDropdown() for a name given as a Latin-1 literal.
QWidget *edocFormDropdown(const QString &label, const char *name, QComboBox **combo, QWidget *parent)
{
    QWidget *box = formDropdown(label, {}, combo, parent);
    (*combo)->setObjectName(QString::fromLatin1(name));
    (*combo)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    (*combo)->setMinimumContentsLength(14);
    return box;
}

void edocShowChoices(QComboBox *combo, const std::vector<FormChoice> &choices, const std::optional<QString> &value)
{
    formFillChoices(combo, choices);
    const QSignalBlocker quiet(combo);
    const int found = value ? combo->findData(*value) : -1;
    // Falls back to index 0 only when the first choice stands for none. With none, "a", "b", the
    // value "b" gives 2, while an unknown or missing value gives 0. With just "a", "b", an unknown
    // value gives -1, so no real choice is selected by accident.
    combo->setCurrentIndex(found >= 0 || choices.empty() || choices.front().value ? found : 0);
}

// Unlike edocShowChoices(), the fallback is decided by edocShownChoice(); when it yields nothing,
// the combo is left without a selection.
void edocShowKeptChoice(QComboBox *combo, const std::vector<FormChoice> &choices, const std::optional<QString> &value)
{
    formFillChoices(combo, choices);
    const QSignalBlocker quiet(combo);
    const std::optional<QString> shown = edocShownChoice(choices, value);
    combo->setCurrentIndex(shown ? combo->findData(*shown) : -1);
}

QLabel *edocCardLine(const QString &text, const char *name, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, secondary ? 12 : 14, secondary ? QFont::Normal : QFont::Bold, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QCoro::Task<std::optional<QString>> chooseWarehouse(QWidget *context, WorkspaceCore &core, SalesFamily &sales)
{
    // The dialog can be destroyed along with its context while this waits, so it is held by a
    // QPointer and checked again before use.
    QPointer<WarehouseChoiceDialog> dialog = new WarehouseChoiceDialog(core, sales, context);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> chosen;
    if (dialog) {
        if (result == QDialog::Accepted)
            chosen = dialog->chosen();
        // Deletion is deferred because the coroutine may have been resumed from within the
        // dialog's own `finished` signal.
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace korvane
