#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Ürün Reçetesi": the current recipe of one product, or a new one when the product has none.
// It reads the recipe first; only a product without a recipe opens in create mode. A read that
// failed any other way offers a retry and keeps saving off, so a real recipe is never replaced
// by the defaults. The summary follows every change; saving asks first and goes through the
// workspace, which tells the user and scans the recipes again.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/productBomRules.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace korvane {

class LineList;
class PanelEmpty;
class PanelErrorState;

class ProductBomDialog final : public FormDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 720;

    ProductBomDialog(WorkspaceCore &core, StockFamily &stock, Json product, QWidget *context);
    ~ProductBomDialog() override;

    enum class Stage { Loading, Unreadable, Ready };
    Stage stage() const { return m_stage; }
    bool exists() const { return m_exists; }
    ProductBomForm form() const;
    ProductBomSummary summary() const;
    // Reads the recipe again (the unreadable state's "Tekrar Dene").
    QCoro::Task<void> load();

    // What the user does with the component choice and the line buttons.
    void chooseComponent(const QString &componentId);
    void addComponent();
    void removeLine(int index);

    // The three inputs of line `index`: quantity, waste, note.
    PanelTextField *lineField(int index, int which) const;

protected:
    QStringList formState() const override;
    bool canSend() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> confirmSend() override;
    QCoro::Task<bool> send() override;

private:
    struct LineEditor
    {
        QString componentId;
        QWidget *box = nullptr;
        PanelTextField *quantity = nullptr;
        PanelTextField *waste = nullptr;
        PanelTextField *note = nullptr;
    };

    void buildForm();
    void setStage(Stage stage);
    void applyForm(const ProductBomForm &form);
    void addLine(const ProductBomLine &line);
    void refreshComponents();
    void showLines();
    void refreshSummary();
    std::vector<Json> eligible() const;
    QString productId() const;

    StockFamily &m_stock;
    Json m_product;
    Stage m_stage = Stage::Loading;
    bool m_exists = false;
    bool m_filling = false; // the summary waits while a read fills the form
    std::optional<QString> m_toAdd;
    std::vector<LineEditor> m_lines;

    QWidget *m_loading = nullptr;
    PanelErrorState *m_error = nullptr;
    QWidget *m_body = nullptr;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_output = nullptr;
    PanelTextField *m_notes = nullptr;
    QComboBox *m_status = nullptr;
    QLabel *m_lineCount = nullptr;
    QWidget *m_addRow = nullptr;
    QComboBox *m_component = nullptr;
    QPushButton *m_add = nullptr;
    PanelEmpty *m_noComponents = nullptr;
    LineList *m_lineList = nullptr;
    QLabel *m_summaryOutput = nullptr;
    QLabel *m_summaryCount = nullptr;
    QLabel *m_summaryStatus = nullptr;
    QVBoxLayout *m_summaryLines = nullptr;
};

} // namespace korvane
