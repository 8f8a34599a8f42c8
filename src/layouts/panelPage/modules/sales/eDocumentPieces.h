#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// What the e-document screens share on screen: the status chip of a document or posting, the
// filter bar over each list, and the small dialog that asks from which warehouse a despatch
// note's goods leave.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

class InvoiceLineList;

// The colour of a status in `context`'s theme: the success, error and warning colours, blue for
// posted, the secondary text for closed ones (edocStatusTone).
QColor edocStatusColor(const QString &status, const QWidget *context);

// The status label in its colour, small and bold, on a rounded chip of the same colour at 10 %.
class EdocStatusBadge : public TintBadge
{
    Q_OBJECT
public:
    explicit EdocStatusBadge(const QString &status, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    QColor color() const { return ink(); }

protected:
    QColor ink() const override;
    qreal tintStrength() const override { return 0.10; }

private:
    QString m_status;
};

// The bar over an e-document list: "Ara" (only when the screen searches), "Durum" with "Tüm
// Durumlar" and the given codes, "Filtrele" and "Temizle". One row from 700 px of its own width,
// stacked below with the buttons at the right. Choosing a status only reports it; the screen
// reads the list on "Filtrele", on Enter in the search and on "Temizle".
class EdocFilterBar : public PanelCard
{
    Q_OBJECT
public:
    struct Options
    {
        QString objectName;
        bool search = false;
        QString searchHint;
        QString status; // "" for all
        QStringList codes;
        // Other lists' bars: their own captions, status choices (in place of `codes`), a second
        // choice beside the status (none without choices), no "Temizle", another breakpoint and
        // the shares of the search and of each choice in the one row.
        QString searchLabel = QStringLiteral("Ara");
        QString statusLabel = QStringLiteral("Durum");
        std::vector<FormChoice> statusChoices;
        QString kindLabel;
        std::vector<FormChoice> kindChoices;
        bool clear = true;
        int breakpoint = 700;
        int searchShare = 3;
        int choiceShare = 2;
    };
    explicit EdocFilterBar(const Options &options, QWidget *parent = nullptr);

    QString searchText() const;
    // Shows another status ("" for all) without reporting it.
    void showStatus(const QString &status);
    // Empties the search (when there is one) without reporting anything.
    void clearSearch();

    bool inOneRow() const { return m_wide; }
    PanelTextField *searchField() const { return m_search; } // null without a search
    QComboBox *statusCombo() const { return m_status; }
    QComboBox *kindCombo() const { return m_kind; } // null without a second choice
    QPushButton *filterButton() const { return m_filter; }
    QPushButton *clearButton() const { return m_clear; } // null without "Temizle"

Q_SIGNALS:
    void statusChosen(const QString &status);
    void kindChosen(const QString &kind);
    void applyRequested();
    void clearRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    QVBoxLayout *m_rows = nullptr;
    PanelTextField *m_search = nullptr;
    QWidget *m_statusBox = nullptr;
    QComboBox *m_status = nullptr;
    QWidget *m_kindBox = nullptr;
    QComboBox *m_kind = nullptr;
    QPushButton *m_filter = nullptr;
    QPushButton *m_clear = nullptr;
    bool m_wide = false;
    bool m_arranged = false;
    int m_breakpoint = 700;
    int m_searchShare = 3;
    int m_choiceShare = 2;
};

// Ties a list screen to its filter bar: a chosen status is only kept in `*status`; "Filtrele"
// (and Enter in the search) runs `refresh`; "Temizle" empties the search and the status, shows
// "Tüm Durumlar" and runs `refresh`. `status` lives as long as `screen`.
void edocWireFilter(EdocFilterBar *bar, QObject *screen, QString *status, std::function<void()> refresh);

// A document editor's frame: "<prefix>EditDialog" with its title, "<prefix>EditTitle",
// "<prefix>EditSave" ("Taslağı Kaydet" with the save glyph) and "<prefix>EditCancel"; `width`
// wide, its fields `fitHeight` high at most; a click beside it does nothing, and only the choices
// and buttons wait while it saves (what is typed stays editable).
FormDialogOptions edocEditorOptions(const QString &prefix, const QString &title, int width, int maxHeight,
                                    int fitHeight, int contentMinWidth = 300);
// A caption over a choice named `name`; long labels are cut, not allowed to widen the dialog.
QWidget *edocDropdown(const QString &label, const QString &name, QComboBox **combo, QWidget *parent);

// A document draft's refusal as its dialog shows it: the warning, and the focus on the account,
// the rate or the line's input it is about.
FormProblem edocFormProblem(const EdocDraftProblem &problem, QWidget *account, QWidget *rate,
                            const InvoiceLineList *lines);

// A line of a document card under its title: small, in the secondary text colour, wrapped.
QLabel *edocCardLine(const QString &text, const QString &objectName, QWidget *parent);

// The "…" button of a document card, read out as `toolTip`, and its menu: one action per entry
// key (a separator for "divider") labelled by `label`, named `actionPrefix` + key, reporting its
// key to `chosen`. The button is off when nothing is offered; the dots need no arrow under them.
struct EdocCardMenu
{
    QToolButton *button = nullptr;
    QMenu *menu = nullptr;
};
struct EdocCardMenuSpec
{
    QString toolTip;
    QString buttonName;
    QString menuName;
    QString actionPrefix;
    QStringList entries;
    QString (*label)(const QString &key) = nullptr;
};
EdocCardMenu edocCardMenu(const EdocCardMenuSpec &spec, QWidget *card, std::function<void(const QString &)> chosen);

// "Stok Çıkış Deposu": one choice "Depo" over every loaded warehouse that has an id, nothing
// chosen at first; "Devam Et" only once one is chosen, "Vazgeç" (or a click beside it) gives none.
class WarehouseChoiceDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    WarehouseChoiceDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);

    // The chosen warehouse's id; none before a choice.
    std::optional<QString> chosen() const { return m_chosen; }
    void choose(const QString &warehouseId);

    QComboBox *warehouseCombo() const { return m_warehouse; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    std::optional<QString> m_chosen;
    QComboBox *m_warehouse = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Asks over `context`; the chosen warehouse's id, none when the dialog was closed without one.
QCoro::Task<std::optional<QString>> chooseWarehouse(QWidget *context, WorkspaceCore &core, SalesFamily &sales);

// A document form's caption over an empty choice named `name`, its long labels cut rather than
// widening the dialog.
QWidget *edocFormDropdown(const QString &label, const char *name, QComboBox **combo, QWidget *parent);
// `value` chosen among `choices` in a document form's choice; a choice that must be made (no
// entry for "none" first) shows its placeholder until it is.
void edocShowChoices(QComboBox *combo, const std::vector<FormChoice> &choices, const std::optional<QString> &value);
// `value` chosen in `combo` when some choice stands for it; else nothing shows as chosen and the
// form keeps the value until another is picked (an account no longer offered, say).
void edocShowKeptChoice(QComboBox *combo, const std::vector<FormChoice> &choices, const std::optional<QString> &value);
// A wrapped line of a list card named `name`: small and secondary, or bold (a total).
QLabel *edocCardLine(const QString &text, const char *name, bool secondary, QWidget *parent);

} // namespace korvane
