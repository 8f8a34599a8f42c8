#include "layouts/panelPage/modules/stock/materialUsageModule.h"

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
#include "layouts/panelPage/modules/kit/recordCard.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("production.usage.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions usageListOptions()
{
    return recordListOptions({QStringLiteral("materialUsageModule"), materialQualityGlyph(MaterialQualityGlyph::Recycle, accent()),
                              QStringLiteral("Fire / sarf kaydı bulunamadı"),
                              QStringLiteral("Üretimde kullanılan veya fireye ayrılan malzemeler burada görünür."),
                              QStringLiteral("materialUsage"), QStringLiteral("Fire ve sarf kayıtları yükleniyor"),
                              QStringLiteral("Stok hareketleri hazırlanıyor.")});
}

QLabel *cardLine(const QString &text, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(text, 13, QFont::Normal, true, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- Card ----

MaterialUsageCard::MaterialUsageCard(const Json &usage, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(materialUsageCardTexts(usage, canManage))
{
    setObjectName(QStringLiteral("materialUsageCard"));
    const QColor tint = m_texts.scrap ? materialScrapOrange() : accent();
    m_tile = moduleCardTile(materialQualityGlyph(m_texts.scrap ? MaterialQualityGlyph::Sweep : MaterialQualityGlyph::Tool,
                                                 tint),
                            tint, 42, QStringLiteral("materialUsageTile"), this);
    m_tile->setProperty("scrap", m_texts.scrap);
    const ModuleCardLayout layout =
        moduleCardLayout(this, m_tile, m_texts.title, QStringLiteral("materialUsageTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    // A long product name wraps rather than holding the card wider than a narrow window.
    layout.title->setWordWrap(true);
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.details, "materialUsageDetails", this));
    if (!m_texts.note.isEmpty()) {
        m_note = cardLine(m_texts.note, "materialUsageNote", this);
        layout.texts->addWidget(m_note);
    }
    // Grey once reversed, the success green while the movement stands.
    const QColor tag = m_texts.reversed ? ThemaColor::textSecondary(this) : ThemaColor::success(this);
    m_status = moduleCardChip(m_texts.status, tag, QStringLiteral("materialUsageStatus"), this);
    layout.row->addWidget(m_status, 0, Qt::AlignTop);
    if (m_texts.reversible) {
        m_undo = moduleCardAction(moduleGlyph(ModuleGlyph::Undo, accent()), QStringLiteral("Kaydı Geri Al"),
                                  QStringLiteral("materialUsageUndo"), this);
        connect(m_undo, &QToolButton::clicked, this, [this] { Q_EMIT reverseRequested(m_texts.id); });
        layout.row->addWidget(m_undo, 0, Qt::AlignTop);
    }
}

// ---- New record ----

MaterialUsageCreateDialog::MaterialUsageCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : FormDialog(core,
                 productionFormOptions(QStringLiteral("materialUsageCreateDialog"),
                                       QStringLiteral("Yeni Fire / Sarf Kaydı"), 620, QStringLiteral("Stoka İşle"),
                                       QStringLiteral("İşleniyor..."), QStringLiteral("materialUsageSave"),
                                       QStringLiteral("materialUsageCancel")),
                 context), m_stock(stock),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    auto *warning = new QFrame(content);
    warning->setObjectName(QStringLiteral("materialUsageWarning"));
    warning->setProperty("accountingBox", QStringLiteral("warning"));
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(14, 10, 14, 10);
    QLabel *warningText = moduleText(QStringLiteral("Bu form taslak değildir. Kaydettiğiniz anda seçilen depodaki "
                                                        "kullanılabilir stok gerçek olarak azalır."),
                                         13, QFont::DemiBold, false, warning);
    warningText->setProperty("accountingRole", QStringLiteral("warning"));
    warningText->setWordWrap(true);
    warningRow->addWidget(warningText);
    form->addWidget(warning);

    form->addWidget(productionDropdown(QStringLiteral("Kayıt Türü"), "materialUsageType", &m_type, content,
                                       materialUsageTypeChoices()));
    formSelectValue(m_type, m_usageType);
    form->addWidget(productionDropdown(QStringLiteral("Depo *"), "materialUsageWarehouse", &m_warehouse, content));
    m_warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    form->addWidget(productionDropdown(QStringLiteral("Ürün *"), "materialUsageProduct", &m_product, content));
    m_product->setPlaceholderText(QStringLiteral("Ürün seçin"));
    form->addWidget(
        productionDropdown(QStringLiteral("İş Emri (opsiyonel)"), "materialUsageWorkOrder", &m_workOrder, content));
    for (QComboBox *combo : {m_warehouse, m_product, m_workOrder}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(20);
    }

    auto *amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    m_quantity = productionNumberField(QStringLiteral("Miktar *"), "materialUsageQuantity", content);
    m_quantity->setText(QStringLiteral("1"));
    m_unitCost = productionNumberField(QStringLiteral("Birim Maliyet"), "materialUsageUnitCost", content);
    amounts->addWidget(m_quantity, 1, Qt::AlignBottom);
    amounts->addWidget(m_unitCost, 1, Qt::AlignBottom);
    form->addLayout(amounts);
    m_reasonCode = formTextField(QStringLiteral("Neden Kodu"), QStringLiteral("Örn: KESIM_FIRESI"),
                                       "materialUsageReasonCode", content);
    form->addWidget(m_reasonCode);
    m_note = formTextField(QStringLiteral("Not"), QString(), "materialUsageNote", content, 2);
    form->addWidget(m_note);
    form->addStretch(1);

    connect(m_type, &QComboBox::activated, this,
            [this] { m_usageType = formComboValue(m_type).value_or(QStringLiteral("CONSUMPTION")); });
    connect(m_warehouse, &QComboBox::activated, this, [this] { m_warehouseId = formComboValue(m_warehouse); });
    connect(m_product, &QComboBox::activated, this, [this] { m_productId = formComboValue(m_product); });
    connect(m_workOrder, &QComboBox::activated, this, [this] { m_workOrderId = formComboValue(m_workOrder); });
    // The module's reads may still be arriving while the form is open.
    for (ObservableBase *list :
         std::initializer_list<ObservableBase *>{&core.warehouses, &core.products, &stock.workOrders})
        connect(list, &ObservableBase::changed, this, &MaterialUsageCreateDialog::refreshChoices);
    refreshChoices();
    markClean();
}

MaterialUsageCreateDialog::~MaterialUsageCreateDialog() = default;

void MaterialUsageCreateDialog::refreshChoices()
{
    const WorkspaceCore &core = this->core();
    const StockFamily &stock = m_stock;
    productionRefillRequired(m_warehouse, materialUsageWarehouseChoices(core.warehouses.get()), m_warehouseId);
    productionRefillRequired(m_product, materialUsageProductChoices(core.products.get()), m_productId);
    formRefillChoices(m_workOrder, materialUsageWorkOrderChoices(stock.workOrders.get()), m_workOrderId);
}

MaterialUsageDraft MaterialUsageCreateDialog::draft() const
{
    MaterialUsageDraft draft;
    draft.usageType = m_usageType;
    draft.warehouseId = m_warehouseId;
    draft.productId = m_productId;
    draft.workOrderId = m_workOrderId;
    draft.quantity = m_quantity->text();
    draft.unitCost = m_unitCost->text();
    draft.reasonCode = m_reasonCode->text();
    draft.note = m_note->text();
    return draft;
}

QStringList MaterialUsageCreateDialog::formState() const
{
    const MaterialUsageDraft d = draft();
    return {d.usageType, d.warehouseId.value_or(QString()), d.productId.value_or(QString()),
            d.workOrderId.value_or(QString()), d.quantity, d.unitCost, d.reasonCode, d.note};
}

std::optional<FormProblem> MaterialUsageCreateDialog::formProblem() const
{
    const auto problem = materialUsageDraftProblem(draft());
    if (!problem)
        return std::nullopt;
    QWidget *field = m_quantity;
    if (problem->field == MaterialUsageField::Warehouse)
        field = m_warehouse;
    else if (problem->field == MaterialUsageField::Product)
        field = m_product;
    else if (problem->field == MaterialUsageField::UnitCost)
        field = m_unitCost;
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> MaterialUsageCreateDialog::send()
{
    Json body = materialUsageBody(draft());
    // Held here, not through the dialog: it may be gone when the answer comes.
    std::shared_ptr<RetrySafeActionKey> key = m_key;
    co_return co_await m_stock.createMaterialUsage(std::move(body), std::move(key));
}

// ---- Screen ----

MaterialUsageModule::MaterialUsageModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : TypeStatusListScreen(core, usageListOptions(),
                           {QStringLiteral("materialUsage"), kManage, QStringLiteral("Yeni Fire / Sarf"),
                            QStringLiteral("fire"), QStringLiteral("Fire & Sarf Malzeme Takibi"),
                            QStringLiteral("Üretim sırasında stoktan çıkan sarf ve fireleri ayrı kaydedin. Her kayıt "
                                           "gerçek stok hareketi oluşturur ve gerektiğinde ters kayıtla geri "
                                           "alınabilir."),
                            QStringLiteral("Kayıt Türü"), materialUsageTypeFilterChoices(),
                            materialUsageStatusFilterChoices()},
                           parent), m_stock(stock),
      m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    // A card offers its undo by the manage right, as the create button does.
    onFieldsChanged(this, {&stock.materialUsages, &stock.materialUsagesLoading, &core.permissions},
          [this] { rebuild(); });
    rebuild();
}

MaterialUsageModule::~MaterialUsageModule() = default;

void MaterialUsageModule::refresh()
{
    m_stock.loadMaterialUsages(typeFilter().value_or(QString()), statusFilter().value_or(QString()));
}

void MaterialUsageModule::rebuild()
{
    StockFamily &stock = m_stock;
    refreshButton()->setEnabled(!stock.materialUsagesLoading.get());
    const bool manage = canManage();
    const QPointer<MaterialUsageModule> self(this);
    showCards(readOf(stock.materialUsages, &stock.materialUsagesLoading), stock.materialUsages.get(),
              [&](const Json &row) -> QWidget * {
                  auto *card = new MaterialUsageCard(row, manage, this);
                  connect(card, &MaterialUsageCard::reverseRequested, this, [self](const QString &id) {
                      if (self)
                          self->reverse(id);
                  });
                  return card;
              });
}

MaterialUsageCreateDialog *MaterialUsageModule::openCreate()
{
    // Nothing is read when it closes: the save reloads the list itself.
    auto *dialog = new MaterialUsageCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> MaterialUsageModule::reverse(QString usageId)
{
    const QPointer<MaterialUsageModule> self(this);
    const std::optional<QString> reason = co_await m_prompter.current().ask(materialUsageReversePrompt());
    if (!self || !materialUsageReasonAccepted(reason))
        co_return;
    std::shared_ptr<RetrySafeActionKey> &key = m_reverseKeys[usageId];
    if (!key)
        key = std::make_shared<RetrySafeActionKey>();
    std::shared_ptr<RetrySafeActionKey> held = key;
    StockFamily &stock = m_stock;
    co_await stock.reverseMaterialUsage(usageId, *reason, std::move(held));
}

} // namespace korvane
