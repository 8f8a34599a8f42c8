/*
 * Runs a callback on click and derives the button's look from three pieces of state: busy, locked
 * and whether a callback is set. Every change to one of them ends in refresh(), which sets the
 * enabled state, text, icon and spinner together. tap() sets the lock and a single-shot timer
 * clears it, independently of busy.
 */
#include "components/panelComponent/widgets/panelPrimaryButton.h"

#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/progressRingIcon.h"

#include <QTimer>

namespace korvane {

PanelPrimaryButton::PanelPrimaryButton(const QString &label, std::function<void()> onPressed, const QIcon &icon,
                                       const QString &tooltip, QWidget *parent)
    : QPushButton(parent), m_label(label), m_icon(icon.isNull() ? panelIcon(PanelIconKind::Add, Qt::white) : icon),
      m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("panelPrimaryButton"));
    setProperty("panelButton", QStringLiteral("primary"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(52, 52);
    setIconSize(QSize(17, 17));
    // Inside a dialog a push button is auto-default, and Enter could trigger it.
    setAutoDefault(false);
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    // Set once, so the accessible name stays the same while the visible text changes for the busy
    // state.
    setAccessibleName(tooltip.isEmpty() ? label : tooltip);

    m_unlock = new QTimer(this);
    m_unlock->setSingleShot(true);
    // The default coarse timer may be off by 5 percent, about 32 ms here.
    m_unlock->setTimerType(Qt::PreciseTimer);
    m_unlock->setInterval(lockMs);
    connect(m_unlock, &QTimer::timeout, this, [this] { setLocked(false); });

    m_spin = new QTimer(this);
    m_spin->setInterval(60);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 60 ms each make one turn in 720 ms.
        m_spinAngle = (m_spinAngle + 30) % 360;
        setIcon(progressRingIcon(m_spinAngle, 16));
    });

    connect(this, &QPushButton::clicked, this, &PanelPrimaryButton::tap);
    // Must come after both timers exist, since refresh() uses m_spin.
    refresh();
}

void PanelPrimaryButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    refresh();
}

void PanelPrimaryButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    refresh();
}

void PanelPrimaryButton::tap()
{
    if (m_busy || m_locked || !m_onPressed)
        return;
    // The lock runs from the tap, not from the end of the action: the owner may not have
    // set `busy` yet when a second click arrives.
    setLocked(true);
    m_unlock->start();
    try {
        m_onPressed();
    } catch (...) {
        // A failed action gives the button back at once instead of after the lock time, and the
        // exception still reaches the caller.
        m_unlock->stop();
        setLocked(false);
        throw;
    }
}

void PanelPrimaryButton::setLocked(bool locked)
{
    m_locked = locked;
    refresh();
}

void PanelPrimaryButton::refresh()
{
    setEnabled(!m_busy && !m_locked && m_onPressed);
    if (m_busy) {
        setText(QStringLiteral("İşleniyor..."));
        setIcon(progressRingIcon(m_spinAngle, 16));
        setIconSize(QSize(16, 16));
        m_spin->start();
    } else {
        m_spin->stop();
        setText(m_label);
        setIcon(m_icon);
        setIconSize(QSize(17, 17));
    }
}

} // namespace korvane
