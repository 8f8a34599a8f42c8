#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The report views of the financial reports screen: one view a tab, each laid out from the
// texts financialReportRules.h decides (tiles, label-value lines, titled lists of rows), and
// the small pieces they share. The views read the workspace's report maps once,
// when they are built; the screen builds them again when a map changes.

#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QIcon>
#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

enum class FinancialReportGlyph { Summary, ProfitLoss, Balance, Trial, Vat, CashFlow, Ledger, Camera, Analytics };
QIcon financialReportGlyph(FinancialReportGlyph glyph, const QColor &color);
QIcon reportMetricGlyph(ReportMetricIcon icon, const QColor &color);

// A figure: the icon on a tint, the label small, the value large; green when highlighted.
class ReportMetricTile : public PanelCard
{
    Q_OBJECT
public:
    static constexpr int kWidth = 245;
    explicit ReportMetricTile(const ReportMetric &metric, QWidget *parent = nullptr);

    const ReportMetric &metric() const { return m_metric; }
    QColor color() const;

private:
    ReportMetric m_metric;
};

// A label on the left and its value on the right; an emphasised value is blue and heavier.
class ReportKeyValue : public QWidget
{
    Q_OBJECT
public:
    explicit ReportKeyValue(const ReportLine &line, QWidget *parent = nullptr);
    const ReportLine &line() const { return m_line; }
    QLabel *valueLabel() const { return m_value; }

private:
    ReportLine m_line;
    QLabel *m_value = nullptr;
};

// A bold title over the detail on the left, the value on the right, a rule below.
class ReportRow : public QWidget
{
    Q_OBJECT
public:
    explicit ReportRow(const ReportRowTexts &texts, QWidget *parent = nullptr);
    const ReportRowTexts &texts() const { return m_texts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReportRowTexts m_texts;
};

// A card: the section's title and subtitle, then its rows (or its empty text), then `lines`
// below a divider when there are any.
class ReportSectionCard : public PanelCard
{
    Q_OBJECT
public:
    ReportSectionCard(const ReportRowSection &section, const std::vector<ReportLine> &lines = {},
                      QWidget *parent = nullptr);

    const ReportRowSection &section() const { return m_section; }
    std::vector<ReportRow *> rows() const;
    QLabel *emptyLabel() const { return m_empty; } // null when there are rows

private:
    ReportRowSection m_section;
    QLabel *m_empty = nullptr;
};

// The ledger tab: the account choice and, below it, the ledger of the chosen account.
class GeneralLedgerView : public QWidget
{
    Q_OBJECT
public:
    using AccountChosen = std::function<void(std::optional<QString>)>;
    GeneralLedgerView(const Json &ledger, const std::vector<Json> &chart, const std::optional<QString> &chosen,
                      AccountChosen onChosen, QWidget *parent = nullptr);

    QComboBox *accountCombo() const { return m_combo; }
    ReportSectionCard *ledgerCard() const { return m_card; } // null while the ledger is empty

private:
    QComboBox *m_combo = nullptr;
    ReportSectionCard *m_card = nullptr;
};

// The view of `tab` from the controller's maps; the empty report state for a report without
// keys; null for a key outside the strip. `chosenAccount` and `onAccountChosen` serve the ledger.
QWidget *makeFinancialReportView(const QString &tab, const FinanceFamily &finance,
                                 const std::optional<QString> &chosenAccount,
                                 GeneralLedgerView::AccountChosen onAccountChosen, QWidget *parent);

} // namespace korvane
