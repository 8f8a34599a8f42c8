#pragma once

// The base of the sales forms built around a list of lines (a quote, an imported marketplace
// order, a dealer's catalogue and first order, a POS sale, a despatch note or E-SMM draft): the
// list sits in the form, a new line and a product chosen on a line are the form's own rules, and
// every edit, added or removed line and product choice works the totals out again; the form fits
// its height again when a line comes or goes.

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace korvane {

class ObservableBase;

// The options of the new-document forms: they grow with their lines until they scroll, ignore a
// click beside them, close without asking, and keep their texts editable while they send (only the
// choices and buttons wait for the answer). `namePrefix` names the heading, "Vazgeç" and the save button
// ("<prefix>Title", "<prefix>Cancel", "<prefix>Save"). The caller gives the shape and the texts.
FormDialogOptions lineFormOptions(const QString &objectName, const QString &namePrefix, const QString &title);

// What a form's lines are: the line "Satır Ekle" adds, and a line once a product is chosen on it
// (none: the choice changes nothing but the product).
struct LineRules
{
    std::function<InvoiceLineInput()> newLine;
    std::function<InvoiceLineInput(InvoiceLineInput, const std::optional<QString> &, const std::vector<Json> &)>
        withProduct;
};

class LineFormDialog : public FormDialog
{
    Q_OBJECT
public:
    ~LineFormDialog() override;

    // ---- What the user does ----
    void addLine();
    void removeLine(int index); // only while more than one line remains
    void setProduct(int index, const std::optional<QString> &productId);

    // ---- What tests look at ----
    int lineCount() const;
    InvoiceLineEditor *lineEditor(int index) const;
    QPushButton *addLineButton() const;

protected:
    LineFormDialog(PanelController &controller, FormDialogOptions options, QWidget *context);

    // Makes the list of lines, whose lines follow `rules`, and adds it to the form.
    InvoiceLineList *addLineList(InvoiceLineList::Options options, LineRules rules);
    InvoiceLineList *lineList() const { return m_lines; }
    // The end of a subclass's constructor: the lines the form opens with (one new line when none
    // is given), the choices and the totals, the choices filled again whenever one of `watched`
    // changes, then the opening values.
    void startLines(std::initializer_list<ObservableBase *> watched,
                    const std::vector<InvoiceLineInput> &opening = {});
    // The lines' part of formState(): every text of every line, and its product.
    QStringList linesState() const;

    // The products a line may be tied to; none for lines that name no product.
    virtual std::vector<Json> lineProducts() const;
    // False once the lines are settled (sent already): no line is added and no product changed.
    virtual bool linesOpen() const { return true; }
    virtual void fillChoices() = 0;
    virtual void refreshTotals() {}

private:
    InvoiceLineList *m_lines = nullptr;
    LineRules m_rules;
};

} // namespace korvane
