#pragma once

// "MYS AltYapı Sağlayıcı Kurulumu": links the company to the e-document provider in two steps, a
// preview that writes nothing and a confirmed onboarding. It reads the company, the catalogues
// and the readiness first; every input change empties the preview, so "Onayla ve Bağla" only
// ever sends what the preview showed.

#include "components/panelComponent/providerRules.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace korvane {

class PanelController;

class ProviderOnboardingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProviderOnboardingDialog(PanelController &controller, QWidget *parent = nullptr);

    QCoro::Task<void> preview();
    QCoro::Task<void> confirm();

    // ---- What tests look at ----
    bool loading() const { return m_loading; }
    QLineEdit *registerNo() const { return m_registerNo; }
    QLineEdit *email() const { return m_email; }
    QLineEdit *shortName() const { return m_shortName; }
    QComboBox *taxOffice() const { return m_taxOffice; }
    QCheckBox *includeAddress() const { return m_includeAddress; }
    QCheckBox *addTariff() const { return m_addTariff; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *confirmButton() const { return m_confirm; }
    QStringList referenceLines() const;
    QString taxNumber() const;

private:
    QCoro::Task<void> load();
    void redraw();
    void dropPreview();
    ProviderOnboardingInput input() const;
    bool checkInputs();

    PanelController &m_controller;
    Json m_company;
    bool m_loading = true;
    QLabel *m_progress = nullptr;
    QWidget *m_form = nullptr;
    QLabel *m_referenceLines[3] = {};
    QLineEdit *m_registerNo = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_shortName = nullptr;
    QComboBox *m_taxOffice = nullptr;
    QCheckBox *m_includeAddress = nullptr;
    QCheckBox *m_addTariff = nullptr;
    QLabel *m_referenceError = nullptr;
    QLabel *m_previewCard = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_confirm = nullptr;
};

} // namespace korvane
