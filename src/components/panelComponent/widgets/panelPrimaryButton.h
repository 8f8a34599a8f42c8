#pragma once

#include <QIcon>
#include <QPushButton>

#include <functional>

class QTimer;

namespace korvane {

// The filled call-to-action button. A tap locks it for 650 ms whatever the action does, so a
// double click runs the action once; while its owner's request runs (`busy`) it is disabled
// and reads "İşleniyor..." with a spinner in place of the icon.
class PanelPrimaryButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int lockMs = 650;

    // Without `onPressed` the button is disabled. A null icon means the add icon.
    PanelPrimaryButton(const QString &label, std::function<void()> onPressed = {}, const QIcon &icon = {},
                       const QString &tooltip = {}, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool isLocked() const { return m_locked; }
    void setOnPressed(std::function<void()> onPressed);
    QString label() const { return m_label; }

private:
    void tap();
    void refresh();
    void setLocked(bool locked);

    QString m_label;
    QIcon m_icon;
    std::function<void()> m_onPressed;
    bool m_busy = false;
    bool m_locked = false;
    int m_spinAngle = 0;
    QTimer *m_unlock = nullptr;
    QTimer *m_spin = nullptr;
};

} // namespace korvane
