/*
 * Lets the user move a quantity of one product between two warehouses while two cards show the
 * stock on each side. The chosen ids live in members, and the dropdowns are rebuilt from them:
 * each choose method stores an id and calls fillChoices, which ends by refreshing the cards.
 * Typing a quantity or a change of the held balances refreshes the cards alone. For saving,
 * formProblem judges the form by the held lists, confirmSend reads the source's own rows if they
 * are needed and asks the user, and send makes the request. The dialog may be gone after a wait,
 * so coroutines that go on using it check a QPointer first.
 */
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/forms/entryFields.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/forms/formNote.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kSaveText = QStringLiteral("Transferi Kaydet");
// Rose and green are more than decoration: the card stores one of them for the available amount,
// and shown() compares it with kGreen to tell whether that amount was positive.
const QColor kRose = QColor::fromRgba(tone::rose500);
const QColor kGreen = QColor::fromRgba(tone::emerald500);
const QColor kAmber = QColor::fromRgba(tone::amber500);
const QColor kBlue = QColor::fromRgba(tone::blue500);

// The boxes and tints of this dialog, on top of the finance dialogs' sheet.
QString transferStyleSheet(const QWidget *context)
{
    // The arg call binds to the literal alone, not to the joined text, so percent signs in the
    // module's sheet are left untouched. The metric boxes take their colours from the theme of
    // `context`; the other boxes use fixed tints.
    return moduleStyleSheet(context)
           + QStringLiteral(
                 "QFrame[transferBox=\"info\"] { background-color: rgba(59,130,246,0.08); "
                 "border: 1px solid rgba(59,130,246,0.30); border-radius: 12px; }"
                 "QFrame[transferBox=\"source\"] { background-color: rgba(244,63,94,0.06); "
                 "border: 1px solid rgba(244,63,94,0.35); border-radius: 14px; }"
                 "QFrame[transferBox=\"target\"] { background-color: rgba(16,185,129,0.06); "
                 "border: 1px solid rgba(16,185,129,0.35); border-radius: 14px; }"
                 "QFrame[transferBox=\"metric\"] { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
                 .arg(ThemaColor::card(context).name(), ThemaColor::border(context).name());
}

// A diagonal arrow: out of the card (up and right) or into it (down and left).
QIcon diagonalArrow(bool outgoing, const QColor &color)
{
    // Drawn larger than the 16 pixels at which the cards show it, so the icon is scaled down
    // rather than up.
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The y axis points down, so going from (9, 27) to (27, 9) leads up and to the right.
    const QPointF from = outgoing ? QPointF(9, 27) : QPointF(27, 9);
    const QPointF to = outgoing ? QPointF(27, 9) : QPointF(9, 27);
    painter.drawLine(from, to);
    QPainterPath head;
    // Turns the arrow head around with the direction. Outgoing, it runs (15, 9), (27, 9), (27,
    // 21); incoming, (21, 27), (9, 27), (9, 15).
    const qreal s = outgoing ? 1 : -1;
    head.moveTo(to + QPointF(-12 * s, 0));
    head.lineTo(to);
    head.lineTo(to + QPointF(0, 12 * s));
    painter.drawPath(head);
    return QIcon(pixmap);
}

QLabel *iconLabel(const QIcon &icon, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Each arg call fills the lowest marker left, so the order of the calls matters. Bold text of 13
// pixels gives "font-size: 13px; font-weight: 700;" after the colour, and plain text leaves the
// last marker empty.
QString colorSheet(const QColor &color, int pixels, bool bold)
{
    return QStringLiteral("color: %1; background: transparent; font-size: %2px;%3")
        .arg(color.name())
        .arg(pixels)
        .arg(bold ? QStringLiteral(" font-weight: 700;") : QString());
}

// An id that is not among the choices makes findData return -1, which leaves the dropdown without
// a selection, just as no id does. The caller's id itself is not changed.
void fillCombo(QComboBox *combo, const std::vector<FormChoice> &choices, const std::optional<QString> &chosen)
{
    formFillChoices(combo, choices);
    // Keeps the programmatic selection from being announced as a change of index.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(chosen ? combo->findData(*chosen) : -1);
}

} // namespace

// ---- StockTransferStockCard ----

StockTransferStockCard::StockTransferStockCard(StockTransferSide side, QWidget *parent) : QFrame(parent)
{
    const bool source = side == StockTransferSide::Source;
    const QColor tint = source ? kRose : kGreen;
    setObjectName(source ? QStringLiteral("stockTransferSourceCard") : QStringLiteral("stockTransferTargetCard"));
    // The style sheet picks the tint of the box by this property, so its values must match the
    // selectors in transferStyleSheet.
    setProperty("transferBox", source ? QStringLiteral("source") : QStringLiteral("target"));
    setAttribute(Qt::WA_StyledBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(iconLabel(diagonalArrow(source, tint), 16, this));
    auto *label = new QLabel(this);
    label->setStyleSheet(colorSheet(tint, 13, true));
    head->addWidget(label);
    m_spinner = new PanelSpinner(12, this);
    m_spinner->setColor(tint);
    m_spinner->hide();
    head->addWidget(m_spinner);
    head->addStretch(1);
    column->addLayout(head);

    QLabel *name = moduleText(QString(), 14, QFont::Bold, false, this);
    name->setWordWrap(true);
    column->addWidget(name);

    // Builds one captioned box and hands its value label back through `value`, so the caller can
    // keep the label for later updates. It captures locals by reference and is used only within
    // this constructor.
    const auto metric = [&](const QString &caption, QLabel **value, const QColor &color) {
        auto *box = new QFrame(this);
        box->setProperty("transferBox", QStringLiteral("metric"));
        box->setAttribute(Qt::WA_StyledBackground);
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(6, 6, 6, 6);
        lines->setSpacing(2);
        lines->addWidget(moduleText(caption, 10, QFont::Normal, true, box));
        *value = new QLabel(box);
        (*value)->setStyleSheet(colorSheet(color, 13, true));
        lines->addWidget(*value);
        return box;
    };
    QLabel *onHand = nullptr;
    QLabel *reserved = nullptr;
    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(4);
    metrics->addWidget(metric(QStringLiteral("Mevcut"), &onHand, tint), 1);
    metrics->addWidget(metric(QStringLiteral("Rezerve"), &reserved, kAmber), 1);
    metrics->addWidget(metric(QStringLiteral("Kullanılabilir"), &m_available, kGreen), 1);
    column->addLayout(metrics);
    // Pairs each text field of StockTransferCard with its label, so display() and shown() walk the
    // same table and cannot drift apart. It copies the label pointers, so it has to come after the
    // metric calls that set them. The estimate is left out because its label is also hidden and
    // shown.
    m_texts = {{&StockTransferCard::label, label},
               {&StockTransferCard::warehouseName, name},
               {&StockTransferCard::onHand, onHand},
               {&StockTransferCard::reserved, reserved},
               {&StockTransferCard::available, m_available}};

    m_estimate = moduleText(QString(), 12, QFont::DemiBold, true, this);
    m_estimate->setWordWrap(true);
    column->addWidget(m_estimate);
}

void StockTransferStockCard::display(const StockTransferCard &texts, bool loading)
{
    for (const auto &[text, label] : m_texts)
        label->setText(texts.*text);
    m_spinner->setVisible(loading);
    // Remembered as well as applied, because shown() reads the sign of the available amount back
    // from this colour.
    m_availableColor = texts.availablePositive ? kGreen : kRose;
    m_available->setStyleSheet(colorSheet(m_availableColor, 13, true));
    m_estimate->setText(texts.estimate);
    // An empty estimate is hidden so that it takes no space in the column.
    m_estimate->setVisible(!texts.estimate.isEmpty());
}

// Rebuilds the texts from the widgets themselves, so the result is what the card displays and not
// what was last computed.
StockTransferCard StockTransferStockCard::shown() const
{
    StockTransferCard texts;
    for (const auto &[text, label] : m_texts)
        texts.*text = label->text();
    texts.availablePositive = m_availableColor == kGreen;
    // isVisibleTo asks whether the label would show once the card does, so the answer holds even
    // while the dialog is not on screen. A hidden estimate reads as empty.
    texts.estimate = m_estimate->isVisibleTo(this) ? m_estimate->text() : QString();
    return texts;
}

// Relative to the card for the same reason as the estimate: a dialog not yet shown must not make
// the spinner look idle.
bool StockTransferStockCard::loadingShown() const { return m_spinner->isVisibleTo(this); }

// ---- StockTransferDialog ----

namespace {

// Starts from the options common to entry forms and then changes what differs here. The style
// sheet is passed as a function, so it can be built for the widget it is given.
FormDialogOptions transferFormOptions()
{
    FormDialogOptions options =
        entryFormOptions({QStringLiteral("stockTransferDialog"), QStringLiteral("Depolar Arası Transfer"), 580, 780,
                          440, kSaveText, QStringLiteral("stockTransferSave"), QStringLiteral("stockTransferCancel"),
                          QStringLiteral("stockTransferTitle")});
    options.busyText = QStringLiteral("Aktarılıyor...");
    options.saveIcon = workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white);
    options.styleSheet = transferStyleSheet;
    options.keyboardShortcuts = false;
    return options;
}

} // namespace

StockTransferDialog::StockTransferDialog(WorkspaceCore &core, QWidget *context)
    : FormDialog(core, transferFormOptions(), context)
{
    // The starting ids are stored before any widget exists, because fillChoices later selects the
    // dropdown rows from these members.
    const StockTransferForm start = stockTransferInitialForm(core.products.get(), core.warehouses.get());
    m_productId = start.productId;
    m_sourceId = start.sourceId;
    m_targetId = start.targetId;

    // The title with its two-arrow mark in front.
    cardLayout()->removeWidget(titleLabel());
    // Taking the label out of the layout does not delete it; it goes back in beside the mark, and
    // the new row takes the top position.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(iconLabel(workspaceGlyph(WorkspaceGlyph::SwapVertical, kBlue), 24, card()));
    titleRow->addWidget(titleLabel(), 1);
    cardLayout()->insertLayout(0, titleRow);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    QLabel *infoText = nullptr;
    QFrame *info = formNote(QStringLiteral("Stok transferi kaynak depodan düşer ve hedef depoya eklenir. Yetersiz "
                                           "kullanılabilir stok varsa işlem backend tarafından engellenir."),
                            {.property = "transferBox",
                             .kind = QStringLiteral("info"),
                             .pointSize = 12,
                             .weight = QFont::Normal,
                             .secondary = true},
                            &infoText, content);
    info->setObjectName(QStringLiteral("stockTransferInfo"));
    form->addWidget(info);

    // The dropdowns are created without choices. fillChoices supplies them, here and after each
    // later change, so there is one place that decides their content.
    form->addWidget(formDropdown(QStringLiteral("Stok Ürünü"), {}, &m_product, content));
    m_product->setObjectName(QStringLiteral("stockTransferProduct"));
    // Long labels are cut, not widening the dialog.
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_product->setMinimumContentsLength(12);

    auto *warehouses = new QHBoxLayout;
    warehouses->setSpacing(10);
    warehouses->addWidget(formDropdown(QStringLiteral("Kaynak Depo"), {}, &m_source, content), 1);
    warehouses->addWidget(formDropdown(QStringLiteral("Hedef Depo"), {}, &m_target, content), 1);
    for (QComboBox *combo : {m_source, m_target}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
    }
    m_source->setObjectName(QStringLiteral("stockTransferSource"));
    m_target->setObjectName(QStringLiteral("stockTransferTarget"));
    // Appears while no target is selected, which is what fillCombo's index of -1 leads to.
    m_target->setPlaceholderText(QStringLiteral("Depo seçin"));
    form->addLayout(warehouses);

    m_preview = new QWidget(content);
    m_preview->setObjectName(QStringLiteral("stockTransferPreview"));
    auto *previewColumn = new QVBoxLayout(m_preview);
    previewColumn->setContentsMargins(0, 2, 0, 2);
    previewColumn->setSpacing(8);
    auto *previewHead = new QHBoxLayout;
    previewHead->addWidget(moduleText(QStringLiteral("Depo Stok Durumu"), 14, QFont::Bold, false, m_preview));
    previewHead->addStretch(1);
    m_refresh = new QPushButton(moduleGlyph(ModuleGlyph::Refresh, kBlue), QStringLiteral("Stoku Yenile"), m_preview);
    m_refresh->setObjectName(QStringLiteral("stockTransferRefresh"));
    m_refresh->setProperty("panelButton", QStringLiteral("text"));
    m_refresh->setAutoDefault(false);
    previewHead->addWidget(m_refresh);
    previewColumn->addLayout(previewHead);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(10);
    m_sourceCard = new StockTransferStockCard(StockTransferSide::Source, m_preview);
    m_targetCard = new StockTransferStockCard(StockTransferSide::Target, m_preview);
    cards->addWidget(m_sourceCard, 1);
    cards->addWidget(m_targetCard, 1);
    previewColumn->addLayout(cards);
    form->addWidget(m_preview);

    m_quantity =
        formNumberField(QStringLiteral("Transfer Miktarı"), QStringLiteral("1"), "stockTransferQuantity", content);
    // Set before textChanged is connected: refreshPreview reads the cost, reference and note
    // fields through form(), and those do not exist yet at this point.
    m_quantity->setText(start.quantity);
    m_unitCost = formNumberField(QStringLiteral("Birim Maliyet (Opsiyonel)"), QStringLiteral("0,00"),
                                 "stockTransferUnitCost", content);
    addFieldRow(form, {m_quantity, m_unitCost}, 10);

    m_reference = formTextField(QStringLiteral("Harici Referans (Opsiyonel)"),
                                QStringLiteral("Transfer fişi / referans numarası"), "stockTransferReference", content);
    form->addWidget(m_reference);
    m_note =
        formTextField(QStringLiteral("Not"), QStringLiteral("Transfer açıklaması"), "stockTransferNote", content, 2);
    form->addWidget(m_note);
    form->addStretch(1);

    fillChoices();
    refreshPreview();

    // `activated` is emitted for a user's pick only. Refilling the dropdowns in fillChoices
    // therefore does not call the choose methods again.
    connect(m_product, &QComboBox::activated, this,
            [this](int index) { chooseProduct(formComboValueAt(m_product, index)); });
    connect(m_source, &QComboBox::activated, this,
            [this](int index) { chooseSource(formComboValueAt(m_source, index)); });
    connect(m_target, &QComboBox::activated, this,
            [this](int index) { chooseTarget(formComboValueAt(m_target, index)); });
    // The estimates follow the typed quantity.
    connect(m_quantity, &PanelTextField::textChanged, this, &StockTransferDialog::refreshPreview);
    connect(m_refresh, &QPushButton::clicked, this, [this] { loadBalances(); });
    // The held lists may be reloaded from elsewhere while the dialog is open.
    connect(&core.products, &ObservableBase::changed, this, &StockTransferDialog::fillChoices);
    connect(&core.warehouses, &ObservableBase::changed, this, &StockTransferDialog::fillChoices);
    connect(&core.stockBalances, &ObservableBase::changed, this, &StockTransferDialog::refreshPreview);

    // The held balances may be old: read them again once the dialog is on screen.
    QTimer::singleShot(0, this, [this] { loadBalances(); });
    markClean();
}

StockTransferDialog::~StockTransferDialog() = default;

// Returns null after showing a message when the held products and warehouses do not allow a
// transfer, so callers must check the result before using it.
StockTransferDialog *StockTransferDialog::openFor(WorkspaceCore &core, QWidget *context)
{
    if (!stockTransferCanOpen(core.products.get(), core.warehouses.get())) {
        const FormWarning warning = stockTransferNotReadyWarning();
        core.showMessage(warning.title, warning.message);
        return nullptr;
    }
    return openFormDialog<StockTransferDialog>(core, context);
}

// A request to close is ignored while the dialog is busy, so it stays open until the running work
// has ended.
void StockTransferDialog::reject()
{
    if (busy())
        return;
    FormDialog::reject();
}

// Gathers what the stock rules need from the workspace, plus the rows read for the chosen source
// alone. Rows of a source chosen earlier stay in the map but are not passed on.
StockTransferLists StockTransferDialog::lists() const
{
    // Without a source the iterator is set to end, so "no source" and "source not read yet" share
    // the same empty fallback below.
    const auto read = m_sourceId ? m_sourceRows.find(*m_sourceId) : m_sourceRows.end();
    return {core().products.get(), core().warehouses.get(), core().stockBalances.get(),
            read != m_sourceRows.end() ? read->second : kNoStockTransferRows};
}

// Rebuilds all three dropdowns from the current lists and ids. It runs after each choice and also
// when the product or warehouse list changes, and the cards follow because names and amounts may
// have changed too.
void StockTransferDialog::fillChoices()
{
    fillCombo(m_product, stockTransferProductChoices(core().products.get()), m_productId);
    fillCombo(m_source, stockTransferSourceChoices(core().warehouses.get()), m_sourceId);
    // The target list depends on the source, so m_sourceId has to be up to date before this runs.
    fillCombo(m_target, stockTransferTargetChoices(core().warehouses.get(), m_sourceId), m_targetId);
    refreshPreview();
}

// Safe to call often: it only recomputes the cards from the current form and lists and starts no
// request. Without a product there is nothing to show, so the whole preview is hidden.
void StockTransferDialog::refreshPreview()
{
    m_preview->setVisible(m_productId.has_value());
    if (!m_productId)
        return;
    // Form and lists are read once, so both cards are worked out from the same quantity and the
    // same balances.
    const StockTransferForm current = form();
    const StockTransferLists held = lists();
    m_sourceCard->display(stockTransferCard(StockTransferSide::Source, current, held), m_balancesLoading);
    m_targetCard->display(stockTransferCard(StockTransferSide::Target, current, held), m_balancesLoading);
    m_refresh->setEnabled(!m_balancesLoading);
}

// Source and target are kept when the product changes; only the amounts on the cards differ. An
// empty id hides the preview.
void StockTransferDialog::chooseProduct(const std::optional<QString> &id)
{
    m_productId = id;
    fillChoices();
}

void StockTransferDialog::chooseSource(const std::optional<QString> &id)
{
    m_sourceId = id;
    // The new source may rule out the present target, so the target is settled after the source is
    // stored and before the dropdowns are rebuilt from both.
    m_targetId = stockTransferTargetAfterSource(core().warehouses.get(), m_sourceId, m_targetId);
    fillChoices();
}

void StockTransferDialog::chooseTarget(const std::optional<QString> &id)
{
    m_targetId = id;
    fillChoices();
}

// Ids come from the members, while the texts are taken from the fields exactly as typed; reading
// and checking them is left to the transfer rules.
StockTransferForm StockTransferDialog::form() const
{
    StockTransferForm form;
    form.productId = m_productId;
    form.sourceId = m_sourceId;
    form.targetId = m_targetId;
    form.quantity = m_quantity->text();
    form.unitCost = m_unitCost->text();
    form.externalReference = m_reference->text();
    form.note = m_note->text();
    return form;
}

// Reads the held balances again, on opening and from the refresh button. The callers drop the
// returned task; the coroutine still runs to its end.
QCoro::Task<void> StockTransferDialog::loadBalances()
{
    // One read at a time: the flag is also set by confirmSend while it reads the source's rows.
    // The visibility test covers a dialog closed before the deferred first load got its turn.
    if (m_balancesLoading || !isVisible())
        co_return;
    m_balancesLoading = true;
    refreshPreview();
    // Taken before the wait, since `this` may no longer exist when the coroutine resumes.
    const QPointer<StockTransferDialog> self(this);
    co_await core().loadStockBalances();
    if (!self || !isVisible())
        co_return;
    m_balancesLoading = false;
    // Rows read earlier for single warehouses are older than the balances just loaded, so they are
    // dropped; confirmSend reads them again when it needs them.
    m_sourceRows.clear();
    refreshPreview();
}

// One entry for each input, in a fixed order, with a cleared id as empty text. A new input has to
// be added here as well, or a change to it would not alter the state.
QStringList StockTransferDialog::formState() const
{
    const StockTransferForm current = form();
    return {current.productId.value_or(QString()),
            current.sourceId.value_or(QString()),
            current.targetId.value_or(QString()),
            current.quantity,
            current.unitCost,
            current.externalReference,
            current.note};
}

// Judges by the balances held at this moment, which may lack the source warehouse. confirmSend
// repeats the same check once it has read that warehouse's rows.
std::optional<FormProblem> StockTransferDialog::formProblem() const
{
    const std::optional<FormWarning> problem = stockTransferProblem(form(), lists());
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message};
}

// Yields true only if the user agrees. A problem found in the fresh rows, a refusal or a dialog
// that has gone all yield false.
QCoro::Task<bool> StockTransferDialog::confirmSend()
{
    const StockTransferForm current = form();
    // Locked while the source is read and the question is open: a second click must not ask twice.
    m_checking = true;
    const QPointer<StockTransferDialog> self(this);
    // The extra request is made only if the held balances cannot answer for this source and its
    // rows have not been read since the last reload.
    if (stockTransferSourceUnknown(current, lists()) && !m_sourceRows.count(*current.sourceId)) {
        // The held balances are one page over every warehouse: the source's own rows decide.
        const bool showsLoading = !m_balancesLoading;
        m_balancesLoading = true;
        refreshPreview();
        std::vector<Json> rows = (co_await core().getWarehouseStockBalances(*current.sourceId)).rows;
        if (!self || !isVisible())
            co_return false;
        // Stored before the check below, because lists() takes the source's rows from this map. An
        // empty answer is stored too, which records that the warehouse was asked.
        m_sourceRows[*current.sourceId] = std::move(rows);
        // If a general reload was already running, the flag belongs to it and loadBalances clears
        // it; only a flag raised here is lowered here.
        if (showsLoading)
            m_balancesLoading = false;
        refreshPreview();
        // Second check of the same form, now with the source's own rows. A shortage that could not
        // be seen before stops the transfer here, before the user is asked.
        if (const std::optional<FormWarning> problem = stockTransferProblem(current, lists())) {
            // Unlocked before the message, so the user can correct the form and try again.
            m_checking = false;
            core().showMessage(problem->title, problem->message);
            co_return false;
        }
    }
    const bool confirmed = co_await core().confirmAction(kStockTransferConfirmLabel,
                                                         stockTransferConfirmText(current, lists()),
                                                         kStockTransferConfirmTitle);
    // The question may have stayed open for long, so no member is touched until the dialog is
    // known to exist.
    if (!self)
        co_return false;
    m_checking = false;
    co_return confirmed;
}

QCoro::Task<bool> StockTransferDialog::send()
{
    // The inputs go off, not only read-only: nothing of the transfer changes while it is on its way.
    for (QWidget *input : std::initializer_list<QWidget *>{m_quantity, m_unitCost, m_reference, m_note})
        input->setEnabled(false);
    // Disabled fields keep their text, so the form can still be read here. The request is a local
    // of the coroutine; its texts are moved out because nothing uses them afterwards.
    StockTransferRequest request = stockTransferRequest(form());
    co_return co_await core().createStockTransfer(std::move(request.externalReference), std::move(request.note),
                                                  std::move(request.productId), std::move(request.sourceWarehouseId),
                                                  std::move(request.targetWarehouseId), request.quantity,
                                                  request.unitCost);
}

// Undoes what send() did to the four text inputs. The two lists must name the same fields, or one
// that send() turned off would stay off.
void StockTransferDialog::applyFormLocks()
{
    for (QWidget *input : std::initializer_list<QWidget *>{m_quantity, m_unitCost, m_reference, m_note})
        input->setEnabled(true);
}

} // namespace korvane
