/*
 * Builds the professional layout's side menu: a company card, a search field, two buttons and a
 * scrolling list of collapsible module groups. PanelSidebar keeps the fixed parts for its lifetime
 * and rebuilds the card or the menu from scratch when a controller field it listens to changes.
 * Search text, folding and module choice go to the controller rather than being kept in the
 * widgets, so they survive a rebuild. The arrow keys find their stops by object name, which makes
 * the names of headers and module buttons part of the behaviour.
 */
#include "layouts/panelPage/professional/panelSidebar.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/professional/dashboardScheduling.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "layouts/panelPage/professional/professionalPieces.h"
#include "layouts/panelPage/professional/sidebarCustomizationDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane::professional {

namespace {

// Includes the alpha byte, since QColor::fromRgba takes it from the value.
constexpr QRgb kAccent = 0xFF3B82F6;

QString textOf(const Json &entry, const char *name) { return professional::moduleEntryText(entry, name); }
bool isLive(const Json &entry) { return professional::moduleEntryLive(entry); }

// Button texts treat "&" as a mnemonic marker; titles such as "Firma & Yetki" mean it literally.
QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

QLabel *iconLabel(const QIcon &icon, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    // Lets presses and hovering on the picture go to the button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Up and Down walk the menu's headers and modules in the order they are shown: Tab stops only at
// the headers and the open module, so the open screen is a few presses away, not one per module.
bool stepSidebarFocus(QWidget *from, QKeyEvent *event)
{
    // False tells the caller that the key was not used here and still needs its ordinary handling.
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    // Buttons sit several parents below the sidebar, inside a category and the scroll area, so the
    // search climbs until it meets the sidebar itself.
    QWidget *menu = from;
    while (menu && !qobject_cast<PanelSidebar *>(menu))
        menu = menu->parentWidget();
    if (!menu)
        return false;
    std::vector<QToolButton *> stops;
    // The search is recursive and also finds the quick and customise buttons; the name test keeps
    // those out of the walk. Hidden buttons are passed over too.
    for (QToolButton *button : menu->findChildren<QToolButton *>()) {
        const QString name = button->objectName();
        if (button->isVisible() && (name == u"professionalSidebarButton" || name == u"professionalSidebarCategory"))
            stops.push_back(button);
    }
    // A button's own y is relative to its parent, so the first module of two categories could have
    // the same value. Mapping to the sidebar makes the positions comparable and gives the order
    // seen on screen.
    std::sort(stops.begin(), stops.end(),
              [menu](QWidget *a, QWidget *b) { return a->mapTo(menu, QPoint()).y() < b->mapTo(menu, QPoint()).y(); });
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end())
        return false;
    const bool down = event->key() == Qt::Key_Down;
    // At the first and last stop the focus stays where it is, without wrapping round. Setting
    // focus from code also reaches modules whose policy is ClickFocus, and the Tab reason marks
    // the move as one made by keyboard.
    if (down ? at + 1 != stops.end() : at != stops.begin())
        (*(down ? at + 1 : at - 1))->setFocus(Qt::TabFocusReason);
    // Accepted even when the focus did not move, so a press at either end does not travel on to
    // the scroll area.
    event->accept();
    return true;
}

// The frame-only header of a category.
class CategoryHeader : public FrameOnlyToolButton
{
public:
    using FrameOnlyToolButton::FrameOnlyToolButton;

protected:
    // The walk has to come first: Qt's own button handling sends arrow keys along the Tab chain,
    // which leaves out the modules that are not open. Other keys, such as Space, keep their usual
    // effect.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!stepSidebarFocus(this, event))
            QToolButton::keyPressEvent(event);
    }
};

} // namespace

// The visible content is a row of labels laid over the button. Selection, favourite star and ink
// are fixed at construction; a change of any of them arrives as a new button from the next menu
// rebuild.
PanelSidebarButton::PanelSidebarButton(const Json &module, bool selected, bool favorite, const QColor &ink,
                                       QWidget *parent)
    : FrameOnlyToolButton(parent), m_module(module)
{
    const QString moduleKey = textOf(module, "key");
    setObjectName(QStringLiteral("professionalSidebarButton"));
    setProperty("proButton", selected ? QStringLiteral("moduleSelected") : QStringLiteral("module"));
    setProperty("moduleKey", moduleKey);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Tab stops at the open module only; the arrows reach the others.
    setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
    // The label below shows the title to the eye; the button's own text carries it for whatever
    // asks the button, such as accessibility tools.
    setText(buttonText(textOf(module, "title")));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 9, 10, 9);
    row->setSpacing(0);
    // The colour is painted into the pixmap, so it has to be settled before the glyph is made.
    const QColor iconInk = selected ? QColor(Qt::white) : ink;
    row->addWidget(iconLabel(workspaceGlyph(workspaceGlyphForName(textOf(module, "icon")), iconInk), 17, this), 0,
                   Qt::AlignTop);
    row->addSpacing(9);
    QLabel *title = roleLabel(textOf(module, "title"), selected ? "sidebarTitleSelected" : "sidebarTitle", this);
    title->setObjectName(QStringLiteral("professionalSidebarButtonTitle"));
    // Wrapping makes the height depend on the width, which is why the size hints come from the
    // layout.
    title->setWordWrap(true);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title, 1);
    if (favorite) {
        QLabel *star = roleLabel(QStringLiteral("★"), "sidebarStar", this);
        star->setObjectName(QStringLiteral("professionalSidebarStar"));
        // An alpha of 178 out of 255 is about 70 percent, a softened white for the open module;
        // other rows get the amber star.
        star->setStyleSheet(selected ? QStringLiteral("color:rgba(255,255,255,178);font-size:12px;")
                                     : QStringLiteral("color:#F59E0B;font-size:12px;"));
        star->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(star, 0, Qt::AlignTop);
    }
    // A module that is not live is marked with a clock but stays clickable: the category connects
    // its buttons without looking at this.
    if (!isLive(module)) {
        row->addSpacing(4);
        const QColor faintWhite(255, 255, 255, 178);
        QLabel *clock = iconLabel(workspaceGlyph(WorkspaceGlyph::Clock, selected ? faintWhite : ink), 13, this);
        clock->setObjectName(QStringLiteral("professionalSidebarClock"));
        row->addWidget(clock, 0, Qt::AlignTop);
    }
}

// The height comes from the row of labels at the width the button gets: a long title wraps,
// a short one keeps the row at one line.
QSize PanelSidebarButton::sizeHint() const { return layout()->totalSizeHint(); }

// Taken from the layout for the same reason as the size hint: the button itself measures its text
// and icon, not the labels placed on it.
QSize PanelSidebarButton::minimumSizeHint() const { return layout()->totalMinimumSize(); }

void PanelSidebarButton::keyPressEvent(QKeyEvent *event)
{
    if (!stepSidebarFocus(this, event))
        QToolButton::keyPressEvent(event);
}

// Reads the folded state, the favourites and the open module once, while it is built. It does not
// follow later changes; the sidebar replaces the whole category instead.
PanelSidebarCategory::PanelSidebarCategory(QString title, QString collapseKey, std::vector<Json> modules, bool star,
                                           WorkspaceCore &core, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_collapseKey(std::move(collapseKey)), m_modules(std::move(modules)),
      m_star(star)
{
    setObjectName(QStringLiteral("professionalSidebarGroup"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto &collapsed = core.collapsedSidebarCategories();
    // The state is looked up by the collapse key and not by the title, so the shown title can
    // differ from what is stored.
    const bool closed = std::find(collapsed.cbegin(), collapsed.cend(), m_collapseKey) != collapsed.cend();

    m_header = new CategoryHeader(this);
    m_header->setObjectName(QStringLiteral("professionalSidebarCategory"));
    m_header->setProperty("proButton", QStringLiteral("category"));
    // Exposes the key on the widget, so a header can be identified without its title.
    m_header->setProperty("collapseKey", m_collapseKey);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(9, 5, 7, 6);
    row->setSpacing(5);
    if (m_star) {
        QLabel *starLabel = roleLabel(QStringLiteral("★"), "sidebarCategoryStar", m_header);
        starLabel->setStyleSheet(QStringLiteral("color:#F59E0B;font-size:12px;background:transparent;"));
        starLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(starLabel);
    }
    QLabel *titleLabel = roleLabel(sidebarCategoryTitle(m_title), "sidebarCategory", m_header);
    titleLabel->setObjectName(QStringLiteral("professionalSidebarCategoryTitle"));
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(titleLabel, 1);
    QLabel *chevron = roleLabel(closed ? QStringLiteral("›") : QStringLiteral("⌄"), "sidebarChevron", m_header);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    m_header->setText(buttonText(sidebarCategoryTitle(m_title))); // what tests and readers see
    m_header->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The 11 is the row's top and bottom margin, 5 and 6: a title 16 high gives a header of at
    // least 27.
    m_header->setMinimumHeight(titleLabel->sizeHint().height() + 11);
    WorkspaceCore *owner = &core;
    // The click only tells the controller. The group opens or closes when the changed field makes
    // the sidebar rebuild its menu, so nothing is folded here. The controller is held by plain
    // pointer and has to outlive this widget.
    connect(m_header, &QToolButton::clicked, this, [owner, key = m_collapseKey] { owner->toggleSidebarCategory(key); });
    column->addWidget(m_header);
    // A closed group creates no module buttons at all, so the arrow keys step from its header
    // straight to the next one.
    if (closed)
        return;

    const auto &favorites = core.sidebarFavorites();
    const QString active = core.activeModuleKey.get();
    // Read once for the whole group, from the parent where there is one, and handed to each
    // button.
    const QColor ink = shellTextSecondary(parent ? parent : this);
    for (const Json &module : m_modules) {
        const QString moduleKey = textOf(module, "key");
        const bool favorite = std::find(favorites.cbegin(), favorites.cend(), moduleKey) != favorites.cend();
        auto *button = new PanelSidebarButton(module, moduleKey == active, favorite, ink, this);
        // The lambda holds its own copy of the entry, so the click passes on the complete module
        // and not just its key.
        connect(button, &QToolButton::clicked, this, [owner, module] { owner->selectModule(module); });
        column->addWidget(button);
        column->addSpacing(3);
    }
}

// Builds the parts that stay, connects the fields and then fills the two changing areas. The
// controller is kept by reference and must outlive the sidebar.
PanelSidebar::PanelSidebar(WorkspaceCore &core, std::function<void()> openQuickCommand, QWidget *parent)
    : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("professionalSidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty layout that holds the card's place at the top. rebuildCard clears only this layout,
    // so the search field below keeps its focus and cursor when the card changes.
    m_card = new QVBoxLayout;
    column->addLayout(m_card);
    auto *search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("professionalSidebarSearch"));
    search->setProperty("proField", QStringLiteral("sidebarSearch"));
    search->setPlaceholderText(QStringLiteral("Modül veya çözüm ara..."));
    setShellSmallIconSize(search, 18);
    // Kept as a member because the glyph has to be drawn again when the theme's colour changes.
    m_searchIcon =
        search->addAction(workspaceGlyph(WorkspaceGlyph::Search, shellTextSecondary(this)), QLineEdit::LeadingPosition);
    // Set before textChanged is connected, so restoring the stored query does not write it back to
    // the controller.
    search->setText(core.sidebarSearchQuery.get());
    // Untrimmed and at once: the controller does the trimming where it matters.
    connect(search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_core.sidebarSearchQuery.set(text); });
    column->addWidget(search);
    column->addSpacing(7);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(7);
    auto *quick = new QToolButton(this);
    quick->setObjectName(QStringLiteral("professionalSidebarQuick"));
    quick->setProperty("proButton", QStringLiteral("outlined"));
    quick->setText(QStringLiteral("Hızlı İşlem"));
    quick->setIcon(workspaceGlyph(WorkspaceGlyph::Bolt, QColor::fromRgba(kAccent)));
    quick->setIconSize(QSize(16, 16));
    quick->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    quick->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    quick->setCursor(Qt::PointingHandCursor);
    // The callback may be empty, and calling an empty std::function throws, hence the test.
    connect(quick, &QToolButton::clicked, this, [openQuickCommand] {
        if (openQuickCommand)
            openQuickCommand();
    });
    // Must be set before the first rebuildCard, which shows or hides this button.
    m_quickButton = quick;
    buttons->addWidget(quick);
    auto *customise = new QToolButton(this);
    customise->setObjectName(QStringLiteral("professionalSidebarCustomise"));
    customise->setProperty("proButton", QStringLiteral("outlined"));
    customise->setToolTip(QStringLiteral("Sol menüyü özelleştir"));
    customise->setIconSize(QSize(17, 17));
    customise->setCursor(Qt::PointingHandCursor);
    // Bound with the colour function instead of a finished pixmap, so changeEvent does not renew
    // this icon itself.
    bindShellIcon(customise, ShellIcon::DashboardCustomize, &shellTextSecondary);
    connect(customise, &QToolButton::clicked, this, [this] { openSidebarCustomizationDialog(m_core, this); });
    buttons->addWidget(customise);
    column->addLayout(buttons);
    column->addSpacing(10);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("professionalSidebarMenu"));
    scroll->setProperty("shellScroll", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget takes ownership. Its layout is installed before
    // that call, as QScrollArea requires.
    auto *menu = new QWidget;
    m_menu = new QVBoxLayout(menu);
    m_menu->setContentsMargins(0, 0, 0, 0);
    m_menu->setSpacing(0);
    scroll->setWidget(menu);
    column->addWidget(scroll, 1);

    // These fields decide which modules appear, in what order, and how they are marked. Each
    // change rebuilds the menu directly, without queuing.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.sidebarSearchQuery, &core.sidebarFavorites, &core.sidebarHidden,
                                                 &core.sidebarOrder, &core.collapsedSidebarCategories,
                                                 &core.activeModuleKey, &core.permissions, &core.currentCompany})
        connect(field, &ObservableBase::changed, this, [this] { rebuildMenu(); });
    // The company is in both lists, since it affects card and menu alike. The loading flag is here
    // because it enables or disables the company switch.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.currentCompany, &core.companies, &core.moduleLoading})
        connect(field, &ObservableBase::changed, this, [this] { rebuildCard(); });
    // The signals report changes only, so the first fill is done by hand, once the button and the
    // layouts that both functions use exist.
    rebuildCard();
    rebuildMenu();
}

// The card is made anew each time, so the name label and the company switch can replace each other
// as the number of memberships changes.
void PanelSidebar::rebuildCard()
{
    clearLayout(m_card);
    const bool company = !m_core.currentCompanyId().isEmpty();
    // Done before the early return, so without a company both the card and the quick button are
    // gone.
    m_quickButton->setVisible(company);
    if (!company)
        return;
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("professionalCompanyCard"));
    card->setProperty("panelCard", true);
    card->setProperty("proCard", QStringLiteral("company"));
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(13, 13, 13, 13);
    lines->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    auto *dot = new QFrame(card);
    dot->setFixedSize(8, 8);
    // A radius of 4 on a square of 8 draws a full circle.
    dot->setStyleSheet(QStringLiteral("background:#10B981;border-radius:4px;border:none;"));
    top->addWidget(dot);
    top->addSpacing(7);
    top->addWidget(roleLabel(QStringLiteral("KURUMSAL HESAP"), "cardCaption", card));
    top->addStretch(1);
    QLabel *chip = roleLabel(companyStatusChip(m_core.currentCompany.get()), "cardChip", card);
    chip->setObjectName(QStringLiteral("professionalCompanyChip"));
    top->addWidget(chip);
    lines->addLayout(top);
    lines->addSpacing(10);
    const std::vector<Json> &memberships = m_core.companies();
    // One membership or none leaves nothing to choose, so the name is a plain label; from two on
    // it becomes a switch.
    if (memberships.size() <= 1) {
        QLabel *name = roleLabel(m_core.currentCompanyName(), "cardCompanyName", card);
        name->setObjectName(QStringLiteral("professionalCardCompanyName"));
        name->setMinimumWidth(0);
        // Ignoring the label's width hint keeps a long company name from pushing the sidebar
        // wider.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(name);
    } else {
        auto *choice = new QComboBox(card);
        choice->setObjectName(QStringLiteral("professionalCompanySwitch"));
        choice->setProperty("proField", QStringLiteral("plainChoice"));
        // Sized for about eight characters instead of the longest company name, for the same
        // reason.
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choice->setMinimumContentsLength(8);
        for (const Json &membership : memberships) {
            const Json &nested = jsonMember(membership, "company");
            // A membership either wraps its company in a "company" object or is the company record
            // itself; both forms are accepted.
            const Json &company = nested.is_object() ? nested : membership;
            const QString id = textOf(company, "id");
            // Without an id the entry could be neither preselected nor found again after a click.
            if (id.isEmpty())
                continue;
            QString label = textOf(company, "shortName");
            if (label.isEmpty())
                label = textOf(company, "legalName");
            // The label falls back from short name to legal name to "Firma", while the id travels
            // as item data and is what the choice is matched by.
            choice->addItem(label.isEmpty() ? QStringLiteral("Firma") : label, id);
        }
        // If the current company is not among the items, findData gives -1 and the box shows no
        // selection.
        choice->setCurrentIndex(choice->findData(m_core.currentCompanyId()));
        choice->setEnabled(!m_core.moduleLoading.get());
        // activated fires only on a choice by the user, so setting the index from code does not
        // switch companies.
        connect(choice, &QComboBox::activated, this, [this, choice](int index) {
            // Matched by id and not by position, because skipped entries shift the positions: with
            // a first membership lacking an id, item 0 is the second membership.
            const QString id = choice->itemData(index).toString();
            for (const Json &membership : m_core.companies()) {
                const Json &nested = jsonMember(membership, "company");
                if (textOf(nested.is_object() ? nested : membership, "id") == id) {
                    // The whole membership is passed, not the nested company. The return follows
                    // at once, so the loop does not go on over a list that the switch may have
                    // changed.
                    m_core.selectCompany(membership);
                    return;
                }
            }
        });
        lines->addWidget(choice);
    }
    lines->addSpacing(5);
    // A company code is as long as the server makes it: the line ends in "…" and the tooltip has it all.
    auto *code = new ElidedLabel(QStringLiteral("Firma Kodu: ") + m_core.currentCompanyId(), 1, card);
    code->setObjectName(QStringLiteral("professionalCompanyCode"));
    code->setProperty("proRole", QStringLiteral("cardCode"));
    lines->addWidget(code);
    m_card->addWidget(card);
    // The gap is part of the card's layout, so it disappears together with the card.
    m_card->addSpacing(12);
}

// Throws away all categories and builds them from the controller's current fields. Folding is
// stored there under the collapse key, so a closed group stays closed.
void PanelSidebar::rebuildMenu()
{
    clearLayout(m_menu);
    // Remembers the colour the icons are about to be drawn in; changeEvent hands it on to notice a
    // different ink.
    m_ink = shellTextSecondary(this);
    const std::vector<Json> modules = m_core.filteredModules();
    // Without this branch a search that matches nothing would leave a blank area.
    if (modules.empty()) {
        QLabel *none = roleLabel(QStringLiteral("Aramanızla eşleşen modül bulunamadı."), "sidebarEmpty", this);
        none->setObjectName(QStringLiteral("professionalSidebarEmpty"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        none->setContentsMargins(12, 12, 12, 12);
        m_menu->addWidget(none);
        m_menu->addStretch(1);
        return;
    }
    const auto &favorites = m_core.sidebarFavorites();
    const QStringList favoriteKeys(favorites.cbegin(), favorites.cend());
    // The query goes in along with the modules and favourites, so the grouping itself can depend
    // on whether a search is active.
    for (const SidebarGroup &group :
         sidebarGroups(modules, m_core.favoriteSidebarModules(), favoriteKeys, m_core.sidebarSearchQuery.get())) {
        m_menu->addWidget(
            new PanelSidebarCategory(group.title, group.collapseKey, group.modules, group.star, m_core, this));
        m_menu->addSpacing(12);
    }
    // Takes up the spare height, so a short menu stays at the top instead of spreading its groups
    // apart.
    m_menu->addStretch(1);
}

// Keeps the drawn icons in step with the theme. The redraw is handed over as a callback, with
// m_rebuildQueued as its flag.
void PanelSidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icons are pixmaps in the old theme's colour.
    shellRedrawOnInkChange(this, event, m_ink, m_rebuildQueued, [this] {
        // The search icon belongs to the fixed part, which rebuildMenu does not touch, so it is
        // renewed separately.
        m_searchIcon->setIcon(workspaceGlyph(WorkspaceGlyph::Search, shellTextSecondary(this)));
        // Also stores the new colour in m_ink, so the next change is compared with what is now on
        // screen.
        rebuildMenu();
    });
}

} // namespace korvane::professional
