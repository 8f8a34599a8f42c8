/*
 * Asks in large answer buttons what the user wants to do, then starts it. m_step holds the place
 * in the conversation: choose() and back() change it, and render() rebuilds the whole content from
 * it. A final answer closes the dialog and hands its id to runChooserChoice(), a free coroutine
 * that opens a module and, for some ids, a create dialog or a notice. That work outlives the
 * dialog, so the core and the context travel as guarded pointers, and the core is tested again
 * after the waits.
 */
#include "layouts/panelPage/simpleActionChooser.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace korvane {

namespace {

// The icon square and the arrow are painted, not laid out. The button's constructor reserves their
// room with these same sizes, so text and drawing stay apart.
constexpr int kSquare = 56;
constexpr int kArrow = 27;
// Marks ids that carry a module key: "open:stok" opens the module "stok".
const QString kOpenPrefix = QStringLiteral("open:");

// The opacity, from 0 to 1, replaces whatever alpha the accent colour has.
QColor accent(qreal opacity = 1.0)
{
    QColor color = QColor::fromRgba(panelTone::accent);
    color.setAlphaF(float(opacity));
    return color;
}

// Made without a parent; the layout it is added to gives it one.
QLabel *chooserLabel(const QString &text, const char *role)
{
    auto *label = new QLabel(text);
    label->setProperty("chooser", role);
    label->setWordWrap(true);
    // Lets clicks and hover pass through the label to the button under it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A scrolling column that asks for the whole height of its content, so the card is as tall as
// its answers until the window limits it.
class ContentHeightScroll final : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        // QScrollArea's own hint is capped, which would make a long list scroll even with room to
        // spare. This one adds only the frame: content 420 high without a frame asks for 420.
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return QSize(content.width(), content.height() + 2 * frameWidth());
    }
};

QStringList keysOf(const std::vector<Json> &modules)
{
    QStringList keys;
    for (const Json &module : modules)
        keys.append(toQString(jsonText(jsonMember(module, "key"))));
    return keys;
}

} // namespace

// ---- The large answer ----

HugeChoiceButton::HugeChoiceButton(const QString &title, const QString &subtitle, const QIcon &icon, QWidget *parent)
    : QAbstractButton(parent), m_title(title), m_subtitle(subtitle)
{
    setIcon(icon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The visible texts are child labels and the button's own text stays empty, so a screen reader
    // needs the name set here.
    setAccessibleName(title + QStringLiteral(". ") + subtitle);
    setMinimumHeight(88);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(17, 14, 17, 14);
    row->setSpacing(0);
    // Keeps the painted square free: it spans 17 to 73, and 17 + 56 + 15 starts the texts at 88.
    row->addSpacing(kSquare + 15);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(chooserLabel(title, "choiceTitle"));
    texts->addWidget(chooserLabel(subtitle, "choiceSubtitle"));
    row->addLayout(texts, 1);
    // Room for the arrow at the right edge and a gap of 8 before it.
    row->addSpacing(8 + kArrow);
}

// Paints the card, the icon square and the arrow; the texts are child labels and draw themselves
// on top.
void HugeChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.2 pen, so the outline is not cut off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    const bool lit = underMouse() || hasFocus() || isDown();
    painter.setPen(QPen(accent(lit ? 0.55 : 0.28), 1.2));
    painter.setBrush(accent(isDown() ? 0.14 : 0.08));
    painter.drawRoundedRect(card, 19, 19);
    if (hasFocus()) {
        // The keyboard's place, unmistakable next to the hover tint: a solid ring in the accent.
        painter.setPen(QPen(accent(), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 18, 18);
    }

    // Centred vertically: at the minimum height of 88 it starts at y 16 and ends at 72. The icon
    // is then centred on the square.
    const QRectF square(17, (height() - kSquare) / 2.0, kSquare, kSquare);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent(0.14));
    painter.drawRoundedRect(square, 17, 17);
    const int iconSize = 29;
    icon().paint(&painter, QRect(int(square.center().x() - iconSize / 2.0), int(square.center().y() - iconSize / 2.0),
                                 iconSize, iconSize));
    workspaceGlyph(WorkspaceGlyph::ArrowForward, accent())
        .paint(&painter, QRect(width() - 17 - kArrow, (height() - kArrow) / 2, kArrow, kArrow));
}

void HugeChoiceButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Enter presses the answer that has the focus. Accepting the event keeps it from going on
        // to the dialog.
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- The chooser ----

SimpleActionChooserDialog::SimpleActionChooserDialog(WorkspaceCore &core, OpenCreateDialog openCreate, QWidget *context)
    : PanelOverlayDialog(context, Shape{680, 100000, 14, 24, false}), m_core(&core),
      m_openCreate(std::move(openCreate)), m_context(context)
{
    setObjectName(QStringLiteral("simpleActionChooser"));
    setWindowTitle(QStringLiteral("Ne lazım?"));
    // render() adds its content to the card's layout, so the layout has to exist before the first
    // call.
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    render();
}

// Searches the current content only, so buttons of a replaced page that still wait for deletion
// are not returned.
QList<HugeChoiceButton *> SimpleActionChooserDialog::choiceButtons() const
{
    return m_content ? m_content->findChildren<HugeChoiceButton *>() : QList<HugeChoiceButton *>();
}

bool SimpleActionChooserDialog::available(const QString &moduleKey) const
{
    // Asks the core each time, so the answer follows the modules visible at that moment.
    return m_core && keysOf(m_core->visibleModules()).contains(moduleKey);
}

// Replaces the whole page. Without a current company m_step plays no part and the tool answers are
// shown; with one, the step picks the heading and the answers.
void SimpleActionChooserDialog::render()
{
    if (!m_core)
        return;
    // A step change comes from a click on a button inside this content. Deleting it at once would
    // destroy the button while its signal is still being handled.
    if (m_content)
        m_content->deleteLater();
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("chooserContent"));
    card()->layout()->addWidget(m_content);
    // The old button goes with the old content, and the page without a company creates no new one,
    // so the pointer must not be left as it was.
    m_everything = nullptr;

    const QWidget *window = m_context ? m_context->window() : nullptr;
    // A window 600 wide gets the wide padding of 22, one of 599 gets 16. With no window to
    // measure, the wide one applies.
    const int pad = !window || window->width() >= 600 ? 22 : 16;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(0);

    const bool company = !m_core->currentCompanyId().isEmpty();
    const ChooserHeading heading = company ? chooserHeading(m_step) : chooserToolHeading();
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    m_top = new QToolButton;
    m_top->setProperty("panelButton", "close");
    m_top->setIconSize(QSize(28, 28));
    m_top->setCursor(Qt::PointingHandCursor);
    const QColor iconColor = ThemaColor::textPrimary(this);
    if (heading.backButton) {
        m_top->setIcon(workspaceGlyph(WorkspaceGlyph::ArrowBack, iconColor));
        m_top->setToolTip(QStringLiteral("Geri"));
    } else {
        m_top->setIcon(panelIcon(PanelIconKind::Close, iconColor));
        m_top->setToolTip(QStringLiteral("Kapat"));
    }
    // Both looks of the button lead to back(), which decides by itself whether to close or to
    // return a step.
    connect(m_top, &QToolButton::clicked, this, &SimpleActionChooserDialog::back);
    top->addWidget(m_top, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    m_title = chooserLabel(heading.title, "title");
    m_text = chooserLabel(heading.text, "text");
    titles->addWidget(m_title);
    titles->addWidget(m_text);
    top->addLayout(titles, 1);
    column->addLayout(top);
    column->addSpacing(20);

    auto *answers = new QWidget;
    answers->setObjectName(QStringLiteral("chooserAnswers"));
    auto *list = new QVBoxLayout(answers);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const auto addChoice = [this, list](const ChooserChoice &choice, int gapAfter) {
        auto *button = new HugeChoiceButton(choice.title, choice.subtitle,
                                            workspaceGlyph(workspaceGlyphForName(choice.icon), accent()));
        // The choice is captured by value because the lists it comes from are gone when render()
        // returns, long before a click.
        connect(button, &QAbstractButton::clicked, this, [this, choice] { choose(choice); });
        list->addWidget(button);
        list->addSpacing(gapAfter);
    };
    const auto addEverything = [this, list](const QString &label, int height) {
        m_everything = new QPushButton(label);
        m_everything->setAutoDefault(false);
        m_everything->setProperty("panelButton", "text");
        m_everything->setIcon(workspaceGlyph(WorkspaceGlyph::Grid, accent()));
        m_everything->setMinimumHeight(height);
        m_everything->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_everything->setCursor(Qt::PointingHandCursor);
        connect(m_everything, &QPushButton::clicked, this, &SimpleActionChooserDialog::showEverything);
        list->addWidget(m_everything);
    };

    if (!company) {
        for (const ChooserChoice &choice : chooserToolChoices())
            addChoice(choice, 10);
    } else if (m_step == ChooserStep::first) {
        const std::vector<ChooserChoice> first = chooserFirstChoices();
        // Takes exactly the first two answers, so chooserFirstChoices() has to return at least
        // two.
        addChoice(first[0], 12);
        addChoice(first[1], 14);
        addEverything(QStringLiteral("Bunlardan değil"), 52);
    } else {
        const auto isAvailable = [this](const QString &key) { return available(key); };
        const auto hasRight = [this](const QString &key) { return m_core && m_core->hasPermission(key); };
        // Answers for doing something depend on visible modules and on permissions, those for
        // looking only on visible modules.
        const std::vector<ChooserChoice> choices = m_step == ChooserStep::doSomething
                                                       ? chooserDoChoices(isAvailable, hasRight)
                                                       : chooserLookChoices(isAvailable);
        for (const ChooserChoice &choice : choices)
            addChoice(choice, 10);
        addEverything(QStringLiteral("Başka bir şey"), 50);
    }
    list->addStretch(1);

    auto *scroll = new ContentHeightScroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setProperty("transparentScroll", true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(answers);
    // Has to follow setWidget(), which switches the background fill on for the widget it takes.
    answers->setAutoFillBackground(false); // the card shows through
    // Only the answers scroll; the heading and its button stay in place above them.
    column->addWidget(scroll, 1);
}

// Without a company there is only one page, so going back closes the dialog, as it does on the
// first step. The other two steps both return to the first.
void SimpleActionChooserDialog::back()
{
    const bool company = m_core && !m_core->currentCompanyId().isEmpty();
    if (!company || m_step == ChooserStep::first) {
        reject();
        return;
    }
    m_step = ChooserStep::first;
    render();
}

// The two "step:" ids only turn the page; every other id closes the chooser and is carried out.
void SimpleActionChooserDialog::choose(const ChooserChoice &choice)
{
    if (choice.id == QLatin1String("step:do")) {
        m_step = ChooserStep::doSomething;
        render();
        return;
    }
    if (choice.id == QLatin1String("step:look")) {
        m_step = ChooserStep::lookAtSomething;
        render();
        return;
    }
    // Copied before accept(), because closing can end the dialog's life and its members with it.
    const QPointer<WorkspaceCore> core = m_core;
    const QPointer<QWidget> context = m_context;
    const OpenCreateDialog openCreate = m_openCreate;
    accept();
    // The task is not kept; the coroutine carries on by itself after this returns.
    runChooserChoice(core, context, choice.id, openCreate);
}

void SimpleActionChooserDialog::showEverything()
{
    // Copies for the timer's callback, which runs in a later turn of the event loop. Its context
    // object is the application, so it still fires when the dialog has been destroyed, and does
    // nothing if the core or the context is gone.
    const QPointer<WorkspaceCore> core = m_core;
    const QPointer<QWidget> context = m_context;
    accept();
    // The palette opens once the chooser has gone.
    QTimer::singleShot(0, QCoreApplication::instance(), [core, context] {
        if (core && context)
            showQuickCommandDialog(*core, context);
    });
}

// Takes its parameters by value because it goes on after its caller has returned, and references
// could dangle by then. An id that matches no branch ends without doing anything.
QCoro::Task<void> runChooserChoice(QPointer<WorkspaceCore> core, QPointer<QWidget> context, QString id,
                                   OpenCreateDialog openCreate)
{
    // An empty callback is allowed; then no create dialog opens.
    const auto openCreateDialog = [&openCreate](CreateDialogKind kind, QWidget *host) {
        if (openCreate)
            openCreate(kind, host);
    };
    if (!core)
        co_return;
    // The screen that opened the chooser is replaced once the module opens: the create dialogs
    // open over its window, never as windows of their own sized to the screen.
    const QPointer<QWidget> host = context ? context->window() : nullptr;
    if (id.startsWith(kOpenPrefix)) {
        co_await core->openModuleByKey(id.mid(kOpenPrefix.size()));
        co_return;
    }
    // Accounts and products are loaded only when their lists are empty, and products only with the
    // right to read them. An invoice needs an active account, so without one a notice takes the
    // place of the dialog.
    if (id == QLatin1String("new_invoice")) {
        co_await core->openModuleByKey(QStringLiteral("fatura"));
        if (core && core->accounts.empty())
            co_await core->loadAccounts();
        if (core && core->hasPermission(QStringLiteral("inventory.product.read")) && core->products.empty())
            co_await core->loadProducts();
        // The core may have gone during any of the waits above, so it is tested once more before
        // its rows are read.
        if (!core)
            co_return;
        // Judged after the loading, so a list that was merely not loaded yet does not count as
        // having no accounts.
        if (chooserHasActiveAccount(core->accounts.rows()))
            openCreateDialog(CreateDialogKind::Invoice, host);
        else
            core->showMessage(QStringLiteral("Önce müşteri ekle"),
                              QStringLiteral(
                                  "Fatura hazırlamak için önce en az bir müşteri veya tedarikçi eklemelisin."));
        co_return;
    }
    // A new account has no precondition: once the module has opened, the dialog follows.
    if (id == QLatin1String("new_account")) {
        co_await core->openModuleByKey(QStringLiteral("cari"));
        if (core)
            openCreateDialog(CreateDialogKind::Account, host);
        co_return;
    }
    if (id == QLatin1String("new_product")) {
        co_await core->openModuleByKey(QStringLiteral("stok"));
        if (core)
            openCreateDialog(CreateDialogKind::Product, host);
        co_return;
    }
    if (id == QLatin1String("stock_movement")) {
        co_await core->openModuleByKey(QStringLiteral("stok"));
        if (!core)
            co_return;
        // A movement needs a product and a warehouse. Both lists are judged after the module has
        // opened, and if either is empty the notice appears instead.
        if (!core->products.empty() && !core->warehouses.empty())
            openCreateDialog(CreateDialogKind::StockMovement, host);
        else
            core->showMessage(QStringLiteral("Önce ürün ve depo ekle"),
                              QStringLiteral("Stok girişi veya çıkışı için en az bir ürün ve bir depo gerekiyor."));
    }
}

SimpleActionChooserDialog *openSimpleActionChooser(WorkspaceCore &core, OpenCreateDialog openCreate, QWidget *context)
{
    auto *dialog = new SimpleActionChooserDialog(core, std::move(openCreate), context);
    // The dialog frees itself on closing, so the returned pointer is good only until then and the
    // caller must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once instead of waiting for an answer; the choice is handled later through the
    // buttons' signals.
    dialog->open();
    return dialog;
}

} // namespace korvane
