/*
 * Shows the field-service jobs as a list of cards under a header and a two-dropdown filter. Job
 * rows come from the stock family: refresh() asks it to load them with the filter values held in
 * this screen, and makeCard() turns each row, combined with the workspace's account rows, into a
 * card. The create and detail dialogs open from here on the same stock family.
 */
#include "layouts/panelPage/modules/stock/fieldServiceModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/stock/fieldServiceDetailDialog.h"
#include "layouts/panelPage/modules/stock/fieldServiceDialogs.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QIcon jobGlyph() { return workspaceGlyph(WorkspaceGlyph::Headset, logisticsBlue()); }

// The last two entries are addresses of members of `stock`, so the spec is usable only while that
// StockFamily lives; the screen built from it must not outlive it.
RecordCardListSpec jobListSpec(const StockFamily &stock)
{
    return {{QStringLiteral("fieldServiceModule"), jobGlyph(), QStringLiteral("Saha servis kaydı bulunamadı"),
             QStringLiteral("Bakım, kurulum veya müşteri servis işleri burada takip edilir."),
             QStringLiteral("fieldService"), QStringLiteral("Servis kayıtları yükleniyor"),
             QStringLiteral("Müşteri, planlama ve saha durumları hazırlanıyor.")},
            {QStringLiteral("fieldServiceRefresh"), QStringLiteral("Yeni Servis Kaydı"),
             logisticsGlyph(LogisticsGlyph::CalendarCheck, Qt::white), QStringLiteral("fieldServiceCreate"),
             moduleHeaderSpec({QStringLiteral("saha")}, QStringLiteral("Saha Servis & Bakım"),
                              QStringLiteral("Müşteri servis işini planlayın, ekibin sahadaki aşamalarını, "
                                             "görevleri ve kullanılan stok parçalarını tek kayıtta izleyin."),
                              WorkspaceGlyph::Headset, QStringLiteral("fieldServiceModuleHeader"))},
            QStringLiteral("field_service.manage"),
            &stock.fieldServiceJobs,
            &stock.fieldServiceLoading};
}

} // namespace

// ---- Card ----

FieldServiceCard::FieldServiceCard(const Json &job, QWidget *parent)
    : RecordCard(parent), m_texts(fieldServiceCardTexts(job))
{
    // m_texts is filled in the initializer list because both the face and the chip callback read
    // it. The callback also stores the chip it creates, so statusChip() is null until that
    // callback has run.
    buildFace({QStringLiteral("fieldServiceCard"),
               jobGlyph(),
               logisticsBlue(),
               m_texts.title,
               [this](QWidget *card) { return m_chip = new LogisticsStatusChip(m_texts.status, card); },
               {{{m_texts.customer, "fieldServiceCardCustomer"}, {m_texts.schedule, "fieldServiceCardSchedule"}}},
               m_texts.id,
               logisticsGlyph(LogisticsGlyph::Open, logisticsBlue())});
}

// ---- Screen ----

FieldServiceModule::FieldServiceModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : RecordCardListScreen(core, jobListSpec(stock), parent), m_stock(stock)
{
    addTopBlock(buildFilter());
    // makeCard() takes the account rows as they stand when a card is built, so cards already drawn
    // would keep the old account data without this rebuild.
    connect(&core.accounts, &ObservableBase::changed, this, &FieldServiceModule::rebuild); // the cards' account
    // The first build runs in this constructor because a virtual call made while the base is still
    // being constructed would not reach this class's makeCard().
    rebuild();
}

FieldServiceModule::~FieldServiceModule() = default;

QWidget *FieldServiceModule::buildFilter()
{
    // The dropdowns are given the addresses of m_status and m_priority, the members refresh()
    // reads. The combos are picked up below by position, so the order of the two entries here must
    // match indexes 0 and 1.
    const DropdownFilter filter = dropdownFilterCard(
        QStringLiteral("fieldServiceFilterCard"),
        {{QStringLiteral("Durum"), fieldServiceStatusChoices(), QStringLiteral("fieldServiceStatusFilter"), 240,
          &m_status},
         {QStringLiteral("Öncelik"), fieldServicePriorityFilterChoices(), QStringLiteral("fieldServicePriorityFilter"),
          200, &m_priority}},
        QStringLiteral("fieldServiceFilterApply"), [this] { refresh(); }, this);
    m_statusCombo = filter.combos[0];
    m_priorityCombo = filter.combos[1];
    m_filter = filter.apply;
    return filter.card;
}

void FieldServiceModule::refresh()
{
    // A filter without a choice goes as an empty string: status DRAFT with no priority chosen
    // loads with "DRAFT" and "".
    m_stock.loadFieldServiceJobs(m_status.value_or(QString()), m_priority.value_or(QString()));
}

RecordCard *FieldServiceModule::makeCard(const Json &row)
{
    // The card gets the row after fieldServiceShown() has combined it with the current account
    // rows, not the stored row itself.
    return new FieldServiceCard(fieldServiceShown(row, core().accounts.rows()), this);
}

FieldServiceCreateDialog *FieldServiceModule::openCreate()
{
    return opened(new FieldServiceCreateDialog(core(), m_stock, this));
}

FieldServiceDetailDialog *FieldServiceModule::openDetail(const QString &jobId)
{
    return openedDetail<FieldServiceDetailDialog>(jobId, m_stock);
}

KORVANE_MODULE_SCREEN(FieldServiceModule, StockFamily)

} // namespace korvane
