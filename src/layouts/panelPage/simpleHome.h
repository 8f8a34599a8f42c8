#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvane {

class PanelController;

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
    explicit DashboardModule(PanelController &controller, QWidget *parent = nullptr);

    QLabel *greeting() const { return m_greeting; }
    QLabel *companyLine() const { return m_company; }
    QLabel *headline() const { return m_headline; }
    StartTile *startTile() const { return m_start; }
    QPushButton *importButton() const { return m_import; }
    int verticalPadding() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshTexts();
    void applyWindowSize(QSize size);

    PanelController &m_controller;
    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_greeting = nullptr;
    QWidget *m_companyGap = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_headline = nullptr;
    StartTile *m_start = nullptr;
    QPushButton *m_import = nullptr;
    QLabel *m_note = nullptr;
    QString m_companyName;
};

} // namespace simple
} // namespace korvane
