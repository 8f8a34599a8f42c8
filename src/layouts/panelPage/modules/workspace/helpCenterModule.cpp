/*
 * Builds the help centre screen: a header with a check button, the consistency-check area, a
 * search row and a column of article cards. The constructor creates the fixed widgets once and
 * keeps pointers to them in Parts; afterwards only the contents of the check area and the article
 * column are thrown away and built anew. Changes of the two pilot-check observables in
 * WorkspaceCore lead to rebuildChecks, while typing or choosing a group leads to rebuildArticles.
 * A resize of the search row leads to placeSearch, which switches between one row and two. Whether
 * an article is unfolded is known only to its card, so a new search starts with folded cards.
 */
#include "layouts/panelPage/modules/workspace/helpCenterModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/workspace/helpArticles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QEvent>
#include <QVBoxLayout>

namespace korvane {

namespace {

// QColor takes this number as RGB and ignores its top byte, so the colour is opaque. The style
// sheets below repeat it by hand as rgba(59, 130, 246, …) and #3B82F6 (0x3B = 59, 0x82 = 130, 0xF6
// = 246); a new accent has to be changed there too.
const QColor kAccent(0xFF3B82F6);

QLabel *textLabel(const QString &value, int pixelSize, int weight, bool secondary, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setWordWrap(true);
    // Plain text keeps Qt from guessing the format: a value that happens to contain tags is shown
    // as written instead of being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    // The weight is on Qt's 100 to 900 scale; the callers here pass 400 for running text up to 800
    // for headings.
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     secondary ? ThemaColor::textSecondary(parent) : ThemaColor::textPrimary(parent));
    label->setPalette(palette);
    return label;
}

QLabel *iconLabel(const QIcon &icon, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Reads one field of a result as text; checkRow treats an empty answer as a missing field.
QString member(const Json &row, const char *key) { return toQString(jsonText(jsonMember(row, key))); }

// One consistency-check row: the level chooses the sign; missing texts stay empty lines.
QWidget *checkRow(const Json &result, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pilotCheckRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 9);
    line->setSpacing(9);
    // The fallback is settled once, so that the icon and the "level" property below agree: a
    // result without a level gets the Info sign and carries "INFO" as its property.
    const QString level = member(result, "level").isEmpty() ? QStringLiteral("INFO") : member(result, "level");
    QIcon icon;
    // There is no default branch. A new PilotCheckMark needs its own case here, otherwise the icon
    // stays null and the row shows an empty 20 by 20 sign.
    switch (pilotCheckMark(level)) {
    case PilotCheckMark::Pass:
        icon = panelIcon(PanelIconKind::CheckCircle, QColor(0xFF10B981));
        break;
    case PilotCheckMark::Error:
        icon = panelIcon(PanelIconKind::ErrorCircle, QColor(0xFFF43F5E));
        break;
    case PilotCheckMark::Warn:
        icon = panelIcon(PanelIconKind::Warning, QColor(0xFFF97316));
        break;
    case PilotCheckMark::Info:
        icon = panelIcon(PanelIconKind::Info, kAccent);
        break;
    }
    auto *sign = iconLabel(icon, 20, row);
    sign->setProperty("level", level);
    sign->setObjectName(QStringLiteral("pilotCheckSign"));
    line->addWidget(sign, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(member(result, "title"), 13, 700, false, row));
    texts->addWidget(textLabel(member(result, "text"), 12, 400, true, row));
    line->addLayout(texts, 1);
    return row;
}

// One article as a card whose steps and note unfold under its title.
class HelpArticleCard : public QWidget
{
public:
    HelpArticleCard(const HelpArticle &article, QWidget *parent);

    // Asks isHidden and not isVisible: isVisible is also false while the card or a parent is not
    // on screen, which would make an unfolded card look folded.
    bool isExpanded() const { return !m_body->isHidden(); }
    void setExpanded(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_toggle = nullptr;
    // The hidden flag of this widget is the card's whole folded state; the chevron text only
    // mirrors it.
    QWidget *m_body = nullptr;
};

HelpArticleCard::HelpArticleCard(const HelpArticle &article, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpArticleCard"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The whole head unfolds the card; the chevron button is its keyboard-reachable handle.
    auto *headWidget = new QWidget(content);
    headWidget->setObjectName(QStringLiteral("helpArticleHead"));
    headWidget->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so the card watches the head's mouse events. The labels
    // in the head don't handle the mouse, and their events travel up to it; a left click on the
    // chevron is consumed by the button and so toggles the card once, not twice.
    headWidget->installEventFilter(this);
    auto *head = new QHBoxLayout(headWidget);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(12);
    auto *tile = new QLabel(headWidget);
    tile->setFixedSize(38, 38);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(workspaceGlyph(WorkspaceGlyph::Document, kAccent).pixmap(20, 20));
    tile->setStyleSheet(QStringLiteral("background: rgba(59, 130, 246, 26); border-radius: 11px;"));
    head->addWidget(tile, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *title = textLabel(article.title, 12, 800, false, headWidget);
    title->setObjectName(QStringLiteral("helpArticleTitle"));
    titles->addWidget(title);
    titles->addWidget(textLabel(article.category + QStringLiteral(" • ") + article.summary, 12, 400, true, headWidget));
    head->addLayout(titles, 1);
    m_toggle = new QPushButton(QStringLiteral("▾"), headWidget);
    m_toggle->setObjectName(QStringLiteral("helpArticleToggle"));
    m_toggle->setFlat(true);
    m_toggle->setFixedSize(28, 28);
    head->addWidget(m_toggle, 0, Qt::AlignVCenter);
    column->addWidget(headWidget);

    m_body = new QWidget(content);
    m_body->setObjectName(QStringLiteral("helpArticleBody"));
    auto *steps = new QVBoxLayout(m_body);
    // The left margin of 50 is the tile's 38 plus the head's spacing of 12, which puts the steps
    // exactly under the title. Change the three numbers together.
    steps->setContentsMargins(50, 6, 0, 4);
    steps->setSpacing(7);
    for (const QString &step : article.steps) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *dot = new QLabel(m_body);
        dot->setFixedSize(5, 5);
        dot->setStyleSheet(QStringLiteral("background: #3B82F6; border-radius: 2px;"));
        line->addWidget(dot, 0, Qt::AlignTop);
        line->addWidget(textLabel(step, 13, 400, true, m_body), 1);
        steps->addLayout(line);
    }
    // Without this test an article with no note would still show an empty tinted box, since the
    // padding alone gives the label a size.
    if (!article.note.isEmpty()) {
        auto *note = textLabel(article.note, 12, 600, false, m_body);
        note->setObjectName(QStringLiteral("helpArticleNote"));
        // The selector is the object name set one line above; both must be renamed together or the
        // note loses its background.
        note->setStyleSheet(QStringLiteral("#helpArticleNote { background: rgba(59, 130, 246, 18);"
                                           " border-radius: 10px; padding: 10px; }"));
        steps->addWidget(note);
    }
    // The explicit hide is what makes isExpanded() answer false at the start, matching the "▾" the
    // button was created with. A child that is not hidden would appear together with the card.
    m_body->setVisible(false);
    column->addWidget(m_body);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!isExpanded()); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PanelCard(content, {16, 14, 16, 14}, 18, this));
}

// Body and chevron change together here, for a click on the button as well as on the head, so that
// the sign can't disagree with the body.
void HelpArticleCard::setExpanded(bool expanded)
{
    m_body->setVisible(expanded);
    m_toggle->setText(expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
}

bool HelpArticleCard::eventFilter(QObject *watched, QEvent *event)
{
    // The head is recognised by its object name because the card keeps no pointer to it. The event
    // is not swallowed: the base class gets it next and lets it go on to the head.
    if (watched->objectName() == QLatin1String("helpArticleHead") && event->type() == QEvent::MouseButtonRelease)
        setExpanded(!isExpanded());
    return QWidget::eventFilter(watched, event);
}

} // namespace

// Defined in this file so that the header only needs the name; it holds the chosen group and plain
// pointers to widgets that Qt's parent tree owns.
struct HelpCenterModule::Parts
{
    // Starts as the group that shows everything, which is also the first entry helpCategories()
    // puts in the drop-down, so both agree before the first choice.
    QString categoryValue = helpAllCategories();
    QLineEdit *search = nullptr;
    QComboBox *category = nullptr;
    QWidget *checks = nullptr;
    QWidget *searchRow = nullptr;
    QWidget *articles = nullptr;
    // The layout placeSearch() chose last. The starting value describes nothing yet, as the grid
    // is still empty; placeSearch() therefore also looks at the grid's count.
    bool oneRow = true;
};

HelpCenterModule::HelpCenterModule(WorkspaceCore &core, QWidget *parent)
    : QWidget(parent), m_core(core), m_parts(std::make_unique<Parts>())
{
    Parts &p = *m_parts;
    setObjectName(QStringLiteral("helpCenterModule"));
    // The frame's column scrolls the whole page: a scroll area of its own here would show the
    // articles in a short band inside it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *check = new QPushButton(QStringLiteral("Sistem Tutarlılığını Kontrol Et"));
    check->setObjectName(QStringLiteral("helpCenterCheck"));
    check->setIcon(workspaceGlyph(WorkspaceGlyph::List, kAccent));
    check->setIconSize(QSize(17, 17));
    // Always enabled: a second press starts a second run.
    connect(check, &QPushButton::clicked, this, [this] { m_core.runPilotConsistencyChecks(false); });
    column->addWidget(new PanelModuleHeader(
        workspaceGlyph(WorkspaceGlyph::School, kAccent), QStringLiteral("Yardım & Öğrenme Merkezi"),
        QStringLiteral("Muhasebe bilginiz olmasa bile Korvane’de yaptığınız işlemin ne anlama geldiğini anlayın. "
                       "Terimleri, örnekleri ve önerilen kullanım sırasını burada bulabilirsiniz."),
        QString(), check, this));

    p.checks = new QWidget(this);
    p.checks->setObjectName(QStringLiteral("pilotChecks"));
    (new QVBoxLayout(p.checks))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(p.checks);

    p.searchRow = new QWidget;
    p.search = new QLineEdit(p.searchRow);
    p.search->setObjectName(QStringLiteral("helpCenterSearch"));
    p.search->setPlaceholderText(QStringLiteral("Örn. Büyük Defter, cari, stok, tahsilat..."));
    p.search->setAccessibleName(QStringLiteral("Yardım Konusu Ara"));
    p.search->setToolTip(QStringLiteral("Yardım Konusu Ara"));
    p.search->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                        QLineEdit::LeadingPosition);
    p.category = new QComboBox(p.searchRow);
    p.category->setObjectName(QStringLiteral("helpCenterCategory"));
    p.category->setAccessibleName(QStringLiteral("Konu Grubu"));
    p.category->setToolTip(QStringLiteral("Konu Grubu"));
    // Filled before currentTextChanged is connected: the first item added becomes current and
    // sends that signal, and rebuildArticles() would then run while p.articles is still null.
    p.category->addItems(helpCategories());
    new QGridLayout(p.searchRow);
    column->addWidget(new PanelCard(p.searchRow, {16, 16, 16, 16}, 18, this));
    // Needs the empty grid installed just above; it is called once by hand because the resize
    // filter is added only on the next line.
    placeSearch();
    p.searchRow->installEventFilter(this);
    connect(p.search, &QLineEdit::textChanged, this, [this] { rebuildArticles(); });
    connect(p.category, &QComboBox::currentTextChanged, this, [this](const QString &choice) {
        // An empty choice, as when the drop-down has no current entry, counts as the group of
        // every article.
        m_parts->categoryValue = choice.isEmpty() ? helpAllCategories() : choice;
        rebuildArticles();
    });

    p.articles = new QWidget(this);
    auto *articles = new QVBoxLayout(p.articles);
    articles->setContentsMargins(0, 0, 0, 0);
    articles->setSpacing(10);
    column->addWidget(p.articles);
    column->addStretch(1);

    // Both the start and end of a run and the arrival of results redraw the same area;
    // rebuildChecks() reads both values afresh, so the order in which they change doesn't matter.
    connect(&m_core.pilotChecksRunning, &ObservableBase::changed, this, [this] { rebuildChecks(); });
    connect(&m_core.pilotCheckResults, &ObservableBase::changed, this, [this] { rebuildChecks(); });
    // The signals only report later changes, so both areas are filled once by hand, after their
    // containers exist.
    rebuildChecks();
    rebuildArticles();
}

// Stands here and not in the header because unique_ptr can delete Parts only where its definition
// is known.
HelpCenterModule::~HelpCenterModule() = default;

QString HelpCenterModule::category() const { return m_parts->categoryValue; }

bool HelpCenterModule::searchInOneRow() const { return m_parts->oneRow; }

QList<QWidget *> HelpCenterModule::cards() const
{
    // Cards are created with p.articles as parent, so a search of direct children finds them
    // without walking into their contents. The "nothing found" panel has another object name,
    // which leaves the list empty in that case.
    return m_parts->articles->findChildren<QWidget *>(QStringLiteral("helpArticleCard"), Qt::FindDirectChildrenOnly);
}

bool HelpCenterModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts->searchRow && event->type() == QEvent::Resize)
        placeSearch();
    return QWidget::eventFilter(watched, event);
}

// Puts the search field and the drop-down side by side from kWideSearch pixels on, else one under
// the other: 720 gives one row, 719 two.
void HelpCenterModule::placeSearch()
{
    Parts &p = *m_parts;
    // The card's available width is the width of its content.
    const bool oneRow = p.searchRow->width() >= kWideSearch;
    // The cast relies on the constructor having given searchRow a QGridLayout; another layout type
    // there would make it invalid.
    auto *grid = static_cast<QGridLayout *>(p.searchRow->layout());
    // Most resizes don't cross the limit and end here. The count matters on the first call: oneRow
    // starts as true, so a wide row would otherwise return with nothing placed.
    if (oneRow == p.oneRow && grid->count() > 0)
        return;
    p.oneRow = oneRow;
    // removeWidget() takes the fields out of the grid without deleting them, so the typed text,
    // the choice and their connections survive the move.
    grid->removeWidget(p.search);
    grid->removeWidget(p.category);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Stretch belongs to the column, not to the widget in it. Left in place, the empty second
    // column would keep a third of the width in the stacked layout.
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 0);
    if (oneRow) {
        grid->addWidget(p.search, 0, 0);
        grid->addWidget(p.category, 0, 1);
        // Shares the width 2 to 1: of 760 pixels the spacing takes 10, leaving about 500 for the
        // search and 250 for the group if their minimum widths allow it.
        grid->setColumnStretch(0, 2);
        grid->setColumnStretch(1, 1);
    } else {
        grid->addWidget(p.search, 0, 0);
        grid->addWidget(p.category, 1, 0);
    }
}

void HelpCenterModule::rebuildChecks()
{
    Parts &p = *m_parts;
    QLayout *checks = p.checks->layout();
    // takeAt() hands over the layout item but not its widget, so both are deleted. The loop ends
    // when the layout is empty and returns null.
    while (QLayoutItem *item = checks->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<Json> results = m_core.pilotCheckResults.get();
    // A running check comes before any results: those of an earlier run are not shown while a new
    // one is under way.
    if (m_core.pilotChecksRunning.get()) {
        checks->addWidget(
            new PanelLoadingState(QStringLiteral("Tutarlılık kontrol ediliyor"),
                                  QStringLiteral("Mizan, bilanço ve finansal özet birbirleriyle karşılaştırılıyor."),
                                  p.checks));
        return;
    }
    auto *content = new QWidget;
    // With no results, whether no check has run or a run brought none, the card invites the user
    // to start one.
    if (!results.empty()) {
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(textLabel(QStringLiteral("Pilot Öncesi Tutarlılık Kontrolü"), 14, 800, false, content));
        column->addSpacing(4);
        column->addWidget(textLabel(QStringLiteral("Bu sonuçlar verinin matematiksel tutarlılığını kontrol eder; "
                                                   "mali müşavir mesleki değerlendirmesinin yerine geçmez."),
                                    12, 400, true, content));
        column->addSpacing(10);
        for (const Json &result : results)
            column->addWidget(checkRow(result, content));
    } else {
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(iconLabel(panelIcon(PanelIconKind::CheckCircle, kAccent), 24, content), 0, Qt::AlignTop);
        line->addWidget(textLabel(QStringLiteral("İsterseniz mali müşavir incelemesinden önce muhasebe raporlarının "
                                                 "matematiksel olarak birbiriyle tutarlı olup olmadığını tek tıkla "
                                                 "kontrol edebilirsiniz."),
                                  13, 400, true, content),
                        1);
    }
    checks->addWidget(new PanelCard(content, {18, 16, 18, 16}, 18, p.checks));
}

void HelpCenterModule::rebuildArticles()
{
    Parts &p = *m_parts;
    QLayout *articles = p.articles->layout();
    // Deleted at once and not later: the calls come from the search field and the drop-down, which
    // live outside this container, so no widget is destroyed inside its own signal.
    while (QLayoutItem *item = articles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<int> found = filterHelpArticles(p.search->text(), p.categoryValue);
    if (found.empty()) {
        auto *empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::SearchOff, kAccent),
                                     QStringLiteral("Yardım konusu bulunamadı"),
                                     QStringLiteral("Arama kelimenizi değiştirerek tekrar deneyin."), {}, {},
                                     p.articles);
        empty->setObjectName(QStringLiteral("helpCenterEmpty"));
        articles->addWidget(empty);
        return;
    }
    // The numbers are positions in the full article list, not in the filtered one, so they must be
    // looked up in helpArticles().
    for (int index : found)
        articles->addWidget(new HelpArticleCard(helpArticles()[size_t(index)], p.articles));
}

KORVANE_MODULE_SCREEN(HelpCenterModule, WorkspaceCore)

} // namespace korvane
