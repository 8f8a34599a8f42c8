/*
 * Builds the screen for the company's link to the e-document provider. The constructor lays out
 * the parts that stay: a header with a refresh action, a card with the service address and a
 * holder for the status card. rebuildStatus fills that holder from four provider fields of the
 * sales family, once at construction and again when one of them changes. Button clicks start a
 * load or open the onboarding dialog, and results come back through those fields, so no click
 * handler edits the card itself. The local functions build the widgets, while texts and states
 * come from the functions of integrationRules.
 */
#include "layouts/panelPage/modules/sales/integrationModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/workspaceAddress.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/refreshHeader.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/sales/integrationRules.h"
#include "layouts/panelPage/modules/sales/providerOnboardingDialog.h"

#include <QColor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace korvane {

namespace {

QColor green() { return QColor::fromRgba(tone::emerald500); }
QColor amber() { return QColor::fromRgba(tone::amber500); }
QColor accent() { return QColor::fromRgba(tone::blue500); }

// A light tint of a colour for a box or chip background.
QString tint(const QColor &colour, int alpha)
{
    // Qt style sheets take the fourth number as an alpha from 0 to 255, so 24 covers about 9 % and
    // 34 about 13 %.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// Labels wrap by default here; a caller that needs one line, such as the card title or the chip,
// switches wrapping off afterwards. An empty `name` leaves the object name unset.
QLabel *textLabel(const QString &text, int size, int weight, bool secondary, QWidget *parent,
                  const QString &name = QString())
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// An icon of a fixed colour (the status colours read well on both themes).
QLabel *iconLabel(const QIcon &icon, int size, const QColor &colour, QWidget *parent)
{
    // The callback ignores the widget it is given and returns the captured colour. It is captured
    // by value because the label may ask for it long after this function has returned.
    return new PanelIconLabel(
        icon, size, [colour](const QWidget *) { return colour; }, parent);
}

// Fixed-width cells, three to a row: an optional icon, the label in small secondary type over
// the value in bold, at most two lines.
struct InfoCell
{
    QString label;
    QString value;
    std::optional<bool> matched; // an icon only for the readiness cells
};

// Lays the cells out row by row from the left. The name goes on the grid widget, not on the single
// cells.
QWidget *cellGrid(const std::vector<InfoCell> &cells, const QString &name, QWidget *parent)
{
    auto *grid = new QWidget(parent);
    grid->setObjectName(name);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(12);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto *cell = new QWidget(grid);
        // The fixed width keeps the columns aligned whatever the texts are: three cells of 220 and
        // two gaps of 12 take 684 pixels.
        cell->setFixedWidth(220);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Tests whether the optional holds a value, not whether that value is true. An unmatched
        // cell therefore still gets its amber icon, and an empty optional gives a cell without an
        // icon.
        if (cells[i].matched) {
            const bool matched = *cells[i].matched;
            row->addWidget(iconLabel(panelIcon(matched ? PanelIconKind::CheckCircle : PanelIconKind::ErrorCircle,
                                               matched ? green() : amber()),
                                     18, matched ? green() : amber(), cell),
                           0, Qt::AlignTop);
        }
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(textLabel(cells[i].label, 11, QFont::DemiBold, true, cell));
        QLabel *value = textLabel(cells[i].value, 13, QFont::Bold, false, cell);
        // Room for two text lines plus 4 pixels; a longer value is cut off instead of making its
        // row taller.
        value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 4);
        column->addWidget(value);
        row->addLayout(column, 1);
        // Three to a row, counted from zero: cell 4 lands in row 1, column 1.
        layout->addWidget(cell, int(i / 3), int(i % 3));
    }
    // Column 3 holds no cell. It takes the spare width, so the three real columns stay together on
    // the left.
    layout->setColumnStretch(3, 1);
    return grid;
}

// A frame named `name` with a border in `colour` and a faint tint of it behind.
QFrame *tintedFrame(const QString &name, const QColor &colour, int radius, int alpha, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    // The selector needs the object name set above. QLabel is itself a QFrame, so a plain QFrame
    // rule would also draw the border round each label inside the box.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: %3px; background: %4; }")
                           .arg(name, colour.name())
                           .arg(radius)
                           .arg(tint(colour, alpha)));
    return box;
}

// One flag, `ready`, picks the colour, the icon and, through readinessHeading, the title, so the
// three cannot disagree. The cells below carry their own state: an amber card can hold green
// cells.
QWidget *readinessCard(const Json &readiness, QWidget *parent)
{
    const bool ready = readinessReady(readiness);
    const QColor colour = ready ? green() : amber();
    QFrame *box = tintedFrame(QStringLiteral("integrationReadinessCard"), colour, 12, 24, parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(
        iconLabel(panelIcon(ready ? PanelIconKind::CheckCircle : PanelIconKind::Warning, colour), 20, colour, box));
    QLabel *title = textLabel(readinessHeading(readiness), 14, QFont::ExtraBold, false, box,
                              QStringLiteral("integrationReadinessHeading"));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    heading->addWidget(title, 1);
    column->addLayout(heading);
    std::vector<InfoCell> cells;
    // `matched` is a plain bool here, so the optional is filled for each cell and each one shows
    // an icon, unlike the cells of the link itself.
    for (const ReadinessCell &cell : readinessCells(readiness))
        cells.push_back({cell.label, cell.value, cell.matched});
    column->addWidget(cellGrid(cells, QStringLiteral("integrationReadinessCells"), box));
    return box;
}

QWidget *errorBox(const QString &message, QWidget *parent)
{
    // The colour is read once, from `parent`, and written into the style strings as a fixed value.
    // The caller should therefore pass a widget that already belongs to the screen.
    const QColor error = ThemaColor::error(parent);
    QFrame *box = tintedFrame(QStringLiteral("integrationErrorFrame"), error, 10, 20, parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(iconLabel(panelIcon(PanelIconKind::ErrorCircle, error), 20, error, box), 0, Qt::AlignTop);
    QLabel *text = textLabel(message, 13, QFont::DemiBold, false, box, QStringLiteral("integrationErrorBox"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(error.name()));
    row->addWidget(text, 1);
    return box;
}

// A panel button with an icon of its own colour; `busy` puts a small spinner in the icon's place.
QPushButton *panelButton(const QString &text, const char *look, const QIcon &icon, const QString &name, QWidget *parent,
                         bool busy = false, const QColor &spinner = QColor())
{
    // While busy the button starts without an icon, which leaves the left side free for the
    // spinner.
    auto *button = new QPushButton(busy ? QIcon() : icon, text, parent);
    button->setObjectName(name);
    button->setProperty("panelButton", QString::fromLatin1(look));
    // Keeps the Enter key from pressing this button when it sits in a dialog, where push buttons
    // are auto-default unless told otherwise.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    if (busy) {
        // The spinner stands where the icon was; the button's own layout keeps it centred.
        auto *place = new QHBoxLayout(button);
        place->setContentsMargins(18, 0, 0, 0);
        auto *ring = new PanelSpinner(15, button);
        ring->setColor(spinner);
        ring->setObjectName(name + QStringLiteral("Spinner"));
        place->addWidget(ring, 0, Qt::AlignLeft | Qt::AlignVCenter); // no spacer: it would widen the button
        // The spinner lies over the button and takes no room from the text, so six leading spaces
        // push the text clear of it.
        button->setText(QStringLiteral("      ") + text);
    }
    return button;
}

} // namespace

IntegrationModule::IntegrationModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : QWidget(parent), m_core(core), m_sales(sales)
{
    QVBoxLayout *column = moduleScreenColumn(this, QStringLiteral("integrationModule"), 16);
    // The refresh action reloads the provider info only. The reference readiness is not read again
    // by it; that has its own button on the status card.
    const RefreshHeader top =
        refreshHeader(core,
                      moduleHeaderSpec({QStringLiteral("api")}, QStringLiteral("MYS AltYapı Sağlayıcı"),
                                       QStringLiteral("E-belge sağlayıcı bağlantısı ve referans uyumu."),
                                       WorkspaceGlyph::Open, QStringLiteral("integrationModuleHeader"), true),
                      QStringLiteral("integrationRefresh"), this, [this] { m_sales.loadProviderInfo(); });
    column->addWidget(top.header);

    auto *service = new QWidget;
    auto *serviceColumn = new QVBoxLayout(service);
    serviceColumn->setContentsMargins(0, 0, 0, 0);
    serviceColumn->setSpacing(8);
    serviceColumn->addWidget(
        textLabel(QStringLiteral("Korvane Güvenli Bağlantı Servisi"), 15, QFont::ExtraBold, false, service));
    // The address is read once, when the screen is built, and rebuildStatus does not touch it. The
    // label lets the mouse select the text so that it can be copied.
    QLabel *endpoint = textLabel(workspaceServiceAddress(core), 13, QFont::Normal, false, service,
                                 QStringLiteral("integrationEndpoint"));
    endpoint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    serviceColumn->addWidget(endpoint);
    serviceColumn->addWidget(
        textLabel(QStringLiteral("Korvane uygulaması kurumsal işlemleri bu güvenli bağlantı katmanı "
                                 "üzerinden yürütür. Altyapı ayrıntıları kullanıcıya ham teknik veri "
                                 "olarak gösterilmez."),
                  13, QFont::Normal, true, service));
    column->addWidget(new PanelCard(service, {20, 20, 20, 20}, 20, this));

    // A fixed slot for the status card. Each rebuild adds its new card to this inner column, so
    // the card keeps its place between the service card and the stretch at the bottom.
    auto *statusHolder = new QWidget(this);
    m_statusColumn = new QVBoxLayout(statusHolder);
    m_statusColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(statusHolder);
    column->addStretch();

    // rebuildStatus reads exactly these four fields. If it comes to read another one, that field
    // has to join the list, or the card would go on showing its old value.
    onFieldsChanged(this,
                    {&sales.providerInfo, &sales.providerReferenceReadiness, &sales.providerReadinessLoading,
                     &sales.providerOnboardingBusy},
                    [this] { rebuildStatus(); });
    // Shows the values that are already there, without waiting for a first change. It has to come
    // after m_statusColumn is set, because the new card is added to that column.
    rebuildStatus();
}

void IntegrationModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    keepModuleLook(this, event);
}

// Builds a whole new card instead of changing the old one, so no label or button state has to be
// carried over. Anything that must survive a rebuild belongs in the sales family's fields, not in
// these widgets.
void IntegrationModule::rebuildStatus()
{
    // Deletion waits for the event loop because the rebuild can be set off by a click on a button
    // of this very card, and that button must outlive its own signal. On the first call m_status
    // is null.
    if (m_status)
        m_status->deleteLater();
    const Json &info = m_sales.providerInfo.get();
    const bool busy = m_sales.providerOnboardingBusy.get();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(iconLabel(workspaceGlyph(WorkspaceGlyph::Globe, accent()), 22, accent(), body));
    QLabel *title = textLabel(QStringLiteral("MYS AltYapı Sağlayıcı Durumu"), 16, QFont::ExtraBold, false, body);
    title->setWordWrap(false);
    heading->addWidget(title);
    // The chip is left out when there is no link. Otherwise `active` chooses between green and
    // amber.
    if (const auto chip = integrationChip(info)) {
        const QColor colour = chip->active ? green() : amber();
        QLabel *label = textLabel(chip->text, 12, QFont::Bold, false, body, QStringLiteral("integrationChip"));
        label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px;")
                                 .arg(colour.name(), tint(colour, 34)));
        label->setWordWrap(false);
        heading->addWidget(label);
    }
    heading->addStretch();
    column->addLayout(heading);

    // A lambda, so the button is created only in the branch that places it; creating it up front
    // would leave a stray child in `body` whenever the link is active.
    auto setupButton = [this, busy, body] {
        QPushButton *button = panelButton(QStringLiteral("Kurulumu Tamamla"), "filled",
                                          workspaceGlyph(WorkspaceGlyph::Open, Qt::white),
                                          QStringLiteral("integrationSetup"), body);
        // No second onboarding can be started from here while one is running. The end of the run
        // changes the busy field, and the rebuild that follows enables the button again.
        button->setEnabled(!busy);
        connect(button, &QPushButton::clicked, this, [this] { openOnboarding(); });
        return button;
    };

    // Null and an empty object both count as empty, so a company whose info has not arrived yet
    // sees the same text as one without a link.
    if (info.empty()) {
        column->addWidget(
            textLabel(QStringLiteral("Bu firma için aktif MYS AltYapı Sağlayıcı bağlantısı bulunamadı veya "
                                     "bağlantı kurulumu henüz tamamlanmadı."),
                      14, QFont::Normal, false, body, QStringLiteral("integrationNoLink")));
        auto *row = new QHBoxLayout;
        row->addWidget(setupButton());
        row->addStretch();
        column->addLayout(row);
    } else {
        std::vector<InfoCell> cells;
        for (const IntegrationCell &cell : integrationCells(info, m_core.currentCompanyName()))
            cells.push_back({cell.label, cell.value, std::nullopt});
        column->addWidget(cellGrid(cells, QStringLiteral("integrationCells"), body));
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        // While the readiness is being read the button shows its spinner and stays disabled, which
        // stops a second click from sending the request twice.
        const bool reading = m_sales.providerReadinessLoading.get();
        QPushButton *check = panelButton(QStringLiteral("Referans Uyumunu Kontrol Et"), "outlined",
                                         workspaceGlyph(WorkspaceGlyph::List, accent()),
                                         QStringLiteral("integrationReadinessCheck"), body, reading, accent());
        check->setEnabled(!reading);
        connect(check, &QPushButton::clicked, this, [this] { m_sales.loadProviderReferenceReadiness(); });
        row->addWidget(check);
        // The info is not empty in this branch, so the answer depends on the status alone: an
        // ACTIVE link shows just the check button, any other status shows both.
        if (integrationOffersOnboarding(info))
            row->addWidget(setupButton());
        row->addStretch();
        column->addLayout(row);
        const Json &readiness = m_sales.providerReferenceReadiness.get();
        // Nothing is drawn until a check has delivered an object with content; before that the
        // card ends with the buttons or the error.
        if (readiness.is_object() && !readiness.empty())
            column->addWidget(readinessCard(readiness, body));
        const QString error = integrationErrorText(info);
        // `body` is not part of the screen yet, so the screen itself is passed and the error
        // colour is looked up from there. addWidget then makes the box a child of `body`.
        if (!error.isEmpty())
            column->addWidget(errorBox(error, this));
    }
    // m_status has to point at the new card before this function ends, since the next rebuild
    // removes whatever it points at.
    m_status = new PanelCard(body, {20, 20, 20, 20}, 20, this);
    m_status->setObjectName(QStringLiteral("integrationStatusCard"));
    m_statusColumn->addWidget(m_status);
}

// Hands the dialog back to the caller; the click handler of the setup button has no use for the
// pointer and drops it.
ProviderOnboardingDialog *IntegrationModule::openOnboarding()
{
    auto *dialog = new ProviderOnboardingDialog(m_core, m_sales, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(IntegrationModule, SalesFamily)

} // namespace korvane
