#include "layouts/panelPage/modules/sales/despatchModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("edoc.despatch.manage");
const QString kSend = QStringLiteral("edoc.despatch.send");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions despatchListOptions()
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("despatchModule"), workspaceGlyph(WorkspaceGlyph::Truck, accent()),
        QStringLiteral("E-İrsaliye bulunamadı"), QStringLiteral("İlk sevk taslağınızı oluşturarak başlayabilirsiniz."));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("despatchEmpty");
    return options;
}

} // namespace

// ---- Card ----

DespatchCard::DespatchCard(const Json &record, bool canManage, bool canSend, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_record(record), m_texts(despatchCardTexts(record)),
      m_entries(despatchMenuEntries(m_texts, canManage, canSend))
{
    setObjectName(QStringLiteral("despatchCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Truck, accent()), 40,
                                                     accent(), m_texts.title, QStringLiteral("despatchCardTitle"));
    m_badge = new EdocStatusBadge(m_texts.status, this);
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_details = edocCardLine(m_texts.details, QStringLiteral("despatchCardDetails"), this);
    m_posting = edocCardLine(m_texts.postingLine, QStringLiteral("despatchCardPosting"), this);
    layout.texts->addWidget(m_details);
    layout.texts->addWidget(m_posting);

    EdocCardMenuSpec menu;
    menu.toolTip = QStringLiteral("E-İrsaliye İşlemleri");
    menu.buttonName = QStringLiteral("despatchCardMenu");
    menu.menuName = QStringLiteral("despatchCardMenuList");
    menu.actionPrefix = QStringLiteral("despatchAction_");
    menu.entries = m_entries;
    menu.label = &despatchMenuLabel;
    const EdocCardMenu made = edocCardMenu(menu, this, [this](const QString &key) { Q_EMIT actionChosen(key); });
    m_menuButton = made.button;
    m_menu = made.menu;
    layout.row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

// ---- Screen ----

DespatchModule::DespatchModule(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, despatchListOptions(), parent),
      m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    const ModuleHeaderActions actions = moduleHeaderActions(
        QStringLiteral("despatchRefresh"), QStringLiteral("Yenile"), QStringLiteral("Yeni E-İrsaliye"),
        workspaceGlyph(WorkspaceGlyph::Truck, Qt::white), QStringLiteral("despatchCreate"), [this] { openCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &DespatchModule::refresh);
    m_create = actions.primary;
    showWhenAllowed(m_create, [this] { return this->controller().hasPermission(kManage); });
    m_header = setHeader(moduleHeaderSpec({QStringLiteral("irsaliye")}, QStringLiteral("E-İrsaliye"),
                                          QStringLiteral("Sevk taslağı, stok çıkışı ve MYS AltYapı Sağlayıcı gönderim "
                                                         "süreçlerini yönetin."),
                                          WorkspaceGlyph::Truck, QStringLiteral("despatchModuleHeader"), true),
                         actions.box);

    EdocFilterBar::Options filter;
    filter.objectName = QStringLiteral("despatchFilterBar");
    filter.search = true;
    filter.searchHint = QStringLiteral("Belge no, cari veya irsaliye ara...");
    filter.codes = despatchStatusCodes();
    m_filter = new EdocFilterBar(filter, this);
    addTopBlock(m_filter);
    edocWireFilter(m_filter, this, &m_status, [this] { refresh(); });

    connect(&controller.despatches, &ObservableBase::changed, this, &DespatchModule::rebuild);
    // The menus follow the rights as they are now.
    connect(&controller.permissions, &ObservableBase::changed, this, &DespatchModule::rebuild);
    rebuild();
}

DespatchModule::~DespatchModule() = default;

void DespatchModule::refresh() { controller().loadDespatches(m_filter->searchText(), m_status); }

void DespatchModule::rebuild()
{
    const bool canManage = controller().hasPermission(kManage);
    const bool canSend = controller().hasPermission(kSend);
    const QPointer<DespatchModule> self(this);
    showCards(readOf(controller().despatches), controller().despatches.get(), [&](const Json &row) -> QWidget * {
        auto *card = new DespatchCard(row, canManage, canSend, this);
        connect(card, &DespatchCard::actionChosen, this, [self, row](const QString &key) {
            if (self)
                self->runAction(key, row);
        });
        return card;
    });
}

DespatchEditDialog *DespatchModule::openCreate()
{
    auto *dialog = new DespatchEditDialog(controller(), Json::object(), this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> DespatchModule::runAction(QString key, Json record)
{
    const DespatchCardTexts card = despatchCardTexts(record);
    if (card.id.isEmpty())
        co_return;
    PanelController &panel = controller();
    if (key == QLatin1String("edit"))
        co_await editDraft(card.id);
    else if (key == QLatin1String("post"))
        co_await postStock(card.id, card.warehouseId);
    else if (key == QLatin1String("reverse"))
        co_await reverseStock(card.id);
    else if (key == QLatin1String("send"))
        co_await panel.sendDespatch(card.id, m_keyFor(QStringLiteral("send/") + card.id));
    else if (key == QLatin1String("sync"))
        co_await panel.syncDespatch(card.id, m_keyFor(QStringLiteral("sync/") + card.id));
    else if (key == QLatin1String("archive"))
        co_await panel.archiveDespatch(card.id);
}

QCoro::Task<void> DespatchModule::editDraft(QString id)
{
    const QPointer<DespatchModule> self(this);
    const std::optional<Json> record = co_await controller().getDespatch(id);
    // A failed read has told why; a screen gone meanwhile opens nothing.
    if (!self || !record)
        co_return;
    auto *dialog = new DespatchEditDialog(controller(), *record, this);
    dialog->open();
}

QCoro::Task<void> DespatchModule::postStock(QString id, QString warehouseId)
{
    const QPointer<DespatchModule> self(this);
    PanelController &panel = controller();
    const QPointer<PanelController> alive(&panel);
    // Only a note without a warehouse asks for one; closing the question posts nothing.
    if (warehouseId.isEmpty()) {
        const std::optional<QString> chosen = co_await chooseWarehouse(this, panel);
        if (!self || !alive || !chosen)
            co_return;
        warehouseId = *chosen;
    }
    co_await panel.postDespatchStock(id, warehouseId);
}

QCoro::Task<void> DespatchModule::reverseStock(QString id)
{
    PanelController &panel = controller();
    const QPointer<PanelController> alive(&panel);
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Stok Etkisini Geri Al");
    prompt.label = QStringLiteral("Geri alma nedeni");
    prompt.minimumLength = 3;
    const std::optional<QString> reason = co_await askReason(m_prompter.current(), panel, prompt);
    if (!alive || !reason)
        co_return;
    co_await panel.reverseDespatchStock(id, *reason);
}

} // namespace korvane
