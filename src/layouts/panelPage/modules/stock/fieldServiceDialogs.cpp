/*
 * Builds the three forms that write to field-service jobs: creating one, planning its start and
 * using a stock part on it. Input is collected in widgets and remembered ids, turned into a
 * request body by the field-service rules and sent through StockFamily. Each dialog makes one
 * retry key when it is constructed and passes it with every send, so repeated attempts share it.
 * The create form gives its steps to the base as lambdas, while the other two override
 * formState(), canSend() and send(). The part form also runs a stock check whose state decides
 * whether saving is possible.
 */
#include "layouts/panelPage/modules/stock/fieldServiceDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/forms/formPickers.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "layouts/panelPage/modules/kit/forms/pickRequests.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Long names are cut rather than widening the form.
constexpr int kCutAt = 16;

} // namespace

// ---- New job ----

FieldServiceCreateDialog::FieldServiceCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("fieldServiceCreateDialog"),
                                             .title = QStringLiteral("Yeni Saha Servis Kaydı"),
                                             .width = 700,
                                             .saveText = QStringLiteral("Servis Kaydını Oluştur"),
                                             .saveName = QStringLiteral("fieldServiceCreateSave"),
                                             .cancelName = QStringLiteral("fieldServiceCreateCancel"),
                                             .keyboardShortcuts = false,
                                             .maxHeight = 820,
                                             .fitHeight = 640}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    PanelTextField *code = formTextField(QStringLiteral("Servis Kodu *"), QString(), "fieldServiceCode", content);
    PanelTextField *title = formTextField(QStringLiteral("Servis Başlığı *"), QString(), "fieldServiceTitle", content);
    addFieldRow(form, {code, {title, 2}});
    // namedFormDropdown() returns the widget for the layout and hands the combo box back through
    // this pointer, which the picks and the problem check below both need.
    QComboBox *account = nullptr;
    form->addWidget(
        namedFormDropdown(QStringLiteral("Müşteri / Cari *"), "fieldServiceAccount", &account, content, {}, kCutAt));

    QComboBox *branch = nullptr;
    QComboBox *warehouse = nullptr;
    QComboBox *priority = nullptr;
    addFieldRow(form, {namedFormDropdown(QStringLiteral("Şube"), "fieldServiceBranch", &branch, content),
                       namedFormDropdown(QStringLiteral("Varsayılan Parça Deposu"), "fieldServiceWarehouse", &warehouse,
                                         content),
                       namedFormDropdown(QStringLiteral("Öncelik"), "fieldServicePriority", &priority, content,
                                         fieldServicePriorityChoices())});
    // Preset so that an untouched form sends a normal priority; the draft below falls back to the
    // same value if the combo box gives none.
    formSelectValue(priority, QStringLiteral("NORMAL"));

    PanelTextField *address = formTextField(QStringLiteral("Servis Adresi"), QString(), "fieldServiceAddress", content);
    form->addWidget(address);
    PanelTextField *description =
        formTextField(QStringLiteral("Arıza / İş Açıklaması"), QString(), "fieldServiceDescription", content, 3);
    form->addWidget(description);
    PanelTextField *task = formTextField(QStringLiteral("İlk Zorunlu Görev (opsiyonel)"),
                                         QStringLiteral("Örn. Elektrik bağlantısını kontrol et"),
                                         "fieldServiceFirstTask", content);
    form->addWidget(task);
    form->addStretch(1);

    // The picked ids, held by the parts, which live as long as the dialog.
    struct Picked
    {
        // An empty optional means nothing has been picked, which is kept apart from an id that is
        // an empty string.
        std::optional<QString> accountId;
        std::optional<QString> branchId;
        std::optional<QString> warehouseId;
    };
    // On the heap because RememberedPicks writes these fields and the draft lambda reads them long
    // after this constructor has returned; plain locals would be gone by then.
    auto picked = std::make_shared<Picked>();
    auto *picks = new RememberedPicks(this);
    // The account is required and is added with Empty::None; branch and warehouse keep the default
    // for that argument and may stay unpicked.
    picks->add(
        account, picked->accountId, [&core, &stock] { return fieldServiceAccountChoices(core.accounts.rows()); },
        RememberedPicks::Empty::None);
    picks->add(branch, picked->branchId, [&core, &stock] { return fieldServiceBranchChoices(core.branches.get()); });
    picks->add(warehouse, picked->warehouseId,
               [&core, &stock] { return fieldServiceWarehouseChoices(core.warehouses.get()); });
    // The choices above are given as callbacks that read the lists when called, so entries that
    // arrive after the form opened can still reach the dropdowns.
    picks->follow({&core.accounts, &core.branches, &core.warehouses});

    // Made once and captured by the send lambda: a save repeated after a failure uses the same key
    // object and not a new one.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts({.draft =
                  [=] {
                      // Built afresh on each call from what the widgets hold at that moment. The
                      // lambda copies the widget pointers and the shared `picked`, not their
                      // contents.
                      FieldServiceDraft draft;
                      draft.code = code->text();
                      draft.title = title->text();
                      draft.accountId = picked->accountId;
                      draft.branchId = picked->branchId;
                      draft.warehouseId = picked->warehouseId;
                      draft.priority = formComboValue(priority).value_or(QStringLiteral("NORMAL"));
                      draft.address = address->text();
                      draft.description = description->text();
                      draft.firstTask = task->text();
                      return draft;
                  },
              .state = [](const FieldServiceDraft &d) -> QStringList {
                  // All nine draft fields are listed, so a change in any one of them changes the
                  // state. A new draft field has to be added here too, or editing it would go
                  // unnoticed.
                  return {d.code,
                          d.title,
                          d.accountId.value_or(QString()),
                          d.branchId.value_or(QString()),
                          d.warehouseId.value_or(QString()),
                          d.priority,
                          d.address,
                          d.description,
                          d.firstTask};
              },
              .problem = [code, title, account](const FieldServiceDraft &d) -> std::optional<FormProblem> {
                  const std::optional<QString> problem = fieldServiceDraftProblem(d);
                  if (!problem)
                      return std::nullopt;
                  // The rule returns only a message, so the field to point at is worked out again:
                  // first a blank code, then a blank title, otherwise the account. With code "S-1"
                  // and a title of spaces the title is chosen, because the texts are trimmed. This
                  // order has to match the one in fieldServiceDraftProblem(), or message and field
                  // would disagree.
                  QWidget *field = code->text().trimmed().isEmpty()    ? static_cast<QWidget *>(code)
                                   : title->text().trimmed().isEmpty() ? static_cast<QWidget *>(title)
                                                                       : static_cast<QWidget *>(account);
                  return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, field, true};
              },
              .send =
                  [&core, &stock, key](const FieldServiceDraft &d) {
                      // The draft becomes the request body only here, after the problem check
                      // above has had its say on the same type.
                      return stock.createFieldServiceJob(fieldServiceCreateBody(d), key);
                  }});
}

// ---- Planned start ----

FieldServiceScheduleDialog::FieldServiceScheduleDialog(WorkspaceCore &core, StockFamily &stock, QString jobId,
                                                       QWidget *context)
    : FormDialog(core,
                 productionFormOptions({.objectName = QStringLiteral("fieldServiceScheduleDialog"),
                                        .title = QStringLiteral("Servis Planlama"),
                                        .width = 420,
                                        .saveText = QStringLiteral("Planla"),
                                        .saveName = QStringLiteral("fieldServiceScheduleSave"),
                                        .cancelName = QStringLiteral("fieldServiceScheduleCancel"),
                                        .keyboardShortcuts = false}),
                 context),
      m_stock(stock), m_jobId(std::move(jobId)), m_pickers(std::make_unique<FormPickers>(this)),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    // An hour after the moment the dialog opened, to the microsecond the clock gives.
    const qint64 opened = Clock::instance().microsSinceEpoch() + qint64(3600) * 1000 * 1000;
    // QDateTime holds milliseconds, so the rest is kept apart in m_micros. If the sum is
    // 3601000123 microseconds, m_start gets 3601000 milliseconds and m_micros gets 123.
    m_start = QDateTime::fromMSecsSinceEpoch(opened / 1000);
    m_micros = int(opened % 1000);

    QWidget *content = formContent();
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(moduleText(QStringLiteral("Planlanan Başlangıç"), 13, QFont::DemiBold, false, content));
    m_startLabel = moduleText(QString(), 13, QFont::Normal, true, content);
    m_startLabel->setObjectName(QStringLiteral("fieldServiceScheduleStart"));
    texts->addWidget(m_startLabel);
    row->addLayout(texts, 1);
    // The button has an icon and no text; the tooltip set below is what tells the user its
    // purpose.
    m_pick = new QPushButton(logisticsGlyph(LogisticsGlyph::Calendar, logisticsBlue()), QString(), content);
    m_pick->setObjectName(QStringLiteral("fieldServiceSchedulePick"));
    m_pick->setProperty("panelButton", QStringLiteral("text"));
    m_pick->setToolTip(QStringLiteral("Tarih ve saat seç"));
    m_pick->setAutoDefault(false);
    m_pick->setCursor(Qt::PointingHandCursor);
    connect(m_pick, &QPushButton::clicked, this, [this] { pickStart(); });
    row->addWidget(m_pick, 0, Qt::AlignVCenter);
    formLayout()->addLayout(row);
    formLayout()->addStretch(1);
    // Fills the label that was created empty above, so it has to come after m_startLabel exists.
    showStart();
    // Comes last so that the preset start counts as the untouched state; otherwise merely opening
    // the form could look like an edit.
    markClean();
}

FieldServiceScheduleDialog::~FieldServiceScheduleDialog() = default;

// Replaces the date and time pickers. pickStart() asks m_pickers for them at the moment of each
// question, so a change applies from the next question on.
void FieldServiceScheduleDialog::setPickers(DatePicker *dates, TimePicker *times)
{
    m_pickers->setDates(dates);
    m_pickers->setTimes(times);
}

// Only m_start is shown; the microseconds in m_micros reach the request without appearing in the
// label.
void FieldServiceScheduleDialog::showStart() { m_startLabel->setText(panelDate(m_start)); }

// Joins the two halves of the start again, so the request carries the full precision kept since
// the constructor.
Json FieldServiceScheduleDialog::body() const { return fieldServiceScheduleBody(m_start, m_micros); }

// Asks for a day and then for a time, and changes the start only when both were given. Cancelling
// either question leaves the earlier start as it was.
QCoro::Task<void> FieldServiceScheduleDialog::pickStart()
{
    // A start changed during a save would no longer match the request already on its way.
    if (saving())
        co_return;
    const QDate today = Clock::instance().now().toLocalTime().date();
    DatePickRequest day;
    // The preset may fall on the next day: opened at 23:30, m_start is 00:30 tomorrow. That still
    // lies within the range below, which runs from yesterday to 730 days after today, all in local
    // time.
    day.initial = m_start.date();
    day.first = today.addDays(-1);
    day.last = today.addDays(730);
    day.helpText = QStringLiteral("Planlanan Başlangıç");
    day.cancelText = QStringLiteral("Vazgeç");
    day.confirmText = QStringLiteral("Seç");
    // Taken before the first wait, since the dialog can be destroyed while a picker is open.
    const QPointer<FieldServiceScheduleDialog> self(this);
    const std::optional<QDate> pickedDay = co_await m_pickers->dates().pick(std::move(day));
    // `self` has to be tested first, because isVisible() would otherwise be called on a destroyed
    // dialog. A hidden dialog, a cancelled question and an invalid date all end here.
    if (!self || !isVisible() || !pickedDay || !pickedDay->isValid())
        co_return;
    const std::optional<QTime> pickedTime =
        co_await m_pickers->times().pick(formTimePickRequest(m_start.time(), QStringLiteral("Planlanan Başlangıç")));
    // The second wait needs its own test of `self`; the first one says nothing about what happened
    // since.
    if (!self || !pickedTime || !pickedTime->isValid())
        co_return;
    m_start = fieldServicePickedStart(*pickedDay, *pickedTime);
    // The remainder belonged to the preset moment; a start picked by hand has none, so keeping it
    // would add stray microseconds.
    m_micros = 0;
    showStart();
}

// The text is made from both m_start and m_micros, so picking a new start replaces the one entry
// that is compared.
QStringList FieldServiceScheduleDialog::formState() const { return {fieldServiceStartText(m_start, m_micros)}; }

// With a blank id there is no job to address, so the form can be looked at but not sent.
bool FieldServiceScheduleDialog::canSend() const { return !m_jobId.trimmed().isEmpty(); }

QCoro::Task<bool> FieldServiceScheduleDialog::send()
{
    // Planning goes through the same call as the other verbs of a job, with the start as its body.
    // m_key is a member, so a second attempt after a failure carries the same key, even with
    // another start.
    co_return co_await m_stock.fieldServiceAction(m_jobId, QStringLiteral("schedule"), body(), m_key);
}

// ---- Part used from stock ----

FieldServicePartDialog::FieldServicePartDialog(WorkspaceCore &core, StockFamily &stock, QString jobId, const Json &job,
                                               QWidget *context)
    : FormDialog(core,
                 productionFormOptions({.objectName = QStringLiteral("fieldServicePartDialog"),
                                        .title = QStringLiteral("Serviste Parça Kullan"),
                                        .width = 560,
                                        .saveText = QStringLiteral("Stoktan Kullan"),
                                        .saveName = QStringLiteral("fieldServicePartSave"),
                                        .cancelName = QStringLiteral("fieldServicePartCancel"),
                                        .keyboardShortcuts = false}),
                 context),
      m_stock(stock), m_jobId(std::move(jobId)), m_key(std::make_shared<RetrySafeActionKey>())
{
    // Only a non-empty default is taken over. check() tests whether an id is present and not
    // whether it is blank, so an empty string stored here would count as a chosen warehouse.
    const QString defaultWarehouse = toQString(jsonText(jsonMember(job, "defaultWarehouseId")));
    if (!defaultWarehouse.isEmpty())
        m_warehouseId = defaultWarehouse;

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(
        namedFormDropdown(QStringLiteral("Parça Deposu *"), "fieldServicePartWarehouse", &m_warehouse, content));
    form->addWidget(namedFormDropdown(QStringLiteral("Stok Parçası *"), "fieldServicePartProduct", &m_product, content,
                                      {}, kCutAt));

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_quantity = formTextField(QStringLiteral("Miktar *"), QString(), "fieldServicePartQuantity", content, 1,
                               PanelKeyboardType::number);
    // One piece is the starting amount, set before markClean() so that it does not count as an
    // edit.
    m_quantity->setText(QStringLiteral("1"));
    row->addWidget(m_quantity, 1, Qt::AlignBottom);
    m_line = moduleText(QString(), 12, QFont::Normal, true, content);
    m_line->setObjectName(QStringLiteral("fieldServicePartAvailability"));
    m_line->setWordWrap(true);
    row->addWidget(m_line, 1, Qt::AlignVCenter);
    m_retry = new QPushButton(QStringLiteral("Tekrar Dene"), content);
    m_retry->setObjectName(QStringLiteral("fieldServicePartRetry"));
    m_retry->setProperty("panelButton", QStringLiteral("text"));
    m_retry->setAutoDefault(false);
    // Repeats the check for the current pair; showCheck() makes the button visible only after a
    // failed read.
    connect(m_retry, &QPushButton::clicked, this, [this] { check(); });
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    form->addLayout(row);
    form->addStretch(1);

    // A pick forgets the availability known so far and checks it again.
    auto *picks = new RememberedPicks(this);
    // RememberedPicks works directly on m_warehouseId and then calls check(), so the check already
    // sees the new id. The product below works the same way.
    picks->add(
        m_warehouse, m_warehouseId, [&core, &stock] { return fieldServicePartWarehouseChoices(core.warehouses.get()); },
        RememberedPicks::Empty::None, [this] { check(); });
    picks->add(
        m_product, m_productId, [&core, &stock] { return fieldServicePartProductChoices(core.products.get()); },
        RememberedPicks::Empty::None, [this] { check(); });
    picks->follow({&core.warehouses, &core.products});
    // Needs the availability line and the retry button, so it can run only after both were
    // created. It also sets the save button for the opening state.
    showCheck();
    markClean();
}

FieldServicePartDialog::~FieldServicePartDialog() = default;

// Sets the warehouse without going through the dropdown and then follows the same path as a pick.
// An empty value is allowed and leads to the NoChoice state. The chosen product is kept.
void FieldServicePartDialog::chooseWarehouse(const std::optional<QString> &id)
{
    m_warehouseId = id;
    check();
}

// Counterpart of chooseWarehouse(): the warehouse stays, and the availability is asked again for
// the new pair.
void FieldServicePartDialog::chooseProduct(const std::optional<QString> &id)
{
    m_productId = id;
    check();
}

// Finds out how much of the chosen product the chosen warehouse holds. The state goes to NoChoice
// if an id is missing, otherwise to Checking and then to Known or Failed. Each call takes a new
// serial, and only the latest call may write its result. If the user picks A (serial 1) and then B
// (serial 2) while A is still being read, A's answer finds 1 against 2 and is dropped.
QCoro::Task<void> FieldServicePartDialog::check()
{
    // Whatever was known belongs to the choice before.
    const quint64 serial = ++m_checkSerial;
    // Reset at once, so an amount read for the previous pair cannot be used to judge the new one.
    m_available = 0;
    // The serial was raised before this return, so clearing a choice also discards an answer that
    // is still on its way.
    if (!m_warehouseId || !m_productId) {
        m_state = PartCheckState::NoChoice;
        showCheck();
        co_return;
    }
    m_state = PartCheckState::Checking;
    showCheck();
    // Copied because the members may change during the wait; the rows must be searched with the
    // ids they were requested for.
    const QString warehouse = *m_warehouseId;
    const QString product = *m_productId;
    const QPointer<FieldServicePartDialog> self(this);
    const WorkspaceCore::WarehouseStockRead read = co_await core().getWarehouseStockBalances(warehouse);
    // Closed meanwhile, or a later choice started its own check: this answer is not the line's.
    if (!self || serial != m_checkSerial)
        co_return;
    // An incomplete read could lack the very row that is needed, so no amount is derived from it:
    // m_available stays 0 and the state offers a retry.
    if (!read.complete) {
        m_state = PartCheckState::Failed;
    } else {
        // The read returns the balances of the whole warehouse; the product is picked out only
        // here.
        m_available = fieldServiceAvailable(read.rows, warehouse, product);
        m_state = PartCheckState::Known;
    }
    showCheck();
}

// Brings everything that depends on the check into line with m_state: the text, the retry button
// and the save button. It has to be called after every change of state, or the save button would
// keep its old setting.
void FieldServicePartDialog::showCheck()
{
    m_line->setText(fieldServiceAvailabilityText(m_state, m_available));
    m_retry->setVisible(m_state == PartCheckState::Failed);
    applyFormLocks();
}

// Leaves the button alone during a save, so a check that finishes meanwhile cannot enable it
// again. NoChoice counts as enabled on purpose: the press then reaches formProblem(), which tells
// the user which choice is missing.
void FieldServicePartDialog::applyFormLocks()
{
    // Nothing leaves unchecked: the save waits for the current choice's answer.
    if (!saving())
        saveButton()->setEnabled(m_state == PartCheckState::NoChoice || m_state == PartCheckState::Known);
}

// Only what the user enters is listed. The availability is left out, so a finished check does not
// make the form look edited.
QStringList FieldServicePartDialog::formState() const
{
    return {m_warehouseId.value_or(QString()), m_productId.value_or(QString()), m_quantity->text()};
}

// Applies the button's condition again for sends that do not come from a click on it. Checking and
// Failed are refused, while NoChoice passes and is caught by formProblem().
bool FieldServicePartDialog::canSend() const
{
    return !m_jobId.trimmed().isEmpty() && (m_state == PartCheckState::NoChoice || m_state == PartCheckState::Known);
}

// Judges the input against the availability from the last check, which is why canSend() insists on
// a settled state. The decision supplies title and message; the field is chosen here.
std::optional<FormProblem> FieldServicePartDialog::formProblem() const
{
    const PartUseDecision decision =
        fieldServicePartDecision(m_warehouseId, m_productId, m_quantity->text(), m_available);
    if (decision.outcome == PartUseDecision::Outcome::Send)
        return std::nullopt;
    // The first missing choice is pointed at, warehouse before product. When both are chosen, what
    // remains is put down to the quantity.
    QWidget *field = !m_warehouseId ? static_cast<QWidget *>(m_warehouse)
                     : !m_productId ? static_cast<QWidget *>(m_product)
                                    : static_cast<QWidget *>(m_quantity);
    return FormProblem{decision.title, decision.message, field, true};
}

QCoro::Task<bool> FieldServicePartDialog::send()
{
    // Decided again because formProblem() hands on only its message, while the request needs the
    // quantity as the rule read it from the text.
    const PartUseDecision decision =
        fieldServicePartDecision(m_warehouseId, m_productId, m_quantity->text(), m_available);
    // The fallbacks keep the expression valid for an empty id, where dereferencing the optional
    // would be undefined behaviour.
    Json body =
        fieldServicePartBody(m_warehouseId.value_or(QString()), m_productId.value_or(QString()), decision.quantity);
    // The body is moved because it is not needed again, but the key is shared: another attempt
    // builds a new body and sends it under the same key.
    co_return co_await m_stock.useFieldServicePart(m_jobId, std::move(body), m_key);
}

} // namespace korvane
