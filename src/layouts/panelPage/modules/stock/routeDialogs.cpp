/*
 * Builds the two forms that create a route with its first stop and add a further stop to an
 * existing route. Both lay out the stop's inputs with one helper and read them back into one draft
 * type, which then feeds the input check, the comparison with the starting state and the request
 * body. The create form keeps its inputs in members and overrides the base's hooks, while the stop
 * form hands the same steps over as lambdas. Picked ids are kept apart from the dropdowns, whose
 * choices come from the workspace's lists. Each form makes one retry key when it is built and
 * passes that same key with every send.
 */
#include "layouts/panelPage/modules/stock/routeDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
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

constexpr int kCreateWidth = 720;
constexpr int kStopWidth = 620;

// What both forms ask of a stop: its type and, twice as wide, the current account it visits,
// then its title and its address.
struct StopFields
{
    // Null until addStopFields fills them. These are plain pointers, so a copy of the struct owns
    // nothing and stays usable only as long as the form's widgets.
    QComboBox *type = nullptr;
    QComboBox *account = nullptr;
    PanelTextField *title = nullptr;
    PanelTextField *address = nullptr;
};

// Appends the stop inputs to `form` and returns pointers to them. `prefix` leads each object name,
// so "route" gives "routeStopType" and "routeAdded" gives "routeAddedStopType", which keeps the
// fields of the two forms apart.
StopFields addStopFields(QVBoxLayout *form, QWidget *content, const char *prefix)
{
    const QString name = QString::fromLatin1(prefix);
    StopFields fields;
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(namedFormDropdown(QStringLiteral("Durak Türü"), qPrintable(name + QStringLiteral("StopType")),
                                     &fields.type, content, routeStopTypeChoices()),
                   1, Qt::AlignBottom);
    // The same value stopDraftOf falls back to, so an untouched form and a dropdown without a
    // value give the same type.
    formSelectValue(fields.type, QStringLiteral("DELIVERY"));
    row->addWidget(namedFormDropdown(QStringLiteral("Cari (opsiyonel)"), qPrintable(name + QStringLiteral("Account")),
                                     &fields.account, content),
                   2, Qt::AlignBottom);
    // Long account names are cut rather than widening the form.
    fields.account->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under this policy the width hint counts 16 characters plus the icon, whatever the length of
    // the entries.
    fields.account->setMinimumContentsLength(16);
    form->addLayout(row);
    fields.title = formTextField(QStringLiteral("Durak Başlığı *"), QString(),
                                 qPrintable(name + QStringLiteral("StopTitle")), content);
    form->addWidget(fields.title);
    fields.address = formTextField(QStringLiteral("Adres / Açıklama"), QString(),
                                   qPrintable(name + QStringLiteral("Address")), content, 2);
    form->addWidget(fields.address);
    return fields;
}

// Reads the widgets as they stand, without trimming or checking; judging the texts is left to the
// problem checks. The account comes in as its own id because the remembered pick holds it, not the
// dropdown.
RouteStopDraft stopDraftOf(const QComboBox *type, const std::optional<QString> &accountId, const PanelTextField *title,
                           const PanelTextField *address)
{
    RouteStopDraft draft;
    draft.stopType = formComboValue(type).value_or(QStringLiteral("DELIVERY"));
    draft.accountId = accountId;
    draft.title = title->text();
    draft.address = address->text();
    return draft;
}

} // namespace

// ---- New route ----

RouteCreateDialog::RouteCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : FormDialog(core,
                 productionFormOptions({.objectName = QStringLiteral("routeCreateDialog"),
                                        .title = QStringLiteral("Yeni Rota"),
                                        .width = kCreateWidth,
                                        .saveText = QStringLiteral("Rotayı Oluştur"),
                                        .saveName = QStringLiteral("routeCreateSave"),
                                        .cancelName = QStringLiteral("routeCreateCancel"),
                                        .keyboardShortcuts = false,
                                        .maxHeight = 820,
                                        .fitHeight = 640}),
                 context),
      m_stock(stock), m_key(std::make_shared<RetrySafeActionKey>())
{
    // The moment the form opened, in local time, to the microsecond the clock gives.
    const qint64 opened = Clock::instance().microsSinceEpoch();
    // QDateTime holds milliseconds only, so the clock's value is split in two: 1700000000123456
    // microseconds become 1700000000123 milliseconds here and a remainder of 456 in
    // m_routeDateMicros.
    m_routeDate = QDateTime::fromMSecsSinceEpoch(opened / 1000);
    m_routeDateMicros = int(opened % 1000);

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_code = formTextField(QStringLiteral("Rota Kodu *"), QString(), "routeCode", content);
    m_name = formTextField(QStringLiteral("Rota Adı *"), QString(), "routeName", content);
    addFieldRow(form, {m_code, {m_name, 2}});

    addFieldRow(form, {namedFormDropdown(QStringLiteral("Şube"), "routeBranch", &m_branch, content),
                       namedFormDropdown(QStringLiteral("Çıkış Deposu"), "routeWarehouse", &m_warehouse, content)});

    m_plate = formTextField(QStringLiteral("Araç Plakası"), QString(), "routeVehiclePlate", content);
    m_driver = formTextField(QStringLiteral("Sürücü Adı"), QString(), "routeDriverName", content);
    m_dateButton = new QPushButton(logisticsGlyph(LogisticsGlyph::Calendar, logisticsBlue()), QString(), content);
    m_dateButton->setObjectName(QStringLiteral("routeDate"));
    m_dateButton->setProperty("panelButton", QStringLiteral("outlined"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text field could open
    // the calendar.
    m_dateButton->setAutoDefault(false);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setToolTip(QStringLiteral("Rota Tarihi"));
    m_dateButton->setMinimumHeight(50);
    // The returned task is dropped and the coroutine runs on by itself, which is why it checks
    // after its wait that the form still exists.
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickRouteDate(); });
    addFieldRow(form, {m_plate, m_driver, m_dateButton});
    showRouteDate();

    QLabel *heading = detailSectionTitle(QStringLiteral("İlk Durak"), content);
    heading->setObjectName(QStringLiteral("routeFirstStopHeading"));
    form->addWidget(heading);
    const StopFields stop = addStopFields(form, content, "route");
    m_stopType = stop.type;
    m_account = stop.account;
    m_stopTitle = stop.title;
    m_address = stop.address;
    form->addStretch(1);

    auto *picks = new RememberedPicks(this);
    // Ties each dropdown to the member that keeps its picked id. The lambdas read the lists when
    // called, so rows that arrive after the form opened can still be offered.
    picks->add(m_branch, m_branchId, [&core, &stock] { return routeBranchChoices(core.branches.get()); });
    picks->add(m_warehouse, m_warehouseId, [&core, &stock] { return routeWarehouseChoices(core.warehouses.get()); });
    picks->add(m_account, m_accountId, [&core, &stock] { return routeAccountChoices(core.accounts.rows()); });
    // Has to name each list the lambdas above read; a pick added from another list needs that list
    // here too.
    picks->follow({&core.branches, &core.warehouses, &core.accounts});
    // Comes last, once the date and the default stop type are set, so that these starting values
    // do not count as input.
    markClean();
}

RouteCreateDialog::~RouteCreateDialog() = default;

// Shows the day only, though m_routeDate also carries the time of opening until a day is picked.
void RouteCreateDialog::showRouteDate() { m_dateButton->setText(panelDateOnly(m_routeDate)); }

QCoro::Task<void> RouteCreateDialog::pickRouteDate()
{
    if (saving())
        co_return;
    // The form's own calendar is made at the first press and kept for later ones. A picker given
    // through setDatePicker is preferred, even when the own one already exists.
    if (!m_picker && !m_dialogPicker)
        m_dialogPicker = std::make_unique<DialogDatePicker>(this);
    DatePicker *picker = m_picker ? m_picker : m_dialogPicker.get();
    // Worked out from today at each press, so a form left open past midnight offers the new day's
    // range.
    const RouteDateRange range = routeDateRange(Clock::instance().now().date());
    DatePickRequest request;
    request.initial = m_routeDate.date();
    request.first = range.first;
    request.last = range.last;
    request.helpText = QStringLiteral("Rota Tarihi");
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    // The form may be destroyed while the picker is open, so no member may be touched after the
    // wait before this pointer is checked.
    const QPointer<RouteCreateDialog> self(this);
    const std::optional<QDate> picked = co_await picker->pick(std::move(request));
    // A closed picker gives no value; that and an invalid day both leave the date and its
    // microseconds as they were.
    if (!self || !picked || !picked->isValid())
        co_return;
    m_routeDate = QDateTime(*picked, QTime(0, 0));
    // The remainder belongs to the moment of opening; kept, it would put 456 stray microseconds on
    // a midnight date.
    m_routeDateMicros = 0;
    showRouteDate();
}

// The one place the inputs are read: formState, formProblem and send all go through it, so a new
// field has to be added here before they can see it.
RouteDraft RouteCreateDialog::draft() const
{
    RouteDraft draft;
    draft.code = m_code->text();
    draft.name = m_name->text();
    draft.branchId = m_branchId;
    draft.warehouseId = m_warehouseId;
    draft.vehiclePlate = m_plate->text();
    draft.driverName = m_driver->text();
    draft.routeDate = m_routeDate;
    draft.routeDateMicros = m_routeDateMicros;
    draft.firstStop = stopDraftOf(m_stopType, m_accountId, m_stopTitle, m_address);
    return draft;
}

// One string per field in a fixed order, with an unset id as an empty string, so two states can be
// compared entry by entry.
QStringList RouteCreateDialog::formState() const
{
    const RouteDraft d = draft();
    return {d.code,
            d.name,
            d.branchId.value_or(QString()),
            d.warehouseId.value_or(QString()),
            d.vehiclePlate,
            d.driverName,
            routeDateText(d.routeDate),
            d.firstStop.stopType,
            d.firstStop.accountId.value_or(QString()),
            d.firstStop.title,
            d.firstStop.address};
}

std::optional<FormProblem> RouteCreateDialog::formProblem() const
{
    const RouteDraft d = draft();
    const std::optional<QString> problem = routeDraftProblem(d);
    if (!problem)
        return std::nullopt;
    // The check returns only a message, so the field to point at is found again here: code, then
    // name, else the stop title. A code of two spaces trims to empty and is chosen. The order has
    // to follow routeDraftProblem's, or message and field would disagree.
    QWidget *field = m_code->text().trimmed().isEmpty()   ? m_code
                     : m_name->text().trimmed().isEmpty() ? m_name
                                                          : m_stopTitle;
    return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, field, true};
}

QCoro::Task<bool> RouteCreateDialog::send()
{
    // Built before the wait, so the request carries the fields as they are at this moment.
    Json body = routeCreateBody(draft());
    co_return co_await m_stock.createLogisticsRoute(std::move(body), m_key);
}

// ---- Added stop ----

RouteStopDialog::RouteStopDialog(WorkspaceCore &core, StockFamily &stock, QString routeId, int sequenceNo,
                                 QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("routeStopDialog"),
                                             .title = routeStopDialogTitle(sequenceNo),
                                             .width = kStopWidth,
                                             .saveText = QStringLiteral("Durağı Ekle"),
                                             .saveName = QStringLiteral("routeStopSave"),
                                             .cancelName = QStringLiteral("routeStopCancel"),
                                             .busyText = QStringLiteral("Ekleniyor..."),
                                             .keyboardShortcuts = false}),
                      context),
      m_routeId(std::move(routeId))
{
    const StopFields stop = addStopFields(formLayout(), formContent(), "routeAdded");
    formLayout()->addStretch(1);
    // The picked account, held by the parts, which live as long as the dialog.
    auto accountId = std::make_shared<std::optional<QString>>();
    auto *picks = new RememberedPicks(this);
    picks->add(stop.account, *accountId, [&core, &stock] { return routeAccountChoices(core.accounts.rows()); });
    picks->follow({&core.accounts});

    // Made once per dialog and copied into the send lambda, so repeated presses share it while a
    // newly opened form starts with its own.
    auto key = std::make_shared<RetrySafeActionKey>();
    // `stop` is captured by value because the struct is a local of this constructor; the widgets
    // it points to stay with the form.
    setParts({.draft = [stop, accountId] { return stopDraftOf(stop.type, *accountId, stop.title, stop.address); },
              .state = [](const RouteStopDraft &d) -> QStringList {
                  return {d.stopType, d.accountId.value_or(QString()), d.title, d.address};
              },
              .problem = [title = stop.title](const RouteStopDraft &d) -> std::optional<FormProblem> {
                  const std::optional<QString> problem = routeStopDraftProblem(d);
                  if (!problem)
                      return std::nullopt;
                  // Whatever the check reports, the title is the field pointed at.
                  return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, title, true};
              },
              .send =
                  [&core, &stock, routeId = m_routeId, sequenceNo, key](const RouteStopDraft &d) {
                      // The number was fixed when the dialog was built, so the body carries the
                      // one in the title. Core and stock are held by reference and must outlive
                      // the dialog.
                      return stock.addLogisticsStop(routeId, routeStopBody(d, sequenceNo), key);
                  }});
}

// A route the server cannot be asked about takes no stop.
bool RouteStopDialog::canSend() const { return !m_routeId.trimmed().isEmpty(); }

} // namespace korvane
