/*
 * Builds the form for a manual journal entry: date, cash flow class, optional branch, description,
 * and a list of lines with account, debit, credit and note. One lambda in the constructor gathers
 * the widgets into a ManualJournalInput, and the totals, the state list, the rule check and the
 * request body all work from that value. The totals are worked out again from the whole input when
 * a figure or the set of lines changes. The base dialog receives the gathering, checking and
 * sending steps through setParts(), once the widgets they point to exist.
 */
#include "layouts/panelPage/modules/finance/manualJournalDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelInputFilters.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/lines/fieldLines.h"
#include "layouts/panelPage/modules/kit/forms/formNote.h"
#include "layouts/panelPage/modules/kit/forms/formRuleProblem.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A line's inputs, in the order its description lists them.
enum JournalColumn { kAccount, kDebit, kCredit, kNote };

// Makes the debit and credit inputs of a line. The text stays as typed: "1.250,50" passes whole,
// while letters and a minus sign are not among the kept characters.
PanelTextField *amountField(const LineInput &input, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = input.label;
    options.keyboardType = PanelKeyboardType::number;
    // Digits and both separators: how the amount reads is the dialog's rule, not the field's.
    options.inputFormatters = PanelInputFilters{panelKeepCharacters(QStringLiteral("0123456789,."))};
    return new PanelTextField(options, parent);
}

// Returns the caption and value as one box owned by `parent`, and hands the value label out
// through `value`, which must not be null. The label starts empty and is filled by showTotals().
QWidget *totalColumn(const QString &caption, const char *name, QLabel **value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(moduleText(caption, 12, QFont::DemiBold, true, box));
    *value = moduleText(QString(), 16, QFont::ExtraBold, false, box);
    (*value)->setObjectName(QString::fromLatin1(name));
    column->addWidget(*value);
    return box;
}

// A free function because its result goes to the base class constructor, before any part of the
// dialog itself exists.
FormDialogOptions journalFormOptions()
{
    FormDialogOptions options =
        entryFormOptions({QStringLiteral("manualJournalDialog"), QStringLiteral("Manuel Yevmiye Kaydı"), 948, 820, 640,
                          QStringLiteral("Yevmiyeyi Kaydet"), QStringLiteral("manualJournalSave"),
                          QStringLiteral("manualJournalCancel")});
    options.busyText = options.saveText; // the spinner says it is on its way
    options.saveIcon = moduleGlyph(ModuleGlyph::CheckCircle, Qt::white);
    // The amounts may still be corrected while the confirmation is open.
    options.lockTexts = false;
    return options;
}

// An account with its debit or credit over the line's own note. An entry has a debit side and a
// credit side: two lines always stay.
FieldLinesOptions journalLineOptions(int headSpacing)
{
    // Debit and credit differ only in name, label and field. Both start at "0", so a user fills in
    // just the side the line needs. The ruleField number is what the constructor later passes to
    // inputFor() to find the input a problem belongs to, so both places must cast the same enum.
    const auto amount = [](const char *name, const QString &label, ManualJournalField field) {
        return LineInput{.name = name,
                         .label = label,
                         .start = QStringLiteral("0"),
                         .ruleField = int(field),
                         .figures = true,
                         .make = &amountField};
    };
    // The order of `inputs` must match JournalColumn, since the values are read back by those
    // indexes. Swapping debit and credit here alone would book each amount on the wrong side
    // without any error. The minimum of 2 goes with the two lines the constructor adds.
    return {.list = {.heading = QStringLiteral("Yevmiye Satırları"),
                     .addName = QStringLiteral("manualJournalAddLine"),
                     .minimum = 2,
                     .headSpacing = headSpacing},
            .lineName = QStringLiteral("manualJournalLine"),
            .margins = {12, 10, 12, 12},
            .inputs = {{.kind = LineInput::Kind::Choice,
                        .name = "manualJournalLineAccount",
                        .label = QStringLiteral("Muhasebe Hesabı %1 *"),
                        .stretch = 3,
                        .ruleField = int(ManualJournalField::Account)},
                       amount("manualJournalLineDebit", QStringLiteral("Borç"), ManualJournalField::Debit),
                       amount("manualJournalLineCredit", QStringLiteral("Alacak"), ManualJournalField::Credit),
                       {.name = "manualJournalLineNote",
                        .label = QStringLiteral("Satır Açıklaması (İsteğe Bağlı)"),
                        .row = 1,
                        .make =
                            [](const LineInput &input, QWidget *parent) {
                                // Free text: unlike the amounts, the note gets no character filter
                                // and no number keyboard.
                                PanelTextFieldOptions options;
                                options.label = input.label;
                                return new PanelTextField(options, parent);
                            }}},
            .removeName = QStringLiteral("manualJournalLineRemove")};
}

// Works out both sums from all lines each time and keeps no running total, so a removed line needs
// no correction. With 100 on the debit side and 90 on the credit side, the labels show both sums
// and the state reads "Dengede Değil" in the warning role; raising the credit to 100 turns it to
// "Dengede" and success.
void showTotals(const ManualJournalInput &input, QLabel *debitTotal, QLabel *creditTotal, QLabel *balance)
{
    const double debit = manualJournalDebitTotal(input.lines);
    const double credit = manualJournalCreditTotal(input.lines);
    debitTotal->setText(panelMoney(Json(debit)));
    creditTotal->setText(panelMoney(Json(credit)));
    const bool balanced = manualJournalBalanced(debit, credit);
    balance->setText(balanced ? QStringLiteral("Dengede") : QStringLiteral("Dengede Değil"));
    balance->setProperty("accountingRole", balanced ? QStringLiteral("success") : QStringLiteral("warning"));
    // Qt does not apply style rules again when a dynamic property changes. Without this pair the
    // label would keep the colours of its former role.
    balance->style()->unpolish(balance);
    balance->style()->polish(balance);
}

// Flattens the input into four texts for the head and four for each line: two lines give 12
// entries, three give 16, so adding or removing a line always changes the list. A missing branch
// or account reads as an empty text. A new input field must be added here too, or a change to it
// leaves the state the same.
QStringList journalState(const ManualJournalInput &input)
{
    QStringList state{input.entryDate, input.description, input.cashFlowCategory, input.branchId.value_or(QString())};
    for (const ManualJournalLineInput &line : input.lines)
        state << line.accountId.value_or(QString()) << line.debit << line.credit << line.description;
    return state;
}

} // namespace

ManualJournalDialog::ManualJournalDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context)
    : DraftFormDialog(core, journalFormOptions(), context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // formNote() hands its text label out through this pointer, which is why it can be given its
    // role right after the call.
    QLabel *noticeText = nullptr;
    form->addWidget(formNote(QStringLiteral("Manuel yevmiye mali kayıt oluşturur. Borç ve alacak toplamları eşit "
                                            "olmalıdır. Yanlış kayıtlar silinmez; geri alma kaydı ile düzeltilir."),
                             {.kind = QStringLiteral("warning")}, &noticeText, content));
    noticeText->setProperty("accountingRole", QStringLiteral("warning"));

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(12);
    PanelTextFieldOptions dateOptions;
    dateOptions.label = QStringLiteral("Kayıt Tarihi");
    dateOptions.hint = QStringLiteral("GG.AA.YYYY");
    auto *date = new PanelTextField(dateOptions, content);
    date->setObjectName(QStringLiteral("manualJournalDate"));
    // Starts on today's date. It remains plain text that the user can overwrite, and it enters the
    // draft just as it is typed.
    date->setText(manualJournalDateText(Clock::instance().now().date()));
    dateRow->addWidget(date, 1, Qt::AlignBottom);
    QComboBox *cashFlow = nullptr;
    dateRow->addWidget(formDropdown(QStringLiteral("Nakit Akışı Sınıfı"), manualJournalCashFlowChoices(), &cashFlow,
                                    content),
                       1, Qt::AlignBottom);
    cashFlow->setObjectName(QStringLiteral("manualJournalCashFlow"));
    form->addLayout(dateRow);

    QComboBox *branch = nullptr; // none while the company has no branches
    // Decided once, when the dialog is built: branches that arrive later do not add the dropdown
    // to an open form.
    if (!core.branches.get().empty()) {
        form->addWidget(formDropdown(QStringLiteral("Şube (İsteğe Bağlı)"),
                                     manualJournalBranchChoices(core.branches.get()), &branch, content));
        branch->setObjectName(QStringLiteral("manualJournalBranch"));
    }

    PanelTextFieldOptions descriptionOptions;
    descriptionOptions.label = QStringLiteral("Açıklama *");
    descriptionOptions.hint = QStringLiteral("Yevmiye açıklaması");
    auto *description = new PanelTextField(descriptionOptions, content);
    description->setObjectName(QStringLiteral("manualJournalDescription"));
    form->addWidget(description);

    auto *lines = new FieldLineList(journalLineOptions(form->spacing()), content);
    lines->setObjectName(QStringLiteral("manualJournalLines"));
    form->addWidget(lines);

    auto *totals = new PanelCard(nullptr, {16, 14, 16, 14}, 16, content);
    auto *totalsRow = new QHBoxLayout;
    cardColumn(totals)->addLayout(totalsRow);
    QLabel *debitTotal = nullptr;
    QLabel *creditTotal = nullptr;
    QLabel *balance = nullptr;
    totalsRow->addWidget(totalColumn(QStringLiteral("Toplam Borç"), "manualJournalDebitTotal", &debitTotal, totals), 1);
    totalsRow->addWidget(totalColumn(QStringLiteral("Toplam Alacak"), "manualJournalCreditTotal", &creditTotal, totals),
                         1);
    totalsRow->addWidget(totalColumn(QStringLiteral("Durum"), "manualJournalBalance", &balance, totals), 1);
    form->addWidget(totals);
    form->addStretch(1);

    // Reads the widgets as they are at the moment of the call. The pointers are captured by value
    // because copies of this lambda outlive the constructor, in the totals slot and in setParts().
    const auto input = [date, description, cashFlow, branch, lines] {
        ManualJournalInput input;
        input.entryDate = date->text();
        input.description = description->text();
        // A dropdown without a value still gives the entry a class, so cashFlowCategory is never
        // left unset.
        input.cashFlowCategory = formComboValue(cashFlow).value_or(QStringLiteral("UNCLASSIFIED"));
        // Without the dropdown the branch stays unset, which is not the same as an empty id.
        if (branch)
            input.branchId = formComboValue(branch);
        // Lines the user left blank are taken along as well. The position in the draft therefore
        // equals the position on screen, and a problem's line number can lead back to the right
        // input.
        for (int i = 0; i < lines->count(); ++i)
            input.lines.push_back(
                {lines->chosen(i, kAccount), lines->text(i, kDebit), lines->text(i, kCredit), lines->text(i, kNote)});
        return input;
    };
    // Copies the gathering lambda and the three label pointers, so it stays valid as a slot after
    // the constructor returns.
    const auto refreshTotals = [=] { showTotals(input(), debitTotal, creditTotal, balance); };
    const auto offerAccounts = [lines, &core, &finance] {
        lines->setChoices(kAccount, manualJournalAccountChoices(finance.accountingChart.get()));
    };
    offerAccounts();
    // The call above offers the accounts the chart holds now; this repeats it when the chart
    // changes while the dialog is open. With `lines` as the context, the connection ends together
    // with the list.
    connect(&finance.accountingChart, &ObservableBase::changed, lines, offerAccounts);
    // Both signals are needed: removing a line changes the sums without any figure being edited.
    // They are connected before the first addLine() because the constructor never calls
    // refreshTotals() itself, so the labels are filled through these signals alone.
    connect(lines, &FieldLineList::figuresEdited, this, refreshTotals);
    connect(lines, &LineList::linesChanged, this, refreshTotals);
    // Opens with one line for the debit side and one for the credit side, the same number as the
    // minimum in journalLineOptions().
    lines->addLine();
    lines->addLine();

    // Checking, state and sending each take a ManualJournalInput and do not read the widgets for
    // its values, so what is checked and what is sent have the same form. `finance` is held by
    // reference and must still exist when the entry is sent.
    setParts(
        {.draft = input,
         .state = &journalState,
         .problem =
             [description, lines](const ManualJournalInput &d) {
                 // Turns a broken rule into the widget to point at. A problem with the description
                 // leads to that field; any other is looked up by line and field, so a missing
                 // account on a line leads to that line's account choice. A rule for another input
                 // outside the lines would need its own case here.
                 return formRuleProblem(manualJournalProblem(d), [&](const ManualJournalProblem &problem) {
                     return problem.field == ManualJournalField::Description
                                ? description
                                : lines->inputFor(problem.line, int(problem.field));
                 });
             },
         // Locked until the confirmation is answered too: it is asked inside the operation.
         .send = [&core, &finance](
                     const ManualJournalInput &d) { return finance.createAccountingJournal(manualJournalBody(d)); }});
}

} // namespace korvane
