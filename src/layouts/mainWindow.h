#pragma once

#include "core/navigator.h"
#include "core/notifier.h"

#include <QMainWindow>

#include <functional>

class QStackedWidget;

namespace korvane {

// The application view: one top-level window whose page history holds exactly one page.
// Every move between pages replaces the whole history; the old page is destroyed, and with it
// go the controllers it registered.
class MainWindow : public QMainWindow, public Navigator, public Notifier
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(PageKind, const QString &argument)>;

    explicit MainWindow(PageFactory factory, QWidget *parent = nullptr);

    void replaceAll(PageKind page, const QString &argument = {}) override;
    void showNotice(NoticeType type, const QString &title, const QString &message) override;

    // Shows the window in front of the others, out of the task bar when it was minimised: a later
    // start of the program handed over to this one.
    void bringForward();

    QWidget *currentPage() const;
    PageKind currentPageKind() const { return m_kind; }

private:
    PageFactory m_factory;
    QStackedWidget *m_pages = nullptr;
    PageKind m_kind = PageKind::Login;
};

} // namespace korvane
