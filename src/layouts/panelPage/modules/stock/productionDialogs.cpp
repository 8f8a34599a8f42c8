#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelSwitch.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/fieldRow.h"
#include "layouts/panelPage/modules/kit/formFields.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/namedDropdown.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"
#include "layouts/panelPage/modules/stock/productionRules.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A switch with its caption (and an optional line under it) at its left.
QWidget *switchRow(PanelSwitch **toggle, const char *name, const QString &title, const QString &subtitle,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(moduleText(title, 13, QFont::DemiBold, false, row));
    if (!subtitle.isEmpty()) {
        QLabel *under = moduleText(subtitle, 12, QFont::Normal, true, row);
        under->setWordWrap(true);
        texts->addWidget(under);
    }
    line->addLayout(texts, 1);
    *toggle = new PanelSwitch(row);
    (*toggle)->setObjectName(QString::fromLatin1(name));
    line->addWidget(*toggle, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

PanelTextField *productionNumberField(const QString &label, const char *name, QWidget *parent)
{
    return formTextField(label, QString(), name, parent, 1, PanelKeyboardType::number);
}

QWidget *productionDropdown(const QString &label, const char *name, QComboBox **combo, QWidget *parent,
                            const std::vector<FormChoice> &choices)
{
    return namedFormDropdown(label, name, combo, parent, choices);
}

void productionRefillRequired(QComboBox *combo, const std::vector<FormChoice> &choices,
                              std::optional<QString> &current)
{
    formRefillUnchosen(combo, choices, current);
}

QHBoxLayout *productionStepRow(QFrame *frame, const QString &sequence, const QString &title, const QString &line,
                               const char *name, const char *lineName)
{
    const QByteArray prefix(name);
    frame->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(productionSequenceDot(sequence, (prefix + "Sequence").constData(), frame), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(productionText(title, 13, QFont::DemiBold, false, (prefix + "Name").constData(), frame));
    texts->addWidget(productionText(line, 12, QFont::Normal, true, lineName, frame));
    row->addLayout(texts, 1);
    return row;
}

QLabel *productionFormLine(QWidget *row, const char *name, const QString &title, const char *titleName,
                           std::initializer_list<std::pair<QWidget *, int>> fields)
{
    row->setObjectName(QString::fromLatin1(name));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    QLabel *label = productionText(title, 13, QFont::DemiBold, false, titleName, row);
    label->setWordWrap(true);
    line->addWidget(label, 1, Qt::AlignVCenter);
    for (const auto &[field, width] : fields) {
        field->setFixedWidth(width);
        line->addWidget(field, 0, Qt::AlignBottom);
    }
    return label;
}

FormDialogOptions productionFormOptions(const ProductionFormSpec &spec)
{
    // The plain form with its filled save button; Escape too drops what was typed without asking.
    FormDialogOptions options = plainFormOptions(
        {spec.objectName, spec.title, spec.width, spec.saveText, spec.busyText, spec.saveName, spec.cancelName});
    options.shape = formDialogShape(spec.width, spec.maxHeight);
    options.contentMinWidth = spec.contentMinWidth;
    options.fitHeight = spec.fitHeight;
    options.escapeAsks = false;
    options.keyboardShortcuts = spec.keyboardShortcuts;
    return options;
}

FormDialogOptions productionFormOptions(const QString &objectName, const QString &title, int width,
                                        const QString &saveText, const QString &busyText, const QString &saveName,
                                        const QString &cancelName)
{
    return productionFormOptions({.objectName = objectName, .title = title, .width = width, .saveText = saveText,
                                  .saveName = saveName, .cancelName = cancelName, .busyText = busyText});
}

// ---- Production posting ----

ProductionPostingDialog::ProductionPostingDialog(PanelController &controller, Json workOrder, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("productionPostingDialog"),
                                        .title = QStringLiteral("Üretimi Stoklara İşle"), .width = 620,
                                        .saveText = QStringLiteral("Stoklara İşle"),
                                        .saveName = QStringLiteral("productionPostingSave"),
                                        .cancelName = QStringLiteral("productionPostingCancel"),
                                        .busyText = QStringLiteral("İşleniyor...")}),
                 context),
      m_workOrderId(workOrderId(workOrder))
{
    const ProductionPostingDraft start = productionPostingDraftFrom(workOrder);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    QLabel *intro = moduleText(QStringLiteral("Bu işlem mamulü üretim deposuna ekler, girilen malzemeleri stoktan "
                                                  "düşer. Fire miktarı iş emri sonucuna kaydedilir."),
                                   13, QFont::Normal, true, content);
    intro->setWordWrap(true);
    form->addWidget(intro);

    m_output = productionNumberField(QStringLiteral("Üretilen Mamul"), "productionPostingOutput", content);
    m_output->setText(start.outputQuantity);
    m_scrap = productionNumberField(QStringLiteral("Üretim Firesi"), "productionPostingScrap", content);
    m_scrap->setText(start.scrapQuantity);
    m_unitCost = productionNumberField(QStringLiteral("Mamul Birim Maliyeti"), "productionPostingUnitCost", content);
    addFieldRow(form, {m_output, m_scrap, m_unitCost});

    if (!start.materials.empty()) {
        form->addWidget(detailSectionTitle(QStringLiteral("Tüketilecek Malzemeler"), content));
        for (const PostingMaterialDraft &material : start.materials) {
            auto *row = new QWidget(content);
            MaterialRow entry;
            entry.draft = material;
            entry.quantity = productionNumberField(QStringLiteral("Tüketim"), "productionPostingMaterialQuantity", row);
            entry.quantity->setText(material.quantity);
            entry.name = productionFormLine(row, "productionPostingMaterial", material.name,
                                            "productionPostingMaterialName", {{entry.quantity, 150}});
            form->addWidget(row);
            m_materials.push_back(entry);
        }
    }
    form->addWidget(switchRow(&m_final, "productionPostingFinal", QStringLiteral("İş emrini bu kayıtla tamamla"),
                              QStringLiteral("Açıksa stok kaydından sonra iş emri Tamamlandı durumuna geçer."), content));
    form->addStretch(1);
    markClean();
}

ProductionPostingDialog::~ProductionPostingDialog() = default;

ProductionPostingDraft ProductionPostingDialog::draft() const
{
    ProductionPostingDraft draft;
    draft.outputQuantity = m_output->text();
    draft.scrapQuantity = m_scrap->text();
    draft.unitCost = m_unitCost->text();
    draft.finalPosting = m_final->isChecked();
    for (const MaterialRow &row : m_materials) {
        PostingMaterialDraft material = row.draft;
        material.quantity = row.quantity->text();
        draft.materials.push_back(std::move(material));
    }
    return draft;
}

QStringList ProductionPostingDialog::formState() const
{
    const ProductionPostingDraft d = draft();
    QStringList state{d.outputQuantity, d.scrapQuantity, d.unitCost, d.finalPosting ? QStringLiteral("1") : QString()};
    for (const PostingMaterialDraft &row : d.materials)
        state << row.quantity;
    return state;
}

std::optional<FormProblem> ProductionPostingDialog::formProblem() const
{
    const auto problem = productionPostingProblem(draft());
    if (!problem)
        return std::nullopt;
    QWidget *field = m_output;
    if (problem->field.kind == PostingField::Scrap)
        field = m_scrap;
    else if (problem->field.kind == PostingField::UnitCost)
        field = m_unitCost;
    else if (problem->field.kind == PostingField::Material)
        field = m_materials.at(size_t(problem->field.row)).quantity;
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> ProductionPostingDialog::send()
{
    Json body = productionPostingBody(draft());
    if (!m_key)
        m_key = std::make_shared<RetrySafeActionKey>();
    // Held here, not through the dialog: it may be gone when the answer comes.
    std::shared_ptr<RetrySafeActionKey> key = m_key;
    co_return co_await controller().postWorkOrderProduction(m_workOrderId, std::move(body), std::move(key));
}

// ---- New shift ----

ProductionShiftDialog::ProductionShiftDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("productionShiftDialog"),
                                        .title = QStringLiteral("Yeni Vardiya"), .width = 500,
                                        .saveText = QStringLiteral("Vardiya Oluştur"),
                                        .saveName = QStringLiteral("productionShiftSave"),
                                        .cancelName = QStringLiteral("productionShiftCancel"),
                                        .keyboardShortcuts = false}),
                 context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_code = formTextField(QStringLiteral("Kod *"), QString(), "productionShiftCode", content);
    m_name = formTextField(QStringLiteral("Vardiya Adı *"), QString(), "productionShiftName", content);
    addFieldRow(form, {m_code, m_name});
    m_start = formTextField(QStringLiteral("Başlangıç (08:00)"), QString(), "productionShiftStart", content);
    m_start->setText(QStringLiteral("08:00"));
    m_end = formTextField(QStringLiteral("Bitiş (18:00)"), QString(), "productionShiftEnd", content);
    m_end->setText(QStringLiteral("18:00"));
    addFieldRow(form, {m_start, m_end});
    form->addWidget(switchRow(&m_midnight, "productionShiftMidnight", QStringLiteral("Gece yarısını aşan vardiya"),
                              QString(), content));
    form->addStretch(1);
    markClean();
}

ProductionShiftDialog::~ProductionShiftDialog() = default;

ShiftDraft ProductionShiftDialog::draft() const
{
    ShiftDraft draft;
    draft.code = m_code->text();
    draft.name = m_name->text();
    draft.startTime = m_start->text();
    draft.endTime = m_end->text();
    draft.crossesMidnight = m_midnight->isChecked();
    return draft;
}

QStringList ProductionShiftDialog::formState() const
{
    const ShiftDraft d = draft();
    return {d.code, d.name, d.startTime, d.endTime, d.crossesMidnight ? QStringLiteral("1") : QString()};
}

std::optional<FormProblem> ProductionShiftDialog::formProblem() const
{
    const auto problem = shiftDraftProblem(draft());
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message, problem->field == ShiftField::Code ? m_code : m_name, true};
}

QCoro::Task<bool> ProductionShiftDialog::send()
{
    Json body = shiftBody(draft());
    co_return co_await controller().createProductionShift(std::move(body));
}

} // namespace korvane
