#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/modules/finance/accountingPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

WarehouseChoiceDialog::WarehouseChoiceDialog(PanelController &controller, QWidget *context)
    : PanelOverlayDialog(context, Shape{460, 320, 14, 20, false})
{
    setObjectName(QStringLiteral("warehouseChoiceDialog"));
    setWindowTitle(QStringLiteral("Stok Çıkış Deposu"));
    card()->setStyleSheet(accountingStyleSheet(context));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    column->addWidget(accountingText(QStringLiteral("Stok Çıkış Deposu"), 18, QFont::ExtraBold, false, card()));
    column->addWidget(accountingDropdown(QStringLiteral("Depo"), edocWarehouseChoices(controller.warehouses.get()),
                                         &m_warehouse, card()));
    m_warehouse->setObjectName(QStringLiteral("warehouseChoice"));
    m_warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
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
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    connect(m_warehouse, &QComboBox::activated, this, [this] {
        if (const std::optional<QString> id = accountingComboValue(m_warehouse))
            choose(*id);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
}

void WarehouseChoiceDialog::choose(const QString &warehouseId)
{
    m_chosen = warehouseId;
    accountingSelectValue(m_warehouse, warehouseId);
    m_continue->setEnabled(true);
}

QCoro::Task<std::optional<QString>> chooseWarehouse(QWidget *context, PanelController &controller)
{
    QPointer<WarehouseChoiceDialog> dialog = new WarehouseChoiceDialog(controller, context);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> chosen;
    if (dialog) {
        if (result == QDialog::Accepted)
            chosen = dialog->chosen();
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace korvane
