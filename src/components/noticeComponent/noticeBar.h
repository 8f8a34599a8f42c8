#pragma once

#include "core/notifier.h"

#include <QFrame>

class QLabel;
class QTimer;

namespace korvane {

// One notice at a time at the top of the window: title in bold, the message below, "Kapat".
// A new notice replaces the one showing.
class NoticeBar : public QFrame
{
    Q_OBJECT
public:
    explicit NoticeBar(QWidget *parent = nullptr);

    void show(NoticeType type, const QString &title, const QString &message);
    QString title() const;
    QString message() const;
    NoticeType type() const { return m_type; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QTimer *m_timer = nullptr;
    NoticeType m_type = NoticeType::Info;
};

} // namespace korvane
