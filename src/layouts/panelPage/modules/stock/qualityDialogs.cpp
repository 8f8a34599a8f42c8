#include "layouts/panelPage/modules/stock/qualityDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/fieldRow.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/namedDropdown.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

// ---- Detail ----

QualityDetailDialog::QualityDetailDialog(PanelController &controller, QString inspectionId, bool canManage,
                                         QWidget *context)
    : RecordDetailDialog(controller, std::move(inspectionId), canManage,
                         {QStringLiteral("qualityDetailDialog"), QStringLiteral("Kalite Kontrol"),
                          Shape{640, 720, 14, 20, false}, QSize(0, 160), {"start", "complete", "close"}},
                         context)
{
    render();
    load();
}

QualityDetailDialog::~QualityDetailDialog() = default;

QCoro::Task<std::optional<Json>> QualityDetailDialog::readRecord()
{
    return m_controller.getQualityInspection(m_id);
}

QCoro::Task<void> QualityDetailDialog::start()
{
    if (!beginAction())
        co_return;
    co_await finishAction(m_controller.startQualityInspection(m_id, keyFor(QStringLiteral("start"))));
}

QualityCompleteDialog *QualityDetailDialog::openCompletion()
{
    if (m_busy || m_loading || !m_record)
        return nullptr;
    auto *completion = new QualityCompleteDialog(m_controller, *m_record, this);
    followForm(completion);
    return completion;
}

void QualityDetailDialog::renderRecord(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    const Json &inspection = *m_record;
    m_texts = qualityDetailTexts(inspection);
    m_title = productionText(m_texts.title, 18, QFont::ExtraBold, false, "qualityDetailTitle", content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(productionText(m_texts.quantities, 14, QFont::Bold, false, "qualityDetailQuantities", content));

    QVBoxLayout *body = detailBody(QStringLiteral("qualityDetailBody"), 8);
    QWidget *inner = body->parentWidget();
    for (const QualityCheckLine &check : m_texts.checks) {
        auto *row = new QFrame(inner);
        productionStepRow(row, check.sequence, check.name, check.line, "qualityCheck", "qualityCheckLine");
        body->addWidget(row);
    }
    if (!m_texts.conclusion.isEmpty()) {
        QLabel *conclusion = productionText(m_texts.conclusion, 13, QFont::Normal, false, "qualityDetailConclusion", inner);
        conclusion->setWordWrap(true);
        body->addWidget(conclusion);
    }
    body->addStretch(1);
    addScrolledBody(column, body);

    const QColor blue = productionBlue();
    const std::vector<DetailAction> actions = {
        {QStringLiteral("start"), QStringLiteral("Kontrolü Başlat"), productionGlyph(ProductionGlyph::Play, blue),
         QStringLiteral("text"), QStringLiteral("qualityStart"), [this] { start(); }},
        {QStringLiteral("complete"), QStringLiteral("Sonuçlandır"), productionGlyph(ProductionGlyph::Check, Qt::white),
         QStringLiteral("filled"), QStringLiteral("qualityComplete"), [this] { openCompletion(); }},
    };
    const QString status = toQString(jsonText(jsonMember(inspection, "status")));
    addActionRow(column, actions, qualityDetailActions(status, m_canManage), QStringLiteral("qualityClose"));
}

// ---- Completion ----

QualityCompleteDialog::QualityCompleteDialog(PanelController &controller, Json inspection, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("qualityCompleteDialog"),
                                        .title = QStringLiteral("Kalite Kontrol Sonucu"), .width = 620,
                                        .saveText = QStringLiteral("Sonucu Kaydet"),
                                        .saveName = QStringLiteral("qualityCompleteSave"),
                                        .cancelName = QStringLiteral("qualityCompleteCancel")}),
                 context),
      m_inspection(std::move(inspection)), m_key(std::make_shared<RetrySafeActionKey>())
{
    const QualityCompletionDraft start = qualityCompletionDraftFrom(m_inspection);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    form->addWidget(namedFormDropdown(QStringLiteral("Genel Sonuç"), "qualityCompleteOutcome", &m_outcome, content,
                                       qualityOutcomeChoices()));
    formSelectValue(m_outcome, start.outcome);
    m_accepted = productionNumberField(QStringLiteral("Kabul Miktarı"), "qualityCompleteAccepted", content);
    m_accepted->setText(start.accepted);
    m_rejected = productionNumberField(QStringLiteral("Red Miktarı"), "qualityCompleteRejected", content);
    m_rejected->setText(start.rejected);
    addFieldRow(form, {m_accepted, m_rejected});

    form->addWidget(detailSectionTitle(QStringLiteral("Kontrol Maddeleri"), content));
    for (const QualityCheckDraft &check : start.checks) {
        auto *row = new QWidget(content);
        CheckRow entry;
        entry.draft = check;
        entry.actual = formTextField(QStringLiteral("Gerçek Değer"), QString(), "qualityCompleteActual", row);
        entry.actual->setText(check.actualValue);
        QWidget *result = namedFormDropdown(QStringLiteral("Sonuç"), "qualityCompleteResult", &entry.result, row,
                                             qualityCheckResultChoices());
        formSelectValue(entry.result, check.result);
        productionFormLine(row, "qualityCompleteCheck", check.name, "qualityCompleteCheckName",
                           {{entry.actual, 170}, {result, 150}});
        form->addWidget(row);
        m_checks.push_back(entry);
    }
    m_conclusion = formTextField(QStringLiteral("Sonuç Notu"), QString(), "qualityCompleteConclusion", content, 2);
    form->addWidget(m_conclusion);
    form->addStretch(1);
    markClean();
}

QualityCompleteDialog::~QualityCompleteDialog() = default;

QualityCompletionDraft QualityCompleteDialog::draft() const
{
    QualityCompletionDraft draft;
    // A cleared choice counts as the first one.
    draft.outcome = formComboValue(m_outcome).value_or(QStringLiteral("APPROVED"));
    draft.accepted = m_accepted->text();
    draft.rejected = m_rejected->text();
    draft.conclusion = m_conclusion->text();
    for (const CheckRow &row : m_checks) {
        QualityCheckDraft check = row.draft;
        check.actualValue = row.actual->text();
        check.result = formComboValue(row.result).value_or(QStringLiteral("PASS"));
        draft.checks.push_back(std::move(check));
    }
    return draft;
}

QStringList QualityCompleteDialog::formState() const
{
    const QualityCompletionDraft d = draft();
    QStringList state{d.outcome, d.accepted, d.rejected, d.conclusion};
    for (const QualityCheckDraft &check : d.checks)
        state << check.actualValue << check.result;
    return state;
}

std::optional<FormProblem> QualityCompleteDialog::formProblem() const
{
    const auto problem = qualityCompletionProblem(draft(), jsonMember(m_inspection, "sampleQuantity"));
    if (!problem)
        return std::nullopt;
    QWidget *field = m_outcome;
    if (problem->field == QualityCompletionField::Accepted)
        field = m_accepted;
    else if (problem->field == QualityCompletionField::Rejected)
        field = m_rejected;
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> QualityCompleteDialog::send()
{
    Json body = qualityCompletionBody(draft());
    const QString id = toQString(jsonText(jsonMember(m_inspection, "id")));
    std::shared_ptr<RetrySafeActionKey> key = m_key;
    co_return co_await controller().completeQualityInspection(id, std::move(body), std::move(key));
}

} // namespace korvane
