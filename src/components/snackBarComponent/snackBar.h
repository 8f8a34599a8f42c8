#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

namespace korvane {

// A plain snack bar: a title and a message floating at the bottom of a window for a few
// seconds. It belongs to the window, not to the page that asked for it, so it stays visible
// when that page is replaced (the reset-password page hands over to the sign-in page this way).
// One per window: a new one replaces the one showing.
class SnackBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows the snack bar over the window of `anchor`. Returns it (owned by that window).
    static SnackBar *show(QWidget *anchor, const QString &title, const QString &message);
    // The one showing over the window of `anchor`, if any.
    static SnackBar *current(QWidget *anchor);

    QString title() const;
    QString message() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SnackBar(QWidget *host);
    void place();

    QPointer<QWidget> m_host;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace korvane
