#include "layouts/panelPage/professional/professionalFrame.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "layouts/panelPage/shellIcons.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>

namespace korvane {

namespace {

constexpr QRgb kAccent = 0xFF3B82F6;

QString textOf(const Json &entry, const char *name) { return professional::moduleEntryText(entry, name); }
bool isLive(const Json &entry) { return professional::moduleEntryLive(entry); }

} // namespace

namespace professional {

PanelMobileModuleBar::PanelMobileModuleBar(PanelController &controller, std::function<void()> openQuickCommand,
                                           QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("professionalModuleBar"));
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(7);
    auto *card = new QFrame(this);
    card->setProperty("panelCard", true);
    card->setProperty("proCard", QStringLiteral("moduleBar"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 5, 12, 5);
    m_choice = new QComboBox(card);
    m_choice->setObjectName(QStringLiteral("professionalModuleChoice"));
    m_choice->setProperty("proField", QStringLiteral("plainChoice"));
    m_choice->setIconSize(QSize(17, 17));
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_choice->setMinimumContentsLength(10);
    cardRow->addWidget(m_choice);
    bar->addWidget(card, 1);
    auto *quick = new QToolButton(this);
    quick->setObjectName(QStringLiteral("professionalModuleBarQuick"));
    quick->setProperty("proButton", QStringLiteral("tonal"));
    quick->setToolTip(QStringLiteral("Hızlı İşlem"));
    quick->setIcon(workspaceGlyph(WorkspaceGlyph::Bolt, QColor::fromRgba(kAccent)));
    quick->setIconSize(QSize(18, 18));
    quick->setCursor(Qt::PointingHandCursor);
    connect(quick, &QToolButton::clicked, this, [open = std::move(openQuickCommand)] {
        if (open)
            open();
    });
    bar->addWidget(quick);
    connect(m_choice, &QComboBox::activated, this, [this](int index) {
        const QString key = m_choice->itemData(index).toString();
        for (const Json &entry : m_controller.mobileMenuModules())
            if (textOf(entry, "key") == key) {
                m_controller.selectModule(entry);
                return;
            }
    });
    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &m_controller.activeModuleKey, &m_controller.moduleLoading, &m_controller.currentCompany,
             &m_controller.sidebarOrder, &m_controller.sidebarHidden, &m_controller.permissions})
        connect(field, &ObservableBase::changed, this, [this] { rebuild(); });
    rebuild();
}

void PanelMobileModuleBar::rebuild()
{
    m_choice->clear();
    m_ink = shellTextSecondary(this);
    for (const Json &entry : m_controller.mobileMenuModules()) {
        // The clock of a module that is not live yet stands after its title.
        const QString title = textOf(entry, "title") + (isLive(entry) ? QString() : QStringLiteral("  ⏱"));
        m_choice->addItem(workspaceGlyph(workspaceGlyphForName(textOf(entry, "icon")), m_ink), title,
                          textOf(entry, "key"));
    }
    m_choice->setCurrentIndex(m_choice->findData(m_controller.activeModuleKey.get()));
    m_choice->setEnabled(!m_controller.moduleLoading.get());
}

void PanelMobileModuleBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    shellRedrawOnInkChange(this, event, m_ink, m_rebuildQueued, [this] { rebuild(); });
}

} // namespace professional

ProfessionalContent::ProfessionalContent(const PanelFrameContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("professionalPanelContent"));
    m_sidebar = new professional::PanelSidebar(context.controller, context.openQuickCommand, this);
    m_moduleBar = new professional::PanelMobileModuleBar(context.controller, context.openQuickCommand, this);
    m_body = new professional::PanelBody(context.controller, this);

    arrange();
}

void ProfessionalContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_lastWidth = -1; // the height changed too
    arrange();
}

void ProfessionalContent::arrange()
{
    if (width() == m_lastWidth)
        return;
    m_lastWidth = width();
    const professional::ContentLook look = professional::contentLook(width());
    const int p = look.padding;
    if (look.arrangement == professional::ContentArrangement::moduleBar) {
        m_sidebar->hide();
        m_moduleBar->show();
        const int barHeight = m_moduleBar->sizeHint().height();
        m_moduleBar->setGeometry(p, p, width() - 2 * p, barHeight);
        m_body->setGeometry(p, p + barHeight + p, width() - 2 * p, height() - barHeight - 3 * p);
        return;
    }
    m_moduleBar->hide();
    m_sidebar->show();
    m_sidebar->setGeometry(p, p, look.sidebarWidth, height() - 2 * p);
    const int left = p + look.sidebarWidth + look.gap;
    m_body->setGeometry(left, p, width() - left - p, height() - 2 * p);
}

PanelFrameParts makeProfessionalFrame(const PanelFrameContext &context, QWidget *parent)
{
    return {new professional::PanelHeader(context, parent), new ProfessionalContent(context, parent)};
}

} // namespace korvane
