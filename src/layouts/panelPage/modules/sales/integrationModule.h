#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "MYS AltYapı Sağlayıcı", the screen of "api": the connection service, the company's link to the
// e-document provider with its identifiers and sync times, the reference readiness on demand and
// the onboarding while the link is missing or not active. It keeps nothing itself: every change
// of the controller's provider fields rebuilds the status card.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QWidget>

namespace korvane {

class ProviderOnboardingDialog;

class IntegrationModule : public QWidget
{
    Q_OBJECT
public:
    explicit IntegrationModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);

    // "Kurulumu Tamamla": the onboarding dialog, modal.
    ProviderOnboardingDialog *openOnboarding();

    // ---- What tests look at ----
    QWidget *statusCard() const { return m_status; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildStatus();

    WorkspaceCore &m_core;
    SalesFamily &m_sales;
    QVBoxLayout *m_statusColumn = nullptr;
    QWidget *m_status = nullptr;
};

} // namespace korvane
