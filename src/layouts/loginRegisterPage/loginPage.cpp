/*
 * Puts the sign-in screen together: one controller is created for the page and handed to the
 * header, the card and the forgotten-password dialog. The controller answers with signals, on
 * which the page opens or closes the dialog. Size changes run from the page down to the header and
 * the card.
 */
#include "layouts/loginRegisterPage/loginPage.h"

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "cli/registry/controllerRegistry.h"
#include "layouts/loginRegisterPage/forgotPasswordDialog.h"
#include "layouts/loginRegisterPage/loginRegisterWid.h"
#include "layouts/loginRegisterPage/mainHeader.h"

#include <QFrame>
#include <QVBoxLayout>

namespace korvane {

LoginPage::LoginPage(AppContext context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    setProperty("signInSurface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Made before the widgets below, which take it by reference.
    m_controller =
        &ControllerRegistry::instance().putForPage(std::make_unique<LoginRegisterController>(context.api,
                                                                                             context.navigator,
                                                                                             context.notifier),
                                                   this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new MainHeader(*m_controller, context.theme, this);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("loginHeaderDivider"));
    divider->setFrameShape(QFrame::HLine);
    m_card = new LoginRegisterWid(*m_controller, this);
    column->addWidget(m_header);
    column->addWidget(divider);
    column->addWidget(m_card, 1);

    connect(m_controller, &LoginRegisterController::forgotDialogRequested, this, &LoginPage::openForgotDialog);
    // The user may have closed the dialog before this signal comes, hence the test of the guarded
    // pointer.
    connect(m_controller, &LoginRegisterController::forgotDialogCloseRequested, this, [this] {
        if (m_forgotDialog)
            m_forgotDialog->accept();
    });
}

void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page spans the window, so its width is the window width the header rules ask for.
    m_header->setWindowWidth(width());
    m_card->setWindowWidth(width());
}

void LoginPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // When the page is shown again later, it leaves the focus where it was.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_card->switcher()->focusFirstField();
    }
}

void LoginPage::openForgotDialog()
{
    // The pointer clears itself when the closed dialog is deleted, so a set pointer means that one
    // still exists: it is brought forward instead of opening a second.
    if (m_forgotDialog) {
        m_forgotDialog->raise();
        m_forgotDialog->activateWindow();
        return;
    }
    m_forgotDialog = new ForgotPasswordDialog(*m_controller, this);
    m_forgotDialog->open();
}

} // namespace korvane
