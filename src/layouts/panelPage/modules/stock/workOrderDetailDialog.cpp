/*
 * Shows one work order and runs the actions on it. readRecord fetches the record and renderRecord
 * turns it into a title, chips, material lines, step lines and a row of actions. Presses go
 * through transition, runOperation or openPosting; the first two enter by beginAction and hand
 * their request to finishAction, each under a key from keyFor. The step buttons sit in a list by
 * operation index that operationLine fills, showBusy walks and forgetShown empties, so that list
 * has to be cleared whenever the widgets it points to go.
 */
#include "layouts/panelPage/modules/stock/workOrderDetailDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

WorkOrderDetailDialog::WorkOrderDetailDialog(WorkspaceCore &core, StockFamily &stock, QString workOrderId,
                                             bool canManage, QWidget *context)
    : RecordDetailDialog(core, std::move(workOrderId), canManage,
                         {QStringLiteral("workOrderDetailDialog"),
                          QStringLiteral("İş Emri"),
                          Shape{760, 760, 14, 20, false},
                          QSize(0, 180),
                          {"start", "resume", "pause", "post", "close"}},
                         context),
      m_stock(stock)
{
    // Both calls stand here and not in the base constructor: while the base part is being built,
    // virtual calls do not yet reach this class's overrides, and m_stock is not bound.
    render();
    load();
}

WorkOrderDetailDialog::~WorkOrderDetailDialog() = default;

// The local variables live in the coroutine's frame and not in the dialog, so they can still be
// used after the wait even when the dialog was destroyed meanwhile.
QCoro::Task<std::optional<Json>> WorkOrderDetailDialog::readRecord()
{
    const QPointer<WorkOrderDetailDialog> self(this);
    std::optional<Json> read = co_await m_stock.getWorkOrder(m_id);
    // A dead `self` has to be noticed before m_core is touched below. A read without a record is
    // passed on as it came.
    if (!self || !read)
        co_return read;
    // The warehouse and product lists are looked up after the wait, so the labels come from what
    // the core holds when the answer arrives.
    co_return workOrderWithChosenLabels(std::move(*read), m_core.warehouses.get(), m_core.products.get());
}

// "Üretimi Başlat" and "Devam Et" both arrive here as "start" and so ask keyFor for the same name.
// The name is taken by value, because the coroutine still needs it after its caller has returned.
QCoro::Task<void> WorkOrderDetailDialog::transition(QString name)
{
    // This has to come before the request: the call to m_stock is evaluated as the argument of
    // finishAction, so reaching that line already makes it.
    if (!beginAction())
        co_return;
    co_await finishAction(m_stock.transitionWorkOrder(m_id, name, keyFor(name)));
}

// Id and action are copied into the coroutine's frame, so they do not depend on the button or its
// handler while the answer is awaited.
QCoro::Task<void> WorkOrderDetailDialog::runOperation(QString operationId, QString action)
{
    if (!beginAction())
        co_return;
    // Completing step "a7" gives "operation/a7/complete". The prefix keeps the start of a step
    // apart from the plain "start" of the whole work order, and the id keeps the steps apart from
    // one another.
    const QString keyName = QStringLiteral("operation/%1/%2").arg(operationId, action);
    co_await finishAction(m_stock.workOrderOperation(m_id, operationId, action, keyFor(keyName)));
}

ProductionPostingDialog *WorkOrderDetailDialog::openPosting()
{
    // The form is built from the record, so without one there is nothing to open; callers have to
    // expect a null pointer.
    if (m_busy || !m_record)
        return nullptr;
    auto *posting = new ProductionPostingDialog(m_core, m_stock, *m_record, this);
    // Only a posting sent or kept reads the work order again; "Vazgeç" and Escape do not.
    connect(posting, &QDialog::accepted, this, [this] { load(); });
    // open() returns at once, so the caller gets the form while it is still showing. The signal is
    // connected before that, so no acceptance can be missed.
    posting->open();
    return posting;
}

std::map<QString, QToolButton *> WorkOrderDetailDialog::operationButtons(int index) const
{
    // A negative index has to be stopped before the cast to size_t, which would turn -1 into a
    // huge number. The caller gets a copy of the map, but the buttons in it are the shown ones.
    if (index < 0 || index >= int(m_operationButtons.size()))
        return {};
    return m_operationButtons[size_t(index)];
}

void WorkOrderDetailDialog::showBusy(bool busy)
{
    // While a request runs its buttons wait, "Kapat" too: its answer reads the work order again.
    for (const auto &[key, button] : m_buttons)
        button->setEnabled(!busy);
    for (const auto &steps : m_operationButtons)
        for (const auto &[key, button] : steps)
            button->setEnabled(!busy);
}

// Builds the row of one step and files its buttons under `index`, where showBusy and
// operationButtons find them.
QWidget *WorkOrderDetailDialog::operationLine(const WorkOrderOperationLine &operation, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    QHBoxLayout *row = productionStepRow(frame, operation.sequence, operation.name, operation.statusText,
                                         "workOrderOperation", "workOrderOperationStatus");
    std::map<QString, QToolButton *> steps;
    // The order of this table is the order on screen, whatever the order in operation.actions. A
    // step that offers only "complete" gets the check button alone, and an action not listed here
    // gets no button.
    const std::pair<QString, std::pair<QString, ProductionGlyph>> offered[] =
        {{QStringLiteral("start"), {QStringLiteral("Başlat"), ProductionGlyph::Play}},
         {QStringLiteral("complete"), {QStringLiteral("Tamamla"), ProductionGlyph::Check}}};
    for (const auto &[action, look] : offered) {
        if (!operation.actions.contains(action))
            continue;
        auto *button = new QToolButton(frame);
        button->setObjectName(QStringLiteral("workOrderOperation_") + action);
        button->setToolTip(look.first);
        button->setAccessibleName(look.first);
        button->setIcon(productionGlyph(look.second, productionBlue()));
        button->setIconSize(QSize(18, 18));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // Id and action are copied into the handler, since `action` belongs to the local table and
        // `operation` to texts that the next render replaces.
        connect(button, &QToolButton::clicked, this,
                [this, id = operation.id, action = action] { runOperation(id, action); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        steps[action] = button;
    }
    // The list grows on demand: index 2 on an empty list makes three entries, the first two empty.
    // A step without buttons still files an empty map, so index and step stay in line.
    if (m_operationButtons.size() <= size_t(index))
        m_operationButtons.resize(size_t(index) + 1);
    m_operationButtons[size_t(index)] = std::move(steps);
    return frame;
}

// Drops the pointers to shown widgets, so that nothing reaches a widget of the earlier render.
// m_texts stays until renderRecord overwrites it.
void WorkOrderDetailDialog::forgetShown()
{
    m_operationButtons.clear();
    m_title = nullptr;
}

// Needs a loaded record, as m_record is dereferenced without a check.
void WorkOrderDetailDialog::renderRecord(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    const Json &workOrder = *m_record;
    // The raw status chooses the actions at the end; the chip shows the worded one from m_texts.
    const QString status = toQString(jsonText(jsonMember(workOrder, "status")));
    m_texts = workOrderDetailTexts(workOrder, m_canManage);
    m_title = productionText(m_texts.title, 18, QFont::ExtraBold, false, "workOrderDetailTitle", content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The second value is the muted flag: the status alone is drawn unmuted.
    const std::pair<QString, bool> badges[] = {{m_texts.status, false},
                                               {m_texts.priority, true},
                                               {m_texts.planned, true},
                                               {m_texts.completed, true},
                                               {m_texts.scrap, true}};
    for (const auto &[text, muted] : badges) {
        auto *badge = new ProductionBadge(text, muted, content);
        badge->setObjectName(QStringLiteral("workOrderDetailChip"));
        chips->addWidget(badge);
    }
    chips->addStretch(1);
    column->addLayout(chips);

    QVBoxLayout *body = detailBody(QStringLiteral("workOrderDetailBody"), 8);
    // The lines below take the body's own widget as parent, not `content`, because they belong to
    // the part that scrolls.
    QWidget *inner = body->parentWidget();
    body->addWidget(detailSectionTitle(QStringLiteral("Malzeme Planı"), inner));
    if (m_texts.materials.empty())
        body->addWidget(productionText(QStringLiteral("Bu iş emrinde planlanmış malzeme bulunmuyor."), 13,
                                       QFont::Normal, true, "workOrderNoMaterials", inner));
    for (const WorkOrderMaterialLine &material : m_texts.materials) {
        auto *line = new QWidget(inner);
        line->setObjectName(QStringLiteral("workOrderMaterial"));
        auto *texts = new QVBoxLayout(line);
        texts->setContentsMargins(0, 2, 0, 2);
        texts->setSpacing(2);
        texts->addWidget(productionText(material.name, 13, QFont::DemiBold, false, "workOrderMaterialName", line));
        texts->addWidget(productionText(material.amount, 12, QFont::Normal, true, "workOrderMaterialAmount", line));
        body->addWidget(line);
    }
    auto *divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(ThemaColor::border(this).name()));
    body->addWidget(divider);
    body->addWidget(detailSectionTitle(QStringLiteral("Operasyonlar"), inner));
    if (m_texts.operations.empty())
        body->addWidget(productionText(QStringLiteral("Bu iş emrinde operasyon adımı tanımlanmamış."), 13,
                                       QFont::Normal, true, "workOrderNoOperations", inner));
    // The loop index is also the key into m_operationButtons, so both follow the order of
    // m_texts.operations.
    for (int i = 0; i < int(m_texts.operations.size()); ++i)
        body->addWidget(operationLine(m_texts.operations[size_t(i)], i, inner));
    body->addStretch(1);
    addScrolledBody(column, body);

    const QColor blue = productionBlue();
    // The table describes every action this dialog can offer, and the list from
    // workOrderDetailActions goes beside it to pick by status and manage right. The handlers drop
    // the task they get back; a QCoro task starts when called and runs on without its handle.
    const std::vector<DetailAction> actions = {
        {QStringLiteral("start"), QStringLiteral("Üretimi Başlat"), productionGlyph(ProductionGlyph::Play, blue),
         QStringLiteral("text"), QStringLiteral("workOrderStart"), [this] { transition(QStringLiteral("start")); }},
        // Continuing a paused work order is its start again, never "resume".
        {QStringLiteral("resume"), QStringLiteral("Devam Et"), productionGlyph(ProductionGlyph::Play, blue),
         QStringLiteral("text"), QStringLiteral("workOrderResume"), [this] { transition(QStringLiteral("start")); }},
        {QStringLiteral("pause"), QStringLiteral("Duraklat"), productionGlyph(ProductionGlyph::Pause, blue),
         QStringLiteral("text"), QStringLiteral("workOrderPause"), [this] { transition(QStringLiteral("pause")); }},
        {QStringLiteral("post"), QStringLiteral("Üretimi Stoka İşle"),
         productionGlyph(ProductionGlyph::StockBox, Qt::white), QStringLiteral("filled"),
         QStringLiteral("workOrderPost"), [this] { openPosting(); }},
    };
    addActionRow(column, actions, workOrderDetailActions(status, m_canManage), QStringLiteral("workOrderClose"));
}

} // namespace korvane
