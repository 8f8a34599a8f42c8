#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QFrame;

namespace korvane {

// A modal dialog drawn as a rounded card over a dimmed copy of its window: it covers the
// window it was opened from, so a click beside the card closes it, as does Esc.
class PanelOverlayDialog : public QDialog
{
    Q_OBJECT
public:
    struct Shape
    {
        int maxWidth = 680;
        int maxHeight = 720;
        int edgeMargin = 14; // the card keeps this far from the window's edges
        int radius = 24;
        bool fillHeight = false; // the card takes its greatest height instead of its content's
    };

    PanelOverlayDialog(QWidget *context, Shape shape);

    // Lay the dialog's content into the card.
    QFrame *card() const { return m_card; }
    // Where the card is, in the dialog's coordinates.
    QRect cardGeometry() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void cover();
    void placeCard();
    void takeBackdrop();

    QPointer<QWidget> m_window;
    QFrame *m_card = nullptr;
    // The window as it was when the dialog came up, drawn dimmed under the card: the dialog is
    // an opaque window of its own, so it shows the same with and without a compositor.
    QPixmap m_backdrop;
    Shape m_shape;
};

} // namespace korvane
