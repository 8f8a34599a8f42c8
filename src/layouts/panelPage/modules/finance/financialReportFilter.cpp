/*
 * Builds the filter row of the finance reports and keeps the workspace in step with it. The
 * constructor fills the inputs from the stored days and branch before it connects them, so showing
 * the stored values writes nothing back. After that each text change passes through keepDays() and
 * each branch the user picks through the combo's handler. from() and to() read the inputs anew at
 * every call, while the branch is held in m_branch, apart from the combo, and so outlasts a refill
 * of the list.
 */
#include "layouts/panelPage/modules/finance/financialReportFilter.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "components/panelComponent/widgets/flowLayout.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/forms/dateField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

FinancialReportFilter::FinancialReportFilter(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : PanelCard(nullptr, {16, 16, 16, 16}, 20, parent), m_finance(finance)
{
    setObjectName(QStringLiteral("financialReportFilters"));
    auto *filterBox = new QWidget(this);
    auto *filters = new FlowLayout(filterBox, 12);
    cardColumn(this)->addWidget(filterBox);
    m_start = new DateField({"financialReportStart", QStringLiteral("Başlangıç")}, filterBox);
    m_end = new DateField({"financialReportEnd", QStringLiteral("Bitiş")}, filterBox);
    const FinancialReportRange range = finance.financialReportDays();
    // Shown as every date is shown; the server gets "yyyy-MM-dd".
    m_start->setText(panelDateOnly(Json(toStd(range.from))));
    m_end->setText(panelDateOnly(Json(toStd(range.to))));
    // Connected only after both texts are set: keepDays() reads both inputs, so a signal from the
    // first setText would store a range with a still empty end.
    for (DateField *date : {m_start, m_end}) {
        date->setMinimumWidth(180);
        filters->addWidget(date);
        // Whatever writes a day here, it becomes the workspace's report day.
        connect(date, &PanelTextField::textChanged, this, &FinancialReportFilter::keepDays);
    }
    QWidget *branch = formDropdown(QStringLiteral("Şube"), {}, &m_branchCombo, filterBox);
    m_branchCombo->setObjectName(QStringLiteral("financialReportBranch"));
    // Long branch names are cut, not allowed to widen the card.
    m_branchCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_branchCombo->setMinimumContentsLength(22);
    filters->addWidget(branch);
    // Choosing a branch only stores it; "Raporu Getir" applies it.
    const QString keptBranch = finance.financialReportBranch.get();
    // An empty text in the workspace means no branch. m_branch then stays nullopt, the value of
    // the "all branches" choice; value_or() below turns it back into empty text.
    if (!keptBranch.isEmpty())
        m_branch = keptBranch;
    // activated follows the user's choice alone, not changes made by code, so refilling the list
    // cannot overwrite the stored branch.
    connect(m_branchCombo, &QComboBox::activated, this, [this] {
        m_branch = formComboValue(m_branchCombo);
        m_finance.financialReportBranch.set(m_branch.value_or(QString()));
    });
    auto *fetchBox = new QWidget(filterBox);
    auto *fetchColumn = new QVBoxLayout(fetchBox);
    fetchColumn->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the button to the bottom of a box as tall as the branch field, so the two
    // end on the same line.
    fetchColumn->addStretch(1);
    auto *fetch =
        new QPushButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("Raporu Getir"), fetchBox);
    fetch->setObjectName(QStringLiteral("financialReportFetch"));
    fetch->setProperty("panelButton", QStringLiteral("filled"));
    fetch->setAutoDefault(false);
    fetchColumn->addWidget(fetch);
    fetchBox->setFixedHeight(branch->sizeHint().height());
    filters->addWidget(fetchBox);
    connect(fetch, &QPushButton::clicked, this, &FinancialReportFilter::fetchRequested);

    // A new branch list keeps the stored choice while it is still offered.
    const auto refillBranches = [this, &branches = core.branches] {
        formRefillChoices(m_branchCombo, financialReportBranchChoices(branches.get()), m_branch);
    };
    // Branches may arrive after the card is built, so the list is filled once now and again on
    // each change.
    connect(&core.branches, &ObservableBase::changed, this, refillBranches);
    refillBranches();
}

void FinancialReportFilter::setDatePicker(DatePicker *picker)
{
    m_start->setDatePicker(picker);
    m_end->setDatePicker(picker);
}

QString FinancialReportFilter::from() const { return apiDateFromTyped(m_start->text()); }

QString FinancialReportFilter::to() const { return apiDateFromTyped(m_end->text()); }

// Stores both days even when one input changed, since the range is a single value. It runs at
// every edit, so half typed text goes through the same conversion. m_finance is a reference and
// has to outlive the card.
void FinancialReportFilter::keepDays() { m_finance.financialReportRange.set({from(), to()}); }

// A chosen day loads nothing by itself; cancelled, the input stays as it was.
QCoro::Task<void> FinancialReportFilter::pickDate(bool start) { return (start ? m_start : m_end)->pick(); }

} // namespace korvane
