#include "layouts/panelPage/modules/sales/reconciliationModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/reconciliationEditDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("finance.reconciliation.manage");
const QString kEmptyTitle = QStringLiteral("Mutabakat kaydı bulunamadı");
const QString kEmptyText =
    QStringLiteral("Cari bakiye mutabakatı oluşturarak alıcı onay sürecini başlatabilirsiniz.");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions reconciliationListOptions()
{
    ModuleListOptions options = moduleListOptions(QStringLiteral("reconciliationModule"),
                                                  workspaceGlyph(WorkspaceGlyph::DoubleTick, accent()), kEmptyTitle,
                                                  kEmptyText);
    options.styleSheet = moduleStyleSheet;
    options.spacing = 9;
    options.states.emptyName = QStringLiteral("reconciliationEmpty");
    return options;
}

} // namespace

// ---- Card ----

ReconciliationCard::ReconciliationCard(const Json &record, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_record(record), m_texts(reconciliationCardTexts(record))
{
    setObjectName(QStringLiteral("reconciliationCard"));
    const ModuleCardLayout layout =
        moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::DoubleTick, accent()), 40, accent(), m_texts.title,
                         QStringLiteral("reconciliationCardTitle"));
    m_badge = new EdocStatusBadge(m_texts.status, this);
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_details = edocCardLine(m_texts.details, QStringLiteral("reconciliationCardDetails"), this);
    m_recipient = edocCardLine(QStringLiteral("Alıcı: ") + m_texts.recipient,
                               QStringLiteral("reconciliationCardRecipient"), this);
    layout.texts->addWidget(m_details);
    layout.texts->addWidget(m_recipient);
    if (!canManage)
        return;
    m_entries = reconciliationMenuEntries(m_texts);
    EdocCardMenuSpec menu;
    menu.toolTip = QStringLiteral("Mutabakat İşlemleri");
    menu.buttonName = QStringLiteral("reconciliationCardMenu");
    menu.menuName = QStringLiteral("reconciliationCardMenuList");
    menu.actionPrefix = QStringLiteral("reconciliationAction_");
    menu.entries = m_entries;
    menu.label = &reconciliationMenuLabel;
    const EdocCardMenu made = edocCardMenu(menu, this, [this](const QString &key) { Q_EMIT actionChosen(key); });
    m_menuButton = made.button;
    m_menu = made.menu;
    layout.row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

// ---- Screen ----

ReconciliationModule::ReconciliationModule(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, reconciliationListOptions(), parent),
      m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    const ModuleHeaderActions actions = moduleHeaderActions(
        QStringLiteral("reconciliationRefresh"), QStringLiteral("Yenile"), QStringLiteral("Yeni Mutabakat"),
        workspaceGlyph(WorkspaceGlyph::DoubleTick, Qt::white), QStringLiteral("reconciliationCreate"),
        [this] { openCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &ReconciliationModule::refresh);
    m_create = actions.primary;
    // Locked, the header has no actions at all.
    showWhenAllowed(actions.box, [this] { return !locked(); });
    showWhenAllowed(m_create, [this] { return this->controller().hasPermission(kManage); });
    m_header = setHeader(moduleHeaderSpec({QStringLiteral("mutabakat")}, QStringLiteral("E-Mutabakat"),
                                          QStringLiteral("Cari bakiye mutabakatlarını hazırlayın, gönderin ve yanıt "
                                                         "durumlarını takip edin."),
                                          WorkspaceGlyph::DoubleTick, QStringLiteral("reconciliationModuleHeader"),
                                          true),
                         actions.box);

    EdocFilterBar::Options filter;
    filter.objectName = QStringLiteral("reconciliationFilterBar");
    filter.codes = reconciliationStatusCodes();
    m_filter = new EdocFilterBar(filter, this);
    addTopBlock(m_filter);
    edocWireFilter(m_filter, this, &m_status, [this] { refresh(); });

    connect(&controller.reconciliations, &ObservableBase::changed, this, &ReconciliationModule::rebuild);
    connect(&controller.permissions, &ObservableBase::changed, this, &ReconciliationModule::rebuild);
    // Asked again whenever the access changes, not once when the screen opened.
    connect(&controller.access, &ObservableBase::changed, this, &ReconciliationModule::rebuild);
    rebuild();
}

ReconciliationModule::~ReconciliationModule() = default;

bool ReconciliationModule::locked() const { return !controller().hasAllBranchAccess(); }

void ReconciliationModule::refresh() { controller().loadReconciliations(m_status); }

void ReconciliationModule::rebuild()
{
    if (locked()) {
        // Records loaded before the access narrowed are not shown either.
        m_filter->hide();
        setEmptyTexts(QStringLiteral("Firma geneli erişim gerekli"),
                      QStringLiteral("E-Mutabakat bakiyesi firma genelindeki cari hareketlerden hesaplandığı için bu "
                                     "modül yalnız firma geneli erişimi olan kullanıcılara açıktır."));
        showCards(ModuleListRead(), {}, [](const Json &) -> QWidget * { return nullptr; });
        return;
    }
    m_filter->show();
    setEmptyTexts(kEmptyTitle, kEmptyText);
    const bool canManage = controller().hasPermission(kManage);
    const QPointer<ReconciliationModule> self(this);
    showCards(readOf(controller().reconciliations), controller().reconciliations.get(),
              [&](const Json &row) -> QWidget * {
                  auto *card = new ReconciliationCard(row, canManage, this);
                  connect(card, &ReconciliationCard::actionChosen, this, [self, row](const QString &key) {
                      if (self)
                          self->runAction(key, row);
                  });
                  return card;
              });
}

ReconciliationEditDialog *ReconciliationModule::openCreate()
{
    auto *dialog = new ReconciliationEditDialog(controller(), Json::object(), this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> ReconciliationModule::runAction(QString key, Json record)
{
    const QString id = reconciliationCardTexts(record).id;
    if (id.isEmpty())
        co_return;
    PanelController &panel = controller();
    if (key == QLatin1String("edit"))
        co_await editDraft(id);
    else if (key == QLatin1String("send"))
        co_await panel.sendReconciliation(id, panelValue(jsonMember(record, "recipientEmail"), QString()),
                                          m_keyFor(QStringLiteral("send/") + id));
    else if (key == QLatin1String("accept"))
        co_await panel.respondReconciliation(id, QStringLiteral("ACCEPTED"));
    else if (key == QLatin1String("reject"))
        co_await reject(id);
    else if (key == QLatin1String("archive"))
        co_await panel.archiveReconciliation(id);
}

QCoro::Task<void> ReconciliationModule::editDraft(QString id)
{
    const QPointer<ReconciliationModule> self(this);
    const std::optional<Json> record = co_await controller().getReconciliation(id);
    // A failed read has told why; a screen gone meanwhile opens nothing.
    if (!self || !record)
        co_return;
    auto *dialog = new ReconciliationEditDialog(controller(), *record, this);
    dialog->open();
}

QCoro::Task<void> ReconciliationModule::reject(QString id)
{
    PanelController &panel = controller();
    const QPointer<PanelController> alive(&panel);
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Mutabakatı Reddet");
    prompt.label = QStringLiteral("Ret açıklaması");
    prompt.minimumLength = 3;
    const std::optional<QString> reason = co_await askReason(m_prompter.current(), panel, prompt);
    if (!alive || !reason)
        co_return;
    co_await panel.respondReconciliation(id, QStringLiteral("REJECTED"), *reason);
}

} // namespace korvane
