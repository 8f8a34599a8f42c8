/*
 * Floats a short notice at the bottom centre of a window and removes it when its timer runs out.
 * show() retires the bar already there, fills a new one, places it and starts the timer last. That
 * running timer is the shared state: current() counts a bar as showing only while it is active. An
 * event filter on the window places the bar again after each resize.
 */
#include "components/snackBarComponent/snackBar.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {
constexpr int kMaxWidth = 560;
constexpr int kMargin = 16;
} // namespace

SnackBar::SnackBar(QWidget *host) : QFrame(host), m_host(host)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("snackBarTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("snackBarMessage"));
    m_message->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_message);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kDurationMs);
    connect(m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    host->installEventFilter(this);
}

SnackBar *SnackBar::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    QWidget *host = anchor->window();
    const auto bars = host->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (SnackBar *bar : bars) {
        // A bar whose time is up stays a child of the window until its deferred deletion runs, so
        // being found here is not enough.
        if (bar->m_timer->isActive())
            return bar;
    }
    return nullptr;
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &title, const QString &message)
{
    if (!anchor)
        return nullptr;
    QWidget *host = anchor->window();
    if (SnackBar *previous = current(host)) {
        // Stopping the timer makes current() pass over the old bar at once, though deleteLater()
        // frees it only later.
        previous->m_timer->stop();
        previous->hide();
        previous->deleteLater();
    }
    auto *bar = new SnackBar(host);
    bar->m_title->setText(title);
    bar->m_title->setVisible(!title.isEmpty()); // a one-line bar shows its message alone
    bar->m_message->setText(message);
    bar->place();
    // Qualified because the static show() hides the inherited one.
    bar->QFrame::show();
    bar->raise();
    bar->m_timer->start();
    return bar;
}

QString SnackBar::title() const { return m_title->text(); }
QString SnackBar::message() const { return m_message->text(); }

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void SnackBar::place()
{
    if (!m_host)
        return;
    // A window 400 wide gives 368 and one 1000 wide gives 560; below 152 the floor of 120 takes
    // over.
    const int width = std::min(kMaxWidth, m_host->width() - 2 * kMargin);
    setFixedWidth(std::max(width, 120));
    adjustSize();
    move((m_host->width() - this->width()) / 2, m_host->height() - height() - kMargin);
    raise();
}

} // namespace korvane
