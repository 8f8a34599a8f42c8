#pragma once

#include <QWidget>

class QAbstractButton;
class QPushButton;
class QToolButton;

namespace korvane {

class PanelUiModeController;

// The button that switches between the simple and the professional frame. Labelled it names
// the mode a press leads to ("Profesyonel Mod" / "Basit Mod"); unlabelled it is an icon with
// the action as its tooltip. Both headers put one into their bar.
class PanelUiModeSwitch : public QWidget
{
    Q_OBJECT
public:
    PanelUiModeSwitch(PanelUiModeController &controller, bool showLabel, QWidget *parent = nullptr);

    void setShowLabel(bool showLabel);
    bool showLabel() const { return m_showLabel; }
    // The button in use (labelled or icon-only).
    QAbstractButton *button() const;

    // "Basit görünüme geç" in the professional mode, "Profesyonel görünüme geç" in the simple.
    static QString actionLabel(bool professional);
    static QString buttonText(bool professional);

private:
    void refresh();

    PanelUiModeController &m_controller;
    bool m_showLabel;
    QPushButton *m_labelled = nullptr;
    QToolButton *m_iconOnly = nullptr;
};

} // namespace korvane
