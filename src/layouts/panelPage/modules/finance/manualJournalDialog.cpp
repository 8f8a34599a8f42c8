#include "layouts/panelPage/modules/finance/manualJournalDialog.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelInputFilters.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/lineEditor.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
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

ManualJournalDialog::ManualJournalDialog(PanelController &controller, QWidget *context)
    : PanelOverlayDialog(context, Shape{948, 820, 14, 20, true}), m_controller(controller),
      m_accounts(manualJournalAccountChoices(controller.accountingChart.get())),
      m_initialDate(manualJournalDateText(Clock::instance().now().date()))
{
    setObjectName(QStringLiteral("manualJournalDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Manuel Yevmiye Kaydı"));
    card()->setStyleSheet(moduleStyleSheet(context));

    const DialogCardLayout shape =
        dialogCardLayout(card(), QStringLiteral("Manuel Yevmiye Kaydı"), 14, 640, 6, 12);
    QVBoxLayout *column = shape.column;
    QWidget *content = shape.content;
    QVBoxLayout *form = shape.form;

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
    m_date->setText(m_initialDate);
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

    LineListOptions lines;
    lines.heading = QStringLiteral("Yevmiye Satırları");
    lines.addName = QStringLiteral("manualJournalAddLine");
    lines.minimum = 2; // an entry has a debit side and a credit side
    lines.headSpacing = form->spacing();
    m_lineList = new LineList(std::move(lines), content);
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

    const DialogActions actions =
        dialogActions(card(), ModuleGlyph::CheckCircle, QStringLiteral("Yevmiyeyi Kaydet"), QStringLiteral("manualJournalCancel"), QStringLiteral("manualJournalSave"));
    m_cancel = actions.cancel;
    m_save = actions.save;
    m_spinner = actions.spinner;
    column->addLayout(actions.row);

    addLine();
    addLine();
    m_dirty = false;

    connect(m_lineList, &LineList::addRequested, this, [this] { addLine(); });
    connect(m_lineList, &LineList::removed, this, [this](int index) {
        m_lines.erase(m_lines.begin() + index);
        m_dirty = true;
        refreshLines();
        refreshTotals();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    for (PanelTextField *field : {m_date, m_description})
        connect(field, &PanelTextField::textChanged, this, [this] { m_dirty = true; });
    connect(&controller.accountingChart, &ObservableBase::changed, this, [this] {
        m_accounts = manualJournalAccountChoices(m_controller.accountingChart.get());
        for (Line &line : m_lines)
            fillAccounts(line);
    });

    PanelFormKeyboardScopeOptions keys;
    keys.onSave = [this] { save(); };
    keys.onCancel = [this] { reject(); };
    keys.isDirty = [this] { return m_dirty; };
    m_keys = new PanelFormKeyboardScope(this, std::move(keys));
}

void ManualJournalDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card leaves the entry alone; only "Vazgeç" or Escape closes it.
    if (!cardGeometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    PanelOverlayDialog::mousePressEvent(event);
}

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
    line.box = new QFrame(m_lineList);
    line.box->setObjectName(QStringLiteral("manualJournalLine"));
    line.box->setProperty("accountingBox", QStringLiteral("line"));
    line.box->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(line.box);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    QWidget *accountBox = formDropdown(QString(), {}, &line.account, line.box);
    line.account->setPlaceholderText(QString());
    row->addWidget(accountBox, 3, Qt::AlignBottom);
    line.debit = amountField(QStringLiteral("Borç"), line.box);
    line.credit = amountField(QStringLiteral("Alacak"), line.box);
    row->addWidget(line.debit, 1, Qt::AlignBottom);
    row->addWidget(line.credit, 1, Qt::AlignBottom);
    line.remove = new QToolButton(line.box);
    line.remove->setProperty("accountingAction", true);
    line.remove->setIcon(moduleGlyph(ModuleGlyph::Delete, ThemaColor::error(nullptr)));
    line.remove->setIconSize(QSize(20, 20));
    line.remove->setToolTip(QStringLiteral("Satırı Sil"));
    line.remove->setAccessibleName(QStringLiteral("Satırı Sil"));
    row->addWidget(line.remove, 0, Qt::AlignBottom);
    column->addLayout(row);
    PanelTextFieldOptions noteOptions;
    noteOptions.label = QStringLiteral("Satır Açıklaması (İsteğe Bağlı)");
    line.description = new PanelTextField(noteOptions, line.box);
    column->addWidget(line.description);
    line.account->setEnabled(!m_busy);

    QFrame *box = line.box;
    connect(line.account, &QComboBox::activated, this, [this, box](int choice) {
        const int index = m_lineList->indexOf(box);
        if (index < 0)
            return;
        Line &target = m_lines[std::size_t(index)];
        const QVariant value = target.account->itemData(choice);
        target.accountId = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        m_dirty = true;
    });
    for (PanelTextField *field : {line.debit, line.credit, line.description}) {
        connect(field, &PanelTextField::textChanged, this, [this] {
            m_dirty = true;
            refreshTotals();
        });
    }

    m_lines.push_back(line);
    fillAccounts(m_lines.back());
    m_lineList->append(line.box, line.remove);
    m_dirty = true;
    refreshLines();
    refreshTotals();
}

void ManualJournalDialog::removeLine(int index) { m_lineList->remove(index); }

void ManualJournalDialog::chooseAccount(int index, const QString &accountId)
{
    Line &target = m_lines.at(std::size_t(index));
    const int choice = target.account->findData(accountId);
    if (choice < 0)
        return;
    target.account->setCurrentIndex(choice);
    Q_EMIT target.account->activated(choice);
}

void ManualJournalDialog::refreshLines()
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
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

void ManualJournalDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_keys->setBusy(busy);
    // The text fields stay editable; the choices, the line buttons and the actions wait.
    for (QWidget *widget : {static_cast<QWidget *>(m_cashFlow), static_cast<QWidget *>(m_branch),
                            static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_cancel)}) {
        if (widget)
            widget->setEnabled(!busy);
    }
    m_lineList->setBusy(busy);
    for (const Line &line : m_lines)
        line.account->setEnabled(!busy);
    showDialogSaveBusy(m_save, m_spinner, ModuleGlyph::CheckCircle, busy);
}

void ManualJournalDialog::focusProblem(const ManualJournalProblem &problem)
{
    QWidget *field = nullptr;
    const Line *line = problem.line >= 0 && problem.line < int(m_lines.size()) ? &m_lines[std::size_t(problem.line)]
                                                                               : nullptr;
    switch (problem.field) {
    case ManualJournalField::None: break;
    case ManualJournalField::Description: field = m_description->input(); break;
    case ManualJournalField::Account: field = line ? line->account : nullptr; break;
    case ManualJournalField::Debit: field = line ? line->debit->input() : nullptr; break;
    case ManualJournalField::Credit: field = line ? line->credit->input() : nullptr; break;
    }
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> ManualJournalDialog::save()
{
    if (m_busy)
        co_return;
    const ManualJournalInput current = input();
    if (const std::optional<ManualJournalProblem> problem = manualJournalProblem(current)) {
        m_controller.showMessage(problem->warning.title, problem->warning.message);
        focusProblem(*problem);
        co_return;
    }
    Json body = manualJournalBody(current);
    // Busy until the confirmation is answered too: it is asked inside the operation.
    setBusy(true);
    const QPointer<ManualJournalDialog> self(this);
    const bool saved = co_await m_controller.createAccountingJournal(std::move(body));
    if (!self || !isVisible())
        co_return;
    setBusy(false);
    if (saved)
        accept();
}

} // namespace korvane
