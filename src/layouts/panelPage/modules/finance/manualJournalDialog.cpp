#include "layouts/panelPage/modules/finance/manualJournalDialog.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelInputFilters.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/lineEditor.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

PanelTextField *amountField(const QString &label, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.keyboardType = PanelKeyboardType::number;
    // Digits and both separators: how the amount reads is the dialog's rule, not the field's.
    options.inputFormatters = PanelInputFilters{panelKeepCharacters(QStringLiteral("0123456789,."))};
    auto *field = new PanelTextField(options, parent);
    field->setText(QStringLiteral("0"));
    return field;
}

QWidget *totalColumn(const QString &caption, QLabel **value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(moduleText(caption, 12, QFont::DemiBold, true, box));
    *value = moduleText(QString(), 16, QFont::ExtraBold, false, box);
    column->addWidget(*value);
    return box;
}

} // namespace

namespace {

FormDialogOptions journalFormOptions()
{
    FormDialogOptions options = entryFormOptions(
        {QStringLiteral("manualJournalDialog"), QStringLiteral("Manuel Yevmiye Kaydı"), 948, 820, 640,
         QStringLiteral("Yevmiyeyi Kaydet"), QStringLiteral("manualJournalSave"), QStringLiteral("manualJournalCancel")});
    options.busyText = options.saveText; // the spinner says it is on its way
    options.saveIcon = moduleGlyph(ModuleGlyph::CheckCircle, Qt::white);
    // The amounts may still be corrected while the confirmation is open.
    options.lockTexts = false;
    return options;
}

} // namespace

ManualJournalDialog::ManualJournalDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller, journalFormOptions(), context),
      m_accounts(manualJournalAccountChoices(controller.accountingChart.get()))
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    auto *notice = new QFrame(content);
    notice->setProperty("accountingBox", QStringLiteral("warning"));
    notice->setAttribute(Qt::WA_StyledBackground);
    auto *noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(12, 10, 12, 10);
    QLabel *noticeText = moduleText(QStringLiteral("Manuel yevmiye mali kayıt oluşturur. Borç ve alacak toplamları "
                                                       "eşit olmalıdır. Yanlış kayıtlar silinmez; geri alma kaydı ile "
                                                       "düzeltilir."),
                                        13, QFont::DemiBold, false, notice);
    noticeText->setProperty("accountingRole", QStringLiteral("warning"));
    noticeText->setWordWrap(true);
    noticeRow->addWidget(noticeText);
    form->addWidget(notice);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(12);
    PanelTextFieldOptions dateOptions;
    dateOptions.label = QStringLiteral("Kayıt Tarihi");
    dateOptions.hint = QStringLiteral("GG.AA.YYYY");
    m_date = new PanelTextField(dateOptions, content);
    m_date->setObjectName(QStringLiteral("manualJournalDate"));
    m_date->setText(manualJournalDateText(Clock::instance().now().date()));
    dateRow->addWidget(m_date, 1, Qt::AlignBottom);
    dateRow->addWidget(formDropdown(QStringLiteral("Nakit Akışı Sınıfı"), manualJournalCashFlowChoices(),
                                          &m_cashFlow, content),
                       1, Qt::AlignBottom);
    form->addLayout(dateRow);

    if (!controller.branches.get().empty()) {
        form->addWidget(formDropdown(QStringLiteral("Şube (İsteğe Bağlı)"),
                                           manualJournalBranchChoices(controller.branches.get()), &m_branch, content));
    }

    PanelTextFieldOptions descriptionOptions;
    descriptionOptions.label = QStringLiteral("Açıklama *");
    descriptionOptions.hint = QStringLiteral("Yevmiye açıklaması");
    m_description = new PanelTextField(descriptionOptions, content);
    m_description->setObjectName(QStringLiteral("manualJournalDescription"));
    form->addWidget(m_description);

    // An entry has a debit side and a credit side: two lines always stay.
    m_lineList = m_lines.makeList({.heading = QStringLiteral("Yevmiye Satırları"),
                                   .addName = QStringLiteral("manualJournalAddLine"),
                                   .minimum = 2,
                                   .headSpacing = form->spacing()},
                                  content, this, [this] { addLine(); }, [this] {
                                      refreshLines();
                                      refreshTotals();
                                  });
    m_addLine = m_lineList->addButton();
    form->addWidget(m_lineList);

    auto *totals = new PanelCard(nullptr, {16, 14, 16, 14}, 16, content);
    auto *totalsRow = new QHBoxLayout;
    cardColumn(totals)->addLayout(totalsRow);
    totalsRow->addWidget(totalColumn(QStringLiteral("Toplam Borç"), &m_debitTotal, totals), 1);
    totalsRow->addWidget(totalColumn(QStringLiteral("Toplam Alacak"), &m_creditTotal, totals), 1);
    totalsRow->addWidget(totalColumn(QStringLiteral("Durum"), &m_balance, totals), 1);
    m_debitTotal->setObjectName(QStringLiteral("manualJournalDebitTotal"));
    m_creditTotal->setObjectName(QStringLiteral("manualJournalCreditTotal"));
    m_balance->setObjectName(QStringLiteral("manualJournalBalance"));
    form->addWidget(totals);
    form->addStretch(1);

    addLine();
    addLine();

    connect(&controller.accountingChart, &ObservableBase::changed, this, [this] {
        m_accounts = manualJournalAccountChoices(this->controller().accountingChart.get());
        for (Line &line : m_lines)
            fillAccounts(line);
    });
    markClean();
}

ManualJournalDialog::~ManualJournalDialog() = default;

void ManualJournalDialog::fillAccounts(Line &line)
{
    const QSignalBlocker blocker(line.account);
    line.account->clear();
    for (const FormChoice &choice : m_accounts)
        line.account->addItem(choice.label, choice.value ? QVariant(*choice.value) : QVariant());
    // A chosen account that is no longer offered stays chosen but shows empty.
    line.account->setCurrentIndex(line.accountId ? line.account->findData(*line.accountId) : -1);
}

void ManualJournalDialog::addLine()
{
    Line line;
    QVBoxLayout *column = nullptr;
    line.box = lineBox(QStringLiteral("manualJournalLine"), {12, 10, 12, 12}, &column, m_lineList);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    QWidget *accountBox = formDropdown(QString(), {}, &line.account, line.box);
    line.account->setPlaceholderText(QString());
    row->addWidget(accountBox, 3, Qt::AlignBottom);
    line.debit = amountField(QStringLiteral("Borç"), line.box);
    line.credit = amountField(QStringLiteral("Alacak"), line.box);
    row->addWidget(line.debit, 1, Qt::AlignBottom);
    row->addWidget(line.credit, 1, Qt::AlignBottom);
    line.remove = lineRemoveButton(QStringLiteral("Satırı Sil"), line.box);
    row->addWidget(line.remove, 0, Qt::AlignBottom);
    column->addLayout(row);
    PanelTextFieldOptions noteOptions;
    noteOptions.label = QStringLiteral("Satır Açıklaması (İsteğe Bağlı)");
    line.description = new PanelTextField(noteOptions, line.box);
    column->addWidget(line.description);

    QFrame *box = line.box;
    connect(line.account, &QComboBox::activated, this, [this, box](int choice) {
        const int index = m_lines.indexOf(box);
        if (index < 0)
            return;
        Line &target = m_lines.at(index);
        const QVariant value = target.account->itemData(choice);
        target.accountId = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    });
    for (PanelTextField *field : {line.debit, line.credit})
        connect(field, &PanelTextField::textChanged, this, [this] { refreshTotals(); });

    fillAccounts(m_lines.append(line));
    refreshLines();
    refreshTotals();
}

void ManualJournalDialog::removeLine(int index)
{
    if (!saving())
        m_lineList->remove(index);
}

void ManualJournalDialog::chooseAccount(int index, const QString &accountId)
{
    Line &target = m_lines.at(index);
    const int choice = target.account->findData(accountId);
    if (choice < 0)
        return;
    target.account->setCurrentIndex(choice);
    Q_EMIT target.account->activated(choice);
}

void ManualJournalDialog::refreshLines()
{
    for (int i = 0; i < m_lines.count(); ++i) {
        Line &line = m_lines.at(i);
        const QString caption = QStringLiteral("Muhasebe Hesabı %1 *").arg(i + 1);
        line.account->setAccessibleName(caption);
        if (auto *label = qobject_cast<QLabel *>(line.account->parentWidget()->layout()->itemAt(0)->widget()))
            label->setText(caption);
    }
}

double ManualJournalDialog::debitTotal() const { return manualJournalDebitTotal(input().lines); }

double ManualJournalDialog::creditTotal() const { return manualJournalCreditTotal(input().lines); }

void ManualJournalDialog::refreshTotals()
{
    const double debit = debitTotal();
    const double credit = creditTotal();
    m_debitTotal->setText(panelMoney(Json(debit)));
    m_creditTotal->setText(panelMoney(Json(credit)));
    const bool balanced = manualJournalBalanced(debit, credit);
    m_balance->setText(balanced ? QStringLiteral("Dengede") : QStringLiteral("Dengede Değil"));
    m_balance->setProperty("accountingRole", balanced ? QStringLiteral("success") : QStringLiteral("warning"));
    m_balance->style()->unpolish(m_balance);
    m_balance->style()->polish(m_balance);
}

ManualJournalInput ManualJournalDialog::input() const
{
    ManualJournalInput input;
    input.entryDate = m_date->text();
    input.description = m_description->text();
    input.cashFlowCategory = formComboValue(m_cashFlow).value_or(QStringLiteral("UNCLASSIFIED"));
    if (m_branch)
        input.branchId = formComboValue(m_branch);
    for (const Line &line : m_lines) {
        ManualJournalLineInput entry;
        entry.accountId = line.accountId;
        entry.debit = line.debit->text();
        entry.credit = line.credit->text();
        entry.description = line.description->text();
        input.lines.push_back(std::move(entry));
    }
    return input;
}

QStringList ManualJournalDialog::formState() const
{
    const ManualJournalInput current = input();
    QStringList state{current.entryDate, current.description, current.cashFlowCategory,
                      current.branchId.value_or(QString())};
    for (const ManualJournalLineInput &line : current.lines)
        state << line.accountId.value_or(QString()) << line.debit << line.credit << line.description;
    return state;
}

std::optional<FormProblem> ManualJournalDialog::formProblem() const
{
    const std::optional<ManualJournalProblem> problem = manualJournalProblem(input());
    if (!problem)
        return std::nullopt;
    QWidget *field = nullptr;
    const Line *line = m_lines.find(problem->line);
    switch (problem->field) {
    case ManualJournalField::None: break;
    case ManualJournalField::Description: field = m_description; break;
    case ManualJournalField::Account: field = line ? line->account : nullptr; break;
    case ManualJournalField::Debit: field = line ? line->debit : nullptr; break;
    case ManualJournalField::Credit: field = line ? line->credit : nullptr; break;
    }
    return FormProblem{problem->warning.title, problem->warning.message, field};
}

QCoro::Task<bool> ManualJournalDialog::send()
{
    // Locked until the confirmation is answered too: it is asked inside the operation.
    Json body = manualJournalBody(input());
    co_return co_await controller().createAccountingJournal(std::move(body));
}

} // namespace korvane
