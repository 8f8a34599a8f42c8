/*
 * Builds the dashboard's finance and invoice sections from the workspace's data. Each section
 * function gives dashboardLiveSection a draw callback together with the observables it depends on;
 * the callback adds nothing while its read flag is unset and otherwise creates the cards from the
 * core's current values. Amounts, fractions, tones and chart geometry come from the rules
 * functions, so the widgets here only arrange labels and bars or paint the line. A card takes its
 * data at construction and keeps no link to the core, so changed data needs a new card.
 */
#include "layouts/panelPage/professional/dashboardChart.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/sales/invoiceRules.h"
#include "layouts/panelPage/professional/dashboardIcons.h"
#include "layouts/panelPage/professional/dashboardPieces.h"
#include "layouts/panelPage/professional/dashboardScheduling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace korvane {

using namespace professional;

namespace {

// One colour for the title glyphs, the chart's line and its dots, so that they match.
QColor accent() { return QColor::fromRgba(0xFF3B82F6); }

} // namespace

// Lays out title, period, one text row with a bar for each value, and the footnote when there is
// one. The data is read only during construction; nothing refers to it afterwards.
DashboardFinanceCard::DashboardFinanceCard(const DashboardFinanceCardData &data, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardFinanceCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new PanelCard(nullptr, {20, 20, 20, 20}, 20, this);
    outer->addWidget(card);
    QVBoxLayout *column = dashboardCardColumn(card);
    const QIcon icon = dashboardGlyph(data.icon == DashboardFinanceIcon::statistics ? DashboardGlyph::BarChart
                                                                                    : DashboardGlyph::Waterfall,
                                      accent());
    column->addWidget(new DashboardSectionTitle(icon, data.title, data.text, card));
    // The figures are of these days only: said before them.
    QLabel *period = dashboardLabel(data.period, "footnote", card);
    period->setObjectName(QStringLiteral("dashboardFinancePeriod"));
    column->addSpacing(6);
    column->addWidget(period);
    column->addSpacing(16);
    // One scale for the whole card keeps its bars comparable: amounts of 800, 500 and 300 give a
    // scale of 800 and bars filled to 1, 0.625 and 0.375.
    const double scale = dashboardFinanceScale(data.values);
    for (const DashboardFinanceValue &value : data.values) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(dashboardLabel(value.label, "financeLabel", card), 1);
        QLabel *amount = dashboardLabel(value.text, "financeAmount", card, false);
        amount->setObjectName(QStringLiteral("dashboardFinanceAmount"));
        // Only an emphasised value, the net result, gets a coloured amount; the others keep the
        // plain look of their role. The bar below takes its tone from the same function, so text
        // and bar agree.
        if (value.emphasised)
            amount->setProperty("dashTone", dashboardToneName(dashboardFinanceTone(value)));
        row->addWidget(amount);
        column->addLayout(row);
        column->addSpacing(6);
        auto *bar = new DashboardBar(dashboardFinanceFraction(value, scale), dashboardFinanceTone(value), 0.55, card);
        bar->setObjectName(QStringLiteral("dashboardFinanceBar"));
        column->addWidget(bar);
        column->addSpacing(13);
    }
    // Without a footnote the divider is left out too, so no rule hangs at the end of the card.
    if (!data.footnote.isEmpty()) {
        // A 16 px band with the rule through its middle.
        auto *divider = new QWidget(card);
        divider->setFixedHeight(16);
        auto *band = new QVBoxLayout(divider);
        // The margins of 7 and 8 plus the 1 px rule fill the fixed height of 16 exactly; change
        // one and the others must follow.
        band->setContentsMargins(0, 7, 0, 8);
        auto *rule = new QFrame(divider);
        rule->setProperty("dashRole", QStringLiteral("divider"));
        rule->setFixedHeight(1);
        band->addWidget(rule);
        column->addWidget(divider);
        QLabel *footnote = dashboardLabel(data.footnote, "footnote", card);
        footnote->setObjectName(QStringLiteral("dashboardFinanceFootnote"));
        column->addWidget(footnote);
    }
}

QWidget *dashboardFinancialSection(WorkspaceCore &core, QWidget *parent)
{
    // The callback holds the core by reference, so the core must still exist whenever the section
    // is drawn.
    const auto draw = [&core](QWidget *section, QVBoxLayout *column) {
        if (!core.dashboardSummaryOk.get())
            return;
        const std::vector<DashboardFinanceCardData> cards =
            dashboardFinanceCards(core.dashboardFinancialSummary.get(), core.currentCurrencyCode());
        // Indexing without a check relies on dashboardFinanceCards() giving exactly two cards,
        // whatever the summary holds. The equal weights 1 and 1 treat both cards alike.
        column->addWidget(
            new DashboardPair(new DashboardFinanceCard(cards[0]), new DashboardFinanceCard(cards[1]), 1, 1, section));
    };
    return dashboardLiveSection(QStringLiteral("dashboardFinancialSection"),
                                {&core.dashboardSummaryOk, &core.dashboardFinancialSummary, &core.currentCompany}, draw,
                                parent);
}

// Both arguments are taken by value and moved into the members, so the view owns its data and does
// not depend on the caller's list.
DashboardLineChartView::DashboardLineChartView(std::vector<double> values, QString currencyCode, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_currencyCode(std::move(currencyCode))
{
    setObjectName(QStringLiteral("dashboardLineChart"));
    // The height is fixed and only the width follows the layout. The note that replaces a flat
    // chart uses the same 190, so the card keeps its height either way.
    setFixedHeight(190);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The geometry is worked out anew from the current size at each paint, so a resize needs no stored
// points to be updated. The order of drawing matters: grid first, then the line, then the dots
// over it, and the scale label last.
void DashboardLineChartView::paintEvent(QPaintEvent *)
{
    const DashboardLineChart chart = dashboardLineChart(m_values, QSizeF(size()), m_currencyCode);
    // No values give no points, and the path below needs a first point to start from.
    if (chart.points.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor grid = ThemaColor::border(this);
    // Scales the theme's own alpha instead of replacing it, so a border colour that is already
    // translucent gets fainter still.
    grid.setAlphaF(float(grid.alphaF() * 0.75));
    painter.setPen(QPen(grid, 1));
    for (const QLineF &line : chart.gridLines)
        painter.drawLine(line);

    const QColor lineColor = accent();
    QPainterPath path;
    path.moveTo(chart.points.front());
    // Starts at the second point because moveTo() took the first. With a single value the path has
    // no segment, and only the dot below is visible.
    for (std::size_t i = 1; i < chart.points.size(); ++i)
        path.lineTo(chart.points[i]);
    painter.setPen(QPen(lineColor, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath() also fills with the current brush, so it has to be empty here or the area under
    // the line would be coloured.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // Without a pen the dots keep their radius of 3.4; the line's 2.4 px pen would add an outline
    // of 1.2 px around them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(lineColor);
    for (const QPointF &point : chart.points)
        painter.drawEllipse(point, 3.4, 3.4);

    QFont font = painter.font();
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ThemaColor::textSecondary(this));
    // The label width is the widget's width less 20, which is negative in a very narrow widget;
    // the lower bound of 0 keeps the rectangle valid.
    const QRectF labelBox(chart.labelTopLeft, QSizeF(std::max(0.0, chart.labelMaxWidth), 14));
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, chart.scaleLabel);
}

DashboardInvoiceTrend::DashboardInvoiceTrend(const std::vector<Json> &invoices, const QString &currencyCode,
                                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardInvoiceTrend"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new PanelCard(nullptr, {20, 20, 20, 20}, 20, this);
    outer->addWidget(card);
    QVBoxLayout *column = dashboardCardColumn(card);
    column->addWidget(new DashboardSectionTitle(
        dashboardGlyph(DashboardGlyph::LineChart, accent()), QStringLiteral("Son Fatura Tutarları"),
        QStringLiteral("En yeni 10 faturanın genel toplamlarını kronolojik sırada gösterir. Bu grafik dönemsel ciro "
                       "toplamı değildir."),
        card));
    column->addSpacing(16);
    // This one list feeds both the chart and the chips, so points and chips stand in the same
    // order, oldest first.
    const std::vector<Json> drawn = dashboardTrendInvoices(invoices);
    const std::vector<double> values = dashboardTrendValues(drawn);
    // An empty list counts as flat as well, so the chart view is created only when at least one
    // total is not zero.
    if (dashboardTrendIsFlat(values)) {
        QLabel *note = dashboardLabel(QStringLiteral("Fatura tutarı bilgisi henüz oluşmamış."), "chartEmpty", card);
        note->setObjectName(QStringLiteral("dashboardTrendFlat"));
        note->setAlignment(Qt::AlignCenter);
        note->setFixedHeight(190);
        column->addWidget(note);
    } else {
        column->addWidget(new DashboardLineChartView(values, currencyCode, card));
    }
    column->addSpacing(8);
    auto *chips = new DashboardFlow(7, {}, card);
    chips->setObjectName(QStringLiteral("dashboardTrendChips"));
    // Chips are added even when the note replaced the chart: the invoices exist although their
    // totals are zero.
    for (const Json &invoice : drawn)
        chips->addItem(dashboardLabel(dashboardTrendChip(invoice), "trendChip", chips, false));
    column->addWidget(chips);
}

// Shows one row and bar for each state. The heading takes its number from the full list, while the
// rows are already grouped, sorted and cut by dashboardStatusRows().
DashboardInvoiceStatuses::DashboardInvoiceStatuses(const std::vector<Json> &invoices, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardInvoiceStatuses"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new PanelCard(nullptr, {20, 20, 20, 20}, 20, this);
    outer->addWidget(card);
    QVBoxLayout *column = dashboardCardColumn(card);
    column->addWidget(new DashboardSectionTitle(dashboardGlyph(DashboardGlyph::Donut, accent()),
                                                QStringLiteral("Fatura Durumları"),
                                                dashboardStatusHeading(invoices.size()), card));
    column->addSpacing(16);
    for (const DashboardStatusRow &status : dashboardStatusRows(invoices)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *label = dashboardLabel(status.label, "statusLabel", card);
        label->setObjectName(QStringLiteral("dashboardStatusLabel"));
        row->addWidget(label, 1);
        QLabel *count = dashboardLabel(status.countText, "statusCount", card, false);
        count->setObjectName(QStringLiteral("dashboardStatusCount"));
        row->addWidget(count);
        column->addLayout(row);
        column->addSpacing(6);
        // The bar uses the unrounded share, while the percentage in the count text is rounded to a
        // whole number.
        auto *bar = new DashboardBar(status.fraction, status.tone, 0.55, card);
        bar->setObjectName(QStringLiteral("dashboardStatusBar"));
        column->addWidget(bar);
        column->addSpacing(12);
    }
}

// Has three outcomes: nothing while the invoices are not read, a placeholder when they were read
// but there are none, and otherwise the trend and status cards.
QWidget *dashboardInvoiceSection(WorkspaceCore &core, QWidget *parent)
{
    const auto draw = [&core](QWidget *section, QVBoxLayout *column) {
        if (!core.dashboardInvoicesOk.get())
            return;
        // A new draft's date and figures are read as the invoice list reads them.
        const std::vector<Json> invoices =
            chosenLabelRows(core.dashboardRecentInvoices.get(), [&core](const Json &invoice) {
                return invoiceWithChosenLabels(invoice, core.accounts.rows(), core.products.get());
            });
        // The empty case must be settled after the read flag: an empty list before the read would
        // wrongly claim that no invoice exists.
        if (invoices.empty()) {
            auto *empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Receipt, accent()),
                                         QStringLiteral("Henüz fatura kaydı yok"),
                                         QStringLiteral("İlk fatura oluşturulduğunda son fatura tutarları ve durum "
                                                        "dağılımı burada grafiklerle gösterilecektir."),
                                         {}, {}, section);
            empty->setObjectName(QStringLiteral("dashboardInvoicesEmpty"));
            column->addWidget(empty);
            return;
        }
        // The weights 3 and 2 favour the trend card over the statuses.
        column->addWidget(new DashboardPair(new DashboardInvoiceTrend(invoices, core.currentCurrencyCode()),
                                            new DashboardInvoiceStatuses(invoices), 3, 2, section));
    };
    return dashboardLiveSection(QStringLiteral("dashboardInvoiceSection"),
                                {&core.dashboardInvoicesOk, &core.dashboardRecentInvoices, &core.currentCompany}, draw,
                                parent);
}

} // namespace korvane
