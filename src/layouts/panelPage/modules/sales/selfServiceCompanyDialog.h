#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Firmanı Oluştur": a signed-in user creates a company; with "E-Fatura Keseceğim" the form also
// asks what the e-document provider needs, picks city and tax office from the provider's lists
// and looks the tax number up in the taxpayer register (debounced, once per number). The cards
// that open it and follow its review are here too.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/integrationRules.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListWidget;
class QTimer;
class QWidget;

namespace korvane {

// A searchable list of provider reference records; `chosen()` after it closes.
class ReferencePickerDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    ReferencePickerDialog(const QString &title, const QString &hint, std::vector<Json> records,
                          QWidget *parent = nullptr);

    const std::optional<Json> &chosen() const { return m_chosen; }
    QLineEdit *search() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refill();

    std::vector<Json> m_records;
    std::vector<Json> m_shown;
    std::optional<Json> m_chosen;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

// Stands on the form base for its frame, busy lock and single send; the heading with its mark and
// "Kapat" replaces the base's title, the one save button spans the card and there is no "Vazgeç".
class SelfServiceCompanyDialog : public FormDialog
{
    Q_OBJECT
public:
    explicit SelfServiceCompanyDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~SelfServiceCompanyDialog() override;

    void setEInvoice(bool on);
    QCoro::Task<void> loadProviderData();
    // With an empty list the provider data is loaded first; the picker opened (none once the
    // dialog went away meanwhile).
    QCoro::Task<ReferencePickerDialog *> pickCity();
    QCoro::Task<ReferencePickerDialog *> pickTaxOffice();

    SelfServiceForm form() const;

    // ---- What tests look at ----
    QLineEdit *field(const char *name) const;
    QTimer *lookupTimer() const;
    bool eInvoice() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> confirmSend() override;
    QCoro::Task<bool> send() override;
    void applyFormLocks() override { redraw(); }
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An outlined field that opens a picker: its label over it and its help line under it.
    QPushButton *referenceField(const QString &label, const QString &help, const QString &name, QVBoxLayout *into);
    void styleReferenceField(QPushButton *button, const QString &text, bool busy);
    void scheduleTaxpayerLookup(const QString &text);
    void lookupDue();
    void redraw();
    void applyProfile(const Json &profile);
    void cityPicked(const Json &record);

    // The form's state and widgets; tests find the widgets by name.
    struct Parts;
    SalesFamily &m_sales;
    std::unique_ptr<Parts> m_parts;
};

// "Firmanı burada oluştur": opens the creation form; busy while a creation runs.
class CreateCompanyCard : public QWidget
{
    Q_OBJECT
public:
    explicit CreateCompanyCard(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    QPushButton *createButton() const { return m_create; }

private:
    void redraw();
    WorkspaceCore &m_core;
    SalesFamily &m_sales;
    QPushButton *m_create = nullptr;
};

// How far the review and the provider preparation of a self-service company have got.
class SelfServiceReviewCard : public QWidget
{
    Q_OBJECT
public:
    explicit SelfServiceReviewCard(const Json &review, QWidget *parent = nullptr);
    const SelfServiceReviewTexts &texts() const { return m_texts; }

private:
    SelfServiceReviewTexts m_texts;
};

// The dashboard's place for the self-service cards: the create card while no company is selected,
// the review card while the selected company carries a review, nothing otherwise.
class SelfServiceDashboardSlot : public QWidget
{
    Q_OBJECT
public:
    explicit SelfServiceDashboardSlot(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    QWidget *card() const { return m_card; }

private:
    void rebuild();
    WorkspaceCore &m_core;
    SalesFamily &m_sales;
    QWidget *m_card = nullptr;
};

} // namespace korvane
