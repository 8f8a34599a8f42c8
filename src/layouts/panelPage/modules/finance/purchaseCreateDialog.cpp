/*
 * Builds the form for a new purchase draft and keeps its totals current while the user types. The
 * constructor lays out the header grid, the line list and three sums, then hands the base dialog
 * functions that read the draft, flatten it, find its first problem and send it. One lambda reads
 * the widgets into a PurchaseDraftInput, and both the totals and the base dialog work from it, so
 * what is shown and what is sent come from the same reading. Dates arrive through an event filter
 * that starts a picker coroutine.
 */
#include "layouts/panelPage/modules/finance/purchaseCreateDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "core/datePicker.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/lines/fieldLines.h"
#include "layouts/panelPage/modules/kit/forms/formNote.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "layouts/panelPage/modules/kit/forms/pickRequests.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Used both to write a date into an input and to read it back in pickInto(). If the two formats
// differed, the picker could not parse the shown date and would open on today instead.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A line's inputs, in the order its description lists them.
enum PurchaseColumn { kProduct, kDescription, kUnit, kQuantity, kPrice, kVat, kExpense };

// The local calendar day, not the UTC one: at 22:30 UTC a machine three hours ahead already gets
// tomorrow's date. Going through Clock lets the whole dialog share one source of time.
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

// A numbered line: a product card (or none, for a free line), what is bought and its unit over
// the figures and the expense account.
FieldLinesOptions purchaseLineOptions(int headSpacing)
{
    // A default-constructed line supplies the starting texts of the unit and the figures, so a new
    // line on screen begins with the defaults the draft structure itself has.
    const PurchaseLineInput start;
    // Makes one input of the second row. Its ruleField is the number the problem lookup in the
    // constructor passes to inputFor(), which is how a refused figure is matched to its own input.
    const auto figure = [](const char *name, const QString &label, const QString &hint, const QString &text,
                           PurchaseDraftField field) {
        return LineInput{.name = name,
                         .label = label,
                         .hint = hint,
                         .start = text,
                         .row = 1,
                         .ruleField = int(field),
                         .figures = true};
    };
    // The inputs must stay in the order of PurchaseColumn, because its values serve as indexes:
    // kProduct is 0 and kExpense is 6. An input inserted in the middle without a matching enum
    // entry would make every later column read its neighbour's text.
    return {.list = {.heading = QStringLiteral("Alış Satırları"),
                     .addName = QStringLiteral("purchaseAddLine"),
                     .addStyle = QStringLiteral("outlined"),
                     .headSpacing = headSpacing},
            .lineName = QStringLiteral("purchaseLine"),
            .margins = {14, 10, 14, 12},
            .inputs = {{.kind = LineInput::Kind::Choice,
                        .name = "purchaseLineProduct",
                        .label = QStringLiteral("Ürün Kartı (İsteğe Bağlı)"),
                        .stretch = 2,
                        .unchosenIndex = 0},
                       {.name = "purchaseLineDescription",
                        .label = QStringLiteral("Ürün / Hizmet Açıklaması *"),
                        .hint = QStringLiteral("Satır açıklaması"),
                        .stretch = 3,
                        .ruleField = int(PurchaseDraftField::Description)},
                       {.name = "purchaseLineUnit",
                        .label = QStringLiteral("Birim"),
                        .hint = QStringLiteral("ADET"),
                        .start = start.unitCode},
                       figure("purchaseLineQuantity", QStringLiteral("Miktar *"), QStringLiteral("1"), start.quantity,
                              PurchaseDraftField::Quantity),
                       figure("purchaseLinePrice", QStringLiteral("Birim Fiyat *"), QStringLiteral("0,00"),
                              start.unitPrice, PurchaseDraftField::UnitPrice),
                       figure("purchaseLineVat", QStringLiteral("KDV %"), QStringLiteral("20"), start.vatRate,
                              PurchaseDraftField::VatRate),
                       {.name = "purchaseLineExpense",
                        .label = QStringLiteral("Gider Hesap Kodu"),
                        .hint = QStringLiteral("Örn. 770"),
                        .row = 1}},
            .title = QStringLiteral("Satır %1"),
            .totalName = QStringLiteral("purchaseLineTotal"),
            .removeName = QStringLiteral("purchaseLineRemove")};
}

// Flattens a draft into a list of strings that can be compared as a whole. There are nine header
// entries and seven for each line, so a draft with two lines gives 23. A field added to the draft
// must be added here too, or two drafts that differ only in it would look the same. A missing id
// and an empty one come out alike.
QStringList purchaseState(const PurchaseDraftInput &d)
{
    QStringList state{d.supplierAccountId.value_or(QString()),
                      d.branchId.value_or(QString()),
                      d.warehouseId.value_or(QString()),
                      d.documentNo,
                      d.issueDate,
                      d.dueDate,
                      d.currencyCode,
                      d.currencyRate,
                      d.note};
    // An untouched line still adds its seven entries, so adding or removing a line changes the
    // list even when nothing was typed in it.
    for (const PurchaseLineInput &line : d.lines) {
        state << line.productId.value_or(QString()) << line.description << line.unitCode << line.quantity
              << line.unitPrice << line.vatRate << line.expenseAccountCode;
    }
    return state;
}

// The note over the form: what taking the draft into the books does.
QFrame *purchaseInfo(QWidget *parent)
{
    // formNote() hands back its label through this pointer, since the label needs a style of its
    // own below.
    QLabel *text = nullptr;
    QFrame *info = formNote(QStringLiteral("Alış belgesi önce taslak oluşturulur. Taslağı işletme kayıtlarına "
                                           "aldığınızda tedarikçi cari borcu, muhasebe kaydı ve stoklu ürünlerde depo "
                                           "girişi oluşur."),
                            {.kind = QStringLiteral("line")}, &text, parent);
    // QLabel is a QFrame in Qt, so this selector also matches the label inside the note. Without
    // the label's own style sheet on the next step, the text would get a second border and tint.
    info->setStyleSheet(QStringLiteral("QFrame { background-color: rgba(59,130,246,0.08); "
                                       "border: 1px solid rgba(59,130,246,0.35); border-radius: 12px; }"));
    text->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    return info;
}

} // namespace

// The lambdas set up here keep references to core and finance, so both must outlive the dialog.
// Widgets are made first and wired afterwards, because the reading lambdas copy the widget
// pointers at the moment they are created.
PurchaseCreateDialog::PurchaseCreateDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context)
    : DraftFormDialog(core, purchaseFormOptions(), context), m_dialogPicker(std::make_unique<DialogDatePicker>(this))
{
    // pickInto() asks through this plain pointer, while m_dialogPicker keeps ownership.
    // setDatePicker() can therefore swap the picker without destroying the default one.
    m_picker = m_dialogPicker.get();
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(purchaseInfo(content));

    // Four columns of equal stretch. The first row gives two each to the supplier and the document
    // number, the second holds four single fields, and the third has currency, rate and a note two
    // columns wide.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    QComboBox *supplier = nullptr;
    grid->addWidget(formDropdown(QStringLiteral("Tedarikçi Cari *"), {}, &supplier, content), 0, 0, 1, 2,
                    Qt::AlignBottom);
    supplier->setObjectName(QStringLiteral("purchaseSupplier"));
    supplier->setPlaceholderText(QStringLiteral("Tedarikçi seçin"));
    PanelTextField *documentNo = formTextField(QStringLiteral("Belge Numarası *"),
                                               QStringLiteral("Tedarikçi fatura/belge no"), "purchaseDocumentNo",
                                               content);
    grid->addWidget(documentNo, 0, 2, 1, 2, Qt::AlignBottom);
    m_issueDate = formTextField(QStringLiteral("Belge Tarihi *"), QString(), "purchaseIssueDate", content);
    m_dueDate = formTextField(QStringLiteral("Vade Tarihi"), QString(), "purchaseDueDate", content);
    for (PanelTextField *date : {m_issueDate, m_dueDate}) {
        // Picked, never typed: the date goes to the server exactly as the picker wrote it.
        date->lineEdit()->setReadOnly(true);
        date->lineEdit()->setCursor(Qt::PointingHandCursor);
        date->lineEdit()->addAction(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(this)),
                                    QLineEdit::TrailingPosition);
        // Lets eventFilter() see mouse releases on the inner line edit. The line edit receives
        // them itself, so a filter on the surrounding field would miss them.
        date->lineEdit()->installEventFilter(this);
    }
    // Only the document date starts filled. The due date stays empty until one is picked, and an
    // empty text is what the draft then carries.
    m_issueDate->setText(today().toString(kDateFormat));
    grid->addWidget(m_issueDate, 1, 0, Qt::AlignBottom);
    grid->addWidget(m_dueDate, 1, 1, Qt::AlignBottom);
    QComboBox *branch = nullptr;
    grid->addWidget(formDropdown(QStringLiteral("Şube"), {}, &branch, content), 1, 2, Qt::AlignBottom);
    branch->setObjectName(QStringLiteral("purchaseBranch"));
    QComboBox *warehouse = nullptr;
    grid->addWidget(formDropdown(QStringLiteral("Stok Giriş Deposu"), {}, &warehouse, content), 1, 3, Qt::AlignBottom);
    warehouse->setObjectName(QStringLiteral("purchaseWarehouse"));
    PanelTextField *currency =
        formTextField(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "purchaseCurrency", content);
    // Set as real text, not left to the placeholder: a placeholder is not part of text(), so the
    // draft would otherwise carry an empty currency. The same holds for the rate below.
    currency->setText(QStringLiteral("TRY"));
    PanelTextField *rate = formTextField(QStringLiteral("Kur"), QStringLiteral("1"), "purchaseRate", content);
    rate->setText(QStringLiteral("1"));
    // Top-aligned: the two-line note is taller, and the labels of the row should line up.
    grid->addWidget(currency, 2, 0, Qt::AlignTop);
    grid->addWidget(rate, 2, 1, Qt::AlignTop);
    PanelTextField *note = formTextField(QStringLiteral("Belge Notu"), QStringLiteral("İsteğe bağlı açıklama"),
                                         "purchaseNote", content, 2);
    grid->addWidget(note, 2, 2, 1, 2, Qt::AlignTop);
    for (int i = 0; i < 4; ++i)
        grid->setColumnStretch(i, 1);
    form->addLayout(grid);

    // The list takes the form's own spacing for its heading, so the gap follows the form if that
    // ever changes.
    auto *lines = new FieldLineList(purchaseLineOptions(form->spacing()), content);
    lines->setObjectName(QStringLiteral("purchaseLines"));
    form->addWidget(lines);

    auto *totals = new QVBoxLayout;
    totals->setSpacing(4);
    // The order of the names fixes the indexes refreshTotals uses: 0 is the subtotal, 1 the VAT
    // and 2 the grand total.
    std::vector<QLabel *> sums;
    for (const char *name : {"purchaseSubtotal", "purchaseVatTotal", "purchaseGrandTotal"}) {
        // Two labels are already stored when the third is made, so only the grand total gets the
        // larger, heavier text.
        const bool grand = sums.size() == 2;
        QLabel *label = moduleText(QString(), grand ? 17 : 14, grand ? QFont::ExtraBold : QFont::Bold, false, content);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight);
        totals->addWidget(label);
        sums.push_back(label);
    }
    form->addLayout(totals);
    form->addStretch(1);

    // Choices are given as functions rather than lists, so a refill reads whatever rows the core
    // holds at that time.
    auto *picks = new RememberedPicks(this);
    picks->add(
        supplier, [&core, &finance] { return purchaseSupplierChoices(core.accounts.rows()); },
        RememberedPicks::Empty::None);
    // A warehouse of another branch is no longer a choice.
    picks->add(
        branch, [&core, &finance] { return purchaseBranchChoices(core.branches.get()); }, RememberedPicks::Empty::Entry,
        [picks] { picks->refill(); });
    // The branch is read when the list is filled, not when this is set up. Picking a branch calls
    // refill(), which runs this again with the new value and narrows the warehouses to it.
    picks->add(warehouse, [&core, &finance, branch] {
        return purchaseWarehouseChoices(core.warehouses.get(), formComboValue(branch));
    });
    // The lists may arrive or change while the dialog is open (the module's reads run in parallel).
    picks->follow({&core.accounts, &core.branches, &core.warehouses});

    // Local copies for the lambda below: naming the members inside a [=] capture would capture
    // this instead of the two pointers.
    PanelTextField *issueDate = m_issueDate;
    PanelTextField *dueDate = m_dueDate;
    // Reads every input afresh on each call and keeps nothing between calls. Texts are passed on
    // exactly as typed; judging them is left to the purchase rules.
    const auto input = [=] {
        PurchaseDraftInput input;
        input.supplierAccountId = formComboValue(supplier);
        input.branchId = formComboValue(branch);
        input.warehouseId = formComboValue(warehouse);
        input.documentNo = documentNo->text();
        input.issueDate = issueDate->text();
        input.dueDate = dueDate->text();
        input.currencyCode = currency->text();
        input.currencyRate = rate->text();
        input.note = note->text();
        for (int i = 0; i < lines->count(); ++i) {
            // Filled by position, so the order must follow the members of PurchaseLineInput. Six
            // of the seven values are plain texts, and swapping two of them would still compile.
            input.lines.push_back({lines->chosen(i, kProduct), lines->text(i, kDescription), lines->text(i, kUnit),
                                   lines->text(i, kQuantity), lines->text(i, kPrice), lines->text(i, kVat),
                                   lines->text(i, kExpense)});
        }
        return input;
    };
    // Redraws every line total and the three sums from a single reading of the form, so the lines
    // and the sums cannot come from different states of the inputs.
    const auto refreshTotals = [=] {
        const PurchaseDraftInput current = input();
        const QString money = purchaseDisplayCurrency(current.currencyCode);
        // Indexing current.lines by the widget count is sound because input() has just pushed one
        // entry for each line in this same call.
        for (int i = 0; i < lines->count(); ++i) {
            lines->setLineTotal(i, QStringLiteral("Satır Toplamı: ")
                                       + panelMoney(Json(purchaseLineTotal(current.lines[std::size_t(i)])), money));
        }
        const PurchaseTotals figures = purchaseTotals(current.lines);
        sums[0]->setText(QStringLiteral("Ara Toplam: ") + panelMoney(Json(figures.subtotal), money));
        sums[1]->setText(QStringLiteral("KDV: ") + panelMoney(Json(figures.vatTotal), money));
        sums[2]->setText(QStringLiteral("Genel Toplam: ") + panelMoney(Json(figures.grandTotal), money));
    };
    // Offers the current product cards to the lines. It runs once now and again on each change of
    // the products, since they may arrive after the dialog has opened.
    const auto offerProducts = [lines, &core, &finance] {
        lines->setChoices(kProduct, purchaseProductChoices(core.products.get()));
    };
    offerProducts();
    connect(&core.products, &ObservableBase::changed, lines, offerProducts);
    // A product card fills the line's description and unit; a free line keeps what was typed.
    connect(lines, &FieldLineList::picked, this, [lines, &core, &finance, refreshTotals](int index) {
        // Only the description and unit are handed to the rule, so quantity, price, VAT and
        // expense account stay untouched whatever card is picked.
        PurchaseLineInput current;
        current.description = lines->text(index, kDescription);
        current.unitCode = lines->text(index, kUnit);
        const PurchaseLineInput changed =
            purchaseLineWithProduct(current, lines->chosen(index, kProduct), core.products.get());
        // The rule's answer is written back as the choice, so the list shows the product the rule
        // settled on and not merely the one that was clicked.
        lines->choose(index, kProduct, changed.productId);
        if (changed.description != current.description)
            lines->setText(index, kDescription, changed.description);
        if (changed.unitCode != current.unitCode)
            lines->setText(index, kUnit, changed.unitCode);
        refreshTotals();
    });
    // Figures, the number of lines and the currency code all lead to the same redraw. The rate has
    // no connection, because the sums are worked out from the lines alone and do not use it.
    connect(lines, &FieldLineList::figuresEdited, this, refreshTotals);
    connect(lines, &LineList::linesChanged, this, refreshTotals);
    connect(currency, &PanelTextField::textChanged, this, refreshTotals);
    // The first line is added once the connections stand, so whatever the list signals for it
    // already reaches refreshTotals.
    lines->addLine();

    // Gives the base dialog its four steps. The draft is read by the same lambda the totals use,
    // and sending turns it into a request body for the finance calls.
    setParts(
        {.draft = input,
         .state = &purchaseState,
         .problem =
             [supplier, documentNo, rate, warehouse, lines, &core, &finance](const PurchaseDraftInput &d) {
                 // Checks against the products held at this moment, not those known when the
                 // dialog opened, and pairs a problem with the widget it belongs to.
                 return formRuleProblem(purchaseDraftProblem(d, core.products.get()),
                                        [&](const PurchaseDraftProblem &problem) -> QWidget * {
                                            // Header problems name their widget directly; the rest
                                            // are looked up in the line list. A Quantity problem,
                                            // for example, leads to the input whose ruleField is
                                            // Quantity in the line the problem names. A new header
                                            // field in the rules needs a case here, or it would be
                                            // searched for among the lines.
                                            switch (problem.field) {
                                            case PurchaseDraftField::Supplier:
                                                return supplier;
                                            case PurchaseDraftField::DocumentNo:
                                                return documentNo;
                                            case PurchaseDraftField::Rate:
                                                return rate;
                                            case PurchaseDraftField::Warehouse:
                                                return warehouse;
                                            default:
                                                return lines->inputFor(problem.line, int(problem.field));
                                            }
                                        });
             },
         .send = [&finance](
                     const PurchaseDraftInput &d) { return finance.createAccountingPurchase(purchaseDraftBody(d)); }});
}

// Starts the picker for whichever date input was released on. The returned task is dropped on
// purpose of the call's shape: a QCoro task starts at once and runs on by itself, so the filter
// returns while the picker is still open.
bool PurchaseCreateDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (PanelTextField *date : {m_issueDate, m_dueDate}) {
            if (date && watched == date->lineEdit())
                pickInto(date);
        }
    }
    // The release is not swallowed; the base filter still decides what becomes of it.
    return FormDialog::eventFilter(watched, event);
}

QCoro::Task<void> PurchaseCreateDialog::pickInto(PanelTextField *field)
{
    // The dialog or the field may be deleted while the picker is open, and the coroutine would
    // still resume. These guards turn null in that case and stop it before it touches either.
    const QPointer<PurchaseCreateDialog> self(this);
    const QPointer<PanelTextField> target(field);
    // Opens on the date already shown. An empty due date does not parse, so the picker starts from
    // today.
    QDate initial = QDate::fromString(field->text().trimmed(), kDateFormat);
    if (!initial.isValid())
        initial = today();
    const std::optional<QDate> day = co_await m_picker->pick(
        dayPickRequest(initial, field == m_issueDate ? QStringLiteral("Belge Tarihi") : QStringLiteral("Vade Tarihi")));
    // Cancelled: the input stays as it was (a due date once chosen is not emptied again).
    if (!self || !target || !day)
        co_return;
    target->setText(day->toString(kDateFormat));
}

// Null brings back the dialog's own picker. A picker passed in is not owned, so it must live as
// long as this dialog may ask it.
void PurchaseCreateDialog::setDatePicker(DatePicker *picker) { m_picker = picker ? picker : m_dialogPicker.get(); }

} // namespace korvane
