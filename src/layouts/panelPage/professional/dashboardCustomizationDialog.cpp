#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

DashboardCustomizationDialog::DashboardCustomizationDialog(PanelController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("dashboardCustomizationDialog"));
    setWindowTitle(QStringLiteral("Çalışma Alanını Özelleştir"));
    setFixedWidth(560);
    auto *column = new QVBoxLayout(this);
    m_rows = new QVBoxLayout;
    column->addLayout(m_rows);
    auto *foot = new QHBoxLayout;
    auto *reset = new QPushButton(QStringLiteral("Varsayılana Dön"), this);
    reset->setObjectName(QStringLiteral("dashboardCustomizationReset"));
    connect(reset, &QPushButton::clicked, this, [this] { m_controller.resetDashboardPreferences(); });
    auto *done = new QPushButton(QStringLiteral("Tamam"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(reset);
    foot->addStretch(1);
    foot->addWidget(done);
    column->addLayout(foot);
    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.dashboardSectionOrder, &controller.dashboardHiddenSections, &controller.workspaceDensity})
        connect(field, &ObservableBase::changed, this, [this] { rebuild(); });
    rebuild();
}

void DashboardCustomizationDialog::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    auto *intro = new QLabel(QStringLiteral("Ana sayfa kartlarını gizleyin, sıralayın ve çalışma yoğunluğunu seçin. "
                                            "Tercihler kullanıcıya özeldir; yetkileri değiştirmez."),
                             this);
    intro->setWordWrap(true);
    m_rows->addWidget(intro);
    m_rows->addWidget(new QLabel(QStringLiteral("Görünüm yoğunluğu"), this));
    auto *densities = new QWidget(this);
    auto *densityRow = new QHBoxLayout(densities);
    const QString current = m_controller.workspaceDensity.get();
    for (const auto &[value, label] : {std::pair{QStringLiteral("comfortable"), QStringLiteral("Rahat")},
                                       std::pair{QStringLiteral("compact"), QStringLiteral("Kompakt")}}) {
        auto *part = new QPushButton(label, densities);
        part->setObjectName(QStringLiteral("dashboardDensity_") + value);
        part->setCheckable(true);
        part->setChecked(current == value);
        connect(part, &QPushButton::clicked, this, [this, value] { m_controller.setWorkspaceDensity(value); });
        densityRow->addWidget(part);
    }
    m_rows->addWidget(densities);
    const auto &orderItems = m_controller.dashboardSectionOrder();
    const QStringList order(orderItems.cbegin(), orderItems.cend());
    for (int i = 0; i < order.size(); ++i) {
        const QString key = order[i];
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("dashboardSectionRow"));
        row->setProperty("sectionKey", key);
        auto *line = new QHBoxLayout(row);
        auto *check = new QCheckBox(professional::dashboardSectionLabel(key), row);
        check->setChecked(m_controller.dashboardSectionVisible(key));
        connect(check, &QCheckBox::toggled, this,
                [this, key](bool on) { m_controller.setDashboardSectionVisibility(key, on); });
        line->addWidget(check, 1);
        auto *up = new QToolButton(row);
        up->setObjectName(QStringLiteral("dashboardSectionUp"));
        up->setText(QStringLiteral("↑"));
        up->setToolTip(QStringLiteral("Yukarı taşı"));
        up->setEnabled(i > 0);
        connect(up, &QToolButton::clicked, this,
                [this, order, i] { m_controller.setDashboardSectionOrder(professional::movedByDrop(order, i, i - 1)); });
        auto *down = new QToolButton(row);
        down->setObjectName(QStringLiteral("dashboardSectionDown"));
        down->setText(QStringLiteral("↓"));
        down->setToolTip(QStringLiteral("Aşağı taşı"));
        down->setEnabled(i < order.size() - 1);
        connect(down, &QToolButton::clicked, this,
                [this, order, i] { m_controller.setDashboardSectionOrder(professional::movedByDrop(order, i, i + 2)); });
        line->addWidget(up);
        line->addWidget(down);
        m_rows->addWidget(row);
    }
}

void showDashboardCustomizationDialog(PanelController &controller, QWidget *context)
{
    DashboardCustomizationDialog dialog(controller, context);
    dialog.exec();
}

} // namespace korvane
