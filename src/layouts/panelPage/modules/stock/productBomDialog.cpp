/*
 * Shows and edits the recipe of one product, with the input widgets and m_lines holding the
 * current state. The constructor builds the widgets and starts load, which reads the recipe and
 * passes it to applyForm; from then on form() takes a snapshot of the inputs, and the summary, the
 * problem check, the save question and the request body are all worked out from such a snapshot by
 * the productBom functions. Component lines live both in m_lines and in the LineList widget, at
 * the same index in each. m_filling silences the refreshes while a whole recipe is being written
 * into the fields, and the stage decides which part is visible and whether saving is possible.
 */
#include "layouts/panelPage/modules/stock/productBomDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/lines/lineEditor.h"
#include "layouts/panelPage/modules/kit/pieces/bareColumn.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Opaque ARGB values; the summary uses green for the output and an active status, amber for any
// other status and blue for the line count.
constexpr QRgb kGreen = 0xFF10B981;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kBlue = 0xFF3B82F6;

FormDialogOptions bomOptions()
{
    FormDialogOptions options;
    options.objectName = QStringLiteral("productBomDialog");
    options.title = QStringLiteral("Ürün Reçetesi");
    options.titleName = QStringLiteral("productBomTitle");
    options.shape = formDialogShape(ProductBomDialog::kContentWidth, 860);
    options.contentMinWidth = 520;
    options.formRightMargin = 8;
    // The form grows with its lines up to this, then scrolls.
    options.fitHeight = 640;
    // The wording for a new recipe is a starting value; load sets it again once the read has told
    // whether a recipe exists.
    options.saveText = productBomSaveText(false);
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveName = QStringLiteral("productBomSave");
    options.cancelName = QStringLiteral("productBomCancel");
    options.styleSheet = moduleStyleSheet;
    // Opened on purpose from a recipe or a product row: a stray click beside it keeps the work.
    options.outsideClick = FormDialogOptions::OutsideClick::Ignored;
    return options;
}

// QColor::name() gives "#rrggbb" without the alpha, so kGreen becomes "#10b981" in the style
// sheet. refreshSummary later sets the same form of style sheet on the status label to change its
// colour, so the two strings should stay alike.
QLabel *colored(const QString &text, int size, int weight, QRgb color, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, false, parent);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(color).name()));
    return label;
}

// A framed box for the summary and for each line, tinted by the card's border colour.
QFrame *box(const QString &name, QWidget *parent)
{
    // The style rule is bound to the object name because QLabel is itself a QFrame: a plain
    // "QFrame" selector would draw the same border around each label inside the box.
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 14px; }")
                             .arg(name, ThemaColor::border(parent).name()));
    return frame;
}

// Stacks a small caption over a value label. The label is made by the caller and moved under the
// holder here, so the caller can keep its pointer and change the text later, as refreshSummary
// does.
QWidget *figure(const QString &caption, QLabel *value, QWidget *parent)
{
    const BareColumn holder = bareColumn(QString(), 2, parent);
    holder.column->addWidget(moduleText(caption, 11, QFont::DemiBold, true, holder.widget));
    value->setParent(holder.widget);
    value->setWordWrap(true);
    holder.column->addWidget(value);
    return holder.widget;
}

// The value remains text: form() hands it on as typed, and whether it is acceptable is decided by
// productBomProblem, not by the field.
PanelTextField *numberField(const QString &label, const QString &hint, const QString &suffix, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    options.suffixText = suffix;
    options.keyboardType = PanelKeyboardType::number;
    return new PanelTextField(options, parent);
}

} // namespace

// Order matters here: the loading and error widgets and the form body must all exist before
// setStage, which uses the three without a null check, and load comes last because it sets the
// stage as its first act.
ProductBomDialog::ProductBomDialog(WorkspaceCore &core, StockFamily &stock, Json product, QWidget *context)
    : FormDialog(core, bomOptions(), context), m_stock(stock), m_product(std::move(product))
{
    QLabel *subtitle =
        moduleText(productBomProductCode(m_product) + QStringLiteral(" • ") + productBomProductName(m_product), 13,
                   QFont::Normal, true, card());
    subtitle->setObjectName(QStringLiteral("productBomSubtitle"));
    // Index 1 puts the subtitle in second place in the card's layout, after its first item.
    cardLayout()->insertWidget(1, subtitle);

    QWidget *content = formContent();
    auto *loading = new QWidget(content);
    auto *loadingRow = new QHBoxLayout(loading);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new PanelSpinner(28, loading));
    loadingRow->addStretch(1);
    loading->setMinimumHeight(120);
    m_loading = loading;
    m_loading->setObjectName(QStringLiteral("productBomLoading"));
    formLayout()->addWidget(m_loading);

    // The retry callback is held by the error widget, so it checks a guarded pointer instead of
    // relying on `this` still being there.
    const QPointer<ProductBomDialog> self(this);
    m_error = new PanelErrorState(
        QStringLiteral("Reçete okunamadı"),
        QStringLiteral("Ürünün kayıtlı reçetesi okunamadı. Mevcut bir reçetenin üzerine yazılmaması için kaydetme "
                       "kapalı; bağlantıyı kontrol edip tekrar deneyin."),
        [self] {
            if (self)
                self->load();
        },
        {}, QStringLiteral("Tekrar Dene"), content);
    m_error->setObjectName(QStringLiteral("productBomReadError"));
    formLayout()->addWidget(m_error);

    buildForm();
    formLayout()->addStretch(1);
    setStage(Stage::Loading);
    markClean();
    // The product list can change while the dialog is open. The chooser is rebuilt before the
    // summary, and since `this` is the context object the connection ends with the dialog.
    connect(&core.products, &ObservableBase::changed, this, [this] {
        refreshComponents();
        refreshSummary();
    });
    load();
}

ProductBomDialog::~ProductBomDialog() = default;

// The id is trimmed here, so the eligibility filter, the read and the save all use the same form
// of it.
QString ProductBomDialog::productId() const { return toQString(jsonText(jsonMember(m_product, "id"))).trimmed(); }

// Worked out from the workspace's product list at each call and not stored, so callers see the
// current products. The result is a fresh vector; a caller that needs it several times in one
// step, such as refreshComponents, keeps a local copy.
std::vector<Json> ProductBomDialog::eligible() const { return productBomEligible(core().products.get(), productId()); }

// Creates the widgets once, without recipe values; applyForm fills them later. Rows are added to
// the column from top to bottom, so the order of the code is the order on screen.
void ProductBomDialog::buildForm()
{
    m_body = new QWidget(formContent());
    m_body->setObjectName(QStringLiteral("productBomForm"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto changed = [this](const QString &) { refreshSummary(); };

    m_code = formTextField(QStringLiteral("Reçete Kodu"), QStringLiteral("REC-0001"), "productBomCode", m_body);
    m_name = formTextField(QStringLiteral("Reçete Adı"), QStringLiteral("Standart üretim reçetesi"), "productBomName",
                           m_body);
    addFieldRow(column, {m_code, {m_name, 2}}, 10);

    m_output = numberField(QStringLiteral("Çıktı Miktarı"), QStringLiteral("1"), QString(), m_body);
    m_output->setObjectName(QStringLiteral("productBomOutput"));
    connect(m_output->lineEdit(), &QLineEdit::textChanged, this, changed);
    QWidget *status =
        formDropdown(QStringLiteral("Durum"), productBomStatusChoices(QStringLiteral("ACTIVE")), &m_status, m_body);
    m_status->setObjectName(QStringLiteral("productBomStatus"));
    // `activated` fires for a choice made by the user, not for one set from code, so selecting the
    // loaded status in applyForm does not come through here.
    connect(m_status, &QComboBox::activated, this, [this] { refreshSummary(); });
    addFieldRow(column, {m_output, status}, 10);

    m_notes =
        formTextField(QStringLiteral("Reçete Notu"), QStringLiteral("Üretim notları"), "productBomNotes", m_body, 2);
    column->addWidget(m_notes);

    auto *heading = new QHBoxLayout;
    heading->addWidget(moduleText(QStringLiteral("Bileşenler"), 15, QFont::ExtraBold, false, m_body));
    heading->addStretch(1);
    m_lineCount = moduleText(QString(), 13, QFont::DemiBold, true, m_body);
    m_lineCount->setObjectName(QStringLiteral("productBomLineCount"));
    heading->addWidget(m_lineCount);
    column->addLayout(heading);

    m_addRow = new QWidget(m_body);
    auto *addRow = new QHBoxLayout(m_addRow);
    addRow->setContentsMargins(0, 0, 0, 0);
    addRow->setSpacing(10);
    // Starts without choices; refreshComponents fills it when the products and the lines are
    // known.
    QWidget *chooser = formDropdown(QStringLiteral("Bileşen Ürün Ekle"), {}, &m_component, m_addRow);
    m_component->setObjectName(QStringLiteral("productBomComponent"));
    // Because `activated` ignores selections made from code, refreshComponents can reselect an
    // entry without calling chooseComponent in turn.
    connect(m_component, &QComboBox::activated, this,
            [this](int index) { chooseComponent(m_component->itemData(index).toString()); });
    addRow->addWidget(chooser, 1, Qt::AlignBottom);
    m_add = new QPushButton(moduleGlyph(ModuleGlyph::Add, Qt::white), QStringLiteral("Ekle"), m_addRow);
    m_add->setObjectName(QStringLiteral("productBomAdd"));
    m_add->setProperty("panelButton", QStringLiteral("filled"));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter pressed in a
    // field could then add a component.
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &ProductBomDialog::addComponent);
    addRow->addWidget(m_add, 0, Qt::AlignBottom);
    column->addWidget(m_addRow);
    m_noComponents =
        new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Box, QColor::fromRgba(kBlue)),
                       QStringLiteral("Bileşen ürün bulunamadı"),
                       QStringLiteral("Reçete oluşturmak için hedef ürün dışında en az bir aktif ürün kartı gerekir."),
                       {}, {}, m_body);
    m_noComponents->setObjectName(QStringLiteral("productBomNoComponents"));
    column->addWidget(m_noComponents);
    // Components come in through the chooser above, so the lines have no heading of their own.
    LineListOptions lines;
    lines.head = false;
    // applyForm takes out all lines before it adds the loaded ones, so the list has to be able to
    // shrink to nothing.
    lines.minimum = 0;
    m_lineList = new LineList(std::move(lines), m_body);
    m_lineList->hide();
    // The place where m_lines loses an entry; removeLine only asks the list to remove. The index
    // is valid for m_lines because addLine appends to both in step. During a fill the refreshes
    // are skipped, as applyForm runs them once at the end.
    connect(m_lineList, &LineList::removed, this, [this](int index) {
        m_lines.erase(m_lines.begin() + index);
        showLines();
        if (m_filling)
            return;
        refreshComponents();
        refreshSummary();
    });
    column->addWidget(m_lineList);

    QFrame *summary = box(QStringLiteral("productBomSummary"), m_body);
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(16, 14, 16, 14);
    summaryColumn->setSpacing(10);
    summaryColumn->addWidget(moduleText(QStringLiteral("Reçete Sonucu"), 15, QFont::ExtraBold, false, summary));
    QLabel *about =
        moduleText(QStringLiteral("Bu reçetenin üreteceği mamul ve tüketeceği bileşenlerin okunabilir özeti."), 12,
                   QFont::Normal, true, summary);
    about->setWordWrap(true);
    summaryColumn->addWidget(about);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(16);
    m_summaryOutput = colored(QString(), 14, QFont::Bold, kGreen, summary);
    m_summaryOutput->setObjectName(QStringLiteral("productBomSummaryOutput"));
    m_summaryCount = colored(QString(), 14, QFont::Bold, kBlue, summary);
    m_summaryCount->setObjectName(QStringLiteral("productBomSummaryCount"));
    m_summaryStatus = colored(QString(), 14, QFont::Bold, kGreen, summary);
    m_summaryStatus->setObjectName(QStringLiteral("productBomSummaryStatus"));
    figures->addWidget(figure(QStringLiteral("Üretilecek Mamul"), m_summaryOutput, summary), 2);
    figures->addWidget(figure(QStringLiteral("Bileşen Sayısı"), m_summaryCount, summary), 1);
    figures->addWidget(figure(QStringLiteral("Reçete Durumu"), m_summaryStatus, summary), 1);
    summaryColumn->addLayout(figures);
    // Left empty here; refreshSummary clears and refills this layout each time, while the three
    // figures above it keep their labels and only change text.
    m_summaryLines = new QVBoxLayout;
    m_summaryLines->setSpacing(8);
    summaryColumn->addLayout(m_summaryLines);
    QLabel *info = moduleText(QStringLiteral("Bilgi: Reçeteyi kaydetmek tek başına stok üretimi yapmaz. Reçete, "
                                             "üretim ve iş emri süreçlerinde kullanılacak malzeme planını tanımlar."),
                              12, QFont::Normal, true, summary);
    info->setWordWrap(true);
    summaryColumn->addWidget(info);
    column->addWidget(summary);
    formLayout()->addWidget(m_body);
}

// One of the three parts is visible at a time. Saving needs both the Ready stage and no save in
// progress, so a recipe that is still loading or could not be read cannot be sent. The dialog is
// fitted again because the parts differ in height.
void ProductBomDialog::setStage(Stage stage)
{
    m_stage = stage;
    m_loading->setVisible(stage == Stage::Loading);
    m_error->setVisible(stage == Stage::Unreadable);
    m_body->setVisible(stage == Stage::Ready);
    saveButton()->setEnabled(stage == Stage::Ready && !saving());
    fitContent();
}

QCoro::Task<void> ProductBomDialog::load()
{
    // The dialog or the workspace may be destroyed while a request is pending. Guarded pointers
    // are taken before the first co_await and tested after it, before any member is touched.
    const QPointer<ProductBomDialog> self(this);
    const QPointer<WorkspaceCore> core(&this->core());
    StockFamily &stock = m_stock;
    setStage(Stage::Loading);
    // Line titles and the chooser are built from the product list, so an empty list is loaded
    // before the recipe is applied; a list that already has products is used as it is.
    if (core->products.empty()) {
        co_await core->loadProducts();
        if (!self || !core)
            co_return;
    }
    const ApiResult read = co_await stock.loadProductBom(productId());
    // A dialog closed during the read is left alone even if the object still exists: no fields are
    // filled and no stage is changed.
    if (!self || !isVisible())
        co_return;
    const ProductBomOpening opening = productBomOpening(read);
    if (opening == ProductBomOpening::Unreadable) {
        // Its notice is shown; the form stays closed so the defaults never go out in its place.
        setStage(Stage::Unreadable);
        co_return;
    }
    // m_exists is kept for later: it also selects the wording of the save question and is passed
    // to saveProductBom.
    m_exists = opening == ProductBomOpening::Update;
    // Data that is not a JSON object is replaced by an empty object, so productBomFormFrom is
    // always handed an object.
    const Json recipe = read.data().is_object() ? read.data() : Json::object();
    applyForm(m_exists ? productBomFormFrom(m_product, recipe) : productBomDefaults(m_product));
    setSaveText(productBomSaveText(m_exists));
    setStage(Stage::Ready);
    // Must follow applyForm: the values just filled in are the starting point, and marking earlier
    // would make them look like the user's edits.
    markClean();
}

// Replaces everything in the form, including lines already there, so a repeated load does not add
// the recipe's lines twice.
void ProductBomDialog::applyForm(const ProductBomForm &form)
{
    // setText emits textChanged, and each removed or added line would also trigger work on a
    // half-filled form; the flag holds these refreshes back until all values are in.
    m_filling = true;
    m_code->setText(form.code);
    m_name->setText(form.name);
    m_output->setText(form.output);
    m_notes->setText(form.notes);
    // The choices are built for the status about to be shown, and before it is selected, since a
    // combo box can only select an entry it has.
    formFillChoices(m_status, productBomStatusChoices(form.status));
    formSelectValue(m_status, form.status);
    // Goes from the last line to the first, so three lines leave as index 2, 1, 0. The loop ends
    // because each pass shrinks m_lines through the `removed` handler; removeLine does nothing
    // during a save, so this must not run while one is in progress.
    while (!m_lines.empty())
        removeLine(int(m_lines.size()) - 1);
    for (const ProductBomLine &line : form.lines)
        addLine(line);
    m_toAdd.reset();
    // Has to be cleared before the calls below, as refreshSummary returns at once while it is set.
    m_filling = false;
    refreshComponents();
    refreshSummary();
}

// Copies the inputs as typed, without trimming or number parsing. The status falls back to ACTIVE
// when the combo box has no value, and lines come out in the order of m_lines, which lets a
// problem's line number be used as an index again.
ProductBomForm ProductBomDialog::form() const
{
    ProductBomForm form;
    form.code = m_code->text();
    form.name = m_name->text();
    form.output = m_output->text();
    form.notes = m_notes->text();
    form.status = formComboValue(m_status).value_or(QStringLiteral("ACTIVE"));
    for (const LineEditor &editor : m_lines)
        form.lines.push_back({editor.componentId, editor.quantity->text(), editor.waste->text(), editor.note->text()});
    return form;
}

ProductBomSummary ProductBomDialog::summary() const { return productBomSummary(form(), m_product, eligible()); }

// `which` is 0 for quantity and 1 for waste; any other value gives the note. An index outside the
// lines gives nullptr, so callers must be ready for that.
PanelTextField *ProductBomDialog::lineField(int index, int which) const
{
    if (index < 0 || index >= int(m_lines.size()))
        return nullptr;
    const LineEditor &editor = m_lines[std::size_t(index)];
    return which == 0 ? editor.quantity : which == 1 ? editor.waste : editor.note;
}

// Builds the box with its inputs and registers it, but leaves the chooser and the summary to the
// caller, so applyForm can add many lines and refresh once.
void ProductBomDialog::addLine(const ProductBomLine &line)
{
    LineEditor editor;
    editor.componentId = line.componentId;
    QFrame *frame = box(QStringLiteral("productBomLine"), m_lineList);
    editor.box = frame;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 10, 10, 12);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    QLabel *title = moduleText(productBomComponentLabel(eligible(), line.componentId), 14, QFont::Bold, false, frame);
    title->setObjectName(QStringLiteral("productBomLineTitle"));
    head->addWidget(title, 1);
    auto *remove = new QToolButton(frame);
    remove->setObjectName(QStringLiteral("productBomLineRemove"));
    remove->setProperty("accountingAction", true);
    remove->setIcon(moduleGlyph(ModuleGlyph::Delete, QColor::fromRgba(0xFFEF4444)));
    remove->setToolTip(QStringLiteral("Bileşeni Kaldır"));
    // The button shows an icon without text, so a screen reader needs this name.
    remove->setAccessibleName(QStringLiteral("Bileşeni Kaldır"));
    head->addWidget(remove);
    column->addLayout(head);
    editor.quantity = numberField(QStringLiteral("Miktar"), QStringLiteral("1"), QString(), frame);
    editor.waste = numberField(QStringLiteral("Fire %"), QStringLiteral("0"), QStringLiteral("%"), frame);
    editor.note = formTextField(QStringLiteral("Not"), QStringLiteral("Opsiyonel"), "productBomLineNote", frame);
    editor.quantity->setObjectName(QStringLiteral("productBomLineQuantity"));
    editor.waste->setObjectName(QStringLiteral("productBomLineWaste"));
    editor.quantity->setText(line.quantity);
    editor.waste->setText(line.waste);
    editor.note->setText(line.note);
    addFieldRow(column, {editor.quantity, editor.waste, {editor.note, 2}}, 10);
    // Connected after the texts are set, so the line's starting values do not trigger a refresh.
    // The note is left out: typing in it does not rebuild the summary.
    for (PanelTextField *field : {editor.quantity, editor.waste})
        connect(field->lineEdit(), &QLineEdit::textChanged, this, [this] { refreshSummary(); });
    // Both containers grow at the end, which keeps a line's index equal in m_lines and in the
    // list; the `removed` handler depends on it.
    m_lines.push_back(editor);
    m_lineList->append(frame, remove);
    showLines();
}

// Ignored during a save. Otherwise the removal goes through the list, whose signal then updates
// m_lines, so m_lines must not be erased here as well.
void ProductBomDialog::removeLine(int index)
{
    if (!saving())
        m_lineList->remove(index);
}

void ProductBomDialog::showLines()
{
    // Without lines, or with no product to offer, the list takes no room in the form.
    m_lineList->setVisible(!m_lines.empty() && !eligible().empty());
}

// Only remembers the choice; the line is created when addComponent runs.
void ProductBomDialog::chooseComponent(const QString &componentId) { m_toAdd = componentId; }

void ProductBomDialog::addComponent()
{
    if (saving() || m_stage != Stage::Ready)
        return;
    const ProductBomForm current = form();
    const std::vector<Json> available = productBomAvailable(eligible(), current.lines);
    // The remembered choice is judged again against the current products and lines, since either
    // may have changed after it was made. No result means there is nothing to add, and the user is
    // told so.
    const std::optional<QString> chosen = productBomComponentToAdd(eligible(), current.lines, m_toAdd);
    if (!chosen) {
        core().showMessage(QStringLiteral("Bileşen Seçin"),
                           QStringLiteral("Reçeteye eklemek için farklı bir ürün seçmelisiniz."));
        return;
    }
    // Only the component is set; quantity, waste and note start from the defaults of
    // ProductBomLine.
    ProductBomLine line;
    line.componentId = *chosen;
    addLine(line);
    // The choice has been used up. Clearing it lets refreshComponents settle on a new one from
    // what is left.
    m_toAdd.reset();
    refreshComponents();
    refreshSummary();
    fitContent();
}

// Brings the chooser in line with the current products and lines. Call it after either changes;
// m_toAdd is settled first because both the selection and the add button depend on it.
void ProductBomDialog::refreshComponents()
{
    const std::vector<Json> all = eligible();
    const ProductBomForm current = form();
    m_toAdd = productBomComponentToAdd(all, current.lines, m_toAdd);
    std::vector<FormChoice> choices;
    for (const Json &product : productBomAvailable(all, current.lines)) {
        const QString id = toQString(jsonText(jsonMember(product, "id"))).trimmed();
        choices.push_back({productBomComponentLabel(all, id), id});
    }
    // Refilling replaces the entries, so the selection has to be set again afterwards.
    formFillChoices(m_component, choices);
    formSelectValue(m_component, m_toAdd);
    m_add->setEnabled(m_toAdd.has_value() && !saving());
    // Loaded lines stay in the recipe, the summary and the body even when no product is offered.
    m_addRow->setVisible(!all.empty());
    m_noComponents->setVisible(all.empty());
    showLines();
}

// Takes a new snapshot of the form and redraws the whole result, so it can be called after any
// change without knowing what changed. It does nothing during a fill, when lines and fields may
// belong to different recipes.
void ProductBomDialog::refreshSummary()
{
    if (m_filling)
        return;
    const ProductBomSummary shown = summary();
    m_lineCount->setText(shown.lineCount);
    m_summaryOutput->setText(shown.output);
    m_summaryCount->setText(shown.lineCount);
    m_summaryStatus->setText(shown.statusText);
    m_summaryStatus->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                       .arg(QColor::fromRgba(shown.statusActive ? kGreen : kAmber).name()));
    // takeAt hands the item over to the caller, so it is deleted here. The item does not own its
    // widget, which is released separately; deleteLater postpones that until control returns to
    // the event loop.
    while (QLayoutItem *item = m_summaryLines->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // For a nested layout this is the widget of the outer layout, here the summary frame, so the
    // new rows belong to it.
    QWidget *parent = m_summaryLines->parentWidget();
    for (const ProductBomSummaryLine &line : shown.lines) {
        auto *row = new QWidget(parent);
        row->setObjectName(QStringLiteral("productBomSummaryLine"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *left = new QVBoxLayout;
        left->setSpacing(2);
        left->addWidget(moduleText(line.name + QStringLiteral(" (") + line.code + u')', 13, QFont::Bold, false, row));
        left->addWidget(moduleText(line.usage, 12, QFont::Normal, true, row));
        layout->addLayout(left, 1);
        auto *right = new QVBoxLayout;
        right->setSpacing(2);
        QLabel *effective = moduleText(line.effective, 13, QFont::Bold, false, row);
        effective->setAlignment(Qt::AlignRight);
        QLabel *perOutput = moduleText(line.perOutput, 12, QFont::Normal, true, row);
        perOutput->setAlignment(Qt::AlignRight);
        right->addWidget(effective);
        right->addWidget(perOutput);
        layout->addLayout(right);
        m_summaryLines->addWidget(row);
    }
    // The number of rows may have changed, and with it the height the form needs.
    fitContent();
}

// Flattens the form into strings in a fixed order: five for the recipe, then four for each line,
// so two lines give 5 + 2 × 4 = 13. A product merely picked in the chooser is not part of it until
// it is added as a line.
QStringList ProductBomDialog::formState() const
{
    const ProductBomForm shown = form();
    QStringList state{shown.code, shown.name, shown.output, shown.notes, shown.status};
    for (const ProductBomLine &line : shown.lines)
        state << line.componentId << line.quantity << line.waste << line.note;
    return state;
}

bool ProductBomDialog::canSend() const { return m_stage == Stage::Ready; }

std::optional<FormProblem> ProductBomDialog::formProblem() const
{
    const std::optional<ProductBomProblem> problem = productBomProblem(form());
    if (!problem)
        return std::nullopt;
    // The form's own fields in the order of ProductBomField; after them a line's quantity and waste.
    QWidget *const fields[] = {m_code, m_name, m_output, m_component};
    // Offset from the first line field: LineQuantity gives 0 and so the quantity input, the next
    // value gives 1 and so the waste input. A negative result means one of the form's own fields,
    // looked up by the enum value itself, so reordering ProductBomField requires the same change
    // in the array and in lineField.
    const int which = int(problem->field) - int(ProductBomField::LineQuantity);
    QWidget *field = which < 0 ? fields[int(problem->field)] : lineField(problem->line, which);
    return FormProblem{problem->warning.title, problem->warning.message, field};
}

// The question is built from the form as it stands now and from m_exists, so creating and updating
// can be worded differently. The user's answer is returned as the result.
QCoro::Task<bool> ProductBomDialog::confirmSend()
{
    const ProductBomQuestion question = productBomQuestion(form(), m_product, m_exists);
    co_return co_await core().confirmAction(question.confirmLabel, question.text, question.title);
}

QCoro::Task<bool> ProductBomDialog::send()
{
    // Everything the request needs is taken before it leaves: the dialog may be gone after.
    Json body = productBomBody(form());
    // The id and m_exists are read as the call is made, and nothing of the dialog is used after
    // the wait; the result is passed straight on.
    co_return co_await m_stock.saveProductBom(std::move(body), m_exists, productId());
}

} // namespace korvane
