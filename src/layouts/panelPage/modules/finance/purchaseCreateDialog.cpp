#include "layouts/panelPage/modules/finance/purchaseCreateDialog.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelDatePicker.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "core/datePicker.h"
#include "layouts/panelPage/modules/kit/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/lineEditor.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDate today() { return Clock::instance().now().toLocalTime().date(); }

FormDialogOptions purchaseFormOptions()
{
    FormDialogOptions options = entryFormOptions(
        {QStringLiteral("purchaseCreateDialog"), QStringLiteral("Yeni Alış Belgesi"), 980, 860, 700,
         QStringLiteral("Taslağı Kaydet"), QStringLiteral("purchaseSave"), QStringLiteral("purchaseCancel")});
    options.formRightMargin = 8;
    // The texts stay editable while the draft is on its way; the choices and buttons wait.
    options.lockTexts = false;
    return options;
}

} // namespace

PurchaseCreateDialog::PurchaseCreateDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller, purchaseFormOptions(), context), m_dialogPicker(std::make_unique<DialogDatePicker>(this))
{
    m_picker = m_dialogPicker.get();
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    auto *info = new QFrame(content);
    info->setProperty("accountingBox", QStringLiteral("line"));
    info->setAttribute(Qt::WA_StyledBackground);
    info->setStyleSheet(QStringLiteral("QFrame { background-color: rgba(59,130,246,0.08); "
                                       "border: 1px solid rgba(59,130,246,0.35); border-radius: 12px; }"));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 10, 12, 10);
    QLabel *infoText = moduleText(QStringLiteral("Alış belgesi önce taslak oluşturulur. Taslağı işletme "
                                                     "kayıtlarına aldığınızda tedarikçi cari borcu, muhasebe kaydı ve "
                                                     "stoklu ürünlerde depo girişi oluşur."),
                                      13, QFont::DemiBold, false, info);
    infoText->setWordWrap(true);
    infoText->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    infoRow->addWidget(infoText);
    form->addWidget(info);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->addWidget(formDropdown(QStringLiteral("Tedarikçi Cari *"), {}, &m_supplier, content), 0, 0, 1, 2,
                    Qt::AlignBottom);
    m_supplier->setObjectName(QStringLiteral("purchaseSupplier"));
    m_supplier->setPlaceholderText(QStringLiteral("Tedarikçi seçin"));
    m_documentNo = formTextField(QStringLiteral("Belge Numarası *"),
                                       QStringLiteral("Tedarikçi fatura/belge no"), "purchaseDocumentNo", content);
    grid->addWidget(m_documentNo, 0, 2, 1, 2, Qt::AlignBottom);
    m_issueDate = formTextField(QStringLiteral("Belge Tarihi *"), QString(), "purchaseIssueDate", content);
    m_dueDate = formTextField(QStringLiteral("Vade Tarihi"), QString(), "purchaseDueDate", content);
    for (PanelTextField *date : {m_issueDate, m_dueDate}) {
        // Picked, never typed: the date goes to the server exactly as the picker wrote it.
        date->lineEdit()->setReadOnly(true);
        date->lineEdit()->setCursor(Qt::PointingHandCursor);
        date->lineEdit()->addAction(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(this)),
                                    QLineEdit::TrailingPosition);
        date->lineEdit()->installEventFilter(this);
    }
    m_issueDate->setText(today().toString(kDateFormat));
    grid->addWidget(m_issueDate, 1, 0, Qt::AlignBottom);
    grid->addWidget(m_dueDate, 1, 1, Qt::AlignBottom);
    grid->addWidget(formDropdown(QStringLiteral("Şube"), {}, &m_branch, content), 1, 2, Qt::AlignBottom);
    m_branch->setObjectName(QStringLiteral("purchaseBranch"));
    grid->addWidget(formDropdown(QStringLiteral("Stok Giriş Deposu"), {}, &m_warehouse, content), 1, 3,
                    Qt::AlignBottom);
    m_warehouse->setObjectName(QStringLiteral("purchaseWarehouse"));
    m_currency = formTextField(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "purchaseCurrency", content);
    m_currency->setText(QStringLiteral("TRY"));
    m_rate = formTextField(QStringLiteral("Kur"), QStringLiteral("1"), "purchaseRate", content);
    m_rate->setText(QStringLiteral("1"));
    // Top-aligned: the two-line note is taller, and the labels of the row should line up.
    grid->addWidget(m_currency, 2, 0, Qt::AlignTop);
    grid->addWidget(m_rate, 2, 1, Qt::AlignTop);
    m_note = formTextField(QStringLiteral("Belge Notu"), QStringLiteral("İsteğe bağlı açıklama"), "purchaseNote",
                                 content, 2);
    grid->addWidget(m_note, 2, 2, 1, 2, Qt::AlignTop);
    for (int i = 0; i < 4; ++i)
        grid->setColumnStretch(i, 1);
    form->addLayout(grid);

    m_lineList = m_lines.makeList({.heading = QStringLiteral("Alış Satırları"),
                                   .addName = QStringLiteral("purchaseAddLine"),
                                   .addStyle = QStringLiteral("outlined"),
                                   .headSpacing = form->spacing()},
                                  content, this, [this] { addLine(); }, [this] {
                                      refreshLines();
                                      refreshTotals();
                                  });
    m_addLine = m_lineList->addButton();
    form->addWidget(m_lineList);

    auto *totals = new QVBoxLayout;
    totals->setSpacing(4);
    for (QLabel **label : {&m_subtotal, &m_vatTotal, &m_grandTotal}) {
        *label = moduleText(QString(), label == &m_grandTotal ? 17 : 14,
                                label == &m_grandTotal ? QFont::ExtraBold : QFont::Bold, false, content);
        (*label)->setAlignment(Qt::AlignRight);
        totals->addWidget(*label);
    }
    m_subtotal->setObjectName(QStringLiteral("purchaseSubtotal"));
    m_vatTotal->setObjectName(QStringLiteral("purchaseVatTotal"));
    m_grandTotal->setObjectName(QStringLiteral("purchaseGrandTotal"));
    form->addLayout(totals);
    form->addStretch(1);

    fillSuppliers();
    fillBranches();
    fillWarehouses();
    addLine();

    connect(m_supplier, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_supplier->itemData(index);
        m_supplierId = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    });
    connect(m_branch, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_branch->itemData(index);
        chooseBranch(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    connect(m_warehouse, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_warehouse->itemData(index);
        chooseWarehouse(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    connect(m_currency, &PanelTextField::textChanged, this, [this] { refreshTotals(); });
    // The lists may arrive or change while the dialog is open (the module's reads run in parallel).
    connect(&controller.accounts, &ObservableBase::changed, this, &PurchaseCreateDialog::fillSuppliers);
    connect(&controller.branches, &ObservableBase::changed, this, &PurchaseCreateDialog::fillBranches);
    connect(&controller.warehouses, &ObservableBase::changed, this, &PurchaseCreateDialog::fillWarehouses);
    connect(&controller.products, &ObservableBase::changed, this, [this] {
        for (Line &line : m_lines)
            fillProducts(line);
    });
    markClean();
}

PurchaseCreateDialog::~PurchaseCreateDialog() = default;

bool PurchaseCreateDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (PanelTextField *date : {m_issueDate, m_dueDate}) {
            if (date && watched == date->lineEdit())
                pickInto(date);
        }
    }
    return FormDialog::eventFilter(watched, event);
}

QCoro::Task<void> PurchaseCreateDialog::pickInto(PanelTextField *field)
{
    const QPointer<PurchaseCreateDialog> self(this);
    const QPointer<PanelTextField> target(field);
    DatePickRequest request;
    request.initial = QDate::fromString(field->text().trimmed(), kDateFormat);
    if (!request.initial.isValid())
        request.initial = today();
    request.first = QDate(2000, 1, 1);
    request.last = QDate(2100, 1, 1);
    request.helpText = field == m_issueDate ? QStringLiteral("Belge Tarihi") : QStringLiteral("Vade Tarihi");
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    const std::optional<QDate> day = co_await m_picker->pick(std::move(request));
    // Cancelled: the input stays as it was (a due date once chosen is not emptied again).
    if (!self || !target || !day)
        co_return;
    target->setText(day->toString(kDateFormat));
}

void PurchaseCreateDialog::setDatePicker(DatePicker *picker) { m_picker = picker ? picker : m_dialogPicker.get(); }

void PurchaseCreateDialog::setIssueDate(const QDate &day) { m_issueDate->setText(day.toString(kDateFormat)); }

void PurchaseCreateDialog::setDueDate(const QDate &day) { m_dueDate->setText(day.toString(kDateFormat)); }

void PurchaseCreateDialog::fillSuppliers()
{
    formFillChoices(m_supplier, purchaseSupplierChoices(controller().accounts.get()));
    // None at first; a choice no longer offered is dropped.
    const int index = m_supplierId ? m_supplier->findData(*m_supplierId) : -1;
    m_supplier->setCurrentIndex(index);
    if (index < 0)
        m_supplierId.reset();
}

void PurchaseCreateDialog::fillBranches()
{
    formFillChoices(m_branch, purchaseBranchChoices(controller().branches.get()));
    formSelectValue(m_branch, m_branchId);
    m_branchId = formComboValue(m_branch);
}

void PurchaseCreateDialog::fillWarehouses()
{
    formFillChoices(m_warehouse, purchaseWarehouseChoices(controller().warehouses.get(), m_branchId));
    // A warehouse of another branch is no longer a choice.
    formSelectValue(m_warehouse, m_warehouseId);
    m_warehouseId = formComboValue(m_warehouse);
}

void PurchaseCreateDialog::chooseSupplier(const QString &id)
{
    const int index = m_supplier->findData(id);
    if (index < 0)
        return;
    m_supplier->setCurrentIndex(index);
    Q_EMIT m_supplier->activated(index);
}

void PurchaseCreateDialog::chooseBranch(const std::optional<QString> &id)
{
    formSelectValue(m_branch, id);
    m_branchId = formComboValue(m_branch);
    fillWarehouses();
}

void PurchaseCreateDialog::chooseWarehouse(const std::optional<QString> &id)
{
    formSelectValue(m_warehouse, id);
    m_warehouseId = formComboValue(m_warehouse);
}

void PurchaseCreateDialog::fillProducts(Line &line)
{
    formFillChoices(line.product, purchaseProductChoices(controller().products.get()));
    // A product no longer in the list shows as a free line but stays the line's product.
    const int index = line.productId ? line.product->findData(*line.productId) : -1;
    line.product->setCurrentIndex(index >= 0 ? index : 0);
}

void PurchaseCreateDialog::addLine()
{
    if (saving())
        return;
    Line line;
    QVBoxLayout *column = nullptr;
    line.box = lineBox(QStringLiteral("purchaseLine"), {14, 10, 14, 12}, &column, m_lineList);

    auto *titleRow = new QHBoxLayout;
    line.title = moduleText(QString(), 14, QFont::ExtraBold, false, line.box);
    titleRow->addWidget(line.title, 1);
    line.total = moduleText(QString(), 13, QFont::Bold, false, line.box);
    line.total->setObjectName(QStringLiteral("purchaseLineTotal"));
    titleRow->addWidget(line.total);
    line.remove = lineRemoveButton(QStringLiteral("Satırı Sil"), line.box);
    line.remove->setObjectName(QStringLiteral("purchaseLineRemove"));
    titleRow->addWidget(line.remove);
    column->addLayout(titleRow);

    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(formDropdown(QStringLiteral("Ürün Kartı (İsteğe Bağlı)"), {}, &line.product, line.box), 2,
                     Qt::AlignBottom);
    line.product->setObjectName(QStringLiteral("purchaseLineProduct"));
    line.description = formTextField(QStringLiteral("Ürün / Hizmet Açıklaması *"),
                                           QStringLiteral("Satır açıklaması"), "purchaseLineDescription", line.box);
    line.unit = formTextField(QStringLiteral("Birim"), QStringLiteral("ADET"), "purchaseLineUnit", line.box);
    first->addWidget(line.description, 3, Qt::AlignBottom);
    first->addWidget(line.unit, 1, Qt::AlignBottom);
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    line.quantity =
        formTextField(QStringLiteral("Miktar *"), QStringLiteral("1"), "purchaseLineQuantity", line.box);
    line.unitPrice =
        formTextField(QStringLiteral("Birim Fiyat *"), QStringLiteral("0,00"), "purchaseLinePrice", line.box);
    line.vatRate = formTextField(QStringLiteral("KDV %"), QStringLiteral("20"), "purchaseLineVat", line.box);
    line.expenseAccount = formTextField(QStringLiteral("Gider Hesap Kodu"), QStringLiteral("Örn. 770"),
                                              "purchaseLineExpense", line.box);
    for (PanelTextField *field : {line.quantity, line.unitPrice, line.vatRate, line.expenseAccount})
        second->addWidget(field, 1, Qt::AlignBottom);
    column->addLayout(second);

    const PurchaseLineInput start;
    line.unit->setText(start.unitCode);
    line.quantity->setText(start.quantity);
    line.unitPrice->setText(start.unitPrice);
    line.vatRate->setText(start.vatRate);

    QFrame *box = line.box;
    connect(line.product, &QComboBox::activated, this, [this, box](int choice) {
        const int index = m_lines.indexOf(box);
        if (index < 0)
            return;
        const QVariant value = m_lines.at(index).product->itemData(choice);
        chooseProduct(index, value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    for (PanelTextField *field : {line.quantity, line.unitPrice, line.vatRate})
        connect(field, &PanelTextField::textChanged, this, [this] { refreshTotals(); });

    fillProducts(m_lines.append(line));
    refreshLines();
    refreshTotals();
}

void PurchaseCreateDialog::removeLine(int index)
{
    if (!saving())
        m_lineList->remove(index);
}

void PurchaseCreateDialog::chooseProduct(int index, const std::optional<QString> &productId)
{
    if (index < 0 || index >= lineCount())
        return;
    Line &target = m_lines.at(index);
    PurchaseLineInput current;
    current.description = target.description->text();
    current.unitCode = target.unit->text();
    const PurchaseLineInput changed = purchaseLineWithProduct(current, productId, controller().products.get());
    target.productId = changed.productId;
    formSelectValue(target.product, target.productId);
    if (changed.description != current.description)
        target.description->setText(changed.description);
    if (changed.unitCode != current.unitCode)
        target.unit->setText(changed.unitCode);
    refreshTotals();
}

void PurchaseCreateDialog::refreshLines()
{
    for (int i = 0; i < m_lines.count(); ++i)
        m_lines.at(i).title->setText(QStringLiteral("Satır %1").arg(i + 1));
}

void PurchaseCreateDialog::refreshTotals()
{
    const PurchaseDraftInput current = input();
    const QString currency = purchaseDisplayCurrency(current.currencyCode);
    for (int i = 0; i < m_lines.count(); ++i) {
        m_lines.at(i).total->setText(QStringLiteral("Satır Toplamı: ")
                                     + panelMoney(Json(purchaseLineTotal(current.lines[std::size_t(i)])), currency));
    }
    const PurchaseTotals totals = purchaseTotals(current.lines);
    m_subtotal->setText(QStringLiteral("Ara Toplam: ") + panelMoney(Json(totals.subtotal), currency));
    m_vatTotal->setText(QStringLiteral("KDV: ") + panelMoney(Json(totals.vatTotal), currency));
    m_grandTotal->setText(QStringLiteral("Genel Toplam: ") + panelMoney(Json(totals.grandTotal), currency));
}

PurchaseDraftInput PurchaseCreateDialog::input() const
{
    PurchaseDraftInput input;
    input.supplierAccountId = m_supplierId;
    input.branchId = m_branchId;
    input.warehouseId = m_warehouseId;
    input.documentNo = m_documentNo->text();
    input.issueDate = m_issueDate->text();
    input.dueDate = m_dueDate->text();
    input.currencyCode = m_currency->text();
    input.currencyRate = m_rate->text();
    input.note = m_note->text();
    for (const Line &line : m_lines) {
        PurchaseLineInput entry;
        entry.productId = line.productId;
        entry.description = line.description->text();
        entry.unitCode = line.unit->text();
        entry.quantity = line.quantity->text();
        entry.unitPrice = line.unitPrice->text();
        entry.vatRate = line.vatRate->text();
        entry.expenseAccountCode = line.expenseAccount->text();
        input.lines.push_back(std::move(entry));
    }
    return input;
}

QStringList PurchaseCreateDialog::formState() const
{
    const PurchaseDraftInput d = input();
    QStringList state{d.supplierAccountId.value_or(QString()), d.branchId.value_or(QString()),
                      d.warehouseId.value_or(QString()), d.documentNo, d.issueDate, d.dueDate, d.currencyCode,
                      d.currencyRate, d.note};
    for (const PurchaseLineInput &line : d.lines) {
        state << line.productId.value_or(QString()) << line.description << line.unitCode << line.quantity
              << line.unitPrice << line.vatRate << line.expenseAccountCode;
    }
    return state;
}

std::optional<FormProblem> PurchaseCreateDialog::formProblem() const
{
    const std::optional<PurchaseDraftProblem> problem = purchaseDraftProblem(input(), controller().products.get());
    if (!problem)
        return std::nullopt;
    QWidget *field = nullptr;
    const Line *line = m_lines.find(problem->line);
    switch (problem->field) {
    case PurchaseDraftField::None: break;
    case PurchaseDraftField::Supplier: field = m_supplier; break;
    case PurchaseDraftField::DocumentNo: field = m_documentNo; break;
    case PurchaseDraftField::Rate: field = m_rate; break;
    case PurchaseDraftField::Warehouse: field = m_warehouse; break;
    case PurchaseDraftField::Description: field = line ? line->description : nullptr; break;
    case PurchaseDraftField::Quantity: field = line ? line->quantity : nullptr; break;
    case PurchaseDraftField::UnitPrice: field = line ? line->unitPrice : nullptr; break;
    case PurchaseDraftField::VatRate: field = line ? line->vatRate : nullptr; break;
    }
    return FormProblem{problem->warning.title, problem->warning.message, field};
}

QCoro::Task<bool> PurchaseCreateDialog::send()
{
    Json body = purchaseDraftBody(input());
    co_return co_await controller().createAccountingPurchase(std::move(body));
}

} // namespace korvane
