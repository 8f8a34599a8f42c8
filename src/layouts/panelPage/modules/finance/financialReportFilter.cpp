#include "layouts/panelPage/modules/finance/financialReportFilter.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/flowLayout.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "layouts/panelPage/modules/kit/apiDates.h"
#include "layouts/panelPage/modules/kit/pickRequests.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

PanelTextField *dateField(const QString &label, const char *name, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    auto *field = new PanelTextField(std::move(options), parent);
    field->setObjectName(QString::fromLatin1(name));
    // Picked, never typed or cleared: the server always gets a day the picker wrote.
    field->lineEdit()->setReadOnly(true);
    field->lineEdit()->setCursor(Qt::PointingHandCursor);
    field->lineEdit()->addAction(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(parent)),
                                 QLineEdit::TrailingPosition);
    field->setMinimumWidth(180);
    return field;
}

} // namespace

FinancialReportFilter::FinancialReportFilter(WorkspaceCore &core, QWidget *parent)
    : PanelCard(nullptr, {16, 16, 16, 16}, 20, parent), m_picker(this)
{
    setObjectName(QStringLiteral("financialReportFilters"));
    auto *filterBox = new QWidget(this);
    auto *filters = new FlowLayout(filterBox, 12);
    cardColumn(this)->addWidget(filterBox);
    m_start = dateField(QStringLiteral("Başlangıç"), "financialReportStart", filterBox);
    m_end = dateField(QStringLiteral("Bitiş"), "financialReportEnd", filterBox);
    const FinancialReportRange range = financialReportDefaultRange(Clock::instance().now());
    // Shown as every date is shown; the server gets "yyyy-MM-dd".
    m_start->setText(panelDateOnly(Json(toStd(range.from))));
    m_end->setText(panelDateOnly(Json(toStd(range.to))));
    for (PanelTextField *date : {m_start, m_end}) {
        date->lineEdit()->installEventFilter(this);
        filters->addWidget(date);
    }
    QWidget *branch = formDropdown(QStringLiteral("Şube"), {}, &m_branchCombo, filterBox);
    m_branchCombo->setObjectName(QStringLiteral("financialReportBranch"));
    // Long branch names are cut, not allowed to widen the card.
    m_branchCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_branchCombo->setMinimumContentsLength(22);
    filters->addWidget(branch);
    // Choosing a branch only stores it; "Raporu Getir" applies it.
    connect(m_branchCombo, &QComboBox::activated, this, [this] { m_branch = formComboValue(m_branchCombo); });
    auto *fetchBox = new QWidget(filterBox);
    auto *fetchColumn = new QVBoxLayout(fetchBox);
    fetchColumn->setContentsMargins(0, 0, 0, 0);
    fetchColumn->addStretch(1);
    auto *fetch = new QPushButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("Raporu Getir"),
                                  fetchBox);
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
    connect(&core.branches, &ObservableBase::changed, this, refillBranches);
    refillBranches();
}

void FinancialReportFilter::setDatePicker(DatePicker *picker) { m_picker.setDates(picker); }

QString FinancialReportFilter::from() const { return apiDateFromTyped(m_start->text()); }

QString FinancialReportFilter::to() const { return apiDateFromTyped(m_end->text()); }

bool FinancialReportFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_start->lineEdit())
            pickDate(true);
        else if (watched == m_end->lineEdit())
            pickDate(false);
    }
    return PanelCard::eventFilter(watched, event);
}

QCoro::Task<void> FinancialReportFilter::pickDate(bool start)
{
    const QPointer<FinancialReportFilter> self(this);
    const QPointer<PanelTextField> target(start ? m_start : m_end);
    const std::optional<QDate> day = co_await m_picker.dates().pick(
        dayPickRequest(financialReportPickerStart(apiDateFromTyped(target->text()), Clock::instance().now().date()),
                       start ? QStringLiteral("Başlangıç") : QStringLiteral("Bitiş")));
    // Cancelled: the input stays as it was; a chosen day loads nothing by itself.
    if (!self || !target || !day)
        co_return;
    target->setText(panelDateOnly(QDateTime(*day, QTime(0, 0))));
}

} // namespace korvane
