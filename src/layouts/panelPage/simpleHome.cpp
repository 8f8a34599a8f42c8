/*
 * Draws the start page of the simple frame: greeting, company name, headline, a large start tile,
 * an import button and a reassuring line in one centred column. Two inputs reshape it. Changes of
 * the profile, the company or the page's own width go through refreshTexts, which also hides lines
 * that have no text, while the window's size goes through applyWindowSize for the vertical margins
 * and the headline's font. The start tile calls the opener handed to the constructor, and the
 * import button goes straight to the workspace core, which must outlive the page.
 */
#include "layouts/panelPage/simpleHome.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/diagonalGradient.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "layouts/panelPage/modules/sales/selfServiceCompanyDialog.h"
#include "layouts/panelPage/simpleFrameRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane::simple {

namespace {

constexpr int kShadowRoom = 10; // below the card, for its shadow

QFont sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A widget rather than layout spacing, so that a gap can be hidden together with the line it
// belongs to, as m_companyGap is.
QWidget *gap(int height, QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setFixedHeight(height);
    return spacer;
}

QLabel *centred(const QString &text, const char *role, QWidget *parent)
{
    QLabel *label = panelLabel(text, role, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

StartTile::StartTile(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("simpleStartTile"));
    setText(QStringLiteral("BAŞLA"));
    setAccessibleName(QStringLiteral("Başla. Korvane sizi adım adım yönlendirecek."));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The card itself is 126 high; the extra 10 is the strip paintEvent leaves free at the bottom for
// the shadow, which makes 136 in all. Both hints and the painting have to use the same constant.
QSize StartTile::sizeHint() const { return {640, 126 + kShadowRoom}; }
QSize StartTile::minimumSizeHint() const { return {280, 126 + kShadowRoom}; }

// Paints from back to front: shadow, card, pressed shade, focus ring, the two icons, then the
// text. The card has to cover the shadow's upper part, so the shadow goes first.
void StartTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -kShadowRoom);

    // A soft blue shadow below the card: fading rings, widest and faintest outside.
    p.setPen(Qt::NoPen);
    const QRectF shadow = card.adjusted(14, 6, -14, 0);
    // Runs from the widest shape to the narrowest. Step 10 has alpha 0.018 × 1 and reaches 10
    // below the card, exactly the widget's bottom edge; step 1 has 0.018 × 10 = 0.18 and reaches
    // 1. The shapes are filled and overlap, so the shade adds up towards the card.
    for (int step = kShadowRoom; step >= 1; --step) {
        QColor shade = QColor::fromRgba(panelTone::primary);
        shade.setAlphaF(0.018f * float(kShadowRoom + 1 - step));
        p.setBrush(shade);
        p.drawRoundedRect(shadow.adjusted(-step / 2.0, 0, step / 2.0, step), 26 + step / 2.0, 26 + step / 2.0);
    }

    QPainterPath face;
    face.addRoundedRect(card, 26, 26);
    p.fillPath(face, diagonalGradient(card, QColor::fromRgba(panelTone::accent), QColor::fromRgba(panelTone::primary)));
    if (isDown())
        p.fillPath(face, QColor(0, 0, 0, 40));
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 170), 2));
        p.drawPath(face);
    }

    const QRectF inner = card.adjusted(24, 20, -24, -20);
    const QRectF square(inner.left(), card.center().y() - 36, 72, 72);
    // The focus ring may have left a pen set, which would outline the icon's square.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 41));
    p.drawRoundedRect(square, 22, 22);
    const QRectF play(square.center().x() - 22.5, square.center().y() - 22.5, 45, 45);
    shellIcon(ShellIcon::Play, Qt::white).paint(&p, play.toRect());

    const QRectF arrow(inner.right() - 34, card.center().y() - 17, 34, 34);
    shellIcon(ShellIcon::ArrowForward, Qt::white).paint(&p, arrow.toRect());

    const QFont title = sized(font(), 30, QFont::Black);
    const QFont line = sized(font(), 17, QFont::Bold);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF lineMetrics(line);
    const qreal textLeft = square.right() + 20;
    // The text gets what lies between the square and the arrow. At a width of 640 the square ends
    // at 96, so the text starts at 116; the arrow starts at 582, which leaves 582 - 12 - 116 =
    // 454. At the minimum width of 280 it is 222 - 12 - 116 = 94, and longer text is cut with an
    // ellipsis.
    const qreal textWidth = qMax(0.0, arrow.left() - 12 - textLeft);
    // Title (30), gap (8) and second line are centred as one block. With a line height of 22 the
    // block is 60 high, so on the 126 high card it starts at 63 - 30 = 33 and the second line at
    // 33 + 38 = 71.
    const qreal block = 30 + 8 + lineMetrics.height();
    const qreal top = card.center().y() - block / 2;
    p.setPen(Qt::white);
    p.setFont(title);
    p.drawText(QRectF(textLeft, top, textWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    p.setFont(line);
    p.drawText(QRectF(textLeft, top + 38, textWidth, lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               lineMetrics.elidedText(QStringLiteral("Sana tek tek soracağım."), Qt::ElideRight, textWidth));
}

namespace {

// "Nothing is lost": the tick and the line beside it, centred on one line where it fits and
// wrapped over the whole width only where it does not.
class ReassureLine final : public QWidget
{
public:
    explicit ReassureLine(QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        row->addStretch(1);
        row->addWidget(new PanelIconLabel(shellIcon(ShellIcon::CheckCircle, Qt::black), 20,
                                          [](const QWidget *) { return QColor::fromRgba(panelTone::success); }),
                       0, Qt::AlignTop);
        m_note = panelLabel(QStringLiteral(
                                "Yanlış yere girsen bile geri dönebilirsin. Hiçbir menüyü ezberlemen gerekmiyor."),
                            "homeReassure", this);
        row->addWidget(m_note, 0);
        row->addStretch(1);
    }

protected:
    // The 27 is the icon's 20 plus the row spacing of 7. In a row 400 wide, 373 remain: a note of
    // 350 stays on one line with the stretches centring it, while one of 500 wraps. When wrapping,
    // the minimum width claims the whole room, since the stretches would otherwise take part of it
    // and break the text earlier.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int room = qMax(0, width() - 27);
        const bool wrap = m_note->fontMetrics().horizontalAdvance(m_note->text()) > room;
        m_note->setWordWrap(wrap);
        m_note->setMinimumWidth(wrap ? room : 0);
    }

private:
    QLabel *m_note = nullptr;
};

} // namespace

DashboardModule::DashboardModule(WorkspaceCore &core, SalesFamily &sales,
                                 std::function<void(QWidget *context)> openChooser, QWidget *parent)
    : QWidget(parent), m_core(core), m_openChooser(std::move(openChooser))
{
    setObjectName(QStringLiteral("simpleDashboard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 28, 0, 28);
    outer->setSpacing(0);
    m_content = new QWidget(this);
    m_content->setMaximumWidth(900);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(m_content, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch(1);

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_greeting = centred(QString(), "homeGreeting", m_content);
    m_greeting->setObjectName(QStringLiteral("simpleHomeGreeting"));
    column->addWidget(m_greeting);
    m_companyGap = gap(3, m_content);
    column->addWidget(m_companyGap);
    m_company = centred(QString(), "homeCompany", m_content);
    m_company->setObjectName(QStringLiteral("simpleHomeCompany"));
    // Undoes the wrapping that centred() turns on: the company name keeps to one line and
    // refreshTexts cuts it instead.
    m_company->setWordWrap(false);
    column->addWidget(m_company);

    column->addWidget(gap(24, m_content));
    m_headline = centred(QStringLiteral("Sistemi öğrenmene gerek yok."), "homeHeadline", m_content);
    m_headline->setObjectName(QStringLiteral("simpleHomeHeadline"));
    column->addWidget(m_headline);
    column->addWidget(gap(9, m_content));
    QLabel *subtitle =
        centred(QStringLiteral("Ne yapacağını söyle. Korvane seni götürsün."), "homeSubtitle", m_content);
    column->addWidget(subtitle);

    // This gap and the one below the tile each give up 5, together the 10 the tile adds for its
    // shadow. So 27 + 136 + 9 = 172, the same height as 32 + 126 + 14 without a shadow.
    column->addWidget(gap(32 - kShadowRoom / 2, m_content));
    auto *start = new StartTile(m_content);
    connect(start, &QAbstractButton::clicked, this, [this] {
        // An empty std::function would throw when called, so without an opener the click does
        // nothing.
        if (m_openChooser)
            m_openChooser(this);
    });
    column->addWidget(start);

    column->addWidget(gap(14 - kShadowRoom / 2, m_content));
    auto *importButton = new QPushButton(QStringLiteral("Eski Programdan Kayıtları Aktar"), m_content);
    importButton->setObjectName(QStringLiteral("simpleImportButton"));
    importButton->setProperty("shellButton", QStringLiteral("import"));
    importButton->setFixedHeight(58);
    importButton->setIconSize(QSize(24, 24));
    importButton->setCursor(Qt::PointingHandCursor);
    bindShellIcon(importButton, ShellIcon::Inbox, [](const QWidget *) { return QColor::fromRgba(panelTone::primary); });
    connect(importButton, &QPushButton::clicked, this, [this] { m_core.openModuleByKey(QStringLiteral("aktarim")); });
    column->addWidget(importButton);

    column->addWidget(gap(22, m_content));
    column->addWidget(new ReassureLine(m_content));
    column->addWidget(new SelfServiceDashboardSlot(core, sales, m_content));

    connect(&core.profile, &ObservableBase::changed, this, &DashboardModule::refreshTexts);
    connect(&core.currentCompany, &ObservableBase::changed, this, &DashboardModule::refreshTexts);
    // The signals report later changes only, so the first texts are filled in by hand, after the
    // labels exist.
    refreshTexts();
    new WindowSizeWatch(this, [this](QSize size) { applyWindowSize(size); });
}

// Read back from the layout instead of being stored. Top and bottom margins are set to the same
// value, 28 until applyWindowSize first runs.
int DashboardModule::verticalPadding() const { return layout()->contentsMargins().top(); }

// Can be run at any time and as often as needed, because it rebuilds the texts from the core
// rather than from what is shown. A line without text is hidden, so it takes no height in the
// column.
void DashboardModule::refreshTexts()
{
    const QString greeting = homeGreeting(m_core.userName());
    m_greeting->setText(greeting);
    m_greeting->setVisible(!greeting.isEmpty());
    // A name made only of spaces becomes empty here and counts as no company. The full name is
    // kept for measuring and for the tooltip; only the label holds the cut one.
    m_companyName = m_core.currentCompanyName().trimmed();
    m_companyGap->setVisible(!m_companyName.isEmpty());
    m_company->setVisible(!m_companyName.isEmpty());
    m_company->setToolTip(m_companyName);
    // The width the content column gets (at most 900, centred), not its width now: a company
    // chosen before the column's layout has run would stay cut short until the next resize.
    const int room = qMin(m_content->maximumWidth(), width());
    // A page 1200 wide gives room for 900, one 600 wide gives 600. The lower limit of 1 covers a
    // page that has no width yet.
    m_company->setText(m_company->fontMetrics().elidedText(m_companyName, Qt::ElideRight, qMax(1, room)));
}

// Works from the window's size, not the page's own. The headline's present font is copied and
// changed so that its family survives; weight and letter spacing are set along with the size each
// time.
void DashboardModule::applyWindowSize(QSize size)
{
    const int padding = homeVerticalPadding(size.height());
    layout()->setContentsMargins(0, padding, 0, padding);
    QFont font = m_headline->font();
    font.setPixelSize(homeHeadlineSize(size.width()));
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
    m_headline->setFont(font);
}

// The room for the company name depends on the page's width, so the name has to be cut anew from
// its full text, which also lets it grow back when the page widens.
void DashboardModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshTexts();
}

} // namespace korvane::simple
