/*
 * Keeps three pages in one stack and shows one at a time: a centred spinner, a scrollable error
 * page and the workspace frame. The constructor builds all three once, so moving between them only
 * changes the current page. Fresh content goes inside a page that stays: each error replaces the
 * error page's inner widget, and each rebuild replaces the frame's header and content.
 */
#include "layouts/panelPage/panelPageStates.h"

#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "layouts/panelPage/panelHomeUtilityBar.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

QWidget *centredSpinner(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("panelPageLoading"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new PanelSpinner(36, page), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace

PanelPageFrame::PanelPageFrame(PanelReleaseCycle &cycle, std::function<void()> openSupport, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panelPageFrame"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("panelPageDivider"));
    divider->setProperty("shellRole", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    m_column->addWidget(divider);
    m_homeBar = new PanelHomeUtilityBar(cycle, false, std::move(openSupport), this);
    m_column->addWidget(m_homeBar);
}

void PanelPageFrame::rebuild(const std::function<PanelFrameParts(QWidget *frame)> &make, bool professional)
{
    // Deleting a widget also takes it out of the column, so the divider is back at index 0 and the
    // home bar at 1 before the new parts go in. On the first call both pointers are null and
    // delete does nothing.
    delete m_parts.header;
    delete m_parts.content;
    m_parts = make(this);
    m_professional = professional;
    // Header, divider, home bar, content.
    m_column->insertWidget(0, m_parts.header);
    // Only the content has a stretch factor, so the spare height goes to it.
    m_column->addWidget(m_parts.content, 1);
    m_homeBar->setWide(professional);
}

void PanelPageFrame::setHomeBarShown(bool shown) { m_homeBar->setVisible(shown); }

PanelPageStates::PanelPageStates(PanelReleaseCycle &cycle, std::function<void()> openSupport, QWidget *parent)
    : QStackedWidget(parent)
{
    // QStackedWidget makes the first page added the current one, so the spinner shows until
    // another page is chosen.
    m_loading = centredSpinner(this);
    addWidget(m_loading);

    m_errorPage = new QScrollArea(this);
    m_errorPage->setObjectName(QStringLiteral("panelPageError"));
    m_errorPage->setProperty("shellScroll", true);
    // The content widget follows the viewport's size, which gives the stretches in showError
    // height to share; a message taller than the viewport scrolls.
    m_errorPage->setWidgetResizable(true);
    m_errorPage->setFrameShape(QFrame::NoFrame);
    addWidget(m_errorPage);

    m_frame = new PanelPageFrame(cycle, std::move(openSupport), this);
    addWidget(m_frame);
}

void PanelPageStates::showLoading() { setCurrentWidget(m_loading); }

void PanelPageStates::showError(const QString &title, const QString &message, std::function<void()> retry)
{
    // Made without a parent, because setWidget below hands it to the scroll area, which then owns
    // it.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addStretch(1);
    auto *error = new PanelErrorState(title, message, std::move(retry), shellIcon(ShellIcon::CloudOff, Qt::black),
                                      QStringLiteral("Tekrar Dene"), content);
    error->setMaximumWidth(600);
    layout->addWidget(error, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The old state goes with its content once the new one is in place.
    delete m_errorPage->takeWidget();
    m_errorPage->setWidget(content);
    setCurrentWidget(m_errorPage);
}

void PanelPageStates::showFrame() { setCurrentWidget(m_frame); }

} // namespace korvane
