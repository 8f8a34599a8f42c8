#include "layouts/panelPage/modules/stock/qualityModule.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelTextField.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/kit/watchedFields.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/qualityDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("quality.inspection.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions qualityListOptions()
{
    return recordListOptions({QStringLiteral("qualityModule"), materialQualityGlyph(MaterialQualityGlyph::Verified, accent()),
                              QStringLiteral("Kalite kontrol bulunamadı"),
                              QStringLiteral("Kontrol planlarınızı oluşturduğunuzda burada görünür."),
                              QStringLiteral("quality"), QStringLiteral("Kalite kontrolleri yükleniyor"),
                              QStringLiteral("Numune ve sonuç kayıtları hazırlanıyor.")});
}

} // namespace

// ---- Card ----

QualityCard::QualityCard(const Json &inspection, QWidget *parent)
    : RecordCard(parent), m_texts(qualityCardTexts(inspection))
{
    setObjectName(QStringLiteral("qualityCard"));
    const ModuleCardLayout layout = moduleCardLayout(
        this, moduleCardTile(materialQualityGlyph(MaterialQualityGlyph::Verified, accent()), accent(), 42,
                             QStringLiteral("qualityTile"), this),
        m_texts.title, QStringLiteral("qualityCardTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    // A long product name wraps rather than holding the card wider than a narrow window.
    layout.title->setWordWrap(true);
    layout.head->addStretch(1);
    QLabel *quantities = moduleText(m_texts.quantities, 13, QFont::Normal, true, this);
    quantities->setTextFormat(Qt::PlainText);
    quantities->setObjectName(QStringLiteral("qualityCardQuantities"));
    quantities->setWordWrap(true);
    layout.texts->addWidget(quantities);
    m_status = moduleCardChip(m_texts.status, accent(), QStringLiteral("qualityCardStatus"), this);
    layout.row->addWidget(m_status, 0, Qt::AlignTop);
    addDetailAction(layout.row, m_texts.id, workspaceGlyph(WorkspaceGlyph::Open, accent()), QStringLiteral("Detay"),
                    QStringLiteral("qualityCardDetail"));
}

// ---- New inspection ----

QualityCreateDialog::QualityCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : FormDialog(core,
                 productionFormOptions(QStringLiteral("qualityCreateDialog"), QStringLiteral("Yeni Kalite Kontrol"), 620,
                                       QStringLiteral("Taslak Oluştur"), QStringLiteral("Kaydediliyor..."),
                                       QStringLiteral("qualityCreateSave"), QStringLiteral("qualityCreateCancel")),
                 context), m_stock(stock),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(productionDropdown(QStringLiteral("Kontrol Türü"), "qualityCreateType", &m_type, content,
                                       qualityInspectionTypeChoices()));
    formSelectValue(m_type, m_inspectionType);
    form->addWidget(productionDropdown(QStringLiteral("Ürün"), "qualityCreateProduct", &m_product, content));
    form->addWidget(
        productionDropdown(QStringLiteral("İş Emri (opsiyonel)"), "qualityCreateWorkOrder", &m_workOrder, content));
    for (QComboBox *combo : {m_product, m_workOrder}) {
        // Long labels are cut with an ellipsis rather than widening the form.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(20);
    }
    m_sample = productionNumberField(QStringLiteral("Numune Miktarı *"), "qualityCreateSample", content);
    m_sample->setText(QStringLiteral("1"));
    form->addWidget(m_sample);
    m_check = formTextField(QStringLiteral("Kontrol Maddesi *"), QString(), "qualityCreateCheck", content);
    m_check->setText(QStringLiteral("Görsel kontrol"));
    form->addWidget(m_check);
    m_expected = formTextField(QStringLiteral("Beklenen Değer"), QString(), "qualityCreateExpected", content);
    m_expected->setText(QStringLiteral("Uygun"));
    form->addWidget(m_expected);
    form->addStretch(1);

    connect(m_type, &QComboBox::activated, this,
            [this] { m_inspectionType = formComboValue(m_type).value_or(QStringLiteral("INCOMING")); });
    connect(m_product, &QComboBox::activated, this, [this] { m_productId = formComboValue(m_product); });
    connect(m_workOrder, &QComboBox::activated, this, [this] { m_workOrderId = formComboValue(m_workOrder); });
    connect(&core.products, &ObservableBase::changed, this, &QualityCreateDialog::refreshChoices);
    connect(&stock.workOrders, &ObservableBase::changed, this, &QualityCreateDialog::refreshChoices);
    refreshChoices();
    markClean();
}

QualityCreateDialog::~QualityCreateDialog() = default;

void QualityCreateDialog::refreshChoices()
{
    const WorkspaceCore &core = this->core();
    const StockFamily &stock = m_stock;
    formRefillChoices(m_product, qualityProductChoices(core.products.get()), m_productId);
    formRefillChoices(m_workOrder, qualityWorkOrderChoices(stock.workOrders.get()), m_workOrderId);
}

QualityDraft QualityCreateDialog::draft() const
{
    QualityDraft draft;
    draft.inspectionType = m_inspectionType;
    draft.productId = m_productId;
    draft.workOrderId = m_workOrderId;
    draft.sampleQuantity = m_sample->text();
    draft.checkName = m_check->text();
    draft.expectedValue = m_expected->text();
    return draft;
}

QStringList QualityCreateDialog::formState() const
{
    const QualityDraft d = draft();
    return {d.inspectionType, d.productId.value_or(QString()), d.workOrderId.value_or(QString()), d.sampleQuantity,
            d.checkName, d.expectedValue};
}

std::optional<FormProblem> QualityCreateDialog::formProblem() const
{
    const auto problem = qualityDraftProblem(draft());
    if (!problem)
        return std::nullopt;
    QWidget *field = m_product;
    if (problem->field == QualityField::Sample)
        field = m_sample;
    else if (problem->field == QualityField::CheckName)
        field = m_check;
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> QualityCreateDialog::send()
{
    Json body = qualityDraftBody(draft());
    std::shared_ptr<RetrySafeActionKey> key = m_key;
    co_return co_await m_stock.createQualityInspection(std::move(body), std::move(key));
}

// ---- Screen ----

QualityModule::QualityModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : TypeStatusListScreen(core, qualityListOptions(),
                           {QStringLiteral("quality"), kManage, QStringLiteral("Yeni Kalite Kontrol"),
                            QStringLiteral("kalite"), QStringLiteral("Kalite Kontrol & Onay"),
                            QStringLiteral("Girdi, üretim içi, final ve sevk öncesi kontrolleri kayıt altına alın. "
                                           "Numune, kontrol maddeleri ve kabul/red sonucunu izlenebilir tutun."),
                            QStringLiteral("Kontrol Türü"), qualityTypeFilterChoices(), qualityStatusFilterChoices()},
                           parent), m_stock(stock)
{
    onFieldsChanged(this, {&stock.qualityInspections, &stock.qualityLoading}, [this] { rebuild(); });
    rebuild();
}

QualityModule::~QualityModule() = default;

void QualityModule::refresh()
{
    m_stock.loadQualityInspections(statusFilter().value_or(QString()), typeFilter().value_or(QString()));
}

void QualityModule::rebuild()
{
    StockFamily &stock = m_stock;
    refreshButton()->setEnabled(!stock.qualityLoading.get());
    showRecordCards(
        *this, readOf(stock.qualityInspections, &stock.qualityLoading), stock.qualityInspections.get(),
        [this](const Json &row) { return new QualityCard(row, this); }, [this](const QString &id) { openDetail(id); });
}

QualityCreateDialog *QualityModule::openCreate()
{
    auto *dialog = new QualityCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

QualityDetailDialog *QualityModule::openDetail(const QString &inspectionId)
{
    // The manage right as it stands now: the detail offers its actions by it.
    auto *dialog = new QualityDetailDialog(core(), m_stock, inspectionId, canManage(), this);
    dialog->open();
    return dialog;
}

} // namespace korvane
