#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// "Çek & Senet", the entry screen of "ceksenet": the cheques and promissory notes received from
// or given to current accounts, one card each with its status, due mark and history, filtered
// on the server by search, kind, direction, status and due state. The records are the
// workspace's `chequeBills`; the screen chooses filters, reads the list and opens
// the dialogs.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/chequeBillRules.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QGridLayout;

namespace korvane {

class ChequeBillEditDialog;
class ChequeBillStatusDialog;

// A pill-shaped label: amber when it warns, blue otherwise.
class ChequeBillBadge : public TintBadge
{
    Q_OBJECT
public:
    ChequeBillBadge(const QString &text, bool warning, QWidget *parent = nullptr);

    bool warning() const { return m_warning; }

protected:
    QColor ink() const override;

private:
    bool m_warning;
};

class ChequeBillCard : public PanelCard
{
    Q_OBJECT
public:
    ChequeBillCard(const Json &record, bool canManage, const QDate &today, QWidget *parent = nullptr);

    const Json &record() const { return m_record; }
    const ChequeBillCardTexts &texts() const { return m_texts; }
    std::vector<ChequeBillBadge *> badges() const { return m_badges; }
    QPushButton *historyButton() const { return m_history; }
    QPushButton *editButton() const { return m_edit; }     // null when not offered
    QPushButton *statusButton() const { return m_status; } // null when not offered

Q_SIGNALS:
    void historyRequested();
    void editRequested();
    void statusRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrangeValues();

    Json m_record;
    QGridLayout *m_values = nullptr;
    std::vector<QWidget *> m_pairs;
    int m_valueColumns = 0;
    ChequeBillCardTexts m_texts;
    std::vector<ChequeBillBadge *> m_badges;
    QPushButton *m_history = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_status = nullptr;
};

class ChequeBillModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ChequeBillModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);
    ~ChequeBillModule() override;

    // Reads the list with the filters as chosen now ("Filtrele", "Yenile", Enter).
    void refresh();
    ChequeBillEditDialog *openCreate();
    ChequeBillEditDialog *openEdit(const Json &record);
    ChequeBillStatusDialog *openStatus(const Json &record);
    // The record's history in a dialog; a record made offline is refused with a notice. Nothing
    // opens once `card` is gone.
    QCoro::Task<void> showHistory(Json record, QPointer<QWidget> card);

    // The stored choices, as `refresh` sends them.
    std::optional<QString> typeFilter() const { return m_type; }
    std::optional<QString> directionFilter() const { return m_direction; }
    std::optional<QString> statusFilter() const { return m_status; }
    QString dueFilter() const { return m_due; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QLabel *headerLine() const { return m_headerLine; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; }
    PanelTextField *searchField() const { return m_search; }
    QComboBox *typeCombo() const { return m_typeCombo; }
    QComboBox *directionCombo() const { return m_directionCombo; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QComboBox *dueCombo() const { return m_dueCombo; }
    QPushButton *filterButton() const { return m_filter; }
    bool filtersWide() const { return m_wide; }
    std::vector<ChequeBillCard *> cards() const { return cardsOf<ChequeBillCard>(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilters();
    void arrangeFilters();
    void rebuildBody();
    bool canManage() const;

    FinanceFamily &m_finance;
    std::optional<QString> m_type;
    std::optional<QString> m_direction;
    std::optional<QString> m_status;
    QString m_due = QStringLiteral("ALL");
    bool m_wide = true;
    int m_arrangedWidth = -1;
    RecordListHeader m_top;
    QLabel *m_headerLine = nullptr;
    PanelCard *m_filterCard = nullptr;
    QVBoxLayout *m_filterRows = nullptr;
    std::vector<QWidget *> m_filterControls;
    PanelTextField *m_search = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QComboBox *m_directionCombo = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QComboBox *m_dueCombo = nullptr;
    QPushButton *m_filter = nullptr;
};

} // namespace korvane
