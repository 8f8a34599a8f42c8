#include "layouts/panelPage/modules/workspace/helpCenterModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/workspaceGlyphs.h"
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

const QColor kAccent(0xFF3B82F6);

QLabel *textLabel(const QString &value, int pixelSize, int weight, bool secondary, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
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

QString member(const Json &row, const char *key) { return toQString(jsonText(jsonMember(row, key))); }

// One consistency-check row: the level chooses the sign; missing texts stay empty lines.
QWidget *checkRow(const Json &result, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pilotCheckRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 9);
    line->setSpacing(9);
    const QString level = member(result, "level").isEmpty() ? QStringLiteral("INFO") : member(result, "level");
    QIcon icon;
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

} // namespace

HelpArticleCard::HelpArticleCard(const HelpArticle &article, QWidget *parent)
    : QWidget(parent)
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
    if (!article.note.isEmpty()) {
        auto *note = textLabel(article.note, 12, 600, false, m_body);
        note->setObjectName(QStringLiteral("helpArticleNote"));
        note->setStyleSheet(QStringLiteral("#helpArticleNote { background: rgba(59, 130, 246, 18);"
                                           " border-radius: 10px; padding: 10px; }"));
        steps->addWidget(note);
    }
    m_body->setVisible(false);
    column->addWidget(m_body);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!isExpanded()); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PanelCard(content, {16, 14, 16, 14}, 18, this));
}

bool HelpArticleCard::isExpanded() const { return !m_body->isHidden(); }

void HelpArticleCard::setExpanded(bool expanded)
{
    m_body->setVisible(expanded);
    m_toggle->setText(expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
}

bool HelpArticleCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->objectName() == QLatin1String("helpArticleHead") && event->type() == QEvent::MouseButtonRelease)
        setExpanded(!isExpanded());
    return QWidget::eventFilter(watched, event);
}

HelpCenterModule::HelpCenterModule(PanelController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_categoryValue(helpAllCategories())
{
    setObjectName(QStringLiteral("helpCenterModule"));
    // The frame's column scrolls the whole page: a scroll area of its own here would show the
    // articles in a short band inside it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_check = new QPushButton(QStringLiteral("Sistem Tutarlılığını Kontrol Et"));
    m_check->setObjectName(QStringLiteral("helpCenterCheck"));
    m_check->setIcon(workspaceGlyph(WorkspaceGlyph::List, kAccent));
    m_check->setIconSize(QSize(17, 17));
    // Always enabled: a second press starts a second run.
    connect(m_check, &QPushButton::clicked, this, [this] { m_controller.runPilotConsistencyChecks(false); });
    column->addWidget(new PanelModuleHeader(
        workspaceGlyph(WorkspaceGlyph::School, kAccent), QStringLiteral("Yardım & Öğrenme Merkezi"),
        QStringLiteral("Muhasebe bilginiz olmasa bile Korvane’de yaptığınız işlemin ne anlama geldiğini anlayın. "
                       "Terimleri, örnekleri ve önerilen kullanım sırasını burada bulabilirsiniz."),
        QString(), m_check, this));

    m_checks = new QWidget(this);
    m_checks->setObjectName(QStringLiteral("pilotChecks"));
    m_checksLayout = new QVBoxLayout(m_checks);
    m_checksLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_checks);

    m_searchRow = new QWidget;
    m_search = new QLineEdit(m_searchRow);
    m_search->setObjectName(QStringLiteral("helpCenterSearch"));
    m_search->setPlaceholderText(QStringLiteral("Örn. Büyük Defter, cari, stok, tahsilat..."));
    m_search->setAccessibleName(QStringLiteral("Yardım Konusu Ara"));
    m_search->setToolTip(QStringLiteral("Yardım Konusu Ara"));
    m_search->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                        QLineEdit::LeadingPosition);
    m_category = new QComboBox(m_searchRow);
    m_category->setObjectName(QStringLiteral("helpCenterCategory"));
    m_category->setAccessibleName(QStringLiteral("Konu Grubu"));
    m_category->setToolTip(QStringLiteral("Konu Grubu"));
    m_category->addItems(helpCategories());
    new QGridLayout(m_searchRow);
    m_searchCard = new PanelCard(m_searchRow, {16, 16, 16, 16}, 18, this);
    column->addWidget(m_searchCard);
    placeSearch();
    m_searchRow->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuildArticles(); });
    connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString &choice) {
        m_categoryValue = choice.isEmpty() ? helpAllCategories() : choice;
        rebuildArticles();
    });

    m_articles = new QWidget(this);
    m_articlesLayout = new QVBoxLayout(m_articles);
    m_articlesLayout->setContentsMargins(0, 0, 0, 0);
    m_articlesLayout->setSpacing(10);
    column->addWidget(m_articles);
    column->addStretch(1);

    connect(&m_controller.pilotChecksRunning, &ObservableBase::changed, this, [this] { rebuildChecks(); });
    connect(&m_controller.pilotCheckResults, &ObservableBase::changed, this, [this] { rebuildChecks(); });
    rebuildChecks();
    rebuildArticles();
}

QList<HelpArticleCard *> HelpCenterModule::cards() const
{
    return m_articles->findChildren<HelpArticleCard *>(Qt::FindDirectChildrenOnly);
}

bool HelpCenterModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchRow && event->type() == QEvent::Resize)
        placeSearch();
    return QWidget::eventFilter(watched, event);
}

void HelpCenterModule::placeSearch()
{
    // The card's available width is the width of its content.
    const bool oneRow = m_searchRow->width() >= kWideSearch;
    auto *grid = static_cast<QGridLayout *>(m_searchRow->layout());
    if (oneRow == m_oneRow && grid->count() > 0)
        return;
    m_oneRow = oneRow;
    grid->removeWidget(m_search);
    grid->removeWidget(m_category);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 0);
    if (oneRow) {
        grid->addWidget(m_search, 0, 0);
        grid->addWidget(m_category, 0, 1);
        grid->setColumnStretch(0, 2);
        grid->setColumnStretch(1, 1);
    } else {
        grid->addWidget(m_search, 0, 0);
        grid->addWidget(m_category, 1, 0);
    }
}

void HelpCenterModule::rebuildChecks()
{
    while (QLayoutItem *item = m_checksLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<Json> results = m_controller.pilotCheckResults.get();
    if (m_controller.pilotChecksRunning.get()) {
        m_checksLayout->addWidget(new PanelLoadingState(
            QStringLiteral("Tutarlılık kontrol ediliyor"),
            QStringLiteral("Mizan, bilanço ve finansal özet birbirleriyle karşılaştırılıyor."), m_checks));
        return;
    }
    auto *content = new QWidget;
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
    m_checksLayout->addWidget(new PanelCard(content, {18, 16, 18, 16}, 18, m_checks));
}

void HelpCenterModule::rebuildArticles()
{
    while (QLayoutItem *item = m_articlesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<int> found = filterHelpArticles(m_search->text(), m_categoryValue);
    if (found.empty()) {
        auto *empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::SearchOff, kAccent),
                                     QStringLiteral("Yardım konusu bulunamadı"),
                                     QStringLiteral("Arama kelimenizi değiştirerek tekrar deneyin."), {}, {}, m_articles);
        empty->setObjectName(QStringLiteral("helpCenterEmpty"));
        m_articlesLayout->addWidget(empty);
        return;
    }
    for (int index : found)
        m_articlesLayout->addWidget(new HelpArticleCard(helpArticles()[size_t(index)], m_articles));
}

} // namespace korvane
