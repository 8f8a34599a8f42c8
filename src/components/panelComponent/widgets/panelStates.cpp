/*
 * Assembles the cards and the banner that stand in for a list or report on an operation. The three
 * cards share one pattern: centredColumn() puts a column into the card's layout, and the
 * constructor fills it from top to bottom with an icon or spinner, labels and perhaps a button.
 * Texts go through panelLabel(), which fixes their role and format. Callbacks are moved into the
 * click connections, so the widgets keep no copy of them as members.
 */
#include "components/panelComponent/widgets/panelStates.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor fixed(QRgb rgb) { return QColor::fromRgba(rgb); }

// Returns the content widget and hands its layout back through `column`. The owner must already
// have a QVBoxLayout, as the cast is not checked.
QWidget *centredColumn(QWidget *owner, QVBoxLayout **column)
{
    auto *content = new QWidget(owner);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *column = layout;
    // Centred down the card too: spare height goes above and below, not between the lines.
    auto *cardLayout = static_cast<QVBoxLayout *>(owner->layout());
    cardLayout->addStretch(1);
    cardLayout->addWidget(content);
    cardLayout->addStretch(1);
    return content;
}

QLabel *centredLabel(const QString &text, const char *role, QWidget *parent)
{
    QLabel *label = panelLabel(text, role, parent);
    // The labels are added to the column without an alignment, so they span its full width for
    // wrapping; the centring of the lines has to come from the label itself.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The role is stored as a dynamic property, which stylesheet selectors can match. Plain text
// format turns off Qt's rich text detection, so a title or message containing markup such as <b>
// is shown literally.
QLabel *panelLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("panelRole", QString::fromLatin1(role));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The vertical margins come to 20 + 34 = 54 px, against 20 px at the sides.
PanelEmpty::PanelEmpty(const QIcon &icon, const QString &title, const QString &message, const QString &actionLabel,
                       std::function<void()> onAction, QWidget *parent)
    : PanelCard(nullptr, {20, 20 + 34, 20, 20 + 34}, 20, parent)
{
    setObjectName(QStringLiteral("panelEmpty"));
    QVBoxLayout *column = nullptr;
    centredColumn(this, &column);
    column->addWidget(new PanelIconLabel(icon, 42, &ThemaColor::textSecondary), 0, Qt::AlignHCenter);
    // The card is only the first parent: adding a label to the column moves it under the content
    // widget.
    column->addWidget(centredLabel(title, "emptyTitle", this));
    column->addWidget(centredLabel(message, "emptyMessage", this));
    // The callback is tested before it is moved into the connection below, so the lambda can call
    // it without checking again.
    if (!actionLabel.isEmpty() && onAction) {
        m_action = new QPushButton(panelIcon(PanelIconKind::Add, Qt::white), actionLabel, this);
        m_action->setObjectName(QStringLiteral("panelEmptyAction"));
        m_action->setProperty("panelButton", QStringLiteral("filled"));
        m_action->setIconSize(QSize(17, 17));
        m_action->setCursor(Qt::PointingHandCursor);
        connect(m_action, &QPushButton::clicked, this, [onAction = std::move(onAction)] { onAction(); });
        column->addSpacing(8);
        column->addWidget(m_action, 0, Qt::AlignHCenter);
    }
}

PanelLoadingState::PanelLoadingState(const QString &title, const QString &message, QWidget *parent)
    : PanelCard(nullptr, {20, 20, 20, 20}, 20, parent)
{
    setObjectName(QStringLiteral("panelLoading"));
    QVBoxLayout *column = nullptr;
    centredColumn(this, &column);
    column->setSpacing(12);
    column->addWidget(new PanelSpinner(28, this), 0, Qt::AlignHCenter);
    auto *skeleton = new PanelSkeleton(3, 10, this);
    // A widget added with an alignment gets its own preferred width rather than the column's, so
    // the skeleton's width is fixed here.
    skeleton->setFixedWidth(260);
    column->addWidget(skeleton, 0, Qt::AlignHCenter);
    column->addWidget(centredLabel(title, "stateTitle", this));
    column->addWidget(centredLabel(message, "stateMessage", this));
}

PanelErrorState::PanelErrorState(const QString &title, const QString &message, std::function<void()> onRetry,
                                 const QIcon &icon, const QString &retryLabel, QWidget *parent)
    : PanelCard(nullptr, {20, 20, 20, 20}, 20, parent)
{
    setObjectName(QStringLiteral("panelError"));
    QVBoxLayout *column = nullptr;
    centredColumn(this, &column);
    // A null icon selects the CloudOff glyph. Either way the label is given the error tone as its
    // colour.
    const QIcon shown = icon.isNull() ? panelIcon(PanelIconKind::CloudOff, Qt::black) : icon;
    column->addWidget(new PanelIconLabel(shown, 34, [](const QWidget *) { return fixed(panelTone::error); }), 0,
                      Qt::AlignHCenter);
    column->addWidget(centredLabel(title, "stateTitle", this));
    column->addWidget(centredLabel(message, "stateMessage", this));
    m_retry = new QPushButton(panelIcon(PanelIconKind::Refresh, fixed(panelTone::accent)), retryLabel, this);
    m_retry->setObjectName(QStringLiteral("panelErrorRetry"));
    m_retry->setProperty("panelButton", QStringLiteral("outlined"));
    m_retry->setIconSize(QSize(17, 17));
    m_retry->setCursor(Qt::PointingHandCursor);
    // Unlike the action of PanelEmpty, the retry button is created even without a callback; a
    // click then does nothing.
    connect(m_retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    column->addSpacing(4);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
}

PanelOperationResultBanner::PanelOperationResultBanner(const QString &title, const QString &message,
                                                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panelResultBanner"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The role sits on an inner QFrame because a plain QWidget subclass does not paint a
    // stylesheet background by itself.
    auto *frame = new QFrame(this);
    frame->setProperty("panelRole", QStringLiteral("resultBanner"));
    outer->addWidget(frame);

    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    row->addWidget(new PanelIconLabel(panelIcon(PanelIconKind::CheckCircle, Qt::black), 20,
                                      [](const QWidget *) { return fixed(panelTone::success); }),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = panelLabel(title, "bannerTitle", frame);
    QLabel *messageLabel = panelLabel(message, "bannerMessage", frame);
    messageLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(messageLabel);
    // Only the texts have a stretch factor, so they take the spare width and push the close button
    // to the right edge.
    row->addLayout(texts, 1);

    m_close = new QToolButton(frame);
    m_close->setObjectName(QStringLiteral("panelBannerClose"));
    m_close->setProperty("panelButton", QStringLiteral("close"));
    m_close->setToolTip(QStringLiteral("Kapat"));
    m_close->setAccessibleName(QStringLiteral("Kapat"));
    m_close->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(this)));
    m_close->setIconSize(QSize(16, 16));
    // A click only calls onClose. The banner neither hides nor deletes itself, so removing it is
    // up to the owner.
    connect(m_close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    row->addWidget(m_close, 0, Qt::AlignTop);
}

} // namespace korvane
