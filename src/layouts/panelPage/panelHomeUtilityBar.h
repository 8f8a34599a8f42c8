#pragma once

#include <QWidget>

#include <functional>

class QBoxLayout;
class QFrame;
class QLabel;

namespace korvane {

class PanelReleaseCycle;
class UpdateCheckButton;

// The bar above the dashboard: the installed version, the manual update check and the support
// button. Its two groups stand in one row when the box offers 720 or more inside, stacked
// otherwise.
class PanelHomeUtilityBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 720;

    PanelHomeUtilityBar(PanelReleaseCycle &cycle, bool wide, std::function<void()> onSupport,
                        QWidget *parent = nullptr);

    void setWide(bool wide);
    bool stacked() const { return m_stacked; }

    static QString checkButtonText(bool checking);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshVersion();
    void refreshChecking();
    void arrange(int innerWidth);

    PanelReleaseCycle &m_cycle;
    QFrame *m_box = nullptr;
    QBoxLayout *m_groups = nullptr; // the version group and the buttons, in a row or stacked
    QWidget *m_versionGroup = nullptr;
    QLabel *m_version = nullptr;
    UpdateCheckButton *m_check = nullptr;
    bool m_stacked = false;
};

} // namespace korvane
