#pragma once

// The branch form: a new branch, or one of the list edited. It validates, builds the body and
// calls the workspace controller's create or update; it closes when the change was saved or kept
// on this computer, and stays open with its inputs otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/people/branchRules.h"

#include <optional>

namespace korvane {

class PanelResponsiveFields;

class BranchEditDialog : public FormDialog
{
    Q_OBJECT
public:
    // No record: create mode.
    BranchEditDialog(PanelController &controller, std::optional<Json> record, QWidget *context);
    ~BranchEditDialog() override;

    bool creating() const { return !m_record; }
    // Read once when the dialog was built: it decides the box and whether the mark is sent.
    bool allBranches() const { return m_allBranches; }
    BranchDraft draft() const;

    // ---- What tests look at ----
    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *phoneField() const { return m_phone; }
    PanelTextField *emailField() const { return m_email; }
    PanelTextField *countryField() const { return m_country; }
    PanelTextField *cityField() const { return m_city; }
    PanelTextField *citySubdivisionField() const { return m_citySubdivision; }
    PanelTextField *districtField() const { return m_district; }
    PanelTextField *streetField() const { return m_street; }
    PanelTextField *postalCodeField() const { return m_postalCode; }
    PanelTextField *buildingNameField() const { return m_buildingName; }
    PanelTextField *buildingNumberField() const { return m_buildingNumber; }
    PanelTextField *doorNumberField() const { return m_doorNumber; }
    PanelTextField *fullAddressField() const { return m_fullAddress; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QCheckBox *headOfficeBox() const { return m_headOffice; }
    QLabel *headOfficeLine() const { return m_headOfficeLine; }
    PanelResponsiveFields *firstRow() const { return m_firstRow; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    std::optional<Json> m_record;
    bool m_allBranches = false;
    QString m_status;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_phone = nullptr;
    PanelTextField *m_email = nullptr;
    PanelTextField *m_country = nullptr;
    PanelTextField *m_city = nullptr;
    PanelTextField *m_citySubdivision = nullptr;
    PanelTextField *m_district = nullptr;
    PanelTextField *m_street = nullptr;
    PanelTextField *m_postalCode = nullptr;
    PanelTextField *m_buildingName = nullptr;
    PanelTextField *m_buildingNumber = nullptr;
    PanelTextField *m_doorNumber = nullptr;
    PanelTextField *m_fullAddress = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QCheckBox *m_headOffice = nullptr;
    QLabel *m_headOfficeLine = nullptr;
    PanelResponsiveFields *m_firstRow = nullptr;
};

} // namespace korvane
