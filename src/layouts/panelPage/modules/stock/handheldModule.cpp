/*
 * Shows the handheld screen: a header with a refresh button above three tabs for scan sessions,
 * barcode lookup and devices. The session and device lists keep no copy of their rows; they
 * rebuild their cards from the observables in StockFamily and WorkspaceCore whenever one of those
 * signals a change, so refresh() only has to start the loads. The lookup tab works differently: it
 * awaits its own request, holds the result itself and uses a generation number to drop outdated
 * answers. HandheldModule ties them together and clears the lookup when its tab is left.
 */
#include "layouts/panelPage/modules/stock/handheldModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/stock/handheldDialogs.h"
#include "layouts/panelPage/modules/stock/handheldSessionDialog.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The permission behind canManage(): it decides whether the create buttons show and is passed on
// to the session dialog.
const QString kManage = QStringLiteral("handheld.manage");

QIcon scannerGlyph(const QColor &color = logisticsBlue()) { return workspaceGlyph(WorkspaceGlyph::QrCode, color); }
QIcon deviceGlyph(const QColor &color = logisticsBlue()) { return workspaceGlyph(WorkspaceGlyph::Touch, color); }

// Plain text format matters because these labels show record data: QLabel guesses the format by
// default, and a name such as "<b>A</b>" would be rendered as markup instead of shown as typed.
QLabel *plainText(const QString &text, int size, int weight, bool secondary, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A tab's first row: its note and, for managers, its primary button.
QWidget *tabHead(const QString &note, const char *noteName, PanelPrimaryButton *button, QWidget *parent)
{
    auto *head = new QWidget(parent);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // Stretch 1 gives the note the remaining width, where it wraps, while the button keeps its own
    // size.
    row->addWidget(plainText(note, 13, QFont::Normal, true, noteName, head), 1);
    // The lists create the button without a parent, so ownership passes to the row here.
    // QWidget::setParent() also hides the widget, which is why the callers set up
    // showWhenAllowed() after this.
    button->setParent(head);
    row->addWidget(button, 0, Qt::AlignVCenter);
    return head;
}

bool canManage(const WorkspaceCore &core) { return core.hasPermission(kManage); }

} // namespace

// ---- Cards ----

HandheldSessionCard::HandheldSessionCard(const Json &session, QWidget *parent)
    : RecordCard(parent), m_texts(handheldSessionCardTexts(session))
{
    // The texts are taken from the row once, in the initializer list, and this constructor
    // connects to no observable. Changed data therefore reaches the screen through a new card made
    // in rebuild().
    setObjectName(QStringLiteral("handheldSessionCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, scannerGlyph(), 30, logisticsBlue(), m_texts.title,
                                                     QStringLiteral("handheldSessionTitle"));
    // This label comes from moduleCardLayout(), not from plainText(), so the plain format has to
    // be set here for the title.
    layout.title->setTextFormat(Qt::PlainText);
    layout.title->setStyleSheet(QStringLiteral("font-weight: 800;"));
    layout.head->addStretch(1);
    layout.texts->addWidget(plainText(m_texts.subtitle, 12, QFont::Normal, true, "handheldSessionSubtitle", this));
    auto *chip = new LogisticsStatusChip(m_texts.status, this);
    chip->setObjectName(QStringLiteral("handheldSessionStatus"));
    layout.row->addWidget(chip, 0, Qt::AlignVCenter);
    // Hands over the record id, which the list's openDetail() takes to find the session.
    addDetailAction(layout.row, m_texts.id, logisticsGlyph(LogisticsGlyph::Open, logisticsBlue()),
                    QStringLiteral("Oturumu Aç"), QStringLiteral("handheldSessionOpen"), Qt::AlignVCenter);
}

// Unlike the session card this one gets no detail action, so a device is shown but cannot be
// opened from the list.
HandheldDeviceCard::HandheldDeviceCard(const Json &device, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(handheldDeviceCardTexts(device))
{
    setObjectName(QStringLiteral("handheldDeviceCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, deviceGlyph(), 30, logisticsBlue(), m_texts.title,
                                                     QStringLiteral("handheldDeviceTitle"));
    layout.title->setTextFormat(Qt::PlainText);
    layout.title->setStyleSheet(QStringLiteral("font-weight: 800;"));
    layout.head->addStretch(1);
    layout.texts->addWidget(plainText(m_texts.subtitle, 12, QFont::Normal, true, "handheldDeviceSubtitle", this));
    auto *chip = new LogisticsStatusChip(m_texts.status, this);
    chip->setObjectName(QStringLiteral("handheldDeviceStatus"));
    layout.row->addWidget(chip, 0, Qt::AlignVCenter);
}

// ---- Sessions ----

HandheldSessionList::HandheldSessionList(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(
        core,
        [] {
            // The options are completed inside a function called on the spot, because the base
            // class needs them finished before the constructor body runs.
            ModuleListOptions options =
                moduleCardListOptions(QStringLiteral("handheldSessionList"), scannerGlyph(),
                                      QStringLiteral("Tarama oturumu bulunamadı"),
                                      QStringLiteral("Depo sayımı veya barkodlu toplama için bir oturum oluşturun."));
            options.states.loadingTitle = QStringLiteral("Tarama oturumları yükleniyor");
            options.states.loadingMessage = QStringLiteral("Depo ve barkod kayıtları hazırlanıyor.");
            options.states.loadingName = QStringLiteral("handheldSessionsLoading");
            return options;
        }(),
        parent),
      m_stock(stock)
{
    m_create = new PanelPrimaryButton(
        QStringLiteral("Yeni Tarama Oturumu"), [this] { openCreate(); }, moduleGlyph(ModuleGlyph::Add, Qt::white));
    m_create->setObjectName(QStringLiteral("handheldSessionCreate"));
    addTopBlock(
        tabHead(QStringLiteral("Sayım oturumu tamamlandığında sayılan ürünlerin stok farkı otomatik düzeltme "
                               "hareketiyle işlenir. Toplama ve mal kabul taraması ise takip kaydıdır; tek başına "
                               "stok değiştirmez."),
                "handheldSessionsNote", m_create, this));
    // Written as this->core() because the constructor parameter of the same name hides the method.
    // The permission is read when the function is called, not fixed here.
    showWhenAllowed(m_create, [this] { return canManage(this->core()); });
    // Rows and loading flag are separate observables, and the list shows both, so either one
    // triggers a rebuild.
    connect(&stock.handheldSessions, &ObservableBase::changed, this, &HandheldSessionList::rebuild);
    connect(&stock.handheldLoading, &ObservableBase::changed, this, &HandheldSessionList::rebuild);
    // The cards name the warehouse and the terminal from their lists, which may come later.
    connect(&core.warehouses, &ObservableBase::changed, this, &HandheldSessionList::rebuild);
    connect(&stock.handheldDevices, &ObservableBase::changed, this, &HandheldSessionList::rebuild);
    // The signals report changes only. Data that was already loaded before this tab was created
    // would not appear without this first call.
    rebuild();
}

void HandheldSessionList::rebuild()
{
    StockFamily &stock = m_stock;
    // this-> is needed: inside its own initializer the plain name would mean the new local
    // variable, not the method.
    const WorkspaceCore &core = this->core();
    showRecordCards(
        *this, readOf(stock.handheldSessions, &stock.handheldLoading), stock.handheldSessions.get(),
        [this, &core, &stock](const Json &row) {
            // The row is first completed with names from the warehouse and device lists as they
            // stand now. If one of them is still empty, its later change signal builds the card
            // again with the name.
            return new HandheldSessionCard(handheldSessionShown(row, core.warehouses.get(),
                                                                stock.handheldDevices.get()),
                                           this);
        },
        [this](const QString &id) { openDetail(id); });
}

// Nothing is read back from the dialog here. A created session reaches the list through the
// handheldSessions signal; the returned pointer only gives the caller access to the open form.
HandheldSessionCreateDialog *HandheldSessionList::openCreate()
{
    auto *dialog = new HandheldSessionCreateDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

// Returns null for a blank id, so a caller must check before using the dialog. The manage right is
// passed as a plain bool and reflects the moment of opening.
HandheldSessionDialog *HandheldSessionList::openDetail(const QString &sessionId)
{
    if (sessionId.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new HandheldSessionDialog(core(), m_stock, sessionId, canManage(core()), this);
    dialog->open();
    return dialog;
}

// ---- Devices ----

HandheldDeviceList::HandheldDeviceList(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core,
                       moduleCardListOptions(QStringLiteral("handheldDeviceList"), deviceGlyph(),
                                             QStringLiteral("Cihaz kaydı yok"),
                                             QStringLiteral("Cihaz kullanmadan da tarama oturumu açabilirsiniz.")),
                       parent),
      m_stock(stock)
{
    m_create = new PanelPrimaryButton(
        QStringLiteral("Yeni Cihaz"), [this] { openCreate(); }, workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white));
    m_create->setObjectName(QStringLiteral("handheldDeviceCreate"));
    addTopBlock(tabHead(QStringLiteral("Cihaz kaydı fiziksel el terminalini veya sabit barkod okuyucu istasyonunu "
                                       "Korvane’de isimlendirmenizi sağlar."),
                        "handheldDevicesNote", m_create, this));
    showWhenAllowed(m_create, [this] { return canManage(this->core()); });
    connect(&stock.handheldDevices, &ObservableBase::changed, this, &HandheldDeviceList::rebuild);
    connect(&core.warehouses, &ObservableBase::changed, this, &HandheldDeviceList::rebuild); // the cards' warehouse
    rebuild();
}

// Builds the cards anew from the current devices and warehouses. Loading is left out of readOf()
// here, unlike in the session list.
void HandheldDeviceList::rebuild()
{
    StockFamily &stock = m_stock;
    const WorkspaceCore &core = this->core();
    // This tab shows no loading state: the devices or the empty state.
    showCards(readOf(stock.handheldDevices), stock.handheldDevices.get(), [&](const Json &row) -> QWidget * {
        return new HandheldDeviceCard(handheldDeviceShown(row, core.warehouses.get()), this);
    });
}

HandheldDeviceDialog *HandheldDeviceList::openCreate()
{
    auto *dialog = new HandheldDeviceDialog(core(), m_stock, this);
    dialog->open();
    return dialog;
}

// ---- Barcode lookup ----

HandheldLookup::HandheldLookup(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : QWidget(parent), m_core(core), m_stock(stock)
{
    setObjectName(QStringLiteral("handheldLookup"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *card = new PanelCard(nullptr, {18, 16, 18, 16}, 18, this);
    card->setObjectName(QStringLiteral("handheldLookupCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_barcode = handheldScanField(QStringLiteral("Barkod"), QStringLiteral("Okutun veya barkodu yazın"),
                                  "handheldLookupBarcode", card);
    row->addWidget(m_barcode, 2, Qt::AlignBottom);
    // formDropdown() sets m_warehouse through the pointer, so the lines that use the combo must
    // follow it. It starts empty and is filled by refreshChoices() at the end of the constructor.
    row->addWidget(formDropdown(QStringLiteral("Depo (opsiyonel)"), {}, &m_warehouse, card), 1, Qt::AlignBottom);
    m_warehouse->setObjectName(QStringLiteral("handheldLookupWarehouse"));
    m_search = new QPushButton(workspaceGlyph(WorkspaceGlyph::Search, Qt::white), QStringLiteral("Sorgula"), card);
    m_search->setObjectName(QStringLiteral("handheldLookupSearch"));
    m_search->setProperty("panelButton", QStringLiteral("filled"));
    m_search->setCursor(Qt::PointingHandCursor);
    // Within a QDialog, an auto-default button is also clicked by Enter. The barcode field already
    // starts a lookup on Enter, so that would start a second one.
    m_search->setAutoDefault(false);
    m_search->setMinimumHeight(44);
    row->addWidget(m_search, 0, Qt::AlignBottom);
    cardColumn(card)->addLayout(row);
    column->addWidget(card);

    m_resultCard = new PanelCard(nullptr, {18, 16, 18, 16}, 18, this);
    m_resultCard->setObjectName(QStringLiteral("handheldLookupResult"));
    m_resultCard->hide();
    column->addWidget(m_resultCard);

    // A reader types the code and ends it with Enter.
    connect(m_barcode, &PanelTextField::submitted, this, [this] { lookup(); });
    // The returned task is dropped on purpose of the signal connection: a QCoro task starts at
    // once and runs on without being awaited.
    connect(m_search, &QPushButton::clicked, this, [this] { lookup(); });
    // activated is emitted for a choice made by the user, not for changes made in code, so
    // refilling the combo does not overwrite the remembered warehouse.
    connect(m_warehouse, &QComboBox::activated, this, [this] { m_warehouseId = formComboValue(m_warehouse); });
    connect(&core.warehouses, &ObservableBase::changed, this, &HandheldLookup::refreshChoices);
    refreshChoices();
}

// Replaces the entries with the current warehouses and passes the remembered id along for the
// selection. The id lives in m_warehouseId because the combo's own entries do not survive a
// refill.
void HandheldLookup::refreshChoices()
{
    formRefillChoices(m_warehouse,
                      handheldWarehouseChoices(m_core.warehouses.get(), QStringLiteral("Sadece ürün sorgula")),
                      m_warehouseId);
}

void HandheldLookup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The field takes the focus whenever the tab is shown, ready for the reader.
    QTimer::singleShot(0, m_barcode, [field = QPointer<PanelTextField>(m_barcode)] {
        // The zero timer fires after the show event has been handled. By then the tab may have
        // been left again, and a hidden field must not pull the focus; the field is also the
        // timer's context, so its deletion cancels the call.
        if (field && field->isVisible())
            field->lineEdit()->setFocus();
    });
}

// Runs one lookup as a coroutine on the UI thread. While it waits, the user can scan again, leave
// the tab or close the screen, and the steps around the await cover these cases.
QCoro::Task<void> HandheldLookup::lookup()
{
    // Copied before the wait, as the field can change meanwhile. Trimming serves only the blank
    // check; the code is sent as typed.
    const QString barcode = m_barcode->text();
    if (barcode.trimmed().isEmpty())
        co_return;
    // Each lookup remembers its own number. If scan A gets 1 and scan B gets 2, an answer to A
    // that comes in after B finds 1 != 2 and is dropped.
    const int mine = ++m_generation;
    // A counter rather than a flag, since Enter can start another lookup while the button is
    // disabled. With two running, the first answer lowers it from 2 to 1 and the button stays
    // busy.
    ++m_searching;
    showSearching();
    const QPointer<HandheldLookup> self(this);
    std::optional<Json> answer = co_await m_stock.resolveHandheldBarcode(barcode, m_warehouseId.value_or(QString()));
    // The widget may have been deleted during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // Comes before the generation check so that dropped answers count down too; otherwise the
    // button would stay disabled after one.
    --m_searching;
    // Only the newest lookup's answer is shown, and none once the tab was left; a failed lookup
    // removes the previous result.
    if (mine == m_generation && isVisible()) {
        // An empty answer is stored as well, which makes showResult() hide the card.
        m_result = std::move(answer);
        showResult();
    }
    showSearching();
}

// Raising the generation also discards a lookup still on its way: without it, its answer would
// show if the user came back to the tab before it arrived. m_searching is left alone because that
// lookup still lowers it itself.
void HandheldLookup::forget()
{
    ++m_generation;
    m_result.reset();
    showResult();
}

void HandheldLookup::showSearching()
{
    m_search->setEnabled(m_searching == 0);
    m_search->setText(m_searching == 0 ? QStringLiteral("Sorgula") : QStringLiteral("Aranıyor..."));
}

// Empties the result card and fills it again from m_result. Without a result the card stays empty
// and hidden, and m_texts is unset.
void HandheldLookup::showResult()
{
    QVBoxLayout *column = cardColumn(m_resultCard);
    // takeAt() passes the item to the caller but leaves its widget a child of the card, so widget
    // and item are released separately.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *layout = item->layout()) {
            // The stock values sit in a nested row, yet their labels belong to the card. Deleting
            // the row alone would leave them on screen, so they are removed first; its stretch has
            // no widget and is simply deleted.
            while (QLayoutItem *inner = layout->takeAt(0)) {
                if (inner->widget())
                    inner->widget()->deleteLater();
                delete inner;
            }
        }
        // For a nested layout the item is the layout object itself, so this also frees the row
        // emptied above.
        delete item;
    }
    // Reset before the early return, so that no texts of an earlier result remain beside a hidden
    // card.
    m_texts.reset();
    m_resultCard->setVisible(m_result.has_value());
    if (!m_result)
        return;
    m_texts = handheldLookupTexts(*m_result);
    column->setSpacing(6);
    column->addWidget(plainText(m_texts->title, 15, QFont::Black, false, "handheldLookupTitle", m_resultCard));
    column->addWidget(plainText(m_texts->barcode, 13, QFont::Normal, true, "handheldLookupBarcodeText", m_resultCard));
    column->addWidget(plainText(m_texts->unit, 13, QFont::Normal, true, "handheldLookupUnit", m_resultCard));
    // A result without stock ends after title, barcode and unit; divider and value row are added
    // for hasStock alone.
    if (!m_texts->hasStock)
        return;
    auto *divider = new QFrame(m_resultCard);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("handheldLookupDivider"));
    column->addWidget(divider);
    auto *values = new QHBoxLayout;
    values->setSpacing(24);
    for (const QString &value : m_texts->stock)
        values->addWidget(plainText(value, 13, QFont::DemiBold, false, "handheldLookupStock", m_resultCard));
    values->addStretch(1);
    column->addLayout(values);
}

// ---- Screen ----

HandheldModule::HandheldModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : EnumTabsScreen(core, QStringLiteral("handheldModule"), true, parent,
                     {{HandheldTab::Sessions, QStringLiteral("sessions")},
                      {HandheldTab::Barcode, QStringLiteral("barcode")},
                      {HandheldTab::Devices, QStringLiteral("devices")}}),
      m_stock(stock)
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton *refresh = moduleRefreshButton(QStringLiteral("handheldRefresh"), "accountingAction",
                                               QStringLiteral("Yenile"), logisticsBlue(), actions);
    connect(refresh, &QToolButton::clicked, this, &HandheldModule::refresh);
    row->addWidget(refresh);
    addHeader(moduleHeaderSpec({QStringLiteral("barkod")}, QStringLiteral("Barkod & El Terminali"),
                               QStringLiteral("Fiziksel barkod okuyucuyu klavye gibi kullanın, ürün/stok sorgulayın ve "
                                              "depo sayım veya tarama oturumlarını yönetin."),
                               WorkspaceGlyph::QrCode, QStringLiteral("handheldModuleHeader")),
              actions);

    useIconTabs(QStringLiteral("handheldTabBar"), QStringLiteral("handheldTab_"));
    const auto page = [](const QString &key, const QString &label, WorkspaceGlyph glyph,
                         std::function<QWidget *()> makeView) {
        ModuleTabPage tab{key, label, std::move(makeView)};
        tab.icon = workspaceGlyph(glyph, Qt::black);
        return tab;
    };
    // The keys must equal those given to EnumTabsScreen above, because tabChosen() finds the
    // lookup view by the key of its enum value. The page under "barcode" must stay a
    // HandheldLookup, as that method casts to it without a check.
    addEnumTabs({page(QStringLiteral("sessions"), QStringLiteral("Tarama Oturumları"), WorkspaceGlyph::List,
                      [&] { return new HandheldSessionList(core, stock, this); }),
                 page(QStringLiteral("barcode"), QStringLiteral("Barkod Sorgula"), WorkspaceGlyph::QrCode,
                      [&] { return new HandheldLookup(core, stock, this); }),
                 page(QStringLiteral("devices"), QStringLiteral("Cihazlar"), WorkspaceGlyph::Touch,
                      [&] { return new HandheldDeviceList(core, stock, this); })});

    const auto refreshLoading = [this, refresh] { refresh->setEnabled(!this->m_stock.handheldLoading.get()); };
    watch({&stock.handheldLoading}, refreshLoading);
    // Sets the button's first state, since a load may already be running when the screen is built.
    refreshLoading();
    showKeptTab();
}

HandheldModule::~HandheldModule() = default;

// Runs when the chosen tab has changed but the old page is still shown: tab() is the new choice,
// shownKey() the old page.
void HandheldModule::tabChosen()
{
    // A lookup result lives until the tab is left.
    const QString barcode = keyOf(HandheldTab::Barcode);
    // Going from Barcode to Devices, shownKey() is "barcode" and tab() is Devices, so the result
    // is cleared. Choosing Barcode again while it is shown keeps it.
    if (shownKey() == barcode && tab() != HandheldTab::Barcode)
        static_cast<HandheldLookup *>(viewOf(barcode))->forget();
    // Must come last: it switches the page, and after that shownKey() could no longer tell which
    // tab was left.
    showKeptTab();
}

// Starts both loads and returns; the lists update through their observables. Warehouses are not
// loaded again here.
void HandheldModule::refresh()
{
    m_stock.loadHandheldDevices();
    m_stock.loadHandheldSessions();
}

KORVANE_MODULE_SCREEN(HandheldModule, StockFamily)

} // namespace korvane
