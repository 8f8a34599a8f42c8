#pragma once

#include <QAbstractButton>

namespace korvane {

// An on/off switch: a rounded track with a round thumb, accent blue when on. Checkable; a click,
// Space or setChecked toggles it and `toggled` reports the new state.
class PanelSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 22;

    explicit PanelSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The whole track answers, not only where a label would be.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace korvane
