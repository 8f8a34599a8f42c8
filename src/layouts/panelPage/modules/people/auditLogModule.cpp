/*
 * Shows the company's audit events in a table below five filter fields and a refresh button.
 * Control runs in a circle: a button or Enter in the search field calls refresh(), which hands the
 * filter texts to PeopleFamily, and the answer comes back only as changes of its `auditEvents` and
 * `auditLoading`. Those changes refill the table and let rebuild() choose the block to show. The
 * constructor starts no load of its own; it shows what PeopleFamily already holds.
 */
#include "layouts/panelPage/modules/people/auditLogModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"
#include "layouts/panelPage/modules/kit/lists/filterFlow.h"
#include "layouts/panelPage/modules/kit/lists/listTable.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr int kFieldWidth = 210;

QColor accent() { return QColor::fromRgba(panelTone::accent); }

// With an empty `onSubmitted` the field starts nothing itself, and its text is read at the next
// refresh().
PanelTextField *filterField(const char *name, const QString &label, const QString &hint,
                            std::function<void(const QString &)> onSubmitted, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    // Only the search runs the filter on Enter; Enter elsewhere stays where it is.
    options.textInputAction = PanelTextAction::done;
    options.onSubmitted = std::move(onSubmitted);
    PanelTextField *field = namedTextField(QString::fromLatin1(name), options, parent);
    field->setFixedWidth(kFieldWidth);
    return field;
}

// The empty texts here stand for an answer without events; the table gets a separate message for
// rows that its own search hides.
ModuleListOptions auditListOptions()
{
    ModuleListOptions options = moduleListOptions(QStringLiteral("auditLogModule"),
                                                  workspaceGlyph(WorkspaceGlyph::Clock, accent()),
                                                  QStringLiteral("İşlem geçmişi bulunamadı"),
                                                  QStringLiteral("Seçilen filtrelerde denetim kaydı bulunmuyor."));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("auditEmpty");
    options.states.loadingTitle = QStringLiteral("İşlem geçmişi yükleniyor");
    options.states.loadingMessage = QStringLiteral("Firma denetim kayıtları hazırlanıyor.");
    options.states.loadingName = QStringLiteral("auditLoading");
    return options;
}

} // namespace

AuditLogModule::AuditLogModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : ModuleListScreen(core, auditListOptions(), parent), m_people(people)
{
    // Made without a parent because it is handed to setHeader() just below.
    m_refresh = moduleRefreshButton(QStringLiteral("auditRefresh"), "accountingAction", QStringLiteral("Yenile"),
                                    accent(), nullptr);
    connect(m_refresh, &QToolButton::clicked, this, &AuditLogModule::refresh);
    m_header = setHeader(moduleHeaderSpec({QStringLiteral("log")}, QStringLiteral("İşlem Geçmişi"),
                                          QStringLiteral("Kim, ne zaman, hangi kayıt üzerinde ne yaptı? Firma denetim "
                                                         "geçmişini değiştirilemez işlem kayıtlarından inceleyin."),
                                          WorkspaceGlyph::Clock, QStringLiteral("auditHeader")),
                         m_refresh);
    addTopBlock(buildFilters());

    m_table = new SmartDataTable(listTableOptions(QStringLiteral("audit_events"), auditLogColumns(),
                                                  QStringLiteral("İşlem, kayıt türü, kullanıcı veya metadata..."),
                                                  QStringLiteral("İşlem geçmişi bulunamadı"), kListFilteredEmptyMessage,
                                                  QStringLiteral("action")),
                                 this);
    m_table->setObjectName(QStringLiteral("auditTable"));
    setTable(m_table);

    // The rows go in before rebuild(), so the table is not brought up with the previous answer's
    // events. With `this` as context, the connection ends with the screen.
    connect(&people.auditEvents, &ObservableBase::changed, this, [this] {
        m_table->setRows(this->m_people.auditEvents.get());
        rebuild();
    });
    // A change of the loading flag brings no new rows, so only the visible block and the refresh
    // button need another look.
    connect(&people.auditLoading, &ObservableBase::changed, this, &AuditLogModule::rebuild);
    // The connections report later changes only; events loaded before this screen was made have to
    // be taken over by hand.
    m_table->setRows(people.auditEvents.get());
    rebuild();
}

AuditLogModule::~AuditLogModule() = default;

// Also sets the five field pointers that filters() reads without a check, so it must run before
// any refresh().
QWidget *AuditLogModule::buildFilters()
{
    const FlowingFilterCard bar = flowingFilterCard(QStringLiteral("auditFilterCard"), this);
    QWidget *host = bar.host;
    const QString technical = QStringLiteral("Opsiyonel teknik filtre");
    m_search = filterField(
        "auditSearchField", QStringLiteral("Geçmişte Ara"), QStringLiteral("İşlem, kayıt veya metadata"),
        [this](const QString &) { refresh(); }, host);
    m_action = filterField("auditActionField", QStringLiteral("İşlem Kodu"), technical, {}, host);
    m_entityType = filterField("auditEntityTypeField", QStringLiteral("Kayıt Türü"), technical, {}, host);
    // Both dates are free text in the form the hint shows; they are passed on as typed, without
    // parsing here.
    m_from = filterField("auditFromField", QStringLiteral("Başlangıç"), QStringLiteral("2026-08-01"), {}, host);
    m_to = filterField("auditToField", QStringLiteral("Bitiş"), QStringLiteral("2026-08-31"), {}, host);
    for (QWidget *field :
         {static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_action), static_cast<QWidget *>(m_entityType),
          static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to)})
        bar.flow->addWidget(field);

    // Takes its height from the search field, so that button and fields line up in the row.
    m_filter = bar.addApply(QStringLiteral("auditFilterApply"), m_search->sizeHint().height(), [this] { refresh(); });
    return bar.card;
}

// Filled by position: the order must match AuditLogFilters (q, action, entityType, from, to). All
// five are strings, so a swap would compile and filter by the wrong thing.
AuditLogFilters AuditLogModule::filters() const
{
    return {m_search->text(), m_action->text(), m_entityType->text(), m_from->text(), m_to->text()};
}

void AuditLogModule::refresh()
{
    // A copy of the texts, which is why they can be moved into the call without emptying the
    // fields.
    AuditLogFilters f = filters();
    // Started, not awaited: the list and the loading flag tell the screen how it went.
    m_people.loadAuditEvents(std::move(f.q), std::move(f.action), std::move(f.entityType), std::move(f.from),
                             std::move(f.to));
}

AuditLogContent AuditLogModule::content() const { return auditLogContentOf(state()); }

// Which block shows; the table keeps the user's own search and sort across new rows.
void AuditLogModule::rebuild()
{
    const ModuleListRead read = readOf(m_people.auditEvents, &m_people.auditLoading);
    // Off while a load runs, so that this button cannot start a second one on top of it; the
    // change of the loading flag turns it on again.
    m_refresh->setEnabled(!read.loading);
    // The row count matters beside the loading flag: with events already there a reload keeps the
    // table, and with none the loading block shows.
    showTable(read, m_people.auditEvents.get().size());
}

KORVANE_MODULE_SCREEN(AuditLogModule, PeopleFamily)

} // namespace korvane
