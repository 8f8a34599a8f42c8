/*
 * Draws the finance reports from the texts that the rules functions prepare.
 * makeFinancialReportView() picks the report that belongs to a tab, and small builders lay it out
 * as tiles, label and value lines and section cards. Data flows one way: the current value is read
 * once and copied into labels, and nothing here listens for changes, so a new report needs a new
 * view. A report without keys gives an empty state in place of the view, but the ledger keeps its
 * account list on screen, as no account could be chosen without it. The widgets belong to their Qt
 * parents.
 */
#include "layouts/panelPage/modules/finance/financialReportViews.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor green() { return QColor::fromRgba(tone::emerald500); }
QColor blue() { return QColor::fromRgba(tone::blue500); }

// A camera: body, the raised viewfinder and the lens.
QPainterPath cameraPath()
{
    QPainterPath path;
    path.addRoundedRect(3, 7, 18, 13, 2.5, 2.5);
    // moveTo starts a separate stroke, so the viewfinder is an open line standing on the top edge
    // of the body at y = 7 and is not joined to the lens. The lens is centred in the body: 3 + 18
    // / 2 = 12 and 7 + 13 / 2 = 13.5.
    path.moveTo(8, 7);
    path.lineTo(9.5, 4);
    path.lineTo(14.5, 4);
    path.lineTo(16, 7);
    path.addEllipse(QPointF(12, 13.5), 3.5, 3.5);
    return panelStroked(path, 2);
}

// Bars rising over a base line: the empty report state.
QPainterPath analyticsPath()
{
    QPainterPath path;
    path.addRoundedRect(3, 3, 18, 18, 2, 2);
    // y grows downwards, so the strokes from 16 to 12, 8 and 11 are bars 4, 8 and 5 units high.
    // All three stand on the same foot inside the rounded frame.
    path.moveTo(8, 16);
    path.lineTo(8, 12);
    path.moveTo(12, 16);
    path.lineTo(12, 8);
    path.moveTo(16, 16);
    path.lineTo(16, 11);
    return panelStroked(path, 2);
}

// The icon on a light tint of its colour, in a rounded square.
class TintedIcon final : public QWidget
{
public:
    // `size` is the side of the tinted square and `glyph` that of the icon inside it. The glyph
    // should be the smaller of the two, or the offset in paintEvent() turns negative.
    TintedIcon(QIcon icon, QColor color, int size, int glyph, QWidget *parent)
        : QWidget(parent), m_icon(std::move(icon)), m_color(std::move(color)), m_glyph(glyph)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The alpha is lowered on a copy, so m_color keeps its full strength for the next paint.
        QColor fill = m_color;
        fill.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // Centres the icon: a square of 38 with a glyph of 20 leaves (38 - 20) / 2 = 9 on each
        // side. One offset serves both axes because the widget is square.
        const int offset = (width() - m_glyph) / 2;
        m_icon.paint(&painter, QRect(offset, offset, m_glyph, m_glyph));
    }

private:
    QIcon m_icon;
    QColor m_color;
    int m_glyph;
};

QVBoxLayout *columnOf(QWidget *card) { return cardColumn(card); }

// A title over its subtitle.
QWidget *sectionTitle(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("reportSectionTitle"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    QLabel *heading = moduleText(title, 16, QFont::ExtraBold, false, box);
    heading->setObjectName(QStringLiteral("reportSectionHeading"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    // An empty label would still take a line of height, so none is made when there is no subtitle.
    if (!subtitle.isEmpty()) {
        QLabel *below = moduleText(subtitle, 13, QFont::Medium, true, box);
        below->setObjectName(QStringLiteral("reportSectionSubtitle"));
        below->setWordWrap(true);
        column->addWidget(below);
    }
    return box;
}

// Tiles side by side, wrapping when they do not fit.
QWidget *metricsRow(const std::vector<ReportMetric> &metrics, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reportMetrics"));
    // Each tile has a fixed width, so the number of tiles on a line follows from the width of the
    // row alone.
    auto *flow = new FlowLayout(row, 12);
    for (const ReportMetric &metric : metrics)
        flow->addWidget(new ReportMetricTile(metric, row));
    return row;
}

QWidget *noReport(QWidget *parent)
{
    // Stands in for the whole view on each tab but the ledger, which brings its own message.
    auto *empty = new PanelEmpty(financialReportGlyph(FinancialReportGlyph::Analytics, Qt::black),
                                 QStringLiteral("Rapor verisi bulunamadı"),
                                 QStringLiteral("Seçilen tarih veya şube aralığında raporlanabilir muhasebe hareketi "
                                                "bulunmuyor."),
                                 {}, {}, parent);
    empty->setObjectName(QStringLiteral("financialReportEmpty"));
    return empty;
}

// A column of tiles and cards, as every report view is laid out.
struct ViewColumn
{
    QWidget *root = nullptr;
    QVBoxLayout *column = nullptr;
};

ViewColumn viewColumn(const char *name, QWidget *parent)
{
    // The struct is only a pair of pointers and may be dropped after use. The layout belongs to
    // `root`, and `root` to its parent, so returning `root` hands over the whole view.
    ViewColumn view;
    view.root = new QWidget(parent);
    view.root->setObjectName(QString::fromLatin1(name));
    view.column = new QVBoxLayout(view.root);
    view.column->setContentsMargins(0, 0, 0, 0);
    view.column->setSpacing(14);
    return view;
}

QWidget *sectionsView(const char *name, const std::vector<ReportMetric> &metrics,
                      const std::vector<ReportRowSection> &sections, QWidget *parent)
{
    // Serves profit and loss as well as the balance sheet, which differ only in name and data. The
    // empty list given to each card means no totals, and so no divider, below the rows.
    ViewColumn view = viewColumn(name, parent);
    view.column->addWidget(metricsRow(metrics, view.root));
    for (const ReportRowSection &section : sections)
        view.column->addWidget(new ReportSectionCard(section, {}, view.root));
    return view.root;
}

QWidget *financialSummaryView(const Json &report, QWidget *parent)
{
    ViewColumn view = viewColumn("financialSummaryView", parent);
    view.column->addWidget(metricsRow(financialSummaryMetrics(report), view.root));
    // Put together by hand because it has lines but no rows: a ReportSectionCard would place the
    // label for an empty section above them.
    auto *card = new PanelCard(nullptr, {18, 16, 18, 16}, 18, view.root);
    card->setObjectName(QStringLiteral("reportBalanceCheck"));
    QVBoxLayout *column = columnOf(card);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Bilanço Kontrolü"),
                                   QStringLiteral("Varlıkların borçlar, özkaynak ve dönem sonucu ile dengesi."), card));
    for (const ReportLine &line : financialSummaryBalanceLines(report))
        column->addWidget(new ReportKeyValue(line, card));
    view.column->addWidget(card);
    return view.root;
}

QWidget *cashFlowView(const Json &report, QWidget *parent)
{
    ViewColumn view = viewColumn("cashFlowView", parent);
    view.column->addWidget(metricsRow(cashFlowMetrics(report), view.root));
    view.column->addWidget(new ReportSectionCard(cashFlowGroupSection(report), {}, view.root));
    view.column->addWidget(new ReportSectionCard(cashFlowProjectionSection(report), {}, view.root));
    return view.root;
}

QWidget *trialBalanceView(const Json &report, QWidget *parent)
{
    ViewColumn view = viewColumn("trialBalanceView", parent);
    // The totals go in as the card's closing lines, which sets them under a divider after the last
    // account. The other views pass an empty list there.
    view.column->addWidget(new ReportSectionCard(trialBalanceSection(report), trialBalanceTotals(report), view.root));
    return view.root;
}

QWidget *vatView(const Json &report, QWidget *parent)
{
    ViewColumn view = viewColumn("vatView", parent);
    view.column->addWidget(metricsRow(vatMetrics(report), view.root));
    return view.root;
}

} // namespace

QIcon financialReportGlyph(FinancialReportGlyph glyph, const QColor &color)
{
    // There is no default branch, so a compiler that checks enum switches can point out a newly
    // added glyph. Analytics leaves through the break, and the return below serves it along with
    // any value outside the enum.
    switch (glyph) {
    case FinancialReportGlyph::Summary:
        return workspaceGlyph(WorkspaceGlyph::Grid, color);
    case FinancialReportGlyph::ProfitLoss:
        return workspaceGlyph(WorkspaceGlyph::Chart, color);
    case FinancialReportGlyph::Balance:
        return moduleGlyph(ModuleGlyph::AccountBalance, color);
    case FinancialReportGlyph::Trial:
        return workspaceGlyph(WorkspaceGlyph::TableRows, color);
    case FinancialReportGlyph::Vat:
        return workspaceGlyph(WorkspaceGlyph::Receipt, color);
    case FinancialReportGlyph::CashFlow:
        return workspaceGlyph(WorkspaceGlyph::SwapVertical, color);
    case FinancialReportGlyph::Ledger:
        return moduleGlyph(ModuleGlyph::Book, color);
    case FinancialReportGlyph::Camera:
        return panelStrokeGlyphIcon(QStringLiteral("report.camera"), &cameraPath, color);
    case FinancialReportGlyph::Analytics:
        break;
    }
    return panelStrokeGlyphIcon(QStringLiteral("report.analytics"), &analyticsPath, color);
}

QIcon reportMetricGlyph(ReportMetricIcon icon, const QColor &color)
{
    // Result leaves through the break to the return below, so each path ends with an icon. As in
    // financialReportGlyph(), the missing default lets the compiler report an icon that has no
    // case.
    switch (icon) {
    case ReportMetricIcon::Revenue:
        return workspaceGlyph(WorkspaceGlyph::Chart, color);
    case ReportMetricIcon::Expense:
        return workspaceGlyph(WorkspaceGlyph::Payments, color);
    case ReportMetricIcon::Cash:
        return workspaceGlyph(WorkspaceGlyph::Wallet, color);
    case ReportMetricIcon::Stock:
        return workspaceGlyph(WorkspaceGlyph::Box, color);
    case ReportMetricIcon::Tax:
        return workspaceGlyph(WorkspaceGlyph::Receipt, color);
    case ReportMetricIcon::Assets:
        return workspaceGlyph(WorkspaceGlyph::Bank, color);
    case ReportMetricIcon::Liabilities:
        return workspaceGlyph(WorkspaceGlyph::Document, color);
    case ReportMetricIcon::Equity:
        return moduleGlyph(ModuleGlyph::AccountTree, color);
    case ReportMetricIcon::Result:
        break;
    }
    return moduleGlyph(ModuleGlyph::AccountBalance, color);
}

// ---- Pieces ----

ReportMetricTile::ReportMetricTile(const ReportMetric &metric, QWidget *parent)
    : PanelCard(nullptr, {16, 16, 16, 16}, 18, parent), m_metric(metric)
{
    setObjectName(QStringLiteral("reportMetricTile"));
    // All tiles share one width, whatever their amount, so they form even columns when the row
    // wraps.
    setFixedWidth(kWidth);
    QVBoxLayout *column = columnOf(this);
    column->setSpacing(10);
    // color() reads m_metric, which the initialiser list has already filled, so it can be called
    // this early. Icon and tint get the same colour.
    column->addWidget(new TintedIcon(reportMetricGlyph(metric.icon, color()), color(), 38, 20, this));
    QLabel *label = moduleText(metric.label, 13, QFont::DemiBold, true, this);
    label->setObjectName(QStringLiteral("reportMetricLabel"));
    label->setWordWrap(true);
    column->addWidget(label);
    QLabel *value = moduleText(metric.value, 22, QFont::Black, false, this);
    value->setObjectName(QStringLiteral("reportMetricValue"));
    // A long amount is shown in full in the tooltip, never clipped silently.
    value->setToolTip(metric.value);
    value->setMinimumWidth(0);
    column->addWidget(value);
}

QColor ReportMetricTile::color() const { return m_metric.highlighted ? green() : blue(); }

ReportKeyValue::ReportKeyValue(const ReportLine &line, QWidget *parent) : QWidget(parent), m_line(line)
{
    setObjectName(QStringLiteral("reportKeyValue"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(12);
    QLabel *label = moduleText(line.label, 14, QFont::DemiBold, true, this);
    label->setWordWrap(true);
    // The label takes all the spare width and wraps, while the value keeps the width of its text
    // at the right edge.
    row->addWidget(label, 1);
    m_value = moduleText(line.value, line.emphasised ? 16 : 14, line.emphasised ? QFont::ExtraBold : QFont::Bold, false,
                         this);
    m_value->setObjectName(QStringLiteral("reportKeyValueValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The style sheet applies to this label alone and overrides its usual text colour. name()
    // writes the colour as "#rrggbb", a form that style sheets accept.
    if (line.emphasised)
        m_value->setStyleSheet(QStringLiteral("color: %1;").arg(blue().name()));
    row->addWidget(m_value);
}

ReportRow::ReportRow(const ReportRowTexts &texts, QWidget *parent) : QWidget(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("reportRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(16);
    // Made without a parent because addLayout() below hands it to `row`, which then owns it. The
    // labels are children of the widget itself, not of the layout.
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    QLabel *title = moduleText(texts.title, 14, QFont::Bold, false, this);
    title->setObjectName(QStringLiteral("reportRowTitle"));
    title->setWordWrap(true);
    left->addWidget(title);
    // The text may hold a line break, as the ledger's details do, and then shows as two lines even
    // where there is room for one.
    QLabel *detail = moduleText(texts.detail, 12, QFont::Medium, true, this);
    detail->setObjectName(QStringLiteral("reportRowDetail"));
    detail->setWordWrap(true);
    left->addWidget(detail);
    row->addLayout(left, 1);
    // Not wrapped, unlike title and detail, so an amount stays on one line and the texts on the
    // left give way to it.
    QLabel *value = moduleText(texts.value, 14, QFont::ExtraBold, false, this);
    value->setObjectName(QStringLiteral("reportRowValue"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value, 0, Qt::AlignVCenter);
}

void ReportRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is asked for at each paint, so the line takes up a changed theme with the next
    // repaint.
    painter.setPen(QPen(ThemaColor::border(this), 1));
    // A pen 1 wide is centred on its coordinate, so half a unit above the edge fills exactly the
    // last row: with a height of 40, the line at 39.5 covers 39 to 40. On the edge itself, half of
    // it would be cut off.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

ReportSectionCard::ReportSectionCard(const ReportRowSection &section, const std::vector<ReportLine> &lines,
                                     QWidget *parent)
    : PanelCard(nullptr, {18, 16, 18, 16}, 18, parent), m_section(section)
{
    setObjectName(QStringLiteral("reportSectionCard"));
    QVBoxLayout *column = columnOf(this);
    column->setSpacing(4);
    column->addWidget(sectionTitle(section.title, section.subtitle, this));
    column->addSpacing(6);
    // The message takes the place of the rows only; title, subtitle and any closing lines are
    // still shown.
    if (section.rows.empty()) {
        m_empty = moduleText(section.emptyText, 13, QFont::Medium, true, this);
        m_empty->setObjectName(QStringLiteral("reportSectionEmpty"));
        m_empty->setWordWrap(true);
        column->addWidget(m_empty);
    }
    // Each row is made a direct child of the card, which rows() relies on to find them.
    for (const ReportRowTexts &texts : section.rows)
        column->addWidget(new ReportRow(texts, this));
    // Stops here without closing lines, so no divider is left hanging below the last row.
    if (lines.empty())
        return;
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("reportDivider"));
    divider->setFixedHeight(1);
    // The colour is fixed when the card is built, unlike the lines under the rows, which ask for
    // theirs at every paint. The card itself is asked only when it has no parent.
    divider->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ThemaColor::border(parent ? parent : this).name()));
    column->addSpacing(6);
    column->addWidget(divider);
    column->addSpacing(6);
    for (const ReportLine &line : lines)
        column->addWidget(new ReportKeyValue(line, this));
}

std::vector<ReportRow *> ReportSectionCard::rows() const
{
    // Looks at direct children only, so rows nested in some deeper widget are not counted. They
    // come in the order they were created, which is the order on screen. The card still owns them,
    // so the pointers are valid no longer than it is.
    const QList<ReportRow *> found = findChildren<ReportRow *>(Qt::FindDirectChildrenOnly);
    return std::vector<ReportRow *>(found.cbegin(), found.cend());
}

// ---- General ledger ----

GeneralLedgerView::GeneralLedgerView(const Json &ledger, const std::vector<Json> &chart,
                                     const std::optional<QString> &chosen, AccountChosen onChosen, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("generalLedgerView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Kept in a variable because it is needed twice: to fill the list and to check that the chosen
    // account is still in it.
    const std::vector<FormChoice> choices = ledgerAccountChoices(chart);
    auto *pick = new PanelCard(nullptr, {16, 14, 16, 14}, 18, this);
    pick->setObjectName(QStringLiteral("generalLedgerAccountCard"));
    columnOf(pick)->addWidget(formDropdown(QStringLiteral("Büyük Defter Hesabı"), choices, &m_combo, pick));
    m_combo->setObjectName(QStringLiteral("generalLedgerAccount"));
    // Long account names are cut, not allowed to widen the screen.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(20);
    // An account that has left the chart comes out as none here. Setting the value does not call
    // onChosen, since activated answers to the user only; otherwise building the view could ask
    // for a ledger again.
    formSelectValue(m_combo, ledgerChosenAccount(choices, chosen));
    // The callback is moved into the handler and lives as long as the connection. It may be empty,
    // hence the test. Picking the leading entry is reported too, so the receiver has to cope with
    // a choice that names no account.
    connect(m_combo, &QComboBox::activated, this, [this, onChosen = std::move(onChosen)] {
        if (onChosen)
            onChosen(formComboValue(m_combo));
    });
    column->addWidget(pick);

    // The account card is already in the column, so the list stays usable while there is no
    // ledger. Returning here means m_card is assigned only when a ledger is drawn.
    if (reportIsEmpty(ledger)) {
        auto *empty = new PanelEmpty(moduleGlyph(ModuleGlyph::Book, Qt::black), QStringLiteral("Hesap seçin"),
                                     QStringLiteral("Bir muhasebe hesabı seçtiğinizde açılış bakiyesi, hareketler ve "
                                                    "kapanış bakiyesi burada gösterilir."),
                                     {}, {}, this);
        empty->setObjectName(QStringLiteral("generalLedgerEmpty"));
        column->addWidget(empty);
        return;
    }
    m_card = new ReportSectionCard(ledgerSection(ledger), {}, this);
    // Replaces the general name that the card's constructor has just set, so this card can be
    // found apart from other section cards.
    m_card->setObjectName(QStringLiteral("generalLedgerCard"));
    column->addWidget(m_card);
}

QWidget *makeFinancialReportView(const QString &tab, const FinanceFamily &finance,
                                 const std::optional<QString> &chosenAccount,
                                 GeneralLedgerView::AccountChosen onAccountChosen, QWidget *parent)
{
    // Handled before the others because it also needs the chart, the chosen account and the
    // callback, and because an empty ledger must still show its account list instead of
    // noReport().
    if (tab == QLatin1String("ledger")) {
        return new GeneralLedgerView(finance.generalLedger.get(), finance.accountingChart.get(), chosenAccount,
                                     std::move(onAccountChosen), parent);
    }
    // Picking the field first lets the check for an empty report be written once for the six
    // remaining tabs.
    const Observable<Json> *field = nullptr;
    if (tab == QLatin1String("summary"))
        field = &finance.reportFinancialSummary;
    else if (tab == QLatin1String("profitloss"))
        field = &finance.reportProfitLoss;
    else if (tab == QLatin1String("balance"))
        field = &finance.reportBalanceSheet;
    else if (tab == QLatin1String("trial"))
        field = &finance.reportTrialBalance;
    else if (tab == QLatin1String("vat"))
        field = &finance.reportVatSummary;
    else if (tab == QLatin1String("cashflow"))
        field = &finance.reportCashFlow;
    // An unknown key gives no widget at all, so the caller has to test the result before placing
    // it in a layout.
    if (!field)
        return nullptr;
    // A reference to the value held in `finance`, read only while the view is being built; the
    // widgets keep their own texts.
    const Json &report = field->get();
    if (reportIsEmpty(report))
        return noReport(parent);
    // The second pass over the same keys. Six can get this far and five are tested, so what is
    // left is the cash flow. A new report needs a branch in both chains, or it would be drawn as a
    // cash flow.
    if (tab == QLatin1String("summary"))
        return financialSummaryView(report, parent);
    if (tab == QLatin1String("profitloss"))
        return sectionsView("profitLossView", profitLossMetrics(report), profitLossSections(report), parent);
    if (tab == QLatin1String("balance"))
        return sectionsView("balanceSheetView", balanceSheetMetrics(report), balanceSheetSections(report), parent);
    if (tab == QLatin1String("trial"))
        return trialBalanceView(report, parent);
    if (tab == QLatin1String("vat"))
        return vatView(report, parent);
    return cashFlowView(report, parent);
}

} // namespace korvane
