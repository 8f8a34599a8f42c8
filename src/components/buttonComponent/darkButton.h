#pragma once

#include <QAbstractButton>

namespace korvane {

// The gradient button of the sign-in pages. Disabled, it is drawn at 30 % opacity and a
// click does nothing. Enter and Space press it when it has the focus.
class DarkButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 357;
    static constexpr int kRadius = 14;
    // Room around the face for its shadow; the face itself is `buttonWidth` wide.
    static constexpr int kShadowSide = 6;
    static constexpr int kShadowTop = 2;
    static constexpr int kShadowBottom = 10;

    explicit DarkButton(const QString &text, QWidget *parent = nullptr);

    // Face width (357 unless told otherwise, less only where the parent is narrower), or as wide
    // as the parent offers.
    void setButtonWidth(int width);
    void setFillWidth(bool fill);
    bool fillsWidth() const { return m_fill; }

    // The painted face, without the shadow's room.
    QRect faceRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    void applyWidth();

    int m_width = kDefaultWidth;
    bool m_fill = false;
};

} // namespace korvane
