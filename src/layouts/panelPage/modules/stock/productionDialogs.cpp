/*
 * Supplies the widgets and frame options that production forms share, then builds two dialogs from
 * them: posting a work order's production to stock and creating a shift. Each dialog lays out its
 * fields in the constructor and hands setParts four functions: one reads the widgets into a plain
 * draft, one turns a draft into strings that show whether it changed, one finds the first problem
 * and the field it belongs to, and one sends the draft. The checks and request bodies are in
 * productionFormRules; here they are only joined to widgets. The functions capture widget pointers
 * by copy, so every field must exist before setParts is called.
 */
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelSwitch.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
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
    // The texts take all spare width, which keeps the switch at the row's right edge and gives a
    // wrapped subtitle room.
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

void productionRefillRequired(QComboBox *combo, const std::vector<FormChoice> &choices, std::optional<QString> &current)
{
    formRefillUnchosen(combo, choices, current);
}

QHBoxLayout *productionStepRow(QFrame *frame, const QString &sequence, const QString &title, const QString &line,
                               const char *name, const char *lineName)
{
    // The joined names below, such as prefix + "Sequence", are temporaries that live only until
    // the end of their statement, so the called functions must not keep the pointer.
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
    // Fields stand from left to right in the order of the list. Their widths are fixed and the
    // title has the only stretch, so fields of the same width line up from row to row whatever the
    // length of the title.
    for (const auto &[field, width] : fields) {
        field->setFixedWidth(width);
        // Aligned to the bottom so that inputs of equal height sit on one line even beside a title
        // that wraps to several lines.
        line->addWidget(field, 0, Qt::AlignBottom);
    }
    return label;
}

FormDialogOptions productionFormOptions(const ProductionFormSpec &spec)
{
    // The plain form with its filled save button; Escape too drops what was typed without asking.
    FormDialogOptions options = plainFormOptions(
        {spec.objectName, spec.title, spec.width, spec.saveText, spec.busyText, spec.saveName, spec.cancelName});
    // plainFormOptions is given the width but no height limit, so the shape is set here from both.
    // These assignments must follow the call, since they replace what it put into the options.
    options.shape = formDialogShape(spec.width, spec.maxHeight);
    options.contentMinWidth = spec.contentMinWidth;
    options.fitHeight = spec.fitHeight;
    options.escapeAsks = false;
    options.keyboardShortcuts = spec.keyboardShortcuts;
    return options;
}

// ---- Production posting ----

ProductionPostingDialog::ProductionPostingDialog(WorkspaceCore &core, StockFamily &stock, Json workOrder,
                                                 QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("productionPostingDialog"),
                                             .title = QStringLiteral("Üretimi Stoklara İşle"),
                                             .width = 620,
                                             .saveText = QStringLiteral("Stoklara İşle"),
                                             .saveName = QStringLiteral("productionPostingSave"),
                                             .cancelName = QStringLiteral("productionPostingCancel"),
                                             .busyText = QStringLiteral("İşleniyor...")}),
                      context)
{
    // The work order is read once, here. Later changes to it do not reach the open form, and only
    // its id is used again when sending.
    const ProductionPostingDraft start = productionPostingDraftFrom(workOrder);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    QLabel *intro = moduleText(QStringLiteral("Bu işlem mamulü üretim deposuna ekler, girilen malzemeleri stoktan "
                                              "düşer. Fire miktarı iş emri sonucuna kaydedilir."),
                               13, QFont::Normal, true, content);
    intro->setWordWrap(true);
    form->addWidget(intro);

    PanelTextField *output =
        productionNumberField(QStringLiteral("Üretilen Mamul"), "productionPostingOutput", content);
    output->setText(start.outputQuantity);
    PanelTextField *scrap = productionNumberField(QStringLiteral("Üretim Firesi"), "productionPostingScrap", content);
    scrap->setText(start.scrapQuantity);
    // Gets no start text, unlike the two fields beside it. A cost left blank is sent as null by
    // productionPostingBody, which is not the same as a typed 0.
    PanelTextField *unitCost =
        productionNumberField(QStringLiteral("Mamul Birim Maliyeti"), "productionPostingUnitCost", content);
    addFieldRow(form, {output, scrap, unitCost});

    // Each material as read, with the field its consumed quantity is typed into.
    std::vector<std::pair<PostingMaterialDraft, PanelTextField *>> materials;
    // Without materials the heading is left out too, and the posting can then carry only finished
    // output.
    if (!start.materials.empty()) {
        form->addWidget(detailSectionTitle(QStringLiteral("Tüketilecek Malzemeler"), content));
        for (const PostingMaterialDraft &material : start.materials) {
            auto *row = new QWidget(content);
            PanelTextField *quantity =
                productionNumberField(QStringLiteral("Tüketim"), "productionPostingMaterialQuantity", row);
            quantity->setText(material.quantity);
            productionFormLine(row, "productionPostingMaterial", material.name, "productionPostingMaterialName",
                               {{quantity, 150}});
            form->addWidget(row);
            // Rows are added in the order of start.materials and never removed, so an index into
            // this vector is also the index of the material in each draft. The problem function
            // below depends on that.
            materials.emplace_back(material, quantity);
        }
    }
    // `final` has a special meaning only in class and virtual function declarations, so it can
    // name a variable. switchRow sets the pointer; it must run before setParts, whose functions
    // copy the value and would otherwise keep the null.
    PanelSwitch *final = nullptr;
    form->addWidget(switchRow(&final, "productionPostingFinal", QStringLiteral("İş emrini bu kayıtla tamamla"),
                              QStringLiteral("Açıksa stok kaydından sonra iş emri Tamamlandı durumuna geçer."),
                              content));
    form->addStretch(1);

    // A pointer to a pointer: the send function is a const lambda and may be copied, so it could
    // not replace a key it held directly. The outer pointer gives all copies one slot, empty until
    // the first send.
    auto key = std::make_shared<std::shared_ptr<RetrySafeActionKey>>();
    setParts({.draft =
                  [=] {
                      // Built anew from the widgets on each call, so the draft holds the texts as
                      // they are at that moment, with no trimming or reading of numbers.
                      ProductionPostingDraft draft;
                      draft.outputQuantity = output->text();
                      draft.scrapQuantity = scrap->text();
                      draft.unitCost = unitCost->text();
                      draft.finalPosting = final->isChecked();
                      for (const auto &[material, quantity] : materials) {
                          // Product, warehouse and name come from the material as first read; only
                          // the quantity is taken from the form. A row with a blank quantity is
                          // kept, since leaving it out would shift the index of the rows after it.
                          draft.materials.push_back(material);
                          draft.materials.back().quantity = quantity->text();
                      }
                      return draft;
                  },
              .state =
                  [](const ProductionPostingDraft &d) {
                      // Three texts, the switch as "1" or an empty string, then one quantity per
                      // material. Names and ids are left out because the form cannot change them.
                      // An input added to the draft must be added here as well, or editing it will
                      // not count as a change.
                      QStringList state{d.outputQuantity, d.scrapQuantity, d.unitCost,
                                        d.finalPosting ? QStringLiteral("1") : QString()};
                      for (const PostingMaterialDraft &row : d.materials)
                          state << row.quantity;
                      return state;
                  },
              .problem = [=](const ProductionPostingDraft &d) -> std::optional<FormProblem> {
                  const auto problem = productionPostingProblem(d);
                  if (!problem)
                      return std::nullopt;
                  // Output is the fallback: it serves its own faults and also the case where
                  // nothing at all would be posted. For a material, the problem's row picks the
                  // input; row 1 is the second material's quantity.
                  QWidget *field = output;
                  if (problem->field.kind == PostingField::Scrap)
                      field = scrap;
                  else if (problem->field.kind == PostingField::UnitCost)
                      field = unitCost;
                  else if (problem->field.kind == PostingField::Material)
                      field = materials.at(size_t(problem->field.row)).second;
                  return FormProblem{problem->title, problem->message, field, true};
              },
              .send =
                  [&core, &stock, id = workOrderId(workOrder), key](const ProductionPostingDraft &d) {
                      // Made at the first press and handed over again at later presses of the same
                      // dialog, so that a repeated request can be recognised as the same posting.
                      // A newly opened dialog begins with an empty slot and so gets a key of its
                      // own.
                      if (!*key)
                          *key = std::make_shared<RetrySafeActionKey>();
                      return stock.postWorkOrderProduction(id, productionPostingBody(d), *key);
                  }});
}

// ---- New shift ----

ProductionShiftDialog::ProductionShiftDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("productionShiftDialog"),
                                             .title = QStringLiteral("Yeni Vardiya"),
                                             .width = 500,
                                             .saveText = QStringLiteral("Vardiya Oluştur"),
                                             .saveName = QStringLiteral("productionShiftSave"),
                                             .cancelName = QStringLiteral("productionShiftCancel"),
                                             .keyboardShortcuts = false}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    PanelTextField *code = formTextField(QStringLiteral("Kod *"), QString(), "productionShiftCode", content);
    PanelTextField *name = formTextField(QStringLiteral("Vardiya Adı *"), QString(), "productionShiftName", content);
    addFieldRow(form, {code, name});
    PanelTextField *start =
        formTextField(QStringLiteral("Başlangıç (08:00)"), QString(), "productionShiftStart", content);
    // The start and end are plain text fields, filled with the same times their labels show as
    // examples.
    start->setText(QStringLiteral("08:00"));
    PanelTextField *end = formTextField(QStringLiteral("Bitiş (18:00)"), QString(), "productionShiftEnd", content);
    end->setText(QStringLiteral("18:00"));
    addFieldRow(form, {start, end});
    PanelSwitch *midnight = nullptr;
    form->addWidget(switchRow(&midnight, "productionShiftMidnight", QStringLiteral("Gece yarısını aşan vardiya"),
                              QString(), content));
    form->addStretch(1);

    setParts({.draft =
                  [=] {
                      // The values are matched to ShiftDraft's members by position. The first four
                      // are all strings, so two of them swapped would still compile and would
                      // send, for instance, the end time as the start.
                      return ShiftDraft{code->text(), name->text(), start->text(), end->text(), midnight->isChecked()};
                  },
              .state = [](const ShiftDraft &d) -> QStringList {
                  // Holds all five inputs of the form, so a change to any of them, the switch
                  // included, shows up in the comparison.
                  return {d.code, d.name, d.startTime, d.endTime, d.crossesMidnight ? QStringLiteral("1") : QString()};
              },
              .problem = [code, name](const ShiftDraft &d) -> std::optional<FormProblem> {
                  const auto problem = shiftDraftProblem(d);
                  if (!problem)
                      return std::nullopt;
                  // shiftDraftProblem reports only the code or the name, so whatever is not Code
                  // belongs to the name field. A further ShiftField would need its own case here.
                  return FormProblem{problem->title, problem->message, problem->field == ShiftField::Code ? code : name,
                                     true};
              },
              .send = [&core, &stock](const ShiftDraft &d) { return stock.createProductionShift(shiftBody(d)); }});
}

} // namespace korvane
