#include "layouts/panelPage/modules/stock/workOrderDetailDialog.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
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

WorkOrderDetailDialog::WorkOrderDetailDialog(PanelController &controller, QString workOrderId, bool canManage,
                                             QWidget *context)
    : RecordActionDialog(context, Shape{760, 760, 14, 20, false}), m_controller(controller),
      m_id(std::move(workOrderId)), m_canManage(canManage)
{
    m_column = detailDialogColumn(*this, QStringLiteral("workOrderDetailDialog"), QStringLiteral("İş Emri"), context);
    render();
    load();
}

WorkOrderDetailDialog::~WorkOrderDetailDialog() = default;

QCoro::Task<void> WorkOrderDetailDialog::load()
{
    const QPointer<WorkOrderDetailDialog> self(this);
    std::optional<Json> read = co_await m_controller.getWorkOrder(m_id);
    if (!self)
        co_return;
    // A failed read shows an empty work order with only "Kapat".
    m_workOrder = read ? workOrderWithChosenLabels(std::move(*read), m_controller.warehouses.get(),
                                                   m_controller.products.get())
                       : Json::object();
    m_loading = false;
    render();
}

QCoro::Task<void> WorkOrderDetailDialog::transition(QString name)
{
    if (!beginAction())
        co_return;
    co_await finishAction(m_controller.transitionWorkOrder(m_id, name, keyFor(name)));
}

QCoro::Task<void> WorkOrderDetailDialog::runOperation(QString operationId, QString action)
{
    if (!beginAction())
        co_return;
    const QString keyName = QStringLiteral("operation/%1/%2").arg(operationId, action);
    co_await finishAction(m_controller.workOrderOperation(m_id, operationId, action, keyFor(keyName)));
}

ProductionPostingDialog *WorkOrderDetailDialog::openPosting()
{
    if (m_busy || !m_workOrder)
        return nullptr;
    auto *posting = new ProductionPostingDialog(m_controller, *m_workOrder, this);
    // Only a posting sent or kept reads the work order again; "Vazgeç" and Escape do not.
    connect(posting, &QDialog::accepted, this, [this] { load(); });
    posting->open();
    return posting;
}

QPushButton *WorkOrderDetailDialog::button(const QString &key) const
{
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

std::map<QString, QToolButton *> WorkOrderDetailDialog::operationButtons(int index) const
{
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

QWidget *WorkOrderDetailDialog::operationLine(const WorkOrderOperationLine &operation, int index, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("workOrderOperation"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(productionSequenceDot(operation.sequence, "workOrderOperationSequence", frame), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(productionText(operation.name, 13, QFont::DemiBold, false, "workOrderOperationName", frame));
    texts->addWidget(productionText(operation.statusText, 12, QFont::Normal, true, "workOrderOperationStatus", frame));
    row->addLayout(texts, 1);
    std::map<QString, QToolButton *> steps;
    const std::pair<QString, std::pair<QString, ProductionGlyph>> offered[] = {
        {QStringLiteral("start"), {QStringLiteral("Başlat"), ProductionGlyph::Play}},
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
        connect(button, &QToolButton::clicked, this,
                [this, id = operation.id, action = action] { runOperation(id, action); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        steps[action] = button;
    }
    if (m_operationButtons.size() <= size_t(index))
        m_operationButtons.resize(size_t(index) + 1);
    m_operationButtons[size_t(index)] = std::move(steps);
    return frame;
}

void WorkOrderDetailDialog::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_buttons.clear();
    m_operationButtons.clear();
    m_title = nullptr;
    m_content = new QWidget(card());
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content);

    if (m_loading) {
        m_content->setMinimumHeight(180);
        auto *spinner = new PanelSpinner(32, m_content);
        column->addWidget(spinner, 0, Qt::AlignCenter);
        Q_EMIT rendered();
        return;
    }

    const Json &workOrder = *m_workOrder;
    const QString status = toQString(jsonText(jsonMember(workOrder, "status")));
    m_texts = workOrderDetailTexts(workOrder, m_canManage);
    m_title = productionText(m_texts.title, 18, QFont::ExtraBold, false, "workOrderDetailTitle", m_content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    const std::pair<QString, bool> badges[] = {{m_texts.status, false}, {m_texts.priority, true},
                                               {m_texts.planned, true}, {m_texts.completed, true},
                                               {m_texts.scrap, true}};
    for (const auto &[text, muted] : badges) {
        auto *badge = new ProductionBadge(text, muted, m_content);
        badge->setObjectName(QStringLiteral("workOrderDetailChip"));
        chips->addWidget(badge);
    }
    chips->addStretch(1);
    column->addLayout(chips);

    QScrollArea *scroll = dialogScrollArea(m_content);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("workOrderDetailBody"));
    inner->setStyleSheet(QStringLiteral("QWidget#workOrderDetailBody { background: transparent; }"));
    auto *body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 6, 0);
    body->setSpacing(8);
    body->addWidget(detailSectionTitle(QStringLiteral("Malzeme Planı"), inner));
    if (m_texts.materials.empty())
        body->addWidget(productionText(QStringLiteral("Bu iş emrinde planlanmış malzeme bulunmuyor."), 13, QFont::Normal, true,
                              "workOrderNoMaterials", inner));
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
        body->addWidget(productionText(QStringLiteral("Bu iş emrinde operasyon adımı tanımlanmamış."), 13, QFont::Normal, true,
                              "workOrderNoOperations", inner));
    for (int i = 0; i < int(m_texts.operations.size()); ++i)
        body->addWidget(operationLine(m_texts.operations[size_t(i)], i, inner));
    body->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const QColor blue = productionBlue();
    const std::vector<DetailAction> actions = {
        {QStringLiteral("start"), QStringLiteral("Üretimi Başlat"), productionGlyph(ProductionGlyph::Play, blue),
         QStringLiteral("text"), QStringLiteral("workOrderStart"), [this] { transition(QStringLiteral("start")); }},
        // Continuing a paused work order is its start again, never "resume".
        {QStringLiteral("resume"), QStringLiteral("Devam Et"), productionGlyph(ProductionGlyph::Play, blue),
         QStringLiteral("text"), QStringLiteral("workOrderResume"), [this] { transition(QStringLiteral("start")); }},
        {QStringLiteral("pause"), QStringLiteral("Duraklat"), productionGlyph(ProductionGlyph::Pause, blue),
         QStringLiteral("text"), QStringLiteral("workOrderPause"), [this] { transition(QStringLiteral("pause")); }},
        {QStringLiteral("post"), QStringLiteral("Üretimi Stoka İşle"), productionGlyph(ProductionGlyph::StockBox, Qt::white),
         QStringLiteral("filled"), QStringLiteral("workOrderPost"), [this] { openPosting(); }},
    };
    m_buttons = addDetailActions(buttons, actions, workOrderDetailActions(status, m_canManage), m_content);
    QPushButton *close = detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(),
                                             QStringLiteral("text"), QStringLiteral("workOrderClose"), [this] { accept(); }},
                                            m_content);
    buttons->addWidget(close);
    m_buttons[QStringLiteral("close")] = close;
    column->addLayout(buttons);
    showBusy(m_busy);
    Q_EMIT rendered();
}

} // namespace korvane
