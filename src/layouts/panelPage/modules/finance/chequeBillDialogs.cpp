/*
 * Builds three dialogs for cheque and promissory note records: a form that creates or edits one, a
 * smaller form that changes its status, and a read-only list of its events. The edit form holds
 * its values in two places: texts live in the input fields, while kind, direction, account, branch
 * and dates live in m_start. draft() joins both, and the checks, the state list and the request
 * body all start from that joined copy. In edit mode the create-only inputs are not built and
 * their pointers stay null. Both forms end in a send() coroutine that awaits FinanceFamily and
 * returns its answer.
 */
#include "layouts/panelPage/modules/finance/chequeBillDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "core/datePicker.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/forms/pickRequests.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

const QString kSaveText = QStringLiteral("Kaydet");
const QString kApplyText = QStringLiteral("Uygula");

// An amber bold note on what a change does to the current account.
QLabel *amberNote(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Plain text keeps Qt from guessing at rich text, so characters such as < would show as they
    // are.
    label->setTextFormat(Qt::PlainText);
    // name() yields #rrggbb, so any alpha in the tone is dropped here.
    label->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 13px;").arg(QColor::fromRgba(tone::amber500).name()));
    return label;
}

// Shows the day only, as in 05.03.2025; a time of day held by the value stays out of sight.
QString dayText(const QDateTime &dateTime) { return dateTime.date().toString(QStringLiteral("dd.MM.yyyy")); }

QPushButton *dateButton(const char *name, QWidget *parent)
{
    // Starts without a caption: refreshDates() writes it, so that must run before the dialog is
    // shown.
    auto *button =
        new QPushButton(moduleGlyph(ModuleGlyph::DateRange, QColor::fromRgba(tone::blue500)), QString(), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("panelButton", QStringLiteral("outlined"));
    // Push buttons inside a dialog are auto-default, so without this Enter in a text field could
    // open a calendar.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Short histories get a short dialog; long ones scroll inside the tallest.
int historyHeight(std::size_t events) { return std::clamp(170 + 52 * int(events), 240, 560); }

// The mode comes in as a flag because the base class is built from these options before m_record
// exists, so creating() can't be asked yet. The constructor reads !record here before the record
// is moved into its member.
FormDialogOptions editOptions(bool creating)
{
    // "Vazgeç" closes the dialog without result.
    return recordSheetOptions({QStringLiteral("chequeBillEditDialog"),
                               creating ? QStringLiteral("Yeni Çek / Senet") : QStringLiteral("Çek / Senet Düzenle"),
                               728, 860, 600, kSaveText, QStringLiteral("chequeBillSave"),
                               QStringLiteral("chequeBillCancel")});
}

} // namespace

// ---- Edit dialog ----

ChequeBillEditDialog::ChequeBillEditDialog(WorkspaceCore &core, FinanceFamily &finance, std::optional<Json> record,
                                           QWidget *context)
    : FormDialog(core, editOptions(!record), context), m_finance(finance), m_record(std::move(record)),
      m_dialogPicker(std::make_unique<DialogDatePicker>(this)),
      m_start(chequeBillDraftFrom(m_record, Clock::instance().now()))
{
    // The dialog's own calendar is the default; setDatePicker() can swap it. By now m_start is
    // already filled from m_record, which works because m_record is declared, and so initialised,
    // before it.
    m_picker = m_dialogPicker.get();
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // Account, kind, direction and branch can be chosen only for a new record. When editing, these
    // pointers stay null and m_start keeps the values it was given at the start.
    if (creating()) {
        form->addWidget(formDropdown(QStringLiteral("Cari *"), {}, &m_account, content));
        m_account->setObjectName(QStringLiteral("chequeBillAccount"));
        m_account->setPlaceholderText(QStringLiteral("Cari seçin"));
        // Long names are cut, not allowed to widen the dialog.
        m_account->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_account->setMinimumContentsLength(16);
        auto *kinds = new QHBoxLayout;
        kinds->setSpacing(12);
        kinds->addWidget(formDropdown(QStringLiteral("Tür *"), chequeBillTypeChoices(false), &m_type, content), 1);
        m_type->setObjectName(QStringLiteral("chequeBillType"));
        kinds->addWidget(formDropdown(QStringLiteral("Yön *"), chequeBillDirectionChoices(false), &m_direction,
                                      content),
                         1);
        m_direction->setObjectName(QStringLiteral("chequeBillDirection"));
        // Decided once, while the dialog is built. If the branch list is empty now, no drop-down
        // appears later either: fillBranches() returns early when the list changes, and
        // m_start.branchId keeps its starting value.
        if (!core.branches.get().empty()) {
            kinds->addWidget(formDropdown(QStringLiteral("Şube"), {}, &m_branch, content), 1);
            m_branch->setObjectName(QStringLiteral("chequeBillBranch"));
        }
        form->addLayout(kinds);
        formSelectValue(m_type, m_start.instrumentType);
        formSelectValue(m_direction, m_start.direction);
        // Both lists are filled by the same methods that answer later changes, so the first
        // filling and a refresh follow the same rules.
        fillAccounts();
        fillBranches();
        // activated comes from the user's choice and not from setCurrentIndex(), so refilling the
        // list doesn't run this handler. An entry without data counts as no account.
        connect(m_account, &QComboBox::activated, this, [this](int index) {
            const QVariant value = m_account->itemData(index);
            m_start.accountId = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        });
        connect(m_type, &QComboBox::activated, this,
                [this] { m_start.instrumentType = formComboValue(m_type).value_or(QStringLiteral("CHEQUE")); });
        connect(m_direction, &QComboBox::activated, this,
                [this] { m_start.direction = formComboValue(m_direction).value_or(QStringLiteral("RECEIVED")); });
        if (m_branch)
            connect(m_branch, &QComboBox::activated, this, [this] { m_start.branchId = formComboValue(m_branch); });
        // The lists may change while the dialog is open. With `this` as the receiver, Qt drops
        // both connections when the dialog is destroyed.
        connect(&core.accounts, &ObservableBase::changed, this, &ChequeBillEditDialog::fillAccounts);
        connect(&core.branches, &ObservableBase::changed, this, &ChequeBillEditDialog::fillBranches);
    }

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    m_serial = formTextField(QStringLiteral("Seri / No *"), QString(), "chequeBillSerial", content);
    m_document = formTextField(QStringLiteral("Belge No"), QString(), "chequeBillDocument", content);
    numbers->addWidget(m_serial, 1, Qt::AlignBottom);
    numbers->addWidget(m_document, 1, Qt::AlignBottom);
    form->addLayout(numbers);

    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    m_issueButton = dateButton("chequeBillIssueDate", content);
    m_dueButton = dateButton("chequeBillDueDate", content);
    dates->addWidget(m_issueButton, 1);
    dates->addWidget(m_dueButton, 1);
    form->addLayout(dates);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, so pick() has to cope with the dialog going away meanwhile.
    connect(m_issueButton, &QPushButton::clicked, this, [this] { pickIssueDate(); });
    connect(m_dueButton, &QPushButton::clicked, this, [this] { pickDueDate(); });

    // Money fields exist only for a new record; for an existing one draft() passes on the amount,
    // currency and rate already in m_start.
    if (creating()) {
        auto *money = new QHBoxLayout;
        money->setSpacing(12);
        PanelTextFieldOptions amount;
        amount.label = QStringLiteral("Tutar *");
        amount.keyboardType = PanelKeyboardType::number;
        m_amount = new PanelTextField(amount, content);
        m_amount->setObjectName(QStringLiteral("chequeBillAmount"));
        PanelTextFieldOptions currency;
        currency.label = QStringLiteral("Döviz");
        currency.inputFormatters = PanelInputFilters{panelLengthLimit(3)};
        m_currency = new PanelTextField(currency, content);
        m_currency->setObjectName(QStringLiteral("chequeBillCurrency"));
        PanelTextFieldOptions rate;
        rate.label = QStringLiteral("Kur (TRY Karşılığı)");
        rate.hint = QStringLiteral("1");
        rate.keyboardType = PanelKeyboardType::number;
        // Filters characters, not numbers: 1.2,3 gets through, so whether the text is a usable
        // rate is still open after typing.
        rate.inputFormatters = PanelInputFilters{panelKeepCharacters(QStringLiteral("0123456789.,"))};
        m_rate = new PanelTextField(rate, content);
        m_rate->setObjectName(QStringLiteral("chequeBillRate"));
        money->addWidget(m_amount, 2, Qt::AlignBottom);
        money->addWidget(m_currency, 1, Qt::AlignBottom);
        money->addWidget(m_rate, 1, Qt::AlignBottom);
        form->addLayout(money);
    }

    m_drawer = formTextField(QStringLiteral("Keşideci"), QString(), "chequeBillDrawer", content);
    form->addWidget(m_drawer);
    auto *bank = new QHBoxLayout;
    bank->setSpacing(12);
    m_bank = formTextField(QStringLiteral("Banka"), QString(), "chequeBillBank", content);
    m_bankBranch = formTextField(QStringLiteral("Banka Şubesi"), QString(), "chequeBillBankBranch", content);
    bank->addWidget(m_bank, 1, Qt::AlignBottom);
    bank->addWidget(m_bankBranch, 1, Qt::AlignBottom);
    form->addLayout(bank);
    m_description = formTextField(QStringLiteral("Açıklama"), QString(), "chequeBillDescription", content, 3);
    form->addWidget(m_description);
    if (creating()) {
        m_note = amberNote(QStringLiteral("Bu kayıt oluşturulduğunda seçilen cariye çek/senet hareketi işlenir. "
                                          "Karşılıksız, iade veya iptal durumlarında cari etkisi ters kayıtla geri "
                                          "alınır."),
                           "chequeBillAccountNote", content);
        form->addWidget(m_note);
    }
    form->addStretch(1);

    // Set once, from the record (or the defaults).
    m_serial->setText(m_start.serial);
    m_document->setText(m_start.document);
    // m_amount stands for all three money fields, which are created together.
    if (m_amount) {
        m_amount->setText(m_start.amount);
        m_currency->setText(m_start.currency);
        m_rate->setText(m_start.rate);
        // Called by hand because the signal is connected only on the next line. It must follow the
        // rate's setText(), or the starting rate would overwrite the 1 that a lira record gets.
        currencyEdited(m_start.currency);
        connect(m_currency, &PanelTextField::textChanged, this, &ChequeBillEditDialog::currencyEdited);
    }
    m_drawer->setText(m_start.drawer);
    m_bank->setText(m_start.bank);
    m_bankBranch->setText(m_start.bankBranch);
    m_description->setText(m_start.description);
    refreshDates();
    // Comes last, when each input holds its starting value and formState() can read them all.
    markClean();
}

// Defined here because destroying the unique_ptr needs the complete DatePicker type, which
// core/datePicker.h brings in.
ChequeBillEditDialog::~ChequeBillEditDialog() = default;

// A null picker brings back the dialog's own calendar. A picker passed in is not owned, so it must
// live as long as the dialog may use it.
void ChequeBillEditDialog::setDatePicker(DatePicker *picker) { m_picker = picker ? picker : m_dialogPicker.get(); }

// Runs only in create mode, so m_account is set. The selection is looked up again by identifier
// after each refill, since positions may shift. With index -1 the placeholder shows and the stored
// account is cleared too, so draft() can't carry an account the user no longer sees. An account
// that leaves the list and returns later has to be chosen again.
void ChequeBillEditDialog::fillAccounts()
{
    formFillChoices(m_account, chequeBillAccountChoices(core().accounts.rows()));
    // None at first; a choice no longer offered is dropped.
    const int index = m_start.accountId ? m_account->findData(*m_start.accountId) : -1;
    m_account->setCurrentIndex(index);
    if (index < 0)
        m_start.accountId.reset();
}

void ChequeBillEditDialog::fillBranches()
{
    if (!m_branch)
        return;
    formFillChoices(m_branch, chequeBillBranchChoices(core().branches.get()));
    formSelectValue(m_branch, m_start.branchId);
    // Read back from the drop-down, so the draft holds what is selected there after the refill and
    // not the value asked for.
    m_start.branchId = formComboValue(m_branch);
}

// Selects an account from code. An unknown identifier, or edit mode, changes nothing.
void ChequeBillEditDialog::chooseAccount(const QString &id)
{
    const int index = m_account ? m_account->findData(id) : -1;
    if (index < 0)
        return;
    m_account->setCurrentIndex(index);
    // setCurrentIndex() doesn't emit activated, so it is raised here; the constructor's handler
    // then stores the account as it would for a user's choice.
    Q_EMIT m_account->activated(index);
}

// Unlike chooseAccount(), this writes m_start itself and raises no signal; the stored value is
// again the one the drop-down reports.
void ChequeBillEditDialog::chooseBranch(const std::optional<QString> &id)
{
    if (!m_branch)
        return;
    formSelectValue(m_branch, id);
    m_start.branchId = formComboValue(m_branch);
}

// Needs m_rate, so it runs only in create mode. The earlier rate is not remembered: going from USD
// at 34,50 to lira and back leaves an open field holding 1.
void ChequeBillEditDialog::currencyEdited(const QString &text)
{
    // A lira record is worth its amount: the rate is 1 and not asked for.
    const bool editable = chequeBillRateEditable(text);
    if (!editable)
        m_rate->setText(QStringLiteral("1"));
    m_rate->setEnabled(editable);
}

void ChequeBillEditDialog::refreshDates()
{
    m_issueButton->setText(QStringLiteral("Düzenleme: ") + dayText(m_start.issueDate));
    m_dueButton->setText(QStringLiteral("Vade: ") + dayText(m_start.dueDate));
}

// Replaces the whole value, so an earlier time of day is lost. The due date isn't moved along with
// it.
void ChequeBillEditDialog::setIssueDay(const QDate &day)
{
    m_start.issueDate = QDateTime(day, QTime(0, 0));
    refreshDates();
}

void ChequeBillEditDialog::setDueDay(const QDate &day)
{
    m_start.dueDate = QDateTime(day, QTime(0, 0));
    refreshDates();
}

QCoro::Task<void> ChequeBillEditDialog::pickIssueDate() { return pick(true); }

QCoro::Task<void> ChequeBillEditDialog::pickDueDate() { return pick(false); }

// Serves both dates; `issue` is a by-value parameter, so it survives the wait inside the
// coroutine.
QCoro::Task<void> ChequeBillEditDialog::pick(bool issue)
{
    // The dialog can be destroyed while the picker is open. After the wait, self is tested before
    // any member is touched; an empty day leaves the date as it was.
    const QPointer<ChequeBillEditDialog> self(this);
    const std::optional<QDate> day =
        co_await m_picker->pick(dayPickRequest((issue ? m_start.issueDate : m_start.dueDate).date(),
                                               issue ? QStringLiteral("Düzenleme") : QStringLiteral("Vade")));
    if (!self || !day)
        co_return;
    if (issue)
        setIssueDay(*day);
    else
        setDueDay(*day);
}

// Copies m_start, then overwrites the texts with what the fields hold now. The texts inside
// m_start are only starting values and go stale as the user types, so read the form through this
// method.
ChequeBillDraft ChequeBillEditDialog::draft() const
{
    ChequeBillDraft draft = m_start;
    draft.serial = m_serial->text();
    draft.document = m_document->text();
    if (m_amount) {
        draft.amount = m_amount->text();
        draft.currency = m_currency->text();
        draft.rate = m_rate->text();
    }
    draft.drawer = m_drawer->text();
    draft.bank = m_bank->text();
    draft.bankBranch = m_bankBranch->text();
    draft.description = m_description->text();
    return draft;
}

// Flattens the draft into fifteen texts in a fixed order. A missing account or branch becomes an
// empty text. The dates include their time, so picking the same day again still changes the entry
// if the starting value wasn't midnight.
QStringList ChequeBillEditDialog::formState() const
{
    const ChequeBillDraft d = draft();
    return {d.serial,
            d.document,
            d.amount,
            d.currency,
            d.rate,
            d.drawer,
            d.bank,
            d.bankBranch,
            d.description,
            d.instrumentType,
            d.direction,
            d.accountId.value_or(QString()),
            d.branchId.value_or(QString()),
            d.issueDate.toString(Qt::ISODate),
            d.dueDate.toString(Qt::ISODate)};
}

// Finds the input a failed check belongs to. Account, amount and rate give null in edit mode,
// where those inputs don't exist.
QWidget *ChequeBillEditDialog::problemField(ChequeBillField field) const
{
    switch (field) {
    case ChequeBillField::Serial:
        return m_serial;
    case ChequeBillField::Account:
        return m_account;
    case ChequeBillField::Amount:
        return m_amount;
    case ChequeBillField::Rate:
        return m_rate;
    // Leaves the switch for the shared return below. With no default case, a compiler can warn
    // when a new field is added to the enum.
    case ChequeBillField::DueDate:
        break;
    }
    return m_dueButton;
}

// The checks are told whether this is a new record, and the refusal's field is turned into a
// widget on the way out.
std::optional<FormProblem> ChequeBillEditDialog::formProblem() const
{
    const std::optional<ChequeBillRefusal> problem = chequeBillDraftProblem(draft(), creating());
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message, problemField(problem->field)};
}

QCoro::Task<bool> ChequeBillEditDialog::send()
{
    // Reference, draft, body and identifier are all locals of the coroutine, so nothing after the
    // wait reads the dialog's members.
    FinanceFamily &finance = m_finance;
    const ChequeBillDraft current = draft();
    // *m_record is read only when editing; in create mode the optional is empty and must not be
    // dereferenced.
    Json body = creating() ? chequeBillCreateBody(current) : chequeBillUpdateBody(current, *m_record);
    // An edit keeps its record's id, blank or not: the controller sends an edit without one nowhere.
    const std::optional<QString> id =
        creating() ? std::nullopt : std::optional<QString>(toQString(jsonText(jsonMember(*m_record, "id"))));
    co_return co_await finance.saveChequeBill(std::move(body), id);
}

// ---- Status dialog ----

namespace {

FormDialogOptions statusOptions()
{
    FormDialogOptions options = recordSheetOptions(
        {QStringLiteral("chequeBillStatusDialog"), QStringLiteral("Durum Değiştir"), 548, 480, 440, kApplyText,
         QStringLiteral("chequeBillStatusApply"), QStringLiteral("chequeBillStatusCancel")});
    options.buttonSpacing = 14;
    options.busyText = QStringLiteral("İşleniyor...");
    options.saveIcon = moduleGlyph(ModuleGlyph::CheckCircle, Qt::white);
    options.keyboardShortcuts = false;
    options.lockTexts = false; // the note stays editable; the choice waits
    return options;
}

} // namespace

ChequeBillStatusDialog::ChequeBillStatusDialog(WorkspaceCore &core, FinanceFamily &finance, Json record,
                                               QWidget *context)
    : FormDialog(core, statusOptions(), context), m_finance(finance), m_record(std::move(record))
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_current = moduleText(QStringLiteral("Mevcut durum: ")
                               + chequeBillStatusText(Json(jsonText(jsonMember(m_record, "status")))),
                           13, QFont::DemiBold, true, content);
    m_current->setObjectName(QStringLiteral("chequeBillCurrentStatus"));
    form->addWidget(m_current);
    // Each entry shows the status text and carries the code as its value; chooseStatus() looks
    // entries up by that code.
    std::vector<FormChoice> choices;
    const QStringList next = chequeBillNextStatuses(m_record);
    for (const QString &code : next)
        choices.push_back({chequeBillStatusText(Json(toStd(code))), code});
    form->addWidget(formDropdown(QStringLiteral("Yeni Durum"), choices, &m_combo, content));
    m_combo->setObjectName(QStringLiteral("chequeBillNewStatus"));
    m_noteField = formTextField(QStringLiteral("Açıklama / Not"), QString(), "chequeBillStatusNote", content, 3);
    form->addWidget(m_noteField);
    m_reversal = amberNote(QStringLiteral("Bu durum cari etkisini ters kayıtla geri alabilir. Eski cari hareket "
                                          "silinmez; denetlenebilir yeni bir ters hareket oluşturulur."),
                           "chequeBillReversalNote", content);
    form->addWidget(m_reversal);
    form->addStretch(1);
    connect(m_combo, &QComboBox::activated, this,
            [this] { chooseStatus(formComboValue(m_combo).value_or(QString())); });

    // Preselects the first next status through the same method as a user's choice, which also sets
    // the reversal note. It needs m_combo and m_reversal, so it comes after both. With no next
    // status the lookup fails, m_status stays empty and canSend() refuses.
    chooseStatus(next.isEmpty() ? QString() : next.front());
    markClean();
}

// The one place that sets m_status. A code missing from the drop-down is ignored, so m_status is
// either empty or one of the offered codes, and the note's visibility follows it.
void ChequeBillStatusDialog::chooseStatus(const QString &status)
{
    if (m_combo->findData(status) < 0)
        return;
    m_status = status;
    formSelectValue(m_combo, status);
    m_reversal->setVisible(chequeBillStatusReverses(status));
}

QString ChequeBillStatusDialog::noteText() const { return m_noteField->text(); }

QCoro::Task<bool> ChequeBillStatusDialog::send()
{
    FinanceFamily &finance = m_finance;
    // Taken from the record as it was when the dialog opened; m_record isn't changed afterwards.
    const std::optional<QString> expected = chequeBillExpectedUpdatedAt(m_record);
    const QString id = toQString(jsonText(jsonMember(m_record, "id")));
    // The note is read as the request starts. Its field stays editable during the wait, but later
    // typing comes too late for this request.
    co_return co_await finance.changeChequeBillStatus(id, m_status, expected, m_noteField->text());
}

// ---- History dialog ----

ChequeBillHistoryDialog::ChequeBillHistoryDialog(const std::vector<Json> &events, QWidget *context)
    : PanelOverlayDialog(context, Shape{608, historyHeight(events.size()), 14, 20, true})
{
    // The height passed to the base follows the event count: one event asks for 170 + 52 = 222 and
    // gets the minimum 240, three get 326, and eight ask for 586 and are held at 560.
    setObjectName(QStringLiteral("chequeBillHistoryDialog"));
    // The dialog deletes itself on closing, so it must be created with new, and a plain pointer to
    // it is stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hareket Geçmişi"));
    card()->setStyleSheet(moduleStyleSheet(context));
    const DialogCardLayout shape = dialogCardLayout(card(), QStringLiteral("Hareket Geçmişi"), 14, 480, 8, 10);
    QWidget *content = shape.content;
    // With no events the loop below adds nothing, so this label is the only content; otherwise
    // m_empty stays null.
    if (events.empty()) {
        m_empty = moduleText(QStringLiteral("Hareket bulunamadı."), 13, QFont::Normal, true, content);
        m_empty->setObjectName(QStringLiteral("chequeBillHistoryEmpty"));
        shape.form->addWidget(m_empty);
    }
    const QColor accent = QColor::fromRgba(tone::blue500);
    for (const Json &event : events) {
        // Rows are kept as built and the labels read from them, so rows() reports the same texts
        // the dialog shows. The events themselves aren't stored.
        m_rows.push_back(chequeBillHistoryRow(event));
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *icon = new QLabel(content);
        icon->setPixmap(moduleGlyph(ModuleGlyph::DateRange, accent).pixmap(20, 20));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = moduleText(m_rows.back().title, 14, QFont::Bold, false, content);
        title->setObjectName(QStringLiteral("chequeBillHistoryTitle"));
        title->setWordWrap(true);
        QLabel *subtitle = moduleText(m_rows.back().subtitle, 12, QFont::Normal, true, content);
        subtitle->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        shape.form->addLayout(row);
    }
    // Takes up spare height, keeping a short list at the top instead of spreading its rows.
    shape.form->addStretch(1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(), QStringLiteral("text"),
                                  QStringLiteral("chequeBillHistoryClose"), [this] { accept(); }},
                                 card());
    actions->addWidget(m_close);
    // Goes into the card's outer column and not the form layout that holds the rows, so the button
    // isn't part of the list.
    shape.column->addLayout(actions);
}

} // namespace korvane
