#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The two small production forms: "Üretimi Stoklara İşle" records what was produced and consumed
// against one work order (the workspace asks before the stock moves), and "Yeni
// Vardiya" creates a production shift. Both close when the controller answered true (accepted, or
// kept in the outbox) and stay open with their input otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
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
    bool keyboardShortcuts = true;                        // false: no Ctrl+S
    int maxHeight = 760;                                  // the card's
    int fitHeight = 560;                                  // the fields' area takes its content's height up to this
    int contentMinWidth = 320;
};
FormDialogOptions productionFormOptions(const ProductionFormSpec &spec);

class ProductionPostingDialog final : public DraftFormDialog<ProductionPostingDraft>
{
    Q_OBJECT
public:
    // `workOrder` as its detail read it: the fields start from what is left of it. The posting's
    // keys are kept across presses of its save button until an answer settles them: a press after
    // a lost answer posts nothing twice.
    ProductionPostingDialog(WorkspaceCore &core, StockFamily &stock, Json workOrder, QWidget *context);
};

class ProductionShiftDialog final : public DraftFormDialog<ShiftDraft>
{
    Q_OBJECT
public:
    ProductionShiftDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

} // namespace korvane
