/*
 * Runs the line list of a sales form for its subclasses. A subclass adds the list with its rules
 * first and calls startLines() at the end of its own constructor, which puts in the opening lines
 * and connects the list's signals. From then on the list reports what the user does, the rules
 * make or change the line, and the subclass's refreshTotals() and fillChoices() show the result.
 */
#include "layouts/panelPage/modules/sales/lineFormDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QVBoxLayout>

namespace korvane {

FormDialogOptions lineFormOptions(const QString &objectName, const QString &namePrefix, const QString &title)
{
    FormDialogOptions options;
    options.objectName = objectName;
    options.title = title;
    options.titleName = namePrefix + QStringLiteral("Title");
    options.contentMinWidth = 300;
    options.formRightMargin = 8;
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveName = namePrefix + QStringLiteral("Save");
    options.cancelName = namePrefix + QStringLiteral("Cancel");
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::Ignored;
    // Closing asks nothing; only the choices and buttons wait for the answer.
    options.cancelAsks = false;
    options.escapeAsks = false;
    options.lockTexts = false;
    return options;
}

LineFormDialog::LineFormDialog(WorkspaceCore &core, SalesFamily &sales, FormDialogOptions options, QWidget *context)
    : FormDialog(core, std::move(options), context)
{}

LineFormDialog::~LineFormDialog() = default;

InvoiceLineList *LineFormDialog::addLineList(InvoiceLineList::Options options, LineRules rules)
{
    // newLine is called without a test for an empty function, so the rules must carry one before
    // startLines() or addLine() runs.
    m_rules = std::move(rules);
    m_lines = new InvoiceLineList(std::move(options), formContent());
    formLayout()->addWidget(m_lines);
    return m_lines;
}

void LineFormDialog::startLines(std::initializer_list<ObservableBase *> watched,
                                const std::vector<InvoiceLineInput> &opening)
{
    // The opening lines go in before the signals are connected, so filling the list sets off no
    // slot and the totals are worked out once, below.
    for (const InvoiceLineInput &line : opening)
        m_lines->append(line, lineProducts());
    if (opening.empty())
        m_lines->append(m_rules.newLine(), lineProducts());
    // A virtual call that reaches the subclass because startLines() runs in the subclass's
    // constructor; from this class's own constructor it would be a pure virtual call.
    fillChoices();
    refreshTotals();
    connect(m_lines, &InvoiceLineList::addRequested, this, &LineFormDialog::addLine);
    connect(m_lines, &InvoiceLineList::productChosen, this, &LineFormDialog::setProduct);
    connect(m_lines, &InvoiceLineList::edited, this, [this] { refreshTotals(); });
    connect(m_lines, &InvoiceLineList::linesChanged, this, [this] {
        refreshTotals();
        fitContent();
    });
    // The lists may arrive or change while the dialog is open.
    for (ObservableBase *list : watched)
        connect(list, &ObservableBase::changed, this, [this] { fillChoices(); });
    markClean();
}

void LineFormDialog::addLine()
{
    if (!linesOpen())
        return;
    m_lines->append(m_rules.newLine(), lineProducts());
    // The new line's widgets did not exist when the locks were last applied.
    applyFormLocks();
}

void LineFormDialog::removeLine(int index) { m_lines->remove(index); }

void LineFormDialog::setProduct(int index, const std::optional<QString> &productId)
{
    if (index < 0 || index >= lineCount() || !linesOpen())
        return;
    InvoiceLineEditor *editor = lineEditor(index);
    // Starting from the editor's present line keeps what was typed on it, except where the rule
    // replaces it.
    InvoiceLineInput line = editor->line();
    if (m_rules.withProduct)
        line = m_rules.withProduct(std::move(line), productId, core().products.get());
    else
        line.productId = productId;
    editor->setLine(line);
    refreshTotals();
}

std::vector<Json> LineFormDialog::lineProducts() const { return core().products.get(); }

int LineFormDialog::lineCount() const { return m_lines->count(); }

InvoiceLineEditor *LineFormDialog::lineEditor(int index) const { return m_lines->editor(index); }

QPushButton *LineFormDialog::addLineButton() const { return m_lines->addButton(); }

QStringList LineFormDialog::linesState() const
{
    // Ten texts a line in one flat list, so two lines give twenty; no product reads the same as an
    // empty id.
    QStringList state;
    for (const InvoiceLineInput &line : m_lines->lines())
        state << line.productId.value_or(QString()) << line.code << line.name << line.unit << line.quantity
              << line.unitPrice << line.discount << line.vatRate << line.withholdingRate << line.minimum;
    return state;
}

} // namespace korvane
