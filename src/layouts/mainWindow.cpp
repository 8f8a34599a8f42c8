/*
 * Hosts the program's pages in one stacked widget and swaps them as whole replacements. replaceAll
 * asks the factory for a page, empties the stack and puts the new page in, so at most one page is
 * held between calls. Notices raised through showNotice appear over whichever window registered
 * itself last.
 */
#include "layouts/mainWindow.h"

#include "components/noticeComponent/korvaneNotice.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvane {

MainWindow::MainWindow(PageFactory factory, QWidget *parent) : QMainWindow(parent), m_factory(std::move(factory))
{
    setWindowTitle(QStringLiteral(KORVANE_WEB_DOMAIN " Panel"));
    setObjectName(QStringLiteral("mainWindow"));
    resize(1280, 800);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("pageHistory"));
    layout->addWidget(m_pages, 1);
    setCentralWidget(central);
    // Notices float over this window; the newest window takes them.
    KorvaneNotice::setHost(this);
}

void MainWindow::replaceAll(PageKind page, const QString &argument)
{
    // Built before the old page goes, so a factory that throws leaves the history and m_kind as
    // they were.
    QWidget *next = m_factory(page, argument);
    m_kind = page;
    // The old pages leave the history now; destroying them releases their controllers.
    while (m_pages->count() > 0) {
        QWidget *old = m_pages->widget(0);
        // Only unlinks the widget; the delete below frees it.
        m_pages->removeWidget(old);
        delete old;
    }
    m_pages->addWidget(next);
    m_pages->setCurrentWidget(next);
}

void MainWindow::showNotice(NoticeType type, const QString &title, const QString &message)
{
    KorvaneNotice::show(title, message, type, noticeDurationMs(type));
}

void MainWindow::bringForward()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

QWidget *MainWindow::currentPage() const { return m_pages->currentWidget(); }

} // namespace korvane
