/*
 * Builds the screen of one digital tool: a header, then either a notice that the address was
 * refused or a card with toolbar, error banner and tool area. The module holds the loading flag,
 * the error flag and a reload count; build makes the widgets and refreshState puts the flags on
 * them. The embedded view shows a text in place of web content and reports through its callback
 * after a paint, on which markError trades the loading cover for the banner. A reload or a new
 * address raises the count and starts that round again.
 */
#include "layouts/panelPage/modules/workspace/digitalToolsModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/iconComponent/lineIcons.h"
#include "components/panelComponent/widgets/clearLayout.h"
#include "components/panelComponent/widgets/dashboardGlyphs.h"
#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/sheetRgba.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/workspace/digitalToolRules.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(panelTone::accent); }

// Plain text keeps markup in a catalogue title from being interpreted. A later setStyleSheet
// replaces the whole sheet, which is why the styles set afterwards repeat the transparent
// background.
QLabel *styledLabel(const QString &text, const QString &style, QWidget *parent, bool wrap = true)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setStyleSheet(QStringLiteral("background:transparent;") + style);
    return label;
}

QToolButton *toolbarButton(const QIcon &icon, int size, const QString &tooltip, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    button->setToolTip(tooltip);
    // The button shows an icon only, so the tooltip doubles as the name a screen reader gets.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- Embedded view ----

KorvaneEmbeddedWebTool::KorvaneEmbeddedWebTool(const QString &title, const QString &url, int reloadCount,
                                               std::function<void()> onError, QWidget *parent)
    : QWidget(parent), m_url(url), m_reloadCount(reloadCount), m_onError(std::move(onError))
{
    setObjectName(QStringLiteral("korvaneEmbeddedWebTool"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height, which keeps icon and texts in
    // the middle.
    column->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("embeddedToolIcon"));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(12);
    QLabel *text = styledLabel(digitalToolUnsupportedText(title), QString(), this);
    text->setObjectName(QStringLiteral("embeddedToolText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addSpacing(6);
    QLabel *note =
        styledLabel(QStringLiteral("Korvane ERP Web istemcisinde araç doğrudan panel içinde açılır."), QString(), this);
    note->setObjectName(QStringLiteral("embeddedToolNote"));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch(1);
    // Has to come last: applyLook finds the three labels by object name and uses them without a
    // null check.
    applyLook();
}

// The colours are the theme's at the time they are set: a theme switch sets them again.
void KorvaneEmbeddedWebTool::applyLook()
{
    // The names looked up here have to match those set in the constructor.
    findChild<QLabel *>(QStringLiteral("embeddedToolIcon"))
        ->setPixmap(dashboardGlyph(DashboardGlyph::WebOff, ThemaColor::textSecondary(this)).pixmap(34, 34));
    findChild<QLabel *>(QStringLiteral("embeddedToolText"))
        ->setStyleSheet(QStringLiteral("background:transparent;font-size:14px;font-weight:700;color:%1;")
                            .arg(ThemaColor::textPrimary(this).name()));
    findChild<QLabel *>(QStringLiteral("embeddedToolNote"))
        ->setStyleSheet(QStringLiteral("background:transparent;font-size:13px;color:%1;")
                            .arg(ThemaColor::textSecondary(this).name()));
}

void KorvaneEmbeddedWebTool::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Not before the labels are made.
    if (event->type() == QEvent::PaletteChange && findChild<QLabel *>(QStringLiteral("embeddedToolIcon")))
        applyLook();
}

// The text follows each call, but a new report is asked for only when the address or the count
// changed. The same address with the count going from 3 to 4 reports again; the same pair twice
// does not.
void KorvaneEmbeddedWebTool::setTool(const QString &title, const QString &url, int reloadCount)
{
    findChild<QLabel *>(QStringLiteral("embeddedToolText"))->setText(digitalToolUnsupportedText(title));
    if (url == m_url && reloadCount == m_reloadCount)
        return;
    m_url = url;
    m_reloadCount = reloadCount;
    // The flag is set before the repaint is asked for, as paintEvent does the reporting. On a
    // hidden view update() paints nothing, so the flag waits until the view is shown.
    m_reportDue = true;
    update();
}

void KorvaneEmbeddedWebTool::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_reportDue)
        return;
    // Cleared before the timer is set, so that further paints in the meantime do not queue a
    // second report. The callback itself shows and hides widgets, which should not happen in the
    // middle of painting; the zero timer moves it to the next turn of the event loop.
    m_reportDue = false;
    // After the frame; dropped with the view, and ignored when it is no longer shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_onError)
            m_onError();
    });
}

// ---- Screen ----

DigitalToolModule::DigitalToolModule(WorkspaceCore &core, const Json &module, QWidget *parent)
    : QWidget(parent), m_core(core), m_module(module)
{
    setObjectName(QStringLiteral("digitalToolModule"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_windowWatch = new WindowSizeWatch(this, [this](QSize size) {
        m_windowHeight = size.height();
        arrange();
    });
    // Read before build(), which ends in arrange() and needs the height for the tool area.
    m_windowHeight = m_windowWatch->size().height();
    build();
}

// Runs at the start and again for each new address, so it first clears what an earlier run left in
// the column.
void DigitalToolModule::build()
{
    clearLayout(m_column);
    // The pointers are reset because the refused branch below returns without setting them. A null
    // m_card tells the other methods that there is no card to work on.
    m_card = m_toolbar = m_banner = m_area = m_cover = m_dot = nullptr;
    m_title = m_host = m_bannerText = m_waiting = nullptr;
    m_reload = m_open = nullptr;
    m_tool = nullptr;

    const QString title = digitalToolTitle(m_module);
    const QString address = digitalToolAddress(m_module);
    const QString icon = toQString(jsonText(jsonMember(m_module, "icon")));
    m_header = new PanelModuleHeader(workspaceGlyph(workspaceGlyphForName(icon), accent()), title,
                                     toQString(jsonText(jsonMember(m_module, "desc"))), {}, nullptr, this);
    m_header->setObjectName(QStringLiteral("digitalToolHeader"));
    m_column->addWidget(m_header);
    m_column->addSpacing(14);

    const std::optional<QUrl> trusted = trustedKorvaneDigitalToolUri(address);
    // No embedded view is made for a refused address. arrange, refreshState and both look methods
    // then find their pointers null and return at once.
    if (!trusted) {
        auto *refused = new PanelEmpty(lineIcon(LineIcon::Shield, 48, accent()),
                                       QStringLiteral("Araç adresi doğrulanamadı"),
                                       QStringLiteral("Gömülü Korvane aracı yalnızca tanımlı ve güvenilir araç "
                                                      "adreslerinden açılabilir."),
                                       {}, {}, this);
        refused->setObjectName(QStringLiteral("digitalToolUntrusted"));
        m_column->addWidget(refused);
        m_column->addStretch(1);
        return;
    }

    auto *card = new PanelCard(nullptr, {0, 0, 0, 0}, 16, this);
    card->setObjectName(QStringLiteral("digitalToolCard"));
    m_card = card;
    // The cast is not checked at run time: it relies on PanelCard laying out its content in a
    // QVBoxLayout.
    auto *cardColumn = static_cast<QVBoxLayout *>(card->layout());

    m_toolbar = new QFrame(card);
    m_toolbar->setObjectName(QStringLiteral("digitalToolToolbar"));
    cardColumn->addWidget(m_toolbar);

    auto *banner = new QFrame(card);
    banner->setObjectName(QStringLiteral("digitalToolErrorBanner"));
    // The rule names the frame by its id, because QLabel derives from QFrame and a plain QFrame
    // rule would tint the labels inside as well.
    banner->setStyleSheet(QStringLiteral("QFrame#digitalToolErrorBanner{background-color:%1;border:none;}")
                              .arg(sheetRgba(QColor::fromRgba(panelTone::error), 0.08)));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(14, 10, 14, 10);
    bannerRow->setSpacing(8);
    auto *sign = new QLabel(banner);
    sign->setPixmap(panelIcon(PanelIconKind::ErrorCircle, QColor::fromRgba(panelTone::error)).pixmap(17, 17));
    bannerRow->addWidget(sign, 0, Qt::AlignTop);
    m_bannerText = styledLabel(QStringLiteral("Araç yüklenirken tarayıcı bir hata bildirdi. Yenileyebilir veya yedek "
                                              "olarak yeni sekmede açabilirsiniz."),
                               QString(), banner);
    bannerRow->addWidget(m_bannerText, 1);
    m_banner = banner;
    cardColumn->addWidget(banner);

    m_area = new QWidget(card);
    m_area->setObjectName(QStringLiteral("digitalToolArea"));
    auto *stack = new QGridLayout(m_area);
    stack->setContentsMargins(0, 0, 0, 0);
    // The address goes in as QUrl writes it, the same form reloadTool passes later, so setTool
    // compares like with like. The handler may hold `this`, as the view is a descendant of the
    // module and goes with it.
    m_tool = new KorvaneEmbeddedWebTool(
        title, trusted->toString(), m_reloadCount, [this] { markError(); }, m_area);
    stack->addWidget(m_tool, 0, 0);
    auto *cover = new QWidget(m_area);
    cover->setObjectName(QStringLiteral("digitalToolLoadingCover"));
    // Has the cover paint the background from its style sheet, which applyCardLook sets.
    cover->setAttribute(Qt::WA_StyledBackground);
    // The cover only shows progress: clicks go through to the tool.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *coverColumn = new QVBoxLayout(cover);
    coverColumn->addStretch(1);
    auto *spinner = new PanelSpinner(28, cover);
    coverColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    coverColumn->addSpacing(12);
    m_waiting = styledLabel(QStringLiteral("Korvane aracı yükleniyor..."), QString(), cover);
    m_waiting->setAlignment(Qt::AlignCenter);
    coverColumn->addWidget(m_waiting);
    coverColumn->addStretch(1);
    // Shares the grid cell of the tool. Siblings are stacked in the order they were created, so
    // the cover lies on top because it is made second.
    stack->addWidget(cover, 0, 0);
    m_cover = cover;
    cardColumn->addWidget(m_area);

    m_column->addWidget(card);
    m_column->addStretch(1);
    // Set before the toolbar is made, since applyToolbarLook reads it. arrange() then finds the
    // same value and does not build the toolbar a second time.
    m_compact = digitalToolCompact(width());
    applyCardLook();
    applyToolbarLook();
    arrange();
    // Comes last because it puts the flags on widgets that must exist by now; the caller may have
    // set them before build().
    refreshState();
}

// Changes colours only, so it can run at any time. The one check on m_card covers the other
// pointers too, as build sets them together.
void DigitalToolModule::applyCardLook()
{
    if (!m_card)
        return;
    m_bannerText->setStyleSheet(
        QStringLiteral("background:transparent;font-size:13px;color:%1;").arg(ThemaColor::textSecondary(this).name()));
    m_cover->setStyleSheet(QStringLiteral("QWidget#digitalToolLoadingCover{background-color:%1;}")
                               .arg(sheetRgba(ThemaColor::card(this), 0.88)));
    m_waiting->setStyleSheet(QStringLiteral("background:transparent;font-size:13px;font-weight:700;color:%1;")
                                 .arg(ThemaColor::textPrimary(this).name()));
}

// Makes the toolbar's content anew each time, because the folded and the wide form differ in
// layout and in the kind of title label. It runs from build, when the fold changes and on a theme
// switch.
void DigitalToolModule::applyToolbarLook()
{
    if (!m_toolbar)
        return;
    // A widget takes a new layout only when it has none, so the old one has to be emptied and
    // deleted before the constructors further down can install theirs.
    if (QLayout *old = m_toolbar->layout()) {
        clearLayout(old);
        delete old;
    }
    const QString background = sheetRgba(ThemaColor::background(this), 0.58);
    m_toolbar->setStyleSheet(QStringLiteral("QFrame#digitalToolToolbar{background-color:%1;border:none;"
                                            "border-bottom:1px solid %2;border-top-left-radius:16px;"
                                            "border-top-right-radius:16px;}")
                                 .arg(background, ThemaColor::border(this).name()));
    const QString title = digitalToolTitle(m_module);
    // Not empty here: the toolbar exists only when build accepted this same address.
    const QString host = korvaneDigitalToolHostLabel(digitalToolAddress(m_module));

    const QString titleStyle = QStringLiteral("background:transparent;font-size:14px;font-weight:900;color:%1;")
                                   .arg(ThemaColor::textPrimary(this).name());
    if (m_compact) {
        // Folded beside the actions the title has little room: it ends in "…" rather than
        // being cut mid-letter.
        m_title = new ElidedLabel(title, 1, m_toolbar);
        m_title->setStyleSheet(titleStyle);
    } else {
        m_title = styledLabel(title, QString(), m_toolbar, false);
        m_title->setStyleSheet(titleStyle);
    }
    m_title->setObjectName(QStringLiteral("digitalToolTitle"));
    auto *hostRow = new QHBoxLayout;
    hostRow->setSpacing(6);
    auto *lock = new QLabel(m_toolbar);
    lock->setPixmap(dashboardGlyph(DashboardGlyph::Lock, QColor::fromRgba(panelTone::success)).pixmap(14, 14));
    hostRow->addWidget(lock);
    m_host = new ElidedLabel(host, 1, m_toolbar);
    m_host->setStyleSheet(QStringLiteral("background:transparent;font-size:13px;font-weight:700;color:%1;")
                              .arg(ThemaColor::textSecondary(this).name()));
    m_host->setObjectName(QStringLiteral("digitalToolHost"));
    hostRow->addWidget(m_host, 1);

    m_reload = toolbarButton(panelIcon(PanelIconKind::Refresh, ThemaColor::textSecondary(this)), 18,
                             QStringLiteral("Aracı yenile"), "digitalToolReload", m_toolbar);
    connect(m_reload, &QToolButton::clicked, this, &DigitalToolModule::reloadTool);
    m_open = toolbarButton(panelIcon(PanelIconKind::OpenInNew, ThemaColor::textSecondary(this)), 17,
                           QStringLiteral("Sorun olursa yeni sekmede aç"), "digitalToolOpen", m_toolbar);
    // The address as the catalogue wrote it; the controller hands only its own addresses over.
    connect(m_open, &QToolButton::clicked, this, [this] { m_core.openDigitalTool(digitalToolAddress(m_module)); });
    auto *actions = new QHBoxLayout;
    actions->setSpacing(2);
    actions->addWidget(m_reload);
    actions->addWidget(m_open);

    // Folded, the title and the actions share the first line, with the title taking the spare
    // width, and the host stands below. Wide, all of it fits one row and the host takes the spare
    // width.
    if (m_compact) {
        auto *column = new QVBoxLayout(m_toolbar);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(3);
        auto *top = new QHBoxLayout;
        top->addWidget(m_title, 1);
        top->addLayout(actions);
        column->addLayout(top);
        column->addLayout(hostRow);
        // The folded form has no dot, and the one from an earlier wide form went with the old
        // content.
        m_dot = nullptr;
    } else {
        auto *row = new QHBoxLayout(m_toolbar);
        row->setContentsMargins(14, 9, 14, 9);
        row->setSpacing(0);
        m_dot = new QWidget(m_toolbar);
        m_dot->setFixedSize(8, 8);
        m_dot->setAttribute(Qt::WA_StyledBackground);
        m_dot->setStyleSheet(
            QStringLiteral("background-color:%1;border-radius:4px;").arg(QColor::fromRgba(panelTone::success).name()));
        row->addWidget(m_dot);
        row->addSpacing(9);
        row->addWidget(m_title);
        row->addSpacing(14);
        row->addLayout(hostRow, 1);
        row->addLayout(actions);
    }
    // A new button starts out enabled. Without this line, folding the toolbar during a load would
    // make the reload button pressable too early.
    m_reload->setEnabled(!m_loading);
}

// Called for both a new window height and a new width of the screen itself: the height sets the
// tool area, the width decides the fold.
void DigitalToolModule::arrange()
{
    if (!m_card)
        return;
    const bool compact = digitalToolCompact(width());
    // The toolbar is rebuilt only when the width crosses 720: going from 730 to 710 rebuilds it,
    // going from 710 to 700 does not.
    if (compact != m_compact) {
        m_compact = compact;
        applyToolbarLook();
    }
    // With a window 800 high this gives 550 in the wide form and 510 in the folded one.
    m_area->setFixedHeight(digitalToolAreaHeight(m_windowHeight, m_compact));
}

// Puts the two flags on the widgets. Every change to m_loading or m_hasError has to be followed by
// this call or by build, or the screen keeps showing the old state.
void DigitalToolModule::refreshState()
{
    if (!m_card)
        return;
    m_banner->setVisible(m_hasError);
    m_cover->setVisible(m_loading);
    m_reload->setEnabled(!m_loading);
}

// The count is raised before setTool, which compares it: with the address unchanged and the old
// count it would return early, no report would come and the loading cover would stay.
void DigitalToolModule::reloadTool()
{
    m_loading = true;
    m_hasError = false;
    ++m_reloadCount;
    // There is no view when the address was refused; the flags still change, but refreshState then
    // has nothing to update.
    if (m_tool)
        m_tool->setTool(digitalToolTitle(m_module),
                        trustedKorvaneDigitalToolUri(digitalToolAddress(m_module)).value_or(QUrl()).toString(),
                        m_reloadCount);
    refreshState();
}

void DigitalToolModule::markError()
{
    // A hidden screen keeps both flags as they are.
    if (!isVisible())
        return;
    m_loading = false;
    m_hasError = true;
    refreshState();
}

void DigitalToolModule::setModuleEntry(const Json &entry)
{
    // Only the address decides: an entry with the same one is not taken over, so the running view
    // and its state stay.
    if (digitalToolAddress(entry) == digitalToolAddress(m_module))
        return;
    m_module = entry;
    m_loading = true;
    m_hasError = false;
    // Raised before build(), which hands the count to the new view.
    ++m_reloadCount;
    build();
}

void DigitalToolModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DigitalToolModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The sheets and icons carry the colours of the moment they were made, so the toolbar is built
    // again as a whole. The embedded view handles its own palette change.
    if (event->type() == QEvent::PaletteChange && m_card) {
        applyCardLook();
        applyToolbarLook();
    }
}

KORVANE_MODULE_SCREEN(DigitalToolModule, WorkspaceCore)

} // namespace korvane
