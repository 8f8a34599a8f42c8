/*
 * Shows one notice at a time in a bar that is built hidden and reused for the next notice. The
 * constructor wires both the button and the single-shot timer to hide(), so either can end a
 * notice without destroying the widget. show() overwrites the texts and the border colour, then
 * starts the timer again.
 */
#include "components/noticeComponent/noticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {
QString accentFor(NoticeType type)
{
    switch (type) {
    case NoticeType::Success: return QStringLiteral("#10B981");
    case NoticeType::Error: return QStringLiteral("#F43F5E");
    case NoticeType::Warning: return QStringLiteral("#F59E0B");
    case NoticeType::Info: break;
    }
    return QStringLiteral("#2563EB");
}
} // namespace

NoticeBar::NoticeBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("noticeBar"));
    auto *row = new QHBoxLayout(this);
    auto *texts = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("noticeMessage"));
    m_message->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("noticeClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    row->addWidget(close, 0, Qt::AlignTop);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    // Without this the bar would come up empty together with its parent.
    hide();
}

void NoticeBar::show(NoticeType type, const QString &title, const QString &message)
{
    m_type = type;
    m_title->setText(title);
    m_message->setText(message);
    // The selector relies on the object name set in the constructor; renaming one alone loses the
    // border.
    setStyleSheet(QStringLiteral("#noticeBar { border-left: 4px solid %1; }").arg(accentFor(type)));
    // Qualified because the three-argument show() hides the inherited one.
    QFrame::show();
    // Starting a running timer begins its interval anew, so a replacing notice gets its own full
    // time.
    m_timer->start(noticeDurationMs(type));
}

QString NoticeBar::title() const { return m_title->text(); }
QString NoticeBar::message() const { return m_message->text(); }

} // namespace korvane
