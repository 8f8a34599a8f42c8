#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The base of the sales forms built around a list of lines (a quote, an imported marketplace
// order, a dealer's catalogue and first order, a POS sale, a despatch note or E-SMM draft): the
// list sits in the form, a new line and a product chosen on a line are the form's own rules, and
// every edit, added or removed line and product choice works the totals out again; the form fits
// its height again when a line comes or goes.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include <QComboBox>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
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
    LineFormDialog(WorkspaceCore &core, SalesFamily &sales, FormDialogOptions options, QWidget *context);

    // Makes the list of lines, whose lines follow `rules`, and adds it to the form.
    InvoiceLineList *addLineList(InvoiceLineList::Options options, LineRules rules);
    InvoiceLineList *lineList() const { return m_lines; }
    // The end of a subclass's constructor: the lines the form opens with (one new line when none
    // is given), the choices and the totals, the choices filled again whenever one of `watched`
    // changes, then the opening values.
    void startLines(std::initializer_list<ObservableBase *> watched, const std::vector<InvoiceLineInput> &opening = {});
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

// A line form whose values make one draft: the choices are kept in it, each text field stands for
// one of its texts (filled from it once, read back by input()) and the lines are its `lines`
// member. A pick in a drop-down sets the choice it stands for and fills the choices again. The
// form's state is the choices it keeps, its texts and its lines.
template <typename Draft>
class DraftLineFormDialog : public LineFormDialog
{
public:
    using Lines = std::vector<InvoiceLineInput> Draft::*;

    // What the form holds now, as the checks, the totals and the body read it.
    Draft input() const
    {
        Draft now = m_draft;
        for (const auto &[field, member] : m_texts)
            now.*member = field->text();
        now.*m_lines = lineList()->lines();
        return now;
    }

protected:
    DraftLineFormDialog(WorkspaceCore &core, SalesFamily &sales, FormDialogOptions options, Draft draft,
                        QWidget *context, Lines lines = &Draft::lines)
        : LineFormDialog(core, sales, std::move(options), context), m_draft(std::move(draft)), m_lines(lines)
    {}

    // A text field and the draft's text it stands for.
    using Text = std::pair<PanelTextField *, QString Draft::*>;
    // Each field shows its text of the draft now; input() reads the texts back from the fields.
    void bindTexts(std::initializer_list<Text> texts)
    {
        for (const Text &text : texts) {
            text.first->setText(m_draft.*text.second);
            m_texts.push_back(text);
        }
    }
    // Keeps `value` as the draft's `member` and shows the choices again. The member may be one the
    // draft has from a base (a header shared by several drafts).
    template <typename Member, typename Value>
    void choose(Member member, Value value)
    {
        m_draft.*member = std::move(value);
        fillChoices();
    }
    // A choice of the draft that belongs to the form's state (in the order kept).
    void keepInState(std::optional<QString> Draft::*member) { m_choices.push_back(member); }
    void keepInState(QString Draft::*member) { m_keptTexts.push_back(member); }
    // A pick in `combo` chooses the draft's `member`; with `needsValue` a pick of nothing is passed over.
    void chooseOnPick(QComboBox *combo, std::optional<QString> Draft::*member, bool needsValue = false)
    {
        keepInState(member);
        QObject::connect(combo, &QComboBox::activated, this, [this, combo, member, needsValue] {
            const std::optional<QString> value = formComboValue(combo);
            if (value || !needsValue)
                choose(member, value);
        });
    }

    QStringList formState() const override
    {
        const Draft now = input();
        QStringList state;
        for (const auto member : m_choices)
            state << (now.*member).value_or(QString());
        for (const auto member : m_keptTexts)
            state << now.*member;
        for (const Text &text : m_texts)
            state << now.*text.second;
        return state + linesState();
    }

    Draft m_draft; // the choices and what the form keeps aside; the texts live in the fields

private:
    std::vector<std::optional<QString> Draft::*> m_choices;
    std::vector<QString Draft::*> m_keptTexts;
    std::vector<Text> m_texts;
    Lines m_lines;
};

// A draft that is new or a record read for editing and saved again whole; a loaded one without an
// id cannot be saved. The loaded record's id is the form's record id.
template <typename Draft>
class RecordDraftFormDialog : public DraftLineFormDialog<Draft>
{
public:
    bool editing() const { return m_editing; }

    // Whether `record` is a record read for editing rather than the empty map of a new draft.
    static bool isRecord(const Json &record) { return record.is_object() && !record.empty(); }

protected:
    RecordDraftFormDialog(WorkspaceCore &core, SalesFamily &sales, FormDialogOptions options, const Json &record,
                          Draft draft, QWidget *context)
        : DraftLineFormDialog<Draft>(core, sales, std::move(options), std::move(draft), context),
          m_editing(isRecord(record))
    {
        if (m_editing)
            this->setRecordId(edocRecordId(record));
    }

    // An id of blanks is no id.
    bool canSend() const override { return !m_editing || !this->recordId().trimmed().isEmpty(); }
    // Where a save goes: the loaded record, or none for a new draft.
    std::optional<QString> savedId() const
    {
        return m_editing ? std::optional<QString>(this->recordId()) : std::nullopt;
    }

private:
    bool m_editing = false;
};

} // namespace korvane
