#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Depolar Arası Transfer": one quantity of one stock product from one active warehouse to
// another. While the user chooses it shows both warehouses' stock and the estimate after the
// transfer; the checks and the confirmation come before the one request, which the workspace
// sends (or keeps in the outbox and moves the local balances). The dialog closes
// when the transfer was recorded or kept.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/stockTransferRules.h"

#include <QFrame>

#include <map>
#include <utility>
#include <vector>

namespace korvane {

// One warehouse's card in the preview: its stock now and after the transfer.
class StockTransferStockCard final : public QFrame
{
    Q_OBJECT
public:
    StockTransferStockCard(StockTransferSide side, QWidget *parent = nullptr);

    void display(const StockTransferCard &texts, bool loading);
    // What the card shows now, read back from its labels.
    StockTransferCard shown() const;
    bool loadingShown() const;
    QColor availableColor() const { return m_availableColor; }

private:
    // The labels that show a text of the card as it is.
    std::vector<std::pair<QString StockTransferCard::*, QLabel *>> m_texts;
    PanelSpinner *m_spinner = nullptr;
    QLabel *m_available = nullptr; // coloured by its sign
    QLabel *m_estimate = nullptr;  // only while there is one
    QColor m_availableColor;
};

class StockTransferDialog final : public FormDialog
{
    Q_OBJECT
public:
    StockTransferDialog(WorkspaceCore &core, QWidget *context);
    ~StockTransferDialog() override;

    // Opens it over `context` when the core holds a stock product and two active warehouses;
    // otherwise warns "Transfer İçin Hazırlık Gerekli" and opens nothing.
    static StockTransferDialog *openFor(WorkspaceCore &core, QWidget *context);

    StockTransferForm form() const;
    // From the checks to the answer: the source read, the question and the request.
    bool busy() const { return m_checking || saving(); }
    bool balancesLoading() const { return m_balancesLoading; }
    QCoro::Task<void> submit() { return save(); }
    QCoro::Task<void> loadBalances();

    // The choices as the user makes them in the dropdowns.
    void chooseProduct(const std::optional<QString> &id);
    void chooseSource(const std::optional<QString> &id);
    void chooseTarget(const std::optional<QString> &id);

    QComboBox *productCombo() const { return m_product; }
    QComboBox *sourceCombo() const { return m_source; }
    QComboBox *targetCombo() const { return m_target; }
    QWidget *preview() const { return m_preview; }
    QPushButton *refreshButton() const { return m_refresh; }
    StockTransferStockCard *sourceCard() const { return m_sourceCard; }
    StockTransferStockCard *targetCard() const { return m_targetCard; }
    PanelTextField *quantityField() const { return m_quantity; }
    PanelTextField *unitCostField() const { return m_unitCost; }
    PanelTextField *referenceField() const { return m_reference; }
    PanelTextField *noteField() const { return m_note; }

public Q_SLOTS:
    // Nothing closes it while the request runs: its answer decides.
    void reject() override;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> confirmSend() override;
    QCoro::Task<bool> send() override;
    void applyFormLocks() override;

private:
    StockTransferLists lists() const;
    void fillChoices();
    void refreshPreview();

    std::optional<QString> m_productId;
    std::optional<QString> m_sourceId;
    std::optional<QString> m_targetId;
    bool m_checking = false;
    bool m_balancesLoading = false;
    // A source warehouse's own balance rows (every page), read when the held rows leave its row
    // out; dropped when the balances are read again.
    std::map<QString, std::vector<Json>> m_sourceRows;

    QComboBox *m_product = nullptr;
    QComboBox *m_source = nullptr;
    QComboBox *m_target = nullptr;
    QWidget *m_preview = nullptr;
    QPushButton *m_refresh = nullptr;
    StockTransferStockCard *m_sourceCard = nullptr;
    StockTransferStockCard *m_targetCard = nullptr;
    PanelTextField *m_quantity = nullptr;
    PanelTextField *m_unitCost = nullptr;
    PanelTextField *m_reference = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
