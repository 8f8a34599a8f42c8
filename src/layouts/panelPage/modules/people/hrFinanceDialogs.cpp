#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

QString createTitle(HrFinanceKind kind)
{
    switch (kind) {
    case HrFinanceKind::Advance:
        return QStringLiteral("Yeni Avans Talebi");
    case HrFinanceKind::Expense:
        return QStringLiteral("Yeni Masraf Kaydı");
    case HrFinanceKind::Commission:
        break;
    }
    return QStringLiteral("Yeni Prim / Komisyon");
}

// Amounts and scores: digits and the separators only, with a unit after them.
PanelTextField *unitField(const char *name, const QString &label, const QString &suffix, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.required = true;
    options.suffixText = suffix;
    options.keyboardType = PanelKeyboardType::number;
    return namedTextField(QString::fromLatin1(name), options, parent);
}

// Today as this computer's calendar has it.
QDateTime localNow() { return Clock::instance().now().toLocalTime(); }

} // namespace

// ---- Advance, expense, commission ----

HrFinanceCreateDialog::HrFinanceCreateDialog(PanelController &controller, HrFinanceKind kind, QWidget *context)
    : FormDialog(controller,
                 hrFormOptions(QStringLiteral("hrFinanceCreateDialog"), createTitle(kind),
                               kind == HrFinanceKind::Commission ? 540 : 560, QStringLiteral("hrFinanceSave"),
                               QStringLiteral("hrFinanceCancel")),
                 context),
      m_kind(kind)
{
    const bool commission = kind == HrFinanceKind::Commission;
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_employee = new HrEmployeePicker(controller, content);
    form->addWidget(m_employee);
    m_number = hrTextField("hrFinanceNumber", commission ? QStringLiteral("Kayıt No") : QStringLiteral("Belge / Talep No"),
                           content, {}, true);
    m_date = hrTextField("hrFinanceDate", QStringLiteral("Tarih"), content, QStringLiteral("GG.AA.YYYY"));
    form->addWidget(hrFieldRow({m_number, m_date}, content));
    if (kind == HrFinanceKind::Expense) {
        m_category = hrTextField("hrFinanceCategory", QStringLiteral("Masraf Kategorisi"), content,
                                 QStringLiteral("Yakıt, yol, konaklama..."), true);
        form->addWidget(m_category);
    }
    m_amount = unitField("hrFinanceAmount", QStringLiteral("Tutar"), QStringLiteral("TRY"), content);
    form->addWidget(m_amount);
    m_note = hrTextField("hrFinanceNote",
                         kind == HrFinanceKind::Advance ? QStringLiteral("Talep Nedeni") : QStringLiteral("Açıklama"),
                         content, {}, false, true, commission ? 2 : 3);
    form->addWidget(m_note);
    form->addStretch(1);

    const HrFinanceFormStart start = hrFinanceFormStart(kind, localNow());
    m_number->setText(start.number);
    m_date->setText(start.date);
    markClean();
}

HrFinanceCreateDialog::~HrFinanceCreateDialog() = default;

HrFinanceDraft HrFinanceCreateDialog::draft() const
{
    HrFinanceDraft draft;
    draft.employeeId = m_employee->chosenId();
    draft.number = m_number->text();
    draft.date = m_date->text();
    draft.category = m_category ? m_category->text() : QString();
    draft.amount = m_amount->text();
    draft.note = m_note->text();
    return draft;
}

QStringList HrFinanceCreateDialog::formState() const
{
    const HrFinanceDraft d = draft();
    return {d.employeeId.value_or(QString()), d.number, d.date, d.category, d.amount, d.note};
}

std::optional<FormProblem> HrFinanceCreateDialog::formProblem() const
{
    const std::optional<HrFinanceField> missing = hrFinanceDraftProblem(m_kind, draft());
    if (!missing)
        return std::nullopt;
    QWidget *field = *missing == HrFinanceField::Employee ? static_cast<QWidget *>(m_employee->combo())
                     : *missing == HrFinanceField::Number ? m_number
                     : *missing == HrFinanceField::Category ? m_category
                                                            : m_amount;
    // An amount typed that does not read says how to write it.
    const QString message = field == m_amount ? panelTypedNumberMessage(m_amount->text(), hrFinanceMissingText(m_kind))
                                              : hrFinanceMissingText(m_kind);
    return FormProblem{QStringLiteral("Eksik Bilgi"), message, field, true};
}

QCoro::Task<bool> HrFinanceCreateDialog::send()
{
    PanelController &panel = controller();
    Json body = hrFinanceRequestBody(m_kind, draft());
    switch (m_kind) {
    case HrFinanceKind::Advance:
        co_return co_await panel.createHrAdvance(std::move(body));
    case HrFinanceKind::Expense:
        co_return co_await panel.createHrExpense(std::move(body));
    case HrFinanceKind::Commission:
        break;
    }
    co_return co_await panel.createHrCommission(std::move(body));
}

// ---- Performance ----

HrPerformanceDialog::HrPerformanceDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 hrFormOptions(QStringLiteral("hrPerformanceDialog"), QStringLiteral("Yeni Performans Kaydı"), 540,
                               QStringLiteral("hrPerformanceSave"), QStringLiteral("hrPerformanceCancel")),
                 context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_employee = new HrEmployeePicker(controller, content);
    form->addWidget(m_employee);
    m_start = hrTextField("hrPeriodStart", QStringLiteral("Dönem Başlangıç"), content, QStringLiteral("GG.AA.YYYY"));
    m_end = hrTextField("hrPeriodEnd", QStringLiteral("Dönem Bitiş"), content, QStringLiteral("GG.AA.YYYY"));
    form->addWidget(hrFieldRow({m_start, m_end}, content));
    m_score = unitField("hrPerformanceScore", QStringLiteral("Puan"), QStringLiteral("/ 100"), content);
    form->addWidget(m_score);
    m_note = hrTextField("hrPerformanceNote", QStringLiteral("Değerlendirme Notu"), content, {}, false, true, 2);
    form->addWidget(m_note);
    form->addStretch(1);

    const HrPeriod period = hrPerformancePeriod(localNow());
    m_start->setText(period.start);
    m_end->setText(period.end);
    markClean();
}

HrPerformanceDialog::~HrPerformanceDialog() = default;

HrPerformanceDraft HrPerformanceDialog::draft() const
{
    HrPerformanceDraft draft;
    draft.employeeId = m_employee->chosenId();
    draft.periodStart = m_start->text();
    draft.periodEnd = m_end->text();
    draft.score = m_score->text();
    draft.note = m_note->text();
    return draft;
}

QStringList HrPerformanceDialog::formState() const
{
    const HrPerformanceDraft d = draft();
    return {d.employeeId.value_or(QString()), d.periodStart, d.periodEnd, d.score, d.note};
}

std::optional<FormProblem> HrPerformanceDialog::formProblem() const
{
    const std::optional<HrPerformanceField> invalid = hrPerformanceDraftProblem(draft());
    if (!invalid)
        return std::nullopt;
    QWidget *field = *invalid == HrPerformanceField::Employee ? static_cast<QWidget *>(m_employee->combo()) : m_score;
    const QString message = field == m_score ? panelTypedNumberMessage(m_score->text(), hrPerformanceInvalidText())
                                             : hrPerformanceInvalidText();
    return FormProblem{QStringLiteral("Eksik / Geçersiz Bilgi"), message, field, true};
}

QCoro::Task<bool> HrPerformanceDialog::send()
{
    PanelController &panel = controller();
    Json body = hrPerformanceRequestBody(draft());
    co_return co_await panel.createHrPerformance(std::move(body));
}

} // namespace korvane
