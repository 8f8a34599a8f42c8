#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Firma Bilgileri", the entry screen of "firma": the selected company's identity, official,
// contact and Korvane settings, and the form that edits them. The record is the workspace's
// `companyDetail` (else the membership's company); the screen loads nothing itself.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/companySettingsRules.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace korvane {

class PanelResponsiveFields;

// A tinted tile: icon, label, and the value in at most two lines, cut with an ellipsis.
class CompanyInfoMetric : public QFrame
{
    Q_OBJECT
public:
    CompanyInfoMetric(const QIcon &icon, const CompanyInfoRow &row, QWidget *parent = nullptr);

    QString label() const { return m_row.label; }
    QString value() const { return m_row.value; }
    QLabel *valueLabel() const { return m_value; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elide();

    CompanyInfoRow m_row;
    QLabel *m_value = nullptr;
};

// A card headed by its icon and title, one line a row: the label narrow, the value beside it.
class CompanyDetailCard : public PanelCard
{
    Q_OBJECT
public:
    CompanyDetailCard(const QIcon &icon, const CompanySection &section, QWidget *parent = nullptr);

    const CompanySection &section() const { return m_section; }
    QString valueOf(const QString &label) const; // empty when no row has that label

private:
    CompanySection m_section;
};

class CompanyOverview : public QWidget
{
    Q_OBJECT
public:
    explicit CompanyOverview(const Json &record, QWidget *parent = nullptr);

    std::vector<CompanyInfoMetric *> metrics() const { return m_metrics; }
    std::vector<CompanyDetailCard *> detailCards() const { return m_cards; }
    PanelResponsiveFields *metricRow() const { return m_metricRow; }
    PanelResponsiveFields *cardRow() const { return m_cardRow; }
    QLabel *noteLabel() const { return m_note; }

private:
    std::vector<CompanyInfoMetric *> m_metrics;
    std::vector<CompanyDetailCard *> m_cards;
    PanelResponsiveFields *m_metricRow = nullptr;
    PanelResponsiveFields *m_cardRow = nullptr;
    QLabel *m_note = nullptr;
};

// "Firma Bilgilerini Düzenle": the form over a copy of the record taken when it opened. It sends
// only the fields that differ from that copy, and closes when the change was saved or kept on
// this computer. A click beside the card while the change is on its way leaves it as it is.
class CompanyEditDialog : public FormDialog
{
    Q_OBJECT
public:
    CompanyEditDialog(WorkspaceCore &core, Json record, QWidget *context);
    ~CompanyEditDialog() override;

    CompanyDraft draft() const;

    // ---- What tests look at ----
    PanelTextField *legalNameField() const { return m_legalName; }
    PanelTextField *shortNameField() const { return m_shortName; }
    PanelTextField *taxOfficeField() const { return m_taxOffice; }
    PanelTextField *tradeRegistryNoField() const { return m_tradeRegistryNo; }
    PanelTextField *mersisNoField() const { return m_mersisNo; }
    PanelTextField *emailField() const { return m_email; }
    PanelTextField *phoneField() const { return m_phone; }
    PanelTextField *websiteField() const { return m_website; }
    PanelTextField *currencyField() const { return m_currency; }
    PanelTextField *countryField() const { return m_country; }
    PanelTextField *timezoneField() const { return m_timezone; }
    PanelTextField *establishmentDateField() const { return m_establishmentDate; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    PanelResponsiveFields *firstRow() const { return m_firstRow; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    const Json m_record;
    QString m_status;
    PanelTextField *m_legalName = nullptr;
    PanelTextField *m_shortName = nullptr;
    PanelTextField *m_taxOffice = nullptr;
    PanelTextField *m_tradeRegistryNo = nullptr;
    PanelTextField *m_mersisNo = nullptr;
    PanelTextField *m_email = nullptr;
    PanelTextField *m_phone = nullptr;
    PanelTextField *m_website = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_country = nullptr;
    PanelTextField *m_timezone = nullptr;
    PanelTextField *m_establishmentDate = nullptr;
    QComboBox *m_statusCombo = nullptr;
    PanelResponsiveFields *m_firstRow = nullptr;
};

class CompanySettingsModule : public QWidget
{
    Q_OBJECT
public:
    explicit CompanySettingsModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    ~CompanySettingsModule() override;

    // The record on screen: the last read detail, else the membership's company.
    Json record() const;
    void refresh();
    CompanyEditDialog *openEdit();

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *editButton() const { return m_edit; }
    CompanyOverview *overview() const { return m_overview; }
    PanelEmpty *emptyState() const { return m_empty; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    WorkspaceCore &m_core;
    PeopleFamily &m_people;
    PanelModuleHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_edit = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPointer<CompanyOverview> m_overview;
    QPointer<PanelEmpty> m_empty;
};

} // namespace korvane
