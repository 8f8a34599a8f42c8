#include "layouts/panelPage/modules/stock/subcontractDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/fieldRow.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/namedDropdown.h"
#include "layouts/panelPage/modules/kit/rememberedPick.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Long names are cut rather than widening the form.
constexpr int kCutAt = 14;

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = moduleText(text, 14, QFont::Bold, false, parent);
    label->setObjectName(QStringLiteral("subcontractFormHeading"));
    return label;
}

} // namespace

// ---- New operation ----

SubcontractCreateDialog::SubcontractCreateDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("subcontractCreateDialog"),
                                        .title = QStringLiteral("Yeni Fason Operasyon"), .width = 680,
                                        .saveText = QStringLiteral("Taslağı Oluştur"),
                                        .saveName = QStringLiteral("subcontractCreateSave"),
                                        .cancelName = QStringLiteral("subcontractCreateCancel"),
                                        .keyboardShortcuts = false, .maxHeight = 860, .fitHeight = 660}),
                 context),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_code = formTextField(QStringLiteral("Kod *"), QString(), "subcontractCode", content);
    m_title = formTextField(QStringLiteral("Başlık *"), QString(), "subcontractTitle", content);
    addFieldRow(form, {m_code, {m_title, 2}});
    form->addWidget(namedFormDropdown(QStringLiteral("Fason Tedarikçisi *"), "subcontractSupplier", &m_supplier,
                                      content, {}, kCutAt));
    addFieldRow(form, {namedFormDropdown(QStringLiteral("Malzeme Çıkış Deposu *"), "subcontractSource", &m_source,
                                         content, {}, kCutAt),
                       namedFormDropdown(QStringLiteral("Ürün Kabul Deposu *"), "subcontractTarget", &m_target,
                                         content, {}, kCutAt)});
    form->addWidget(namedFormDropdown(QStringLiteral("Bağlı İş Emri (opsiyonel)"), "subcontractWorkOrder", &m_workOrder,
                                      content, {}, kCutAt));

    form->addWidget(heading(QStringLiteral("Gönderilecek Malzeme"), content));
    m_materialQuantity = formTextField(QStringLiteral("Miktar *"), QString(), "subcontractMaterialQuantity",
                                             content, 1, PanelKeyboardType::number);
    m_materialQuantity->setText(QStringLiteral("1"));
    addFieldRow(form, {{namedFormDropdown(QStringLiteral("Malzeme *"), "subcontractMaterial", &m_material, content,
                                          {}, kCutAt),
                        2},
                       m_materialQuantity});

    form->addWidget(heading(QStringLiteral("Beklenen Fason Çıktısı"), content));
    m_expected = formTextField(QStringLiteral("Beklenen *"), QString(), "subcontractExpected", content, 1,
                                     PanelKeyboardType::number);
    m_expected->setText(QStringLiteral("1"));
    addFieldRow(form, {{namedFormDropdown(QStringLiteral("Çıktı Ürünü *"), "subcontractOutput", &m_output, content,
                                          {}, kCutAt),
                        2},
                       m_expected});

    m_amount = formTextField(QStringLiteral("Fason Hizmet Tutarı"), QString(), "subcontractAmount", content, 1,
                                   PanelKeyboardType::number);
    m_amount->setText(QStringLiteral("0"));
    m_vat = formTextField(QStringLiteral("KDV %"), QString(), "subcontractVat", content, 1,
                                PanelKeyboardType::number);
    m_vat->setText(QStringLiteral("20"));
    m_unit = formTextField(QStringLiteral("Birim"), QString(), "subcontractUnit", content);
    m_unit->setText(QStringLiteral("Adet"));
    addFieldRow(form, {{m_amount, 2}, m_vat, m_unit});
    form->addStretch(1);

    auto *picks = new RememberedPicks(this);
    const auto unchosen = [picks](QComboBox *combo, std::optional<QString> &value, RememberedPicks::Choices choices) {
        picks->add(combo, value, std::move(choices), RememberedPicks::Empty::None);
    };
    PanelController *panel = &controller;
    unchosen(m_supplier, m_supplierId, [panel] { return subcontractSupplierChoices(panel->accounts.get()); });
    unchosen(m_source, m_sourceId, [panel] { return subcontractWarehouseChoices(panel->warehouses.get()); });
    unchosen(m_target, m_targetId, [panel] { return subcontractWarehouseChoices(panel->warehouses.get()); });
    picks->add(m_workOrder, m_workOrderId, [panel] { return subcontractWorkOrderChoices(panel->workOrders.get()); });
    unchosen(m_material, m_materialId, [panel] { return subcontractProductChoices(panel->products.get()); });
    unchosen(m_output, m_outputId, [panel] { return subcontractProductChoices(panel->products.get()); });
    picks->follow({&controller.accounts, &controller.warehouses, &controller.workOrders, &controller.products});
    markClean();
}

SubcontractCreateDialog::~SubcontractCreateDialog() = default;

SubcontractDraft SubcontractCreateDialog::draft() const
{
    SubcontractDraft d;
    d.code = m_code->text();
    d.title = m_title->text();
    d.supplierId = m_supplierId;
    d.sourceWarehouseId = m_sourceId;
    d.targetWarehouseId = m_targetId;
    d.workOrderId = m_workOrderId;
    d.materialProductId = m_materialId;
    d.materialQuantity = m_materialQuantity->text();
    d.outputProductId = m_outputId;
    d.expectedQuantity = m_expected->text();
    d.serviceAmount = m_amount->text();
    d.vatRate = m_vat->text();
    d.unit = m_unit->text();
    return d;
}

QStringList SubcontractCreateDialog::formState() const
{
    const SubcontractDraft d = draft();
    return {d.code,
            d.title,
            d.supplierId.value_or(QString()),
            d.sourceWarehouseId.value_or(QString()),
            d.targetWarehouseId.value_or(QString()),
            d.workOrderId.value_or(QString()),
            d.materialProductId.value_or(QString()),
            d.materialQuantity,
            d.outputProductId.value_or(QString()),
            d.expectedQuantity,
            d.serviceAmount,
            d.vatRate,
            d.unit};
}

std::optional<FormProblem> SubcontractCreateDialog::formProblem() const
{
    const std::optional<SubcontractDraftProblem> problem = subcontractDraftProblem(draft());
    if (!problem)
        return std::nullopt;
    using Field = SubcontractDraftProblem::Field;
    QWidget *field = nullptr;
    switch (problem->field) {
    case Field::Code: field = m_code; break;
    case Field::Title: field = m_title; break;
    case Field::Supplier: field = m_supplier; break;
    case Field::Source: field = m_source; break;
    case Field::Target: field = m_target; break;
    case Field::Material: field = m_material; break;
    case Field::MaterialQuantity: field = m_materialQuantity; break;
    case Field::Output: field = m_output; break;
    case Field::Expected: field = m_expected; break;
    case Field::Amount: field = m_amount; break;
    case Field::Vat: field = m_vat; break;
    }
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> SubcontractCreateDialog::send()
{
    Json body = subcontractCreateBody(draft(), controller().currentCurrencyCode());
    co_return co_await controller().createSubcontract(std::move(body), m_key);
}

// ---- Receipt of output ----

SubcontractReceiveDialog::SubcontractReceiveDialog(PanelController &controller, const Json &record, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("subcontractReceiveDialog"),
                                        .title = QStringLiteral("Fason Ürün Kabulü"), .width = 560,
                                        .saveText = QStringLiteral("Depoya Kabul Et"),
                                        .saveName = QStringLiteral("subcontractReceiveSave"),
                                        .cancelName = QStringLiteral("subcontractReceiveCancel"),
                                        .busyText = QStringLiteral("İşleniyor..."), .keyboardShortcuts = false}),
                 context),
      m_id(toQString(jsonText(jsonMember(record, "id")))), m_rows(subcontractReceiveRows(record)),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    for (const SubcontractReceiveRow &row : m_rows) {
        QLabel *label = moduleText(row.label, 13, QFont::DemiBold, false, content);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("subcontractReceiveProduct"));
        form->addWidget(label);
        PanelTextField *quantity = formTextField(QStringLiteral("Miktar"), QString(), "subcontractReceiveQuantity",
                                                       content, 1, PanelKeyboardType::number);
        quantity->setText(row.quantity);
        PanelTextField *cost = formTextField(QStringLiteral("Birim Maliyet"), QString(),
                                                   "subcontractReceiveUnitCost", content, 1, PanelKeyboardType::number);
        cost->setText(row.unitCost);
        addFieldRow(form, {quantity, cost});
        m_quantities.push_back(quantity);
        m_costs.push_back(cost);
    }
    form->addStretch(1);
    markClean();
}

SubcontractReceiveDialog::~SubcontractReceiveDialog() = default;

std::vector<SubcontractReceiveRow> SubcontractReceiveDialog::typedRows() const
{
    std::vector<SubcontractReceiveRow> typed = m_rows;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        typed[i].quantity = m_quantities[i]->text();
        typed[i].unitCost = m_costs[i]->text();
    }
    return typed;
}

QStringList SubcontractReceiveDialog::formState() const
{
    QStringList state;
    for (const SubcontractReceiveRow &row : typedRows())
        state << row.quantity << row.unitCost;
    return state;
}

bool SubcontractReceiveDialog::canSend() const { return !m_id.trimmed().isEmpty(); }

std::optional<FormProblem> SubcontractReceiveDialog::formProblem() const
{
    if (const std::optional<SubcontractReceiveFault> fault = subcontractReceiveFault(typedRows()))
        return FormProblem{QStringLiteral("Miktarı Kontrol Edin"), panelTypedNumberRefusal(),
                           (fault->cost ? m_costs : m_quantities)[size_t(fault->row)], true};
    if (!subcontractReceiptItems(typedRows()).empty())
        return std::nullopt;
    return FormProblem{QStringLiteral("Miktar Gerekli"), QStringLiteral("En az bir kabul miktarı girin."),
                       m_quantities.empty() ? nullptr : m_quantities.front(), true};
}

QCoro::Task<bool> SubcontractReceiveDialog::send()
{
    Json items = subcontractReceiptItems(typedRows());
    co_return co_await controller().receiveSubcontract(m_id, std::move(items), m_key);
}

} // namespace korvane
