/*
 * Lists the B2B orders as cards under an information text and a status filter, and starts both the
 * set-up of a new order and the conversion of an order into a sales quote. The filter bar only
 * stores the chosen status; applyFilter sends it through m_sales, and changes of the orders, the
 * loading flag or the permissions run rebuild. A card's convert press travels as a signal to
 * convertOrder, which holds the order's id in m_converting until the request ends. Because rebuild
 * makes new cards, that set, not the card, is what remembers a running conversion.
 */
#include "layouts/panelPage/modules/sales/b2bModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/sales/b2bSetupOrderDialog.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

namespace {

// One permission for the whole screen: the check handed to the header and the cards' convert
// action both ask for it.
const QString kManage = QStringLiteral("b2b.manage");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions b2bListOptions()
{
    return recordListOptions(
        {QStringLiteral("b2bModule"), workspaceGlyph(WorkspaceGlyph::Cart, accent()),
         QStringLiteral("B2B siparişi bulunamadı"),
         QStringLiteral("Bayi için fiyat kataloğu ve ilk siparişi tek kurulum akışından oluşturabilirsiniz."),
         QStringLiteral("b2b"), QStringLiteral("B2B siparişleri hazırlanıyor"),
         QStringLiteral("Bayi sipariş kayıtları okunuyor.")});
}

EdocFilterBar::Options filterOptions()
{
    EdocFilterBar::Options filter;
    filter.objectName = QStringLiteral("b2bFilterBar");
    filter.statusLabel = QStringLiteral("Sipariş Durumu");
    filter.statusChoices = b2bStatusFilterChoices();
    filter.clear = false;
    return filter;
}

} // namespace

// ---- Card ----

B2bOrderCard::B2bOrderCard(const Json &order, bool canManage, bool converting, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(b2bOrderCardTexts(order))
{
    setObjectName(QStringLiteral("b2bOrderCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Cart, accent()), 42, accent(),
                                                     m_texts.title, QStringLiteral("b2bOrderCardTitle"));
    m_badge = new PanelStatusBadge(m_texts.statusText, this);
    m_badge->setObjectName(QStringLiteral("b2bOrderCardStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_account = edocCardLine(m_texts.account, "b2bOrderCardAccount", true, this);
    m_total = edocCardLine(m_texts.total, "b2bOrderCardTotal", false, this);
    layout.texts->addWidget(m_account);
    layout.texts->addWidget(m_total);
    // Where conversion is not offered for this order and user, no button is made at all, rather
    // than a disabled one.
    if (b2bConversionOffered(order, canManage)) {
        m_convert = moduleCardAction(workspaceGlyph(WorkspaceGlyph::Quote, accent()),
                                     QStringLiteral("Satış Teklifine Dönüştür"), QStringLiteral("b2bOrderCardConvert"),
                                     this);
        // A card redrawn while its order is being converted starts with the button off; otherwise
        // a rebuild in mid-request would offer it again.
        m_convert->setEnabled(!converting);
        // Emitting has to be the last step. The signal leads straight into convertOrder, whose
        // rebuild may replace this card while the click is still being handled, so the card's
        // members must not be used afterwards.
        connect(m_convert, &QToolButton::clicked, this, [this] {
            // Off at once: the press that started it is the only one.
            m_convert->setEnabled(false);
            Q_EMIT convertRequested(m_texts.id);
        });
        layout.row->addWidget(m_convert, 0, Qt::AlignTop);
    }
}

// ---- Screen ----

B2bModule::B2bModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : ModuleListScreen(core, b2bListOptions(), parent), m_sales(sales)
{
    // The screen's own description, not the catalogue's shorter one.
    setRecordListHeader(
        *this,
        {QStringLiteral("b2bRefresh"), QStringLiteral("Yeni Bayi Siparişi Kur"),
         workspaceGlyph(WorkspaceGlyph::Cart, Qt::white), QStringLiteral("b2bCreate"),
         moduleHeaderSpec({QStringLiteral("b2b")}, QStringLiteral("B2B Bayi Siparişleri"),
                          QStringLiteral("Bayi veya kurumsal müşteriniz için özel fiyat kataloğu "
                                         "oluşturun, sipariş alın ve onaylı siparişi satış teklifine "
                                         "dönüştürün."),
                          WorkspaceGlyph::Cart, QStringLiteral("b2bModuleHeader"))},
        [this] { applyFilter(); }, [this] { openSetup(); }, [this] { return this->core().hasPermission(kManage); });

    auto *info = new PanelCard(nullptr, {16, 14, 16, 14}, 16, this);
    info->setObjectName(QStringLiteral("b2bInfoCard"));
    cardColumn(info)->addWidget(
        edocCardLine(QStringLiteral("B2B akışında katalog fiyatı, minimum sipariş miktarı ve bayi carisi birlikte "
                                    "çalışır. Kurulum sihirbazı katalog, bayi bağlantısı ve ilk siparişi tek akışta "
                                    "oluşturur. Daha önce onaylanmış siparişler satış teklifine dönüştürülebilir."),
                     "b2bInfoText", true, info));
    addTopBlock(info);

    m_filter = new EdocFilterBar(filterOptions(), this);
    addTopBlock(m_filter);
    // A choice waits for "Filtrele"; nothing is read until then.
    connect(m_filter, &EdocFilterBar::statusChosen, this, [this](const QString &status) { m_status = status; });
    // Pressing "Filtrele" and refreshing from the header share applyFilter, so a refresh also uses
    // the last chosen status, even one not yet applied.
    connect(m_filter, &EdocFilterBar::applyRequested, this, &B2bModule::applyFilter);

    // Permissions are watched along with the data because they decide whether cards carry the
    // convert button; a change shows without a new read.
    connect(&sales.b2bOrders, &ObservableBase::changed, this, &B2bModule::rebuild);
    connect(&sales.b2bLoading, &ObservableBase::changed, this, &B2bModule::rebuild);
    connect(&core.permissions, &ObservableBase::changed, this, &B2bModule::rebuild);
    // Needs m_filter, so it comes after the bar is made. It shows what the family already holds;
    // no read is started here.
    rebuild();
}

B2bModule::~B2bModule() = default;

// A request during a running read is dropped, not queued. The chosen status stays in m_status, so
// the next press after the read sends it.
void B2bModule::applyFilter()
{
    if (m_sales.b2bLoading.get())
        return;
    m_sales.loadB2bOrders(m_status);
}

// Rebuilds the cards from the held orders. The permission is asked once so that all cards of one
// pass agree, while the converting state is looked up for each row.
void B2bModule::rebuild()
{
    m_filter->filterButton()->setEnabled(!m_sales.b2bLoading.get());
    const bool canManage = core().hasPermission(kManage);
    const QPointer<B2bModule> self(this);
    showCards(readOf(m_sales.b2bOrders, &m_sales.b2bLoading), m_sales.b2bOrders.get(),
              [&](const Json &row) -> QWidget * {
                  // m_converting is filled with the id the card emits from its texts, so
                  // edocRecordId must give the same text for the same order, or the button would
                  // come back on during the request.
                  auto *card = new B2bOrderCard(row, canManage, m_converting.contains(edocRecordId(row)), this);
                  // The returned task is dropped on purpose: a QCoro task starts at once and runs
                  // on without its handle, so the click need not wait for the answer.
                  connect(card, &B2bOrderCard::convertRequested, this, [self](const QString &id) {
                      if (self)
                          self->convertOrder(id);
                  });
                  return card;
              });
}

// Shows the dialog without blocking and returns it. Its end is not listened to here; a new order
// appears once b2bOrders changes.
B2bSetupOrderDialog *B2bModule::openSetup()
{
    auto *dialog = new B2bSetupOrderDialog(core(), m_sales, this);
    dialog->open();
    return dialog;
}

// Converts one order at a time per id, while different orders may run side by side. The id is
// taken by value on purpose: the signal passes a reference into the card, and the card may be gone
// while the coroutine is suspended, but the copy lives in its frame.
QCoro::Task<void> B2bModule::convertOrder(QString orderId)
{
    // Guards against a row without an id and against a second press for an order already under
    // way.
    if (orderId.trimmed().isEmpty() || m_converting.contains(orderId))
        co_return;
    const QPointer<B2bModule> self(this);
    // Marked before the rebuild, so the new card for this order is built with its button off.
    m_converting.insert(orderId);
    rebuild();
    co_await m_sales.convertB2bOrderToQuote(orderId);
    // The screen may have been destroyed during the wait. The local pointer is then null, and
    // touching m_converting or calling rebuild would use freed memory.
    if (!self)
        co_return;
    // Cleared whatever the outcome, as the result is not looked at here. After a failure the
    // button can therefore be pressed again if the order still qualifies.
    m_converting.remove(orderId);
    rebuild();
}

KORVANE_MODULE_SCREEN(B2bModule, SalesFamily)

} // namespace korvane
