#pragma once

// The two small production forms: "Üretimi Stoklara İşle" records what was produced and consumed
// against one work order (the workspace controller asks before the stock moves), and "Yeni
// Vardiya" creates a production shift. Both close when the controller answered true (accepted, or
// kept in the outbox) and stay open with their input otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace korvane {

class PanelSwitch;

// The stock forms' number field (digits and separators) and captioned drop-down, named `name` (the
// kit's named dropdown).
PanelTextField *productionNumberField(const QString &label, const char *name, QWidget *parent);
QWidget *productionDropdown(const QString &label, const char *name, QComboBox **combo, QWidget *parent,
                            const std::vector<FormChoice> &choices = {});
// Refills a choice that has no "none" entry: the current value stays chosen while it is offered,
// else nothing is (the placeholder shows) rather than the first entry (the kit's formRefillUnchosen).
void productionRefillRequired(QComboBox *combo, const std::vector<FormChoice> &choices,
                              std::optional<QString> &current);

// A numbered step of a production detail in `frame`, named `name`: the sequence dot, then the step's
// name over its line ("<name>Sequence", "<name>Name" and `lineName`); what acts on the step goes at
// the row's end.
QHBoxLayout *productionStepRow(QFrame *frame, const QString &sequence, const QString &title, const QString &line,
                               const char *name, const char *lineName);

// A line of a form's list laid out in `row`, named `name`: `title` (wrapped, named `titleName`) at
// its left, then each field at the given width. Returns the title.
QLabel *productionFormLine(QWidget *row, const char *name, const QString &title, const char *titleName,
                           std::initializer_list<std::pair<QWidget *, int>> fields);

// The production forms' frame: `width` wide, "Vazgeç" and Escape close without asking, a click
// beside closes only while nothing is on its way.
struct ProductionFormSpec
{
    QString objectName;
    QString title;
    int width = 520;
    QString saveText;
    QString saveName;
    QString cancelName;
    QString busyText = QStringLiteral("Kaydediliyor..."); // the save button's text while busy
    bool keyboardShortcuts = true; // false: no Ctrl+S
    int maxHeight = 760;           // the card's
    int fitHeight = 560;           // the fields' area takes its content's height up to this
    int contentMinWidth = 320;
};
FormDialogOptions productionFormOptions(const ProductionFormSpec &spec);
FormDialogOptions productionFormOptions(const QString &objectName, const QString &title, int width,
                                        const QString &saveText, const QString &busyText, const QString &saveName,
                                        const QString &cancelName);

class ProductionPostingDialog final : public FormDialog
{
    Q_OBJECT
public:
    // `workOrder` as its detail read it: the fields start from what is left of it.
    ProductionPostingDialog(PanelController &controller, Json workOrder, QWidget *context);
    ~ProductionPostingDialog() override;

    ProductionPostingDraft draft() const;

    PanelTextField *outputField() const { return m_output; }
    PanelTextField *scrapField() const { return m_scrap; }
    PanelTextField *unitCostField() const { return m_unitCost; }
    PanelSwitch *finalSwitch() const { return m_final; }
    int materialCount() const { return int(m_materials.size()); }
    QLabel *materialName(int index) const { return m_materials.at(size_t(index)).name; }
    PanelTextField *materialField(int index) const { return m_materials.at(size_t(index)).quantity; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    struct MaterialRow
    {
        PostingMaterialDraft draft;
        QLabel *name = nullptr;
        PanelTextField *quantity = nullptr;
    };

    QString m_workOrderId;
    std::vector<MaterialRow> m_materials;
    PanelTextField *m_output = nullptr;
    PanelTextField *m_scrap = nullptr;
    PanelTextField *m_unitCost = nullptr;
    PanelSwitch *m_final = nullptr;
    // The posting's keys, kept across presses of its save button until an answer settles them: a press after
    // a lost answer posts nothing twice.
    std::shared_ptr<RetrySafeActionKey> m_key;
};

class ProductionShiftDialog final : public FormDialog
{
    Q_OBJECT
public:
    ProductionShiftDialog(PanelController &controller, QWidget *context);
    ~ProductionShiftDialog() override;

    ShiftDraft draft() const;

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *startField() const { return m_start; }
    PanelTextField *endField() const { return m_end; }
    PanelSwitch *midnightSwitch() const { return m_midnight; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_start = nullptr;
    PanelTextField *m_end = nullptr;
    PanelSwitch *m_midnight = nullptr;
};

} // namespace korvane
