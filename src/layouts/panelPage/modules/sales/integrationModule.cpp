#include "layouts/panelPage/modules/sales/integrationModule.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/sales/integrationRules.h"
#include "layouts/panelPage/modules/sales/providerOnboardingDialog.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const char *const kGreen = "#10B981";
const char *const kAmber = "#F59E0B";

// A light tint of a "#RRGGBB" colour for a box or chip background.
QString tint(const char *colour, int alpha)
{
    const QColor c = QColor::fromString(QLatin1String(colour));
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel *textLabel(const QString &text, const QString &style, QWidget *parent, const QString &name = QString())
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// Fixed-width cells, three to a row.
QWidget *cellGrid(const std::vector<std::pair<QString, QString>> &cells, const QString &name, QWidget *parent)
{
    auto *grid = new QWidget(parent);
    grid->setObjectName(name);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto *cell = new QWidget(grid);
        cell->setFixedWidth(220);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(textLabel(cells[i].first, QStringLiteral("font-size: 11px; color: #64748B;"), cell));
        QLabel *value = textLabel(cells[i].second, QStringLiteral("font-weight: 700;"), cell);
        value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 4);
        column->addWidget(value);
        layout->addWidget(cell, int(i / 3), int(i % 3));
    }
    return grid;
}

QWidget *readinessCard(const Json &readiness, QWidget *parent)
{
    const bool ready = readinessReady(readiness);
    const char *colour = ready ? kGreen : kAmber;
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("integrationReadinessCard"));
    box->setStyleSheet(QStringLiteral("QFrame#integrationReadinessCard { border: 1px solid %1; border-radius: 12px; "
                                      "background: %2; }")
                           .arg(QLatin1String(colour), tint(colour, 24)));
    auto *column = new QVBoxLayout(box);
    column->addWidget(textLabel((ready ? QStringLiteral("✔ ") : QStringLiteral("⚠ ")) + readinessHeading(readiness),
                                QStringLiteral("font-weight: 800; color: %1;").arg(QLatin1String(colour)), box,
                                QStringLiteral("integrationReadinessHeading")));
    std::vector<std::pair<QString, QString>> cells;
    for (const ReadinessCell &cell : readinessCells(readiness))
        cells.emplace_back((cell.matched ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + cell.label, cell.value);
    column->addWidget(cellGrid(cells, QStringLiteral("integrationReadinessCells"), box));
    return box;
}

} // namespace

IntegrationModule::IntegrationModule(PanelController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("integrationModule"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_refresh = moduleRefreshButton(QStringLiteral("integrationRefresh"), "accountingAction", QStringLiteral("Yenile"),
                                    QColor(0xFF3B82F6), actions);
    actionRow->addWidget(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_controller.loadProviderInfo(); });
    m_header = moduleHeader(controller,
                            moduleHeaderSpec({QStringLiteral("api")}, QStringLiteral("MYS AltYapı Sağlayıcı"),
                                             QStringLiteral("E-belge sağlayıcı bağlantısı ve referans uyumu."),
                                             WorkspaceGlyph::Open, QStringLiteral("integrationModuleHeader"), true),
                            actions, this);
    column->addWidget(m_header);

    auto *service = new QWidget;
    auto *serviceColumn = new QVBoxLayout(service);
    serviceColumn->setContentsMargins(0, 0, 0, 0);
    serviceColumn->addWidget(textLabel(QStringLiteral("Korvane Güvenli Bağlantı Servisi"), QStringLiteral("font-weight: 800;"), service));
    QLabel *endpoint = textLabel(controller.api.apiRoot(), QString(), service, QStringLiteral("integrationEndpoint"));
    endpoint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    serviceColumn->addWidget(endpoint);
    serviceColumn->addWidget(textLabel(QStringLiteral("Korvane uygulaması kurumsal işlemleri bu güvenli bağlantı katmanı "
                                                      "üzerinden yürütür. Altyapı ayrıntıları kullanıcıya ham teknik veri "
                                                      "olarak gösterilmez."),
                                       QStringLiteral("color: #64748B;"), service));
    column->addWidget(new PanelCard(service, {20, 20, 20, 20}, 20, this));

    auto *statusHolder = new QWidget(this);
    m_statusColumn = new QVBoxLayout(statusHolder);
    m_statusColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(statusHolder);
    column->addStretch();

    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.providerInfo, &controller.providerReferenceReadiness, &controller.providerReadinessLoading,
             &controller.providerOnboardingBusy})
        connect(field, &ObservableBase::changed, this, &IntegrationModule::rebuildStatus);
    rebuildStatus();
}

void IntegrationModule::rebuildStatus()
{
    if (m_status)
        m_status->deleteLater();
    const Json &info = m_controller.providerInfo.get();
    const bool busy = m_controller.providerOnboardingBusy.get();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QHBoxLayout;
    QLabel *title = textLabel(QStringLiteral("MYS AltYapı Sağlayıcı Durumu"), QStringLiteral("font-weight: 800;"), body);
    title->setWordWrap(false);
    heading->addWidget(title);
    if (const auto chip = integrationChip(info)) {
        const char *colour = chip->active ? kGreen : kAmber;
        QLabel *label = textLabel(chip->text,
                                  QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px; "
                                                 "font-weight: 700;")
                                      .arg(QLatin1String(colour), tint(colour, 34)),
                                  body, QStringLiteral("integrationChip"));
        label->setWordWrap(false);
        heading->addWidget(label);
    }
    heading->addStretch();
    column->addLayout(heading);

    auto setupButton = [this, busy, body] {
        auto *button = new QPushButton(QStringLiteral("Kurulumu Tamamla"), body);
        button->setObjectName(QStringLiteral("integrationSetup"));
        button->setEnabled(!busy);
        connect(button, &QPushButton::clicked, this, [this] { openOnboarding(); });
        return button;
    };

    if (info.empty()) {
        column->addWidget(textLabel(QStringLiteral("Bu firma için aktif MYS AltYapı Sağlayıcı bağlantısı bulunamadı veya "
                                                   "bağlantı kurulumu henüz tamamlanmadı."),
                                    QString(), body, QStringLiteral("integrationNoLink")));
        auto *row = new QHBoxLayout;
        row->addWidget(setupButton());
        row->addStretch();
        column->addLayout(row);
    } else {
        std::vector<std::pair<QString, QString>> cells;
        for (const IntegrationCell &cell : integrationCells(info, m_controller.currentCompanyName()))
            cells.emplace_back(cell.label, cell.value);
        column->addWidget(cellGrid(cells, QStringLiteral("integrationCells"), body));
        auto *row = new QHBoxLayout;
        const bool reading = m_controller.providerReadinessLoading.get();
        auto *check = new QPushButton(reading ? QStringLiteral("◌ Referans Uyumunu Kontrol Et")
                                              : QStringLiteral("☑ Referans Uyumunu Kontrol Et"),
                                      body);
        check->setObjectName(QStringLiteral("integrationReadinessCheck"));
        check->setEnabled(!reading);
        connect(check, &QPushButton::clicked, this, [this] { m_controller.loadProviderReferenceReadiness(); });
        row->addWidget(check);
        if (integrationOffersOnboarding(info))
            row->addWidget(setupButton());
        row->addStretch();
        column->addLayout(row);
        const Json &readiness = m_controller.providerReferenceReadiness.get();
        if (readiness.is_object() && !readiness.empty())
            column->addWidget(readinessCard(readiness, body));
        const QString error = integrationErrorText(info);
        if (!error.isEmpty())
            column->addWidget(textLabel(QStringLiteral("⚠ ") + error,
                                        QStringLiteral("color: #E11D48; background: %1; border: 1px solid #E11D48; "
                                                       "border-radius: 10px; padding: 10px;")
                                            .arg(tint("#E11D48", 20)),
                                        body, QStringLiteral("integrationErrorBox")));
    }
    m_status = new PanelCard(body, {20, 20, 20, 20}, 20, this);
    m_status->setObjectName(QStringLiteral("integrationStatusCard"));
    m_statusColumn->addWidget(m_status);
}

ProviderOnboardingDialog *IntegrationModule::openOnboarding()
{
    auto *dialog = new ProviderOnboardingDialog(m_controller, this);
    dialog->open();
    return dialog;
}

} // namespace korvane
