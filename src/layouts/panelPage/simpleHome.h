#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;

namespace korvane {

class SalesFamily;
class WorkspaceCore;

namespace simple {

// "BAŞLA": the large card on the home that opens the one-question chooser.
class StartTile : public QAbstractButton
{
    Q_OBJECT
public:
    explicit StartTile(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The simple frame's home: a greeting, the company in use, the promise that nothing has to be
// learned, the start tile and the way in for records from another accounting program.
class DashboardModule : public QWidget
{
    Q_OBJECT
public:
    // `openChooser` opens the one-question chooser (the start tile); may be empty.
    DashboardModule(WorkspaceCore &core, SalesFamily &sales, std::function<void(QWidget *context)> openChooser,
                    QWidget *parent = nullptr);

    int verticalPadding() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshTexts();
    void applyWindowSize(QSize size);

    WorkspaceCore &m_core;
    std::function<void(QWidget *context)> m_openChooser;
    QWidget *m_content = nullptr; // the centred column, 900 wide at the most
    QLabel *m_greeting = nullptr;
    QWidget *m_companyGap = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_headline = nullptr;
    QString m_companyName;
};

} // namespace simple
} // namespace korvane
