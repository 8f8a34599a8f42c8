#include "layouts/panelPage/panelPage.h"

#include "cli/apiCli/apiController.h"
#include "cli/darkLightCli/darkLightController.h"
#include "core/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {
QCoro::Task<void> signOut(ApiController *api, Navigator *navigator)
{
    co_await api->logout();
    navigator->replaceAll(PageKind::Login);
}
} // namespace

PanelPage::PanelPage(AppContext context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelPage"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QWidget(this);
    header->setProperty("appBar", true);
    auto *row = new QHBoxLayout(header);
    row->addWidget(new QLabel(QStringLiteral("Korvane Çalışma Alanı"), header), 1);

    auto *theme = new QPushButton(QStringLiteral("Tema"), header);
    theme->setObjectName(QStringLiteral("themeToggle"));
    DarkLightController *themeController = &context.theme;
    connect(theme, &QPushButton::clicked, this, [themeController] { themeController->toggleTheme(); });
    row->addWidget(theme);

    auto *logout = new QPushButton(QStringLiteral("Çıkış Yap"), header);
    logout->setObjectName(QStringLiteral("logout"));
    ApiController *api = &context.api;
    Navigator *navigator = &context.navigator;
    connect(logout, &QPushButton::clicked, this, [api, navigator] { signOut(api, navigator); });
    row->addWidget(logout);
    layout->addWidget(header);
    layout->addStretch();
}

} // namespace korvane
