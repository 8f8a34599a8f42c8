#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "MYS AltYapı Sağlayıcı Kurulumu": links the company to the e-document provider in two steps, a
// preview that writes nothing and a confirmed onboarding. It reads the company, the catalogues
// and the readiness first; every input change empties the preview, so "Onayla ve Bağla" only
// ever sends what the preview showed. A click beside the card does not close it, and neither
// "Kapat" nor Escape does while a request runs. It stands on the form base: "Onayla ve Bağla" is
// its save (checks, the question, one request), "Kapat" its "Vazgeç", and "Önizle" stands beside them.

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/rules/providerRules.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace korvane {

class ProviderOnboardingDialog : public FormDialog
{
    Q_OBJECT
public:
    explicit ProviderOnboardingDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);

    QCoro::Task<void> preview();

    // ---- What tests look at ----
    bool loading() const { return m_loading; }
    QLineEdit *registerNo() const;
    QLineEdit *email() const;
    QLineEdit *shortName() const;
    QComboBox *taxOffice() const { return m_taxOffice; }
    QCheckBox *includeAddress() const { return m_includeAddress; }
    QCheckBox *addTariff() const { return m_addTariff; }
    QPushButton *closeButton() const { return cancelButton(); }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *confirmButton() const { return saveButton(); }
    QStringList referenceLines() const;
    QString taxNumber() const;

protected:
    QStringList formState() const override;
    bool canSend() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> confirmSend() override;
    QCoro::Task<bool> send() override;
    void applyFormLocks() override { redraw(); }

private:
    QCoro::Task<void> load();
    void redraw();
    void fillPreviewCard(const Json &previewMap);
    void dropPreview();
    ProviderOnboardingInput input() const;
    bool checkInputs();

    // The onboarding's keys: a press after a lost answer is the same request to the server.
    SalesFamily &m_sales;
    std::shared_ptr<RetrySafeActionKey> m_key = std::make_shared<RetrySafeActionKey>();
    Json m_company;
    bool m_loading = true;
    QWidget *m_progress = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_referenceIcons[3] = {};
    QLabel *m_referenceLines[3] = {};
    PanelTextField *m_registerNo = nullptr;
    PanelTextField *m_email = nullptr;
    PanelTextField *m_shortName = nullptr;
    QComboBox *m_taxOffice = nullptr;
    QCheckBox *m_includeAddress = nullptr;
    QCheckBox *m_addTariff = nullptr;
    QLabel *m_referenceError = nullptr;
    QFrame *m_previewCard = nullptr;
    QVBoxLayout *m_previewLines = nullptr;
    QPushButton *m_preview = nullptr;
    PanelSpinner *m_previewSpinner = nullptr;
};

} // namespace korvane
