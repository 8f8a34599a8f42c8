#pragma once

#include "core/notifier.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <optional>

class QTimer;
class QToolButton;
class QVariantAnimation;

namespace korvane {

using KorvaneNoticeType = NoticeType;

// One notice as it was asked for. `darkLook` is decided at the request: dark when no window is
// on screen yet or the theme is dark.
struct KorvaneNoticeEntry
{
    QString title;
    QString message;
    KorvaneNoticeType type = KorvaneNoticeType::Info;
    int durationMs = 4000;
    bool darkLook = true;
};

// The floating card of the notice on screen.
class KorvaneNoticeCard : public QFrame
{
    Q_OBJECT
public:
    KorvaneNoticeCard(const KorvaneNoticeEntry &entry, QWidget *host);

    const KorvaneNoticeEntry &entry() const { return m_entry; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeClicked();
    // The user dragged the card sideways far enough; `direction` is -1 (left) or 1 (right).
    void swipedAway(int direction);
    void swipeCancelled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    KorvaneNoticeEntry m_entry;
    QToolButton *m_close = nullptr;
    std::optional<QPointF> m_pressAt;
    QPoint m_startPos;
};

// Tells the user that something succeeded, failed or needs attention: one card at a time at
// the bottom of the window, closing by itself. Requests queue up; a new request closes the
// card on screen first, so it replaces it at once, while a request that arrives before the
// previous one got on screen waits for that one's full display time.
class KorvaneNotice : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;
    static constexpr int successDurationMs = 4000;
    static constexpr int alertDurationMs = 5000; // warnings and errors
    static constexpr int slideMs = 1000;

    // Return at once; the card comes up on a later turn of the event loop.
    static void show(const QString &title, const QString &message, KorvaneNoticeType type,
                     int durationMs = defaultDurationMs);
    static void success(const QString &title, const QString &message);
    static void warning(const QString &title, const QString &message);
    static void error(const QString &title, const QString &message);

    static KorvaneNotice &instance();
    // The window the cards float over; the application window registers itself.
    static void setHost(QWidget *host);

    // The notice on screen (null while none is, or while the last one is sliding out).
    std::optional<KorvaneNoticeEntry> current() const;
    KorvaneNoticeCard *card() const { return m_card; }
    QList<KorvaneNoticeEntry> queued() const { return m_queue; }
    // What is left of the display time of the notice on screen; -1 when none is.
    int remainingMs() const;

    void closeCurrent();
    // Tests turn the slide off to keep to the display times alone.
    void setAnimationMs(int ms) { m_animationMs = ms; }
    // Drops the queue and the card at once.
    void clear();

Q_SIGNALS:
    void shown();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KorvaneNotice();

    void enqueue(KorvaneNoticeEntry entry);
    void schedulePump();
    void pump();
    void beginClose(int sideways = 0);
    void finishClose();
    QRect restingGeometry() const;
    // Where the next card goes: the modal overlay dialog on top of the host while one is open
    // (a card in the host would sit under it), else the host.
    QWidget *cardHolder() const;
    QWidget *holder() const;
    void slide(const QPoint &from, const QPoint &to, bool closing);

    QPointer<QWidget> m_host;
    QPointer<KorvaneNoticeCard> m_card;
    QPointer<QVariantAnimation> m_animation;
    QList<KorvaneNoticeEntry> m_queue;
    QTimer *m_displayTimer = nullptr;
    bool m_closing = false;
    bool m_pumpScheduled = false;
    int m_animationMs = slideMs;
};

} // namespace korvane
