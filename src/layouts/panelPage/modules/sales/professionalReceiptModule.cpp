#include "layouts/panelPage/modules/sales/professionalReceiptModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/professionalReceiptEditDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("edoc.smm.manage");
const QString kSend = QStringLiteral("edoc.smm.send");

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions receiptListOptions()
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("professionalReceiptModule"), workspaceGlyph(WorkspaceGlyph::Rosette, accent()),
        QStringLiteral("E-SMM bulunamadı"), QStringLiteral("İlk serbest meslek makbuzu taslağınızı oluşturabilirsiniz."));
    options.styleSheet = moduleStyleSheet;
    options.spacing = 9;
    options.states.emptyName = QStringLiteral("smmEmpty");
    return options;
}

} // namespace

// ---- Card ----

ProfessionalReceiptCard::ProfessionalReceiptCard(const Json &record, bool canManage, bool canSend, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_record(record), m_texts(smmCardTexts(record)),
      m_entries(smmMenuEntries(m_texts, canManage, canSend))
{
    setObjectName(QStringLiteral("smmCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Rosette, accent()), 40,
                                                     accent(), m_texts.title, QStringLiteral("smmCardTitle"));
    m_badge = new EdocStatusBadge(m_texts.status, this);
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_details = edocCardLine(m_texts.details, QStringLiteral("smmCardDetails"), this);
    m_amount = edocCardLine(m_texts.amountLine, QStringLiteral("smmCardAmount"), this);
    layout.texts->addWidget(m_details);
    layout.texts->addWidget(m_amount);

    EdocCardMenuSpec menu;
    menu.toolTip = QStringLiteral("E-SMM İşlemleri");
    menu.buttonName = QStringLiteral("smmCardMenu");
    menu.menuName = QStringLiteral("smmCardMenuList");
    menu.actionPrefix = QStringLiteral("smmAction_");
    menu.entries = m_entries;
    menu.label = &smmMenuLabel;
    const EdocCardMenu made = edocCardMenu(menu, this, [this](const QString &key) { Q_EMIT actionChosen(key); });
    m_menuButton = made.button;
    m_menu = made.menu;
    layout.row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

// ---- Screen ----

ProfessionalReceiptModule::ProfessionalReceiptModule(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, receiptListOptions(), parent),
      m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    const ModuleHeaderActions actions =
        moduleHeaderActions(QStringLiteral("smmRefresh"), QStringLiteral("Yenile"), QStringLiteral("Yeni E-SMM"),
                            workspaceGlyph(WorkspaceGlyph::Rosette, Qt::white), QStringLiteral("smmCreate"),
                            [this] { openCreate(); });
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &ProfessionalReceiptModule::refresh);
    m_create = actions.primary;
    showWhenAllowed(m_create, [this] { return this->controller().hasPermission(kManage); });
    m_header = setHeader(moduleHeaderSpec({QStringLiteral("smm")}, QStringLiteral("E-SMM"),
                                          QStringLiteral("Serbest meslek makbuzu taslak, işletme kaydı ve gönderim "
                                                         "süreçlerini yönetin."),
                                          WorkspaceGlyph::Rosette, QStringLiteral("smmModuleHeader"), true),
                         actions.box);

    EdocFilterBar::Options filter;
    filter.objectName = QStringLiteral("smmFilterBar");
    filter.codes = smmStatusCodes();
    m_filter = new EdocFilterBar(filter, this);
    addTopBlock(m_filter);
    edocWireFilter(m_filter, this, &m_status, [this] { refresh(); });

    connect(&controller.professionalReceipts, &ObservableBase::changed, this, &ProfessionalReceiptModule::rebuild);
    // The menus follow the rights as they are now.
    connect(&controller.permissions, &ObservableBase::changed, this, &ProfessionalReceiptModule::rebuild);
    rebuild();
}

ProfessionalReceiptModule::~ProfessionalReceiptModule() = default;

void ProfessionalReceiptModule::refresh() { controller().loadProfessionalReceipts(m_status); }

void ProfessionalReceiptModule::rebuild()
{
    const bool canManage = controller().hasPermission(kManage);
    const bool canSend = controller().hasPermission(kSend);
    const QPointer<ProfessionalReceiptModule> self(this);
    showCards(readOf(controller().professionalReceipts), controller().professionalReceipts.get(),
              [&](const Json &row) -> QWidget * {
                  auto *card = new ProfessionalReceiptCard(row, canManage, canSend, this);
                  connect(card, &ProfessionalReceiptCard::actionChosen, this, [self, row](const QString &key) {
                      if (self)
                          self->runAction(key, row);
                  });
                  return card;
              });
}

ProfessionalReceiptEditDialog *ProfessionalReceiptModule::openCreate()
{
    auto *dialog = new ProfessionalReceiptEditDialog(controller(), Json::object(), this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> ProfessionalReceiptModule::runAction(QString key, Json record)
{
    const QString id = smmCardTexts(record).id;
    if (id.isEmpty())
        co_return;
    PanelController &panel = controller();
    if (key == QLatin1String("edit"))
        co_await editDraft(id);
    else if (key == QLatin1String("post"))
        co_await panel.postProfessionalReceipt(id); // it asks its own question
    else if (key == QLatin1String("reverse"))
        co_await reversePosting(id);
    else if (key == QLatin1String("send"))
        co_await panel.sendProfessionalReceipt(id, m_keyFor(QStringLiteral("send/") + id));
    else if (key == QLatin1String("sync"))
        co_await panel.syncProfessionalReceipt(id, m_keyFor(QStringLiteral("sync/") + id));
    else if (key == QLatin1String("archive"))
        co_await panel.archiveProfessionalReceipt(id);
}

QCoro::Task<void> ProfessionalReceiptModule::editDraft(QString id)
{
    const QPointer<ProfessionalReceiptModule> self(this);
    const std::optional<Json> record = co_await controller().getProfessionalReceipt(id);
    // A failed read has told why; a screen gone meanwhile opens nothing.
    if (!self || !record)
        co_return;
    auto *dialog = new ProfessionalReceiptEditDialog(controller(), *record, this);
    dialog->open();
}

QCoro::Task<void> ProfessionalReceiptModule::reversePosting(QString id)
{
    PanelController &panel = controller();
    const QPointer<PanelController> alive(&panel);
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("İşletme Kaydını Geri Al");
    prompt.label = QStringLiteral("Geri alma nedeni");
    prompt.minimumLength = 3;
    const std::optional<QString> reason = co_await askReason(m_prompter.current(), panel, prompt);
    if (!alive || !reason)
        co_return;
    co_await panel.reverseProfessionalReceipt(id, *reason);
}

} // namespace korvane
