#include "layouts/panelPage/modules/sales/eDocumentListScreen.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(tone::blue500); }

ModuleListOptions listOptions(const EdocScreenLook &look)
{
    ModuleListOptions options = moduleListOptions(look.objectName, workspaceGlyph(look.glyph, accent()),
                                                  look.emptyTitle, look.emptyText);
    options.styleSheet = moduleStyleSheet;
    options.spacing = look.spacing;
    options.states.emptyName = look.name + QStringLiteral("Empty");
    return options;
}

} // namespace

// ---- Card ----

EdocRecordCard::EdocRecordCard(const Json &record, const EdocCardLook &look, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_record(record)
{
    setObjectName(look.name + QStringLiteral("Card"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(look.glyph, accent()), 40, accent(),
                                                     look.title, look.name + QStringLiteral("CardTitle"));
    m_badge = new EdocStatusBadge(look.status, this);
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    m_details = edocCardLine(look.details, look.name + QStringLiteral("CardDetails"), this);
    m_second = edocCardLine(look.second, look.name + QStringLiteral("Card") + look.secondName, this);
    layout.texts->addWidget(m_details);
    layout.texts->addWidget(m_second);
    if (!look.withMenu)
        return;
    m_entries = look.entries;
    EdocCardMenuSpec menu;
    menu.toolTip = look.menuToolTip;
    menu.buttonName = look.name + QStringLiteral("CardMenu");
    menu.menuName = look.name + QStringLiteral("CardMenuList");
    menu.actionPrefix = look.name + QStringLiteral("Action_");
    menu.entries = m_entries;
    menu.label = look.label;
    const EdocCardMenu made = edocCardMenu(menu, this, [this](const QString &key) { Q_EMIT actionChosen(key); });
    m_menuButton = made.button;
    m_menu = made.menu;
    layout.row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

// ---- Screen ----

EdocListScreen::EdocListScreen(PanelController &controller, const EdocScreenLook &look, QWidget *parent)
    : ModuleListScreen(controller, listOptions(look), parent), m_prompter(std::make_unique<DialogReasonPrompter>(this))
{
    const ModuleHeaderActions actions = moduleHeaderActions(
        look.name + QStringLiteral("Refresh"), QStringLiteral("Yenile"), look.createText,
        workspaceGlyph(look.glyph, Qt::white), look.name + QStringLiteral("Create"), [this] { startCreate(); });
    m_actions = actions.box;
    m_refresh = actions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    m_create = actions.primary;
    showWhenAllowed(m_create, [this, right = look.manageRight] { return this->controller().hasPermission(right); });
    m_header = setHeader(moduleHeaderSpec({look.headerKey}, look.title, look.subtitle, look.glyph,
                                          look.name + QStringLiteral("ModuleHeader"), true),
                         actions.box);

    EdocFilterBar::Options filter = look.filter;
    filter.objectName = look.name + QStringLiteral("FilterBar");
    m_filter = new EdocFilterBar(filter, this);
    addTopBlock(m_filter);
    edocWireFilter(m_filter, this, &m_status, [this] { refresh(); });
}

EdocListScreen::~EdocListScreen() = default;

void EdocListScreen::showRecords(const ObservableList<Json> &list,
                                 const std::function<EdocRecordCard *(const Json &)> &makeCard)
{
    const QPointer<EdocListScreen> self(this);
    showCards(readOf(list), list.get(), [&](const Json &row) -> QWidget * {
        EdocRecordCard *card = makeCard(row);
        connect(card, &EdocRecordCard::actionChosen, this, [self, row](const QString &key) {
            if (self)
                self->runAction(key, row);
        });
        return card;
    });
}

QCoro::Task<std::optional<QString>> EdocListScreen::askActionReason(QString title, QString label)
{
    PanelController &panel = controller();
    const QPointer<PanelController> alive(&panel);
    ReasonPrompt prompt;
    prompt.title = title;
    prompt.label = label;
    prompt.minimumLength = 3;
    const std::optional<QString> reason = co_await askReason(m_prompter.current(), panel, prompt);
    if (!alive)
        co_return std::nullopt;
    co_return reason;
}

std::shared_ptr<RetrySafeActionKey> EdocListScreen::stepKey(const QString &step, const QString &id)
{
    return m_keyFor(step + QLatin1Char('/') + id);
}

} // namespace korvane
