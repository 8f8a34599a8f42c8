#pragma once

#include <QWidget>

#include <vector>

class QBoxLayout;

namespace korvane {

// Fields side by side in equal shares from `breakpoint` wide, one under another below it.
class PanelResponsiveFields : public QWidget
{
    Q_OBJECT
public:
    explicit PanelResponsiveFields(std::vector<QWidget *> children, int breakpoint = 520, int spacing = 10,
                                   QWidget *parent = nullptr);

    bool inOneRow() const { return m_row; }
    // The `index`-th field takes `share` parts of the row instead of one.
    void setShare(int index, int share);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_layout = nullptr;
    int m_breakpoint;
    int m_count;
    std::vector<int> m_shares;
    bool m_row = false;
};

} // namespace korvane
