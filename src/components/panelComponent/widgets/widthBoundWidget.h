#pragma once

#include <QSize>
#include <QWidget>

namespace korvane {

// A widget whose height follows its width, as a wrapping flow or a stack of banners: layouts ask
// it for the height at their width, its size hint is that height at its own width (600 before it
// has one), and it may shrink to nothing. A subclass says how high it is for a width.
class WidthBoundWidget : public QWidget
{
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override = 0;
    QSize sizeHint() const override
    {
        const int w = width() > 0 ? width() : 600;
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace korvane
