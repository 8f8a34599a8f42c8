/*
 * Builds the forms that create a quality inspection, show one and record its result. The create
 * and completion forms give DraftFormDialog four parts: one reads the inputs into a draft, one
 * flattens the draft to strings, one finds a problem and the input it belongs to, and one sends
 * the draft through StockFamily. The detail dialog draws the record it has read, offers buttons by
 * its raw status, and opens the completion form with a copy of that record. The parts and the
 * detail dialog keep references or pointers to the stock object, and the create form to the core
 * as well, so these must outlive the dialogs.
 */
#include "layouts/panelPage/modules/stock/qualityDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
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

// ---- New inspection ----

namespace {

// Plain pointers to the inputs, not their owners. The constructor of QualityCreateDialog must have
// set all of them before a part runs, because the functions below use them without a null check.
struct InspectionFields
{
    QComboBox *type = nullptr;
    QComboBox *product = nullptr;
    QComboBox *workOrder = nullptr;
    PanelTextField *sample = nullptr;
    PanelTextField *check = nullptr;
    PanelTextField *expected = nullptr;
};

QualityDraft inspectionDraftOf(const InspectionFields &f)
{
    QualityDraft draft;
    // A cleared type falls back to INCOMING so the draft always has one. Product and work order
    // stay optional instead, which lets the validation see that nothing was picked.
    draft.inspectionType = formComboValue(f.type).value_or(QStringLiteral("INCOMING"));
    draft.productId = formComboValue(f.product);
    draft.workOrderId = formComboValue(f.workOrder);
    draft.sampleQuantity = f.sample->text();
    draft.checkName = f.check->text();
    draft.expectedValue = f.expected->text();
    return draft;
}

// One text per input, in a fixed order, so two drafts can be compared entry by entry. An unset
// product or work order becomes an empty text; an input added to the form needs its entry here
// too, or its changes would not show in the state.
QStringList inspectionStateOf(const QualityDraft &d)
{
    return {d.inspectionType,
            d.productId.value_or(QString()),
            d.workOrderId.value_or(QString()),
            d.sampleQuantity,
            d.checkName,
            d.expectedValue};
}

std::optional<FormProblem> inspectionProblemOf(const InspectionFields &f, const QualityDraft &d)
{
    const auto problem = qualityDraftProblem(d);
    if (!problem)
        return std::nullopt;
    // The product is the default target because a missing source has no single input of its own:
    // either a product or a work order would do. Only the sample and the check item have a field
    // to themselves; a new QualityField value would also land on the product until it gets a
    // branch.
    QWidget *field = f.product;
    if (problem->field == QualityField::Sample)
        field = f.sample;
    else if (problem->field == QualityField::CheckName)
        field = f.check;
    return FormProblem{problem->title, problem->message, field, true};
}

} // namespace

QualityCreateDialog::QualityCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("qualityCreateDialog"),
                                             .title = QStringLiteral("Yeni Kalite Kontrol"),
                                             .width = 620,
                                             .saveText = QStringLiteral("Taslak Oluştur"),
                                             .saveName = QStringLiteral("qualityCreateSave"),
                                             .cancelName = QStringLiteral("qualityCreateCancel")}),
                      context)
{
    // The inputs, held by the parts, which live as long as the dialog.
    auto f = std::make_shared<InspectionFields>();
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // A default draft supplies the starting values of the type, sample, check item and expected
    // value, so the form and the QualityDraft type cannot drift apart.
    const QualityDraft start;
    // The helper returns the widget to lay out and writes the combo box itself through the pointer
    // argument. The selection below must follow it, since f->type is null until then.
    form->addWidget(productionDropdown(QStringLiteral("Kontrol Türü"), "qualityCreateType", &f->type, content,
                                       qualityInspectionTypeChoices()));
    formSelectValue(f->type, start.inspectionType);
    form->addWidget(productionDropdown(QStringLiteral("Ürün"), "qualityCreateProduct", &f->product, content));
    form->addWidget(
        productionDropdown(QStringLiteral("İş Emri (opsiyonel)"), "qualityCreateWorkOrder", &f->workOrder, content));
    for (QComboBox *combo : {f->product, f->workOrder}) {
        // Long labels are cut with an ellipsis rather than widening the form.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(20);
    }
    f->sample = productionNumberField(QStringLiteral("Numune Miktarı *"), "qualityCreateSample", content);
    f->sample->setText(start.sampleQuantity);
    form->addWidget(f->sample);
    f->check = formTextField(QStringLiteral("Kontrol Maddesi *"), QString(), "qualityCreateCheck", content);
    f->check->setText(start.checkName);
    form->addWidget(f->check);
    f->expected = formTextField(QStringLiteral("Beklenen Değer"), QString(), "qualityCreateExpected", content);
    f->expected->setText(start.expectedValue);
    form->addWidget(f->expected);
    form->addStretch(1);

    // Parented to the dialog, so it lives as long as the combo boxes it fills.
    auto *picks = new RememberedPicks(this);
    // The choices are computed inside the lambdas from the lists as they stand at each call, so
    // products or work orders that arrive after the dialog opened are picked up. The lambdas
    // outlive this constructor and hold pointers to the shared objects rather than copies of the
    // lists.
    const WorkspaceCore *records = &core;
    StockFamily *family = &stock;
    picks->add(f->product, [records] { return qualityProductChoices(records->products.get()); });
    picks->add(f->workOrder, [family] { return qualityWorkOrderChoices(family->workOrders.get()); });
    picks->follow({&core.products, &stock.workOrders});

    // One key object per dialog, shared with the send part. Created inside that part it would be
    // new on every attempt, and a repeated save could no longer be recognised as the same request.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts(
        {.draft = [f] { return inspectionDraftOf(*f); },
         .state = inspectionStateOf,
         .problem = [f](const QualityDraft &d) { return inspectionProblemOf(*f, d); },
         .send = [family,
                  key](const QualityDraft &d) { return family->createQualityInspection(qualityDraftBody(d), key); }});
}

// ---- Detail ----

QualityDetailDialog::QualityDetailDialog(WorkspaceCore &core, StockFamily &stock, QString inspectionId, bool canManage,
                                         QWidget *context)
    : RecordDetailDialog(core, std::move(inspectionId), canManage,
                         {QStringLiteral("qualityDetailDialog"),
                          QStringLiteral("Kalite Kontrol"),
                          Shape{640, 720, 14, 20, false},
                          QSize(0, 160),
                          {"start", "complete", "close"}},
                         context),
      m_stock(stock)
{
    // Called here and not in the base constructor, where the overrides of readRecord and
    // renderRecord would not be reached yet. Drawing first gives the dialog its content area
    // before the read has an answer.
    render();
    load();
}

QualityDetailDialog::~QualityDetailDialog() = default;

QCoro::Task<std::optional<Json>> QualityDetailDialog::readRecord() { return m_stock.getQualityInspection(m_id); }

QCoro::Task<void> QualityDetailDialog::start()
{
    // When the action may not begin, the method ends without sending anything. Otherwise the
    // request goes out with the key kept under the action's name, and finishAction is awaited for
    // the outcome.
    if (!beginAction())
        co_return;
    co_await finishAction(m_stock.startQualityInspection(m_id, keyFor(QStringLiteral("start"))));
}

QualityCompleteDialog *QualityDetailDialog::openCompletion()
{
    // Gives null while a request or a read is running or when no record is held, so callers must
    // expect it. The last test also guards the dereference below.
    if (m_busy || m_loading || !m_record)
        return nullptr;
    // The form takes the record by value. A later read that replaces m_record leaves the open
    // form's items and sample quantity as they were.
    auto *completion = new QualityCompleteDialog(m_core, m_stock, *m_record, this);
    followForm(completion);
    return completion;
}

// Needs a record in m_record, which it dereferences at once. The texts and the title label are set
// anew on each call; forgetShown clears the label pointer in between so that titleLabel() does not
// return one from an earlier drawing.
void QualityDetailDialog::renderRecord(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    const Json &inspection = *m_record;
    m_texts = qualityDetailTexts(inspection);
    m_title = productionText(m_texts.title, 18, QFont::ExtraBold, false, "qualityDetailTitle", content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(productionText(m_texts.quantities, 14, QFont::Bold, false, "qualityDetailQuantities", content));

    // The rows need the scrolled widget as their parent, and it is reached through the layout that
    // detailBody returns. The title and quantities go into the outer column and so stay in place
    // while the check items scroll.
    QVBoxLayout *body = detailBody(QStringLiteral("qualityDetailBody"), 8);
    QWidget *inner = body->parentWidget();
    for (const QualityCheckLine &check : m_texts.checks) {
        auto *row = new QFrame(inner);
        productionStepRow(row, check.sequence, check.name, check.line, "qualityCheck", "qualityCheckLine");
        body->addWidget(row);
    }
    if (!m_texts.conclusion.isEmpty()) {
        QLabel *conclusion =
            productionText(m_texts.conclusion, 13, QFont::Normal, false, "qualityDetailConclusion", inner);
        conclusion->setWordWrap(true);
        body->addWidget(conclusion);
    }
    // Takes up the spare height, keeping a short list of items at the top.
    body->addStretch(1);
    addScrolledBody(column, body);

    const QColor blue = productionBlue();
    // Both actions are described whatever the status; the list from qualityDetailActions decides
    // which of them apply. The click on "start" drops the returned task, which works because a
    // QCoro task begins running when it is called, not when it is awaited.
    const std::vector<DetailAction> actions = {
        {QStringLiteral("start"), QStringLiteral("Kontrolü Başlat"), productionGlyph(ProductionGlyph::Play, blue),
         QStringLiteral("text"), QStringLiteral("qualityStart"), [this] { start(); }},
        {QStringLiteral("complete"), QStringLiteral("Sonuçlandır"), productionGlyph(ProductionGlyph::Check, Qt::white),
         QStringLiteral("filled"), QStringLiteral("qualityComplete"), [this] { openCompletion(); }},
    };
    // The code as received, not its label, since the action rules compare it exactly.
    const QString status = toQString(jsonText(jsonMember(inspection, "status")));
    addActionRow(column, actions, qualityDetailActions(status, m_canManage), QStringLiteral("qualityClose"));
}

// ---- Completion ----

QualityCompleteDialog::QualityCompleteDialog(WorkspaceCore &core, StockFamily &stock, Json inspection, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("qualityCompleteDialog"),
                                             .title = QStringLiteral("Kalite Kontrol Sonucu"),
                                             .width = 620,
                                             .saveText = QStringLiteral("Sonucu Kaydet"),
                                             .saveName = QStringLiteral("qualityCompleteSave"),
                                             .cancelName = QStringLiteral("qualityCompleteCancel")}),
                      context)
{
    // Every input below starts from this draft, so the form opens with what the inspection already
    // holds.
    const QualityCompletionDraft start = qualityCompletionDraftFrom(inspection);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // Filled by the dropdown helper, so it must be read only after that call; the parts below
    // capture the pointer by value and would otherwise keep a null.
    QComboBox *outcome = nullptr;
    form->addWidget(namedFormDropdown(QStringLiteral("Genel Sonuç"), "qualityCompleteOutcome", &outcome, content,
                                      qualityOutcomeChoices()));
    formSelectValue(outcome, start.outcome);
    PanelTextField *accepted =
        productionNumberField(QStringLiteral("Kabul Miktarı"), "qualityCompleteAccepted", content);
    accepted->setText(start.accepted);
    PanelTextField *rejected = productionNumberField(QStringLiteral("Red Miktarı"), "qualityCompleteRejected", content);
    rejected->setText(start.rejected);
    addFieldRow(form, {accepted, rejected});

    // Each check item as read, with the two inputs that change it.
    struct CheckRow
    {
        // Holds the whole item, including the parts this form shows but does not edit, so that
        // they can be carried into the completion unchanged.
        QualityCheckDraft draft;
        PanelTextField *actual = nullptr;
        QComboBox *result = nullptr;
    };
    std::vector<CheckRow> checks;
    form->addWidget(detailSectionTitle(QStringLiteral("Kontrol Maddeleri"), content));
    for (const QualityCheckDraft &check : start.checks) {
        auto *row = new QWidget(content);
        CheckRow entry;
        entry.draft = check;
        entry.actual = formTextField(QStringLiteral("Gerçek Değer"), QString(), "qualityCompleteActual", row);
        entry.actual->setText(check.actualValue);
        // Two different widgets: this one is the labelled wrapper that goes into the line, while
        // entry.result is the combo box inside it, read when the draft is made.
        QWidget *result = namedFormDropdown(QStringLiteral("Sonuç"), "qualityCompleteResult", &entry.result, row,
                                            qualityCheckResultChoices());
        formSelectValue(entry.result, check.result);
        productionFormLine(row, "qualityCompleteCheck", check.name, "qualityCompleteCheckName",
                           {{entry.actual, 170}, {result, 150}});
        form->addWidget(row);
        // Stored only once both input pointers are set, because the vector keeps a copy of the
        // entry. The draft part then copies the vector, so all rows must exist before setParts.
        checks.push_back(entry);
    }
    PanelTextField *conclusion =
        formTextField(QStringLiteral("Sonuç Notu"), QString(), "qualityCompleteConclusion", content, 2);
    form->addWidget(conclusion);
    form->addStretch(1);

    // Shared by all attempts of this dialog, as in the create form, so saving again after a failed
    // request reuses the same key object.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts(
        {.draft =
             [outcome, accepted, rejected, conclusion, checks] {
                 QualityCompletionDraft draft;
                 // A cleared choice counts as the first one.
                 draft.outcome = formComboValue(outcome).value_or(QStringLiteral("APPROVED"));
                 draft.accepted = accepted->text();
                 draft.rejected = rejected->text();
                 draft.conclusion = conclusion->text();
                 // The items keep the order of the rows, which is the order in which the
                 // inspection listed them.
                 for (const CheckRow &row : checks) {
                     // Starts from the item as read and replaces only the actual value and the
                     // result; building it from the inputs alone would lose the name. A cleared
                     // result counts as PASS.
                     QualityCheckDraft check = row.draft;
                     check.actualValue = row.actual->text();
                     check.result = formComboValue(row.result).value_or(QStringLiteral("PASS"));
                     draft.checks.push_back(std::move(check));
                 }
                 return draft;
             },
         .state = [](const QualityCompletionDraft &d) -> QStringList {
             // Four entries for the form itself and two for each item, so an inspection with three
             // items gives ten. Item names are left out because they cannot change here.
             QStringList state{d.outcome, d.accepted, d.rejected, d.conclusion};
             for (const QualityCheckDraft &check : d.checks)
                 state << check.actualValue << check.result;
             return state;
         },
         .problem = [outcome, accepted, rejected, sample = Json(jsonMember(inspection, "sampleQuantity"))](
                        const QualityCompletionDraft &d) -> std::optional<FormProblem> {
             // The quantities are checked against the sample quantity copied when the form opened.
             // The part runs long after the constructor's inspection argument is gone, hence the
             // copy in the capture.
             const auto problem = qualityCompletionProblem(d, sample);
             if (!problem)
                 return std::nullopt;
             // A problem that belongs to neither quantity, such as an outcome that does not fit
             // the items, points at the outcome choice.
             QWidget *field = outcome;
             if (problem->field == QualityCompletionField::Accepted)
                 field = accepted;
             else if (problem->field == QualityCompletionField::Rejected)
                 field = rejected;
             return FormProblem{problem->title, problem->message, field, true};
         },
         .send =
             [&core, &stock, id = toQString(jsonText(jsonMember(inspection, "id"))), key](QualityCompletionDraft d) {
                 // The id was taken from the inspection the form was opened with, so the result
                 // goes to that one even if the dialog behind has since read its record again.
                 return stock.completeQualityInspection(id, qualityCompletionBody(d), key);
             }});
}

} // namespace korvane
