/*
 * Sets up the page stack that a frame's body stands on; nothing here switches pages once they are
 * added.
 */
#include "layouts/panelPage/panelBodyPages.h"

#include "components/panelComponent/widgets/panelStates.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvane {

PanelBodyPages::PanelBodyPages(WorkspaceCore &core, const QString &name, QWidget *parent)
    : QWidget(parent), m_core(core)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
}

void PanelBodyPages::addPages(QScrollArea *first, QScrollArea *column)
{
    // The first widget added to a QStackedWidget becomes current, so `first` shows until another
    // page is chosen. Before this call loadingState and columnPage return null.
    m_pages->addWidget(first);
    m_loading = new PanelLoadingState(QStringLiteral("Modül yükleniyor"),
                                      QStringLiteral("Güncel firma verileri hazırlanıyor."), m_pages);
    m_pages->addWidget(m_loading);
    m_columnPage = column;
    m_pages->addWidget(column);
}

QWidget *PanelBodyPages::shownPage() const { return m_pages->currentWidget(); }

} // namespace korvane
