/*
 * Draws the e-document credit screen: a counter, the tariffs with a button per quantity, and the
 * orders with their chips and actions. Cards get their texts and flags from creditTariffTexts()
 * and creditOrderTexts() and only emit signals; CreditModule answers those by opening a dialog or
 * cancelling an order. Data comes back through the stores in SalesFamily: refresh() asks for a
 * load, and the watchers set in the constructor redraw from what the stores hold. Because
 * rebuild() makes new cards, what must outlast a card, such as running cancels and their keys, is
 * kept in the module.
 */
#include "layouts/panelPage/modules/sales/creditModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/sales/creditDialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// rebuild() asks for this right, and the answer reaches tariff and order cards alike as canOrder.
const QString kOrderRight = QStringLiteral("edoc.credit.order");

QColor green() { return QColor::fromRgba(tone::emerald500); }
QColor red() { return QColor::fromRgba(tone::rose500); }
QColor accent() { return QColor::fromRgba(tone::blue500); }

// Works on a copy, so the caller's colour keeps its alpha. The value runs from 0 to 1; the chip
// uses 0.25 for its border and 0.08 for its fill.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Payments leaves the switch for the last return, which also serves a value outside the enum. With
// no default branch, a compiler can warn when a new icon is not handled.
QIcon chipIcon(CreditChipIcon icon, const QColor &color)
{
    switch (icon) {
    case CreditChipIcon::Receipt:
        return workspaceGlyph(WorkspaceGlyph::Receipt, color);
    case CreditChipIcon::Verified:
        return panelIcon(PanelIconKind::CheckCircle, color);
    case CreditChipIcon::Error:
        return panelIcon(PanelIconKind::ErrorCircle, color);
    case CreditChipIcon::Payments:
        break;
    }
    return workspaceGlyph(WorkspaceGlyph::Payments, color);
}

// Wrapping is on for each label made here; the used count and the order amount turn it off again
// to stay on one line.
QLabel *line(const QString &text, const char *name, int size, int weight, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- Status chip ----

CreditStatusChip::CreditStatusChip(const CreditChip &chip, QWidget *parent) : QWidget(parent), m_chip(chip)
{
    setObjectName(QStringLiteral("creditStatusChip"));
    // The chip is held at its sizeHint(), so the widths added up there must match the offsets in
    // paintEvent().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The neutral colour is asked from the theme on each call, and paintEvent() calls this each time,
// so a repaint is enough to pick up a new theme colour.
QColor CreditStatusChip::color() const
{
    switch (m_chip.tone) {
    case CreditChipTone::Error:
        return red();
    case CreditChipTone::Success:
        return green();
    case CreditChipTone::Neutral:
        break;
    }
    return ThemaColor::textSecondary(this);
}

// Used for measuring in sizeHint() and for drawing in paintEvent(). If the two used different
// fonts, the text could be cut off or leave a gap.
QFont CreditStatusChip::chipFont() const
{
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return font;
}

QSize CreditStatusChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    // Left margin 10, icon 14, gap 6, the text, right margin 12. A text 50 wide and 15 high gives
    // 92 by 25.
    return {10 + 14 + 6 + metrics.horizontalAdvance(m_chip.text) + 12, std::max(metrics.height(), 14) + 10};
}

void CreditStatusChip::paintEvent(QPaintEvent *)
{
    const QColor ink = color();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the one pixel border on whole pixels and keeps it inside the
    // widget. A chip of 92 by 25 gets a box of 91 by 24, and half that height, 12, makes the ends
    // round.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(ink, 0.25), 1));
    painter.setBrush(withAlpha(ink, 0.08));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // Centred by height: in a chip 25 high the icon starts at (25 - 14) / 2 = 5.
    const QRect iconBox(10, (height() - 14) / 2, 14, 14);
    // The device pixel ratio is passed so that the icon can be drawn sharp on scaled screens.
    painter.drawPixmap(iconBox, panelTintedPixmap(chipIcon(m_chip.icon, ink), ink, 14, devicePixelRatioF()));
    painter.setPen(ink);
    painter.setFont(chipFont());
    // 30 is the margin, icon and gap from sizeHint() (10 + 14 + 6) and 12 its right margin, so a
    // 92 wide chip leaves exactly the 50 that were measured.
    painter.drawText(rect().adjusted(30, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, m_chip.text);
}

// ---- Counter ----

CreditCounterCard::CreditCounterCard(const Json &counter, QWidget *parent)
    : PanelCard(nullptr, {20, 18, 20, 18}, 20, parent)
{
    // The texts are filled once from the counter passed in; for a new reading showCounter() builds
    // a new card.
    setObjectName(QStringLiteral("creditCounterCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    cardColumn(this)->addLayout(row);
    auto *tile = new QLabel(this);
    tile->setFixedSize(52, 52);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(workspaceGlyph(WorkspaceGlyph::Bolt, green()).pixmap(28, 28));
    tile->setStyleSheet(QStringLiteral("background-color: rgba(16,185,129,0.12); border-radius: 14px;"));
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        line(QStringLiteral("Mevcut E-Belge Kontörü"), "creditCounterCaption", 13, QFont::DemiBold, true, this));
    m_remaining =
        line(WorkspaceCore::calculateCreditText(counter), "creditCounterRemaining", 30, QFont::ExtraBold, false, this);
    m_remaining->setStyleSheet(QStringLiteral("color: %1;").arg(green().name()));
    texts->addWidget(m_remaining);
    row->addLayout(texts, 1);

    m_used = line(QStringLiteral("Kullanılan: ") + creditUsedText(counter), "creditCounterUsed", 14, QFont::Bold, true,
                  this);
    // The column beside it takes all spare width, so with wrapping left on this label could be
    // squeezed into several lines.
    m_used->setWordWrap(false);
    row->addWidget(m_used, 0, Qt::AlignVCenter);
}

// ---- Tariff ----

CreditTariffCard::CreditTariffCard(const Json &tariff, bool canOrder, QWidget *parent)
    : PanelCard(nullptr, {18, 16, 18, 16}, 18, parent), m_texts(creditTariffTexts(tariff, canOrder))
{
    setObjectName(QStringLiteral("creditTariffCard"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(8);
    column->addWidget(line(m_texts.title, "creditTariffTitle", 15, QFont::ExtraBold, false, this));
    m_line = line(m_texts.line, "creditTariffLine", 12, QFont::Normal, true, this);
    column->addWidget(m_line);
    // A tariff without quantities ends here with a note; m_options stays empty and no button area
    // is made.
    if (m_texts.options.empty()) {
        m_noOptions = line(QStringLiteral("Bu tarifede satın alınabilir miktar seçeneği bulunamadı."),
                           "creditTariffNoOptions", 13, QFont::Normal, true, this);
        column->addWidget(m_noOptions);
        return;
    }
    auto *host = new QWidget(this);
    // Lets the buttons run on to further rows when the card is too narrow for all of them.
    auto *flow = new FlowLayout(host, 8);
    flow->setContentsMargins(0, 4, 0, 0);
    for (const CreditTariffOption &option : m_texts.options) {
        auto *button = new QPushButton(option.label, host);
        button->setObjectName(QStringLiteral("creditTariffOption"));
        button->setProperty("panelButton", QStringLiteral("outlined"));
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setEnabled(option.enabled);
        // The outlined look alone does not say that a quantity cannot be ordered.
        if (!option.enabled)
            moduleCardFade(button);
        // The capture copies the option, although the loop variable is a reference, so the handler
        // does not depend on the loop or on the vector behind it.
        connect(button, &QPushButton::clicked, this, [this, option] { Q_EMIT optionChosen(option); });
        flow->addWidget(button);
        m_options.push_back(button);
    }
    column->addWidget(host);
}

// ---- Order ----

CreditOrderCard::CreditOrderCard(const Json &order, bool canOrder, bool cancelling, QWidget *parent)
    : PanelCard(nullptr, {18, 14, 18, 14}, 18, parent), m_order(order), m_texts(creditOrderTexts(order, canOrder))
{
    setObjectName(QStringLiteral("creditOrderCard"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(line(m_texts.headline, "creditOrderHeadline", 15, QFont::ExtraBold, false, this));
    if (!m_texts.tariffName.isEmpty())
        titles->addWidget(line(m_texts.tariffName, "creditOrderTariffName", 12, QFont::Normal, true, this));
    top->addLayout(titles, 1);
    QLabel *amount = line(m_texts.amount, "creditOrderAmount", 15, QFont::Bold, false, this);
    amount->setWordWrap(false);
    top->addWidget(amount, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_orderChip = new CreditStatusChip(m_texts.orderChip, this);
    // Replaces the common name the chip gives itself, so that the order chip and the payment chip
    // can be told apart.
    m_orderChip->setObjectName(QStringLiteral("creditOrderStatusChip"));
    m_paymentChip = new CreditStatusChip(m_texts.paymentChip, this);
    m_paymentChip->setObjectName(QStringLiteral("creditPaymentStatusChip"));
    chips->addWidget(m_orderChip);
    chips->addWidget(m_paymentChip);
    chips->addStretch(1);
    column->addLayout(chips);

    for (const QString &reason : m_texts.reasons) {
        QLabel *shown =
            line(WorkspaceCore::userVisibleText(reason), "creditOrderReason", 13, QFont::DemiBold, false, this);
        shown->setStyleSheet(QStringLiteral("color: %1;").arg(red().name()));
        column->addWidget(shown);
        // Kept for reasonLines(), which reads the labels back.
        m_reasons.push_back(shown);
    }

    // Without this return an order with nothing to offer would still get an empty row and its
    // spacing.
    if (!m_texts.cancelOffered && !m_texts.noticeOffered)
        return;
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    if (m_texts.cancelOffered) {
        m_cancel = new QPushButton(QStringLiteral("İptal Et"), this);
        m_cancel->setObjectName(QStringLiteral("creditOrderCancel"));
        m_cancel->setProperty("panelButton", QStringLiteral("text"));
        m_cancel->setAutoDefault(false);
        m_cancel->setCursor(Qt::PointingHandCursor);
        // The second condition is for cards built while a cancel is running: rebuild() can replace
        // the card that was pressed, and the new one must come up disabled as well.
        m_cancel->setEnabled(m_texts.actionsEnabled && !cancelling);
        connect(m_cancel, &QPushButton::clicked, this, [this] {
            // Off at once: the press that started it is the only one.
            m_cancel->setEnabled(false);
            // Stays the last statement: cancelOrder() ends in rebuild(), which makes new cards, so
            // nothing after the signal may use this one.
            Q_EMIT cancelRequested(m_texts.id);
        });
        actions->addWidget(m_cancel);
    }
    if (m_texts.noticeOffered) {
        m_notice = new QPushButton(panelIcon(PanelIconKind::CloudUpload, Qt::white), m_texts.noticeText, this);
        m_notice->setObjectName(QStringLiteral("creditOrderNotice"));
        m_notice->setProperty("panelButton", QStringLiteral("filled"));
        m_notice->setAutoDefault(false);
        m_notice->setCursor(Qt::PointingHandCursor);
        m_notice->setEnabled(m_texts.actionsEnabled);
        // Sends the whole order this card was built from, including what creditOrderShown() took
        // from the tariff, because the notice dialog derives its start values from it.
        connect(m_notice, &QPushButton::clicked, this, [this] { Q_EMIT noticeRequested(m_order); });
        actions->addWidget(m_notice);
    }
    column->addLayout(actions);
}

// Gives the lines as shown, after userVisibleText(), and not the raw reasons in m_texts.
QStringList CreditOrderCard::reasonLines() const
{
    QStringList lines;
    for (const QLabel *label : m_reasons)
        lines.append(label->text());
    return lines;
}

// ---- Screen ----

CreditModule::CreditModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : ModuleListsScreen(core, QStringLiteral("creditModule"), true, parent), m_sales(sales)
{
    column()->setSpacing(16);
    m_header =
        addRefreshHeader(moduleHeaderSpec({QStringLiteral("kontor")}, QStringLiteral("E-Belge Kontör & Paketler"),
                                          QStringLiteral(
                                              "MYS AltYapı Sağlayıcı tarifeleri, kontör bilgisi ve paket talepleri."),
                                          WorkspaceGlyph::Bolt, QStringLiteral("creditModuleHeader"), true),
                         QStringLiteral("creditRefresh"), [this] { refresh(); });

    // Holds the counter's place above the lists. showCounter() swaps the card inside it, so the
    // new one does not land at the end of the column.
    m_counterSlot = new QWidget(this);
    auto *slot = new QVBoxLayout(m_counterSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_counterSlot);

    m_tariffs = addSection(QStringLiteral("creditTariffList"), QStringLiteral("Tarife bulunamadı"),
                           QStringLiteral("MYS AltYapı Sağlayıcı tarife servisi bu firma için kullanılabilir paket "
                                          "döndürmedi."),
                           QStringLiteral("Canlı Tarifeler"), "creditTariffsTitle");
    m_orders = addSection(QStringLiteral("creditOrderList"), QStringLiteral("Paket talebi bulunamadı"),
                          QStringLiteral("Tarifelerden bir kontör paketi seçtiğinizde talep ve ödeme süreci burada "
                                         "görünecektir."),
                          QStringLiteral("Paket Talepleri & Ödemeler"), "creditOrdersTitle");
    column()->addStretch(1);

    // Watched apart from the lists, so a new counter reading does not rebuild the tariff and order
    // cards.
    watch({&sales.edocCounter}, [this] { showCounter(); });
    // Permissions are watched because canOrder is fixed in a card when it is built. Tariffs matter
    // to the order cards too, which take names and prices from them.
    watch({&sales.edocTariffs, &sales.edocCreditOrders, &core.permissions}, [this] { rebuild(); });
    // First drawing from whatever the stores hold now; the slot and both lists have to exist by
    // this point.
    showCounter();
    rebuild();
}

CreditModule::~CreditModule() = default;

// A titled list of the screen. No loading or error state: a list that could not be read shows as
// empty, and only a complete failure is told (by the controller).
ModuleListScreen *CreditModule::addSection(const QString &objectName, const QString &emptyTitle,
                                           const QString &emptyText, const QString &heading, const char *headingName)
{
    ModuleListOptions options =
        moduleCardListOptions(objectName, workspaceGlyph(WorkspaceGlyph::Bolt, accent()), emptyTitle, emptyText);
    options.spacing = 10;
    // The options are moved into the list, so they must be complete before this line and not be
    // used after it.
    ModuleListScreen *list = addList(std::move(options));
    list->addTopBlock(line(heading, headingName, 17, QFont::ExtraBold, false, list));
    return list;
}

// Takes nothing back from the call: the screen changes when the watched stores do.
void CreditModule::refresh() { m_sales.loadCredits(); }

void CreditModule::showCounter()
{
    // deleteLater() waits for the event loop, so the old card is hidden first; otherwise both
    // cards would show together until then. A hidden widget takes no room in the layout.
    if (m_counter) {
        m_counter->hide();
        m_counter->deleteLater();
    }
    m_counter = new CreditCounterCard(m_sales.edocCounter.get(), m_counterSlot);
    m_counterSlot->layout()->addWidget(m_counter);
}

void CreditModule::rebuild()
{
    // Read once for the whole pass, so the cards of both lists agree on it.
    const bool canOrder = core().hasPermission(kOrderRight);
    const QPointer<CreditModule> self(this);
    m_tariffs->showCards(m_tariffs->readOf(m_sales.edocTariffs), m_sales.edocTariffs.get(),
                         [&](const Json &row) -> QWidget * {
                             auto *card = new CreditTariffCard(row, canOrder, m_tariffs);
                             // The signal brings only the option, while openOrder() also needs the
                             // tariff's code and title. The handler gets its own copy of these
                             // texts.
                             const CreditTariffTexts tariff = card->texts();
                             connect(card, &CreditTariffCard::optionChosen, this,
                                     [self, tariff](const CreditTariffOption &option) {
                                         if (self)
                                             self->openOrder(tariff, option);
                                     });
                             return card;
                         });
    m_orders->showCards(m_orders->readOf(m_sales.edocCreditOrders), m_sales.edocCreditOrders.get(),
                        [&](const Json &stored) -> QWidget * {
                            // A package just ordered is named and priced from its tariff.
                            const Json row = creditOrderShown(stored, m_sales.edocTariffs.get());
                            // Taken from the same function and arguments as the id the card emits
                            // with cancelRequested, so the lookup in m_cancelling matches what
                            // cancelOrder() put there.
                            const QString id = creditOrderTexts(row, canOrder).id;
                            auto *card = new CreditOrderCard(row, canOrder, m_cancelling.contains(id), m_orders);
                            connect(card, &CreditOrderCard::cancelRequested, this, [self](const QString &orderId) {
                                if (self)
                                    self->cancelOrder(orderId);
                            });
                            connect(card, &CreditOrderCard::noticeRequested, this, [self](const Json &order) {
                                if (self)
                                    self->openNotice(order);
                            });
                            return card;
                        });
}

// Each click makes a new dialog and with it a new key. A repeat under the same key happens only
// inside one dialog; ordering the same package again from the card goes out under another key.
CreditOrderConfirmDialog *CreditModule::openOrder(const CreditTariffTexts &tariff, const CreditTariffOption &option)
{
    auto *dialog = new CreditOrderConfirmDialog(core(), m_sales, tariff.code, tariff.title, option.qty,
                                                option.priceText, option.currency, this);
    dialog->open();
    return dialog;
}

CreditPaymentNoticeDialog *CreditModule::openNotice(const Json &order)
{
    // The constructor takes the order by value, so the dialog does not hold on to the card, which
    // a rebuild may replace while the dialog is open.
    auto *dialog = new CreditPaymentNoticeDialog(core(), m_sales, order, this);
    dialog->open();
    return dialog;
}

// Takes the id by value: the signal passes a reference into the card, and that card may be gone
// when the coroutine goes on after its wait.
QCoro::Task<void> CreditModule::cancelOrder(QString orderId)
{
    // Ignores a blank id, a lone dash and an order whose cancel is still running. Trimming is only
    // for the test; the id is sent as it came.
    if (orderId.trimmed().isEmpty() || orderId == u"-" || m_cancelling.contains(orderId))
        co_return;
    const QPointer<CreditModule> self(this);
    // The first cancel of an order creates an empty entry, which is filled below. The entry is not
    // removed afterwards, so a second try after a failure uses the same key.
    std::shared_ptr<RetrySafeActionKey> &key = m_cancelKeys[orderId];
    if (!key)
        key = std::make_shared<RetrySafeActionKey>();
    // A copy of its own for the wait: key refers into the map, which can change through another
    // order's cancel or go away with the module.
    const std::shared_ptr<RetrySafeActionKey> held = key;
    // Set before the call, so a rebuild during the wait already sees this order as cancelling.
    m_cancelling.insert(orderId);
    co_await m_sales.cancelCreditOrder(orderId, held);
    // The module may have been destroyed during the wait, and its members must not be touched
    // then.
    if (!self)
        co_return;
    // Must come before rebuild(), which reads this set to enable the button. The rebuild is needed
    // even when the cancel failed and no store changed, because the pressed card switched its own
    // button off.
    m_cancelling.remove(orderId);
    rebuild();
}

// The pointers are good only for the moment: the next rebuild() can replace the cards, so they
// should not be stored.
std::vector<CreditTariffCard *> CreditModule::tariffCards() const { return m_tariffs->cardsOf<CreditTariffCard>(); }

std::vector<CreditOrderCard *> CreditModule::orderCards() const { return m_orders->cardsOf<CreditOrderCard>(); }

KORVANE_MODULE_SCREEN(CreditModule, SalesFamily)

} // namespace korvane
