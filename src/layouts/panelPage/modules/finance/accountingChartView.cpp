/*
 * Shows the accounts of the finance chart as cards and creates or edits one account in a dialog.
 * The view reads the observable chart held by FinanceFamily, redraws its cards whenever that
 * changes, and asks for a new load only from its filter and clear handlers. A card's edit action
 * calls back into the view, which opens the dialog on that account. The dialog gathers its widgets
 * into one AccountingAccountForm, from which the change check, the validation and the sent body
 * are all derived. Dialog and view listen to the same chart, so a reload also refreshes the parent
 * choices of an open dialog.
 */
#include "layouts/panelPage/modules/finance/accountingChartView.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Each entry pairs a shown label with a code, and the code is what the form carries. Labels can be
// reworded freely; a changed code changes what selectCode finds and what is saved.
const std::vector<FormChoice> &accountTypeChoices()
{
    // Built on the first call and kept for the life of the program, so handing out a reference is
    // sound.
    static const std::vector<FormChoice> choices = {
        {QStringLiteral("Varlık"), QStringLiteral("ASSET")},
        {QStringLiteral("Borç / Yükümlülük"), QStringLiteral("LIABILITY")},
        {QStringLiteral("Özkaynak"), QStringLiteral("EQUITY")},
        {QStringLiteral("Gelir"), QStringLiteral("REVENUE")},
        {QStringLiteral("Gider"), QStringLiteral("EXPENSE")},
    };
    return choices;
}

const std::vector<FormChoice> &normalBalanceChoices()
{
    static const std::vector<FormChoice> choices = {{QStringLiteral("Borç"), QStringLiteral("DEBIT")},
                                                    {QStringLiteral("Alacak"), QStringLiteral("CREDIT")}};
    return choices;
}

const std::vector<FormChoice> &statusChoices()
{
    static const std::vector<FormChoice> choices = {{QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
                                                    {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")}};
    return choices;
}

// A code dropdown: the entry of `value`; an unknown code is added so that it is kept as it came.
void selectCode(QComboBox *combo, const QString &value)
{
    // The lookup is exact and case-sensitive. With the two status choices, "ACTIVE" gives index 0,
    // while "active" gives -1, is appended as a third entry and is selected at index 3 - 1 = 2.
    int index = combo->findData(value);
    if (index < 0) {
        combo->addItem(value, value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// Falls back to `kept` when the dropdown yields no value, so a missing selection never blanks a
// code that the account already had.
QString comboCode(const QComboBox *combo, const QString &kept) { return formComboValue(combo).value_or(kept); }

} // namespace

// ---- Card ----

AccountingAccountCard::AccountingAccountCard(const Json &account, bool canManage, std::function<void()> onEdit,
                                             QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(accountingAccountCardTexts(account))
{
    setObjectName(QStringLiteral("accountingAccountCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, moduleGlyph(ModuleGlyph::Wallet, Qt::black), 24,
                                                     QColor::fromRgba(tone::blue500), m_texts.title,
                                                     QStringLiteral("accountingAccountTitle"), 6);
    // A long name wraps; the badges keep to the right end.
    layout.title->setWordWrap(true);
    layout.head->setStretchFactor(layout.title, 1);
    layout.head->addWidget(new SmallBadge(m_texts.statusText, m_texts.active, this));
    if (m_texts.system)
        layout.head->addWidget(new SmallBadge(QStringLiteral("Sistem Hesabı"), false, this));
    QLabel *detail = moduleText(m_texts.detail, 13, QFont::Normal, true, this);
    detail->setObjectName(QStringLiteral("accountingAccountDetail"));
    detail->setWordWrap(true);
    layout.texts->addWidget(detail);

    // When the rule declines, m_edit stays null and `onEdit` is dropped, so code that uses
    // editButton() has to check for null.
    if (accountingAccountEditOffered(account, canManage)) {
        m_edit = moduleCardAction(moduleGlyph(ModuleGlyph::Edit, QColor::fromRgba(tone::blue500)),
                                  QStringLiteral("Düzenle"), QStringLiteral("accountingAccountEdit"), this);
        // The callback moves into the connection because the constructor's parameter is gone by
        // the time of a click. An empty callback is allowed and makes the click do nothing.
        connect(m_edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
            if (onEdit)
                onEdit();
        });
        layout.row->addWidget(m_edit, 0, Qt::AlignTop);
    }
}

// ---- Account dialog ----

namespace {

// Only the title and the confirm text depend on `editing`; the size, names and locking are shared
// by both uses of the dialog.
FormDialogOptions accountDialogOptions(bool editing)
{
    FormDialogOptions options =
        moduleFormOptions(QStringLiteral("accountingAccountDialog"),
                          editing ? QStringLiteral("Muhasebe Hesabını Düzenle")
                                  : QStringLiteral("Yeni Muhasebe Hesabı"),
                          editing ? QStringLiteral("Güncelle") : QStringLiteral("Hesabı Oluştur"),
                          QStringLiteral("accountingAccount"));
    options.titleName = QStringLiteral("accountingAccountDialogTitle");
    options.shape = {698, 720, 14, 20, false};
    options.contentMinWidth = 600;
    options.buttonSpacing = 14;
    options.lockTexts = false; // only the choices and the buttons wait for the answer
    return options;
}

} // namespace

// A Json object switches the dialog to editing; anything else, such as the default argument of
// openAccountDialog, starts a new account. m_account is initialised from m_editing, so m_editing
// must stay declared before it in the class.
AccountingAccountDialog::AccountingAccountDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &account,
                                                 QWidget *context)
    : FormDialog(core, accountDialogOptions(account.is_object()), context), m_finance(finance),
      m_editing(account.is_object()), m_account(m_editing ? account : Json(nullptr)),
      m_initial(accountingAccountFormFrom(account))
{
    // An id that is missing or only blanks should end up empty here, and canSend then refuses the
    // edit.
    if (m_editing)
        m_id = toQString(jsonText(jsonMember(account, "id"))).trimmed();
    // Has to be set before fillParents runs further down, because that selects whatever m_parentId
    // holds.
    m_parentId = m_initial.parentId;
    QWidget *content = formContent();
    QVBoxLayout *fields = formLayout();

    PanelTextFieldOptions codeOptions;
    codeOptions.label = QStringLiteral("Hesap Kodu *");
    codeOptions.hint = QStringLiteral("Örn. 120.01");
    codeOptions.enabled = !m_editing; // the code is the account's identity in the books
    m_code = new PanelTextField(codeOptions, content);
    m_code->setObjectName(QStringLiteral("accountingAccountCode"));
    m_code->setText(m_initial.code);
    PanelTextFieldOptions nameOptions;
    nameOptions.label = QStringLiteral("Hesap Adı *");
    nameOptions.hint = QStringLiteral("Hesap adı");
    m_name = new PanelTextField(nameOptions, content);
    m_name->setObjectName(QStringLiteral("accountingAccountName"));
    m_name->setText(m_initial.name);
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    // The stretches 1 and 2 share the spare width, so the name gets about twice the room of the
    // code.
    names->addWidget(m_code, 1);
    names->addWidget(m_name, 2);
    fields->addLayout(names);

    // Type and normal balance can be chosen only while creating. When editing, both pointers stay
    // null and form() keeps the values from m_initial, so new code must not use them unchecked.
    if (!m_editing) {
        auto *codes = new QHBoxLayout;
        codes->setSpacing(12);
        codes->addWidget(formDropdown(QStringLiteral("Hesap Türü"), accountTypeChoices(), &m_type, content), 1);
        codes->addWidget(formDropdown(QStringLiteral("Normal Bakiye"), normalBalanceChoices(), &m_balance, content), 1);
        selectCode(m_type, m_initial.accountType);
        selectCode(m_balance, m_initial.normalBalance);
        fields->addLayout(codes);
    }

    // Created without choices because the parents depend on the loaded chart; fillParents adds
    // them now and again after each reload.
    fields->addWidget(formDropdown(QStringLiteral("Üst Hesap"), {}, &m_parent, content));
    fillParents();

    auto *last = new QHBoxLayout;
    last->setSpacing(12);
    last->addWidget(formDropdown(QStringLiteral("Durum"), statusChoices(), &m_status, content), 1);
    selectCode(m_status, m_initial.status);
    m_manual = new QCheckBox(QStringLiteral("Manuel kayıt yapılabilir"), content);
    m_manual->setObjectName(QStringLiteral("accountingManualPosting"));
    m_manual->setChecked(m_initial.allowManualPosting);
    last->addWidget(m_manual, 1, Qt::AlignBottom);
    fields->addLayout(last);
    fields->addStretch(1);

    // Only a choice by the user moves the parent: a reload that no longer holds it keeps it.
    connect(m_parent, &QComboBox::activated, this, [this] { m_parentId = formComboValue(m_parent); });
    // The chart may arrive or change while the dialog is open. The dialog is the receiver, so the
    // connection ends with it.
    connect(&finance.accountingChart, &ObservableBase::changed, this, &AccountingAccountDialog::fillParents);
    // Comes after every field has its starting value: formState reads all of them, and filling one
    // later would look like a change made by the user.
    markClean();
}

// Rebuilds the dropdown from the chart as it is now and then restores the choice from m_parentId.
// It runs during construction and on each chart change, and it never writes m_parentId.
void AccountingAccountDialog::fillParents()
{
    // Clearing and adding items moves the current index by itself. The signals stay blocked until
    // this method returns, so no listener takes those moves for a choice.
    const QSignalBlocker blocker(m_parent);
    m_parent->clear();
    // m_account goes along so that the parent stored in the account stays on offer. A choice
    // without a value gets an invalid QVariant instead of an empty string, which keeps "no parent"
    // distinct from an id.
    for (const FormChoice &choice : accountingParentChoices(m_finance.accountingChart.get(), m_account))
        m_parent->addItem(choice.label, choice.value ? QVariant(*choice.value) : QVariant());
    // Selects by value and not by the former row, since a reload can put the same parent at
    // another position.
    formSelectValue(m_parent, m_parentId);
}

// Starts from m_initial and overwrites only what has a widget, so values that the dialog does not
// show pass through unchanged. The texts are taken as typed, without trimming.
AccountingAccountForm AccountingAccountDialog::form() const
{
    AccountingAccountForm form = m_initial;
    form.code = m_code->text();
    form.name = m_name->text();
    if (m_type)
        form.accountType = comboCode(m_type, m_initial.accountType);
    if (m_balance)
        form.normalBalance = comboCode(m_balance, m_initial.normalBalance);
    form.status = comboCode(m_status, m_initial.status);
    // Taken from m_parentId and not from the dropdown, which may have lost the entry in a reload
    // that the user did not ask for.
    form.parentId = m_parentId;
    form.allowManualPosting = m_manual->isChecked();
    return form;
}

// Flattens the form into strings that can be compared one by one. No parent and an empty parent id
// both become an empty string and so count as equal. A field added to the form needs an entry
// here, or changing it goes unnoticed.
QStringList AccountingAccountDialog::formState() const
{
    const AccountingAccountForm now = form();
    return {now.code,
            now.name,
            now.accountType,
            now.normalBalance,
            now.status,
            now.parentId.value_or(QString()),
            now.allowManualPosting ? QStringLiteral("1") : QStringLiteral("0")};
}

// Checks the same form() that send() turns into the body, so what is validated is what would be
// sent. An empty result means that nothing stands in the way.
std::optional<FormProblem> AccountingAccountDialog::formProblem() const
{
    const std::optional<FormWarning> problem = accountingAccountFormProblem(form(), m_editing);
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message};
}

QCoro::Task<bool> AccountingAccountDialog::send()
{
    // The finance reference, the body and the id are all taken before the wait. Nothing of the
    // dialog is read after it, so the save does not depend on the dialog still being there.
    FinanceFamily &finance = m_finance;
    Json body = accountingAccountBody(form(), m_editing);
    // The absence of an id is what marks a new account, so an edit has to pass its own. This is
    // why canSend turns down an edit whose m_id is empty.
    const std::optional<QString> id = m_editing ? std::optional<QString>(m_id) : std::nullopt;
    co_return co_await finance.saveAccountingAccount(std::move(body), id);
}

// ---- Chart tab ----

namespace {

ModuleListOptions chartListOptions()
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("accountingChartView"), moduleGlyph(ModuleGlyph::AccountTree, Qt::black),
        QStringLiteral("Muhasebe hesabı bulunamadı"),
        QStringLiteral("Arama kriterlerinizi değiştirin veya yetkiniz varsa yeni bir muhasebe hesabı oluşturun."));
    options.spacing = 12;
    return options;
}

} // namespace

// The rights are worked out once, here. The button, the note and the edit action of every later
// card follow m_access, so a change of rights shows only in a newly built view.
AccountingChartView::AccountingChartView(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : ModuleListScreen(core, chartListOptions(), parent), m_finance(finance),
      m_access(
          accountingChartAccess(core.hasPermission(QStringLiteral("accounting.manage")), core.hasAllBranchAccess()))
{
    auto *head = new ModuleListCardHead(QStringLiteral("Hesap Planı"), QString(), this);
    if (m_access.canManage) {
        m_newAccount = new PanelPrimaryButton(
            QStringLiteral("Yeni Hesap"), [this] { openAccountDialog(); }, moduleGlyph(ModuleGlyph::AddCard, Qt::white),
            {}, head);
        m_newAccount->setObjectName(QStringLiteral("accountingNewAccount"));
        head->setAction(m_newAccount);
    }

    QHBoxLayout *filters = head->filterRow();
    PanelTextFieldOptions searchOptions;
    searchOptions.label = QStringLiteral("Hesap Ara");
    searchOptions.hint = QStringLiteral("Hesap kodu veya adı");
    m_search = new PanelTextField(searchOptions, head);
    m_search->setObjectName(QStringLiteral("accountingChartSearch"));
    filters->addWidget(m_search, 2, Qt::AlignBottom);
    // The entry without a value must stay first: clearFilter selects index 0 to mean "no status",
    // and filter() turns the missing value into an empty string.
    const std::vector<FormChoice> statuses = {{QStringLiteral("Tümü"), std::nullopt},
                                              {QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
                                              {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")}};
    filters->addWidget(formDropdown(QStringLiteral("Durum"), statuses, &m_status, head), 1, Qt::AlignBottom);
    m_status->setObjectName(QStringLiteral("accountingChartStatus"));
    QPushButton *apply =
        moduleFilterButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("accountingChartFilter"), head);
    QPushButton *clear = moduleClearButton(QStringLiteral("accountingChartClear"), head);
    filters->addWidget(apply, 0, Qt::AlignBottom);
    filters->addWidget(clear, 0, Qt::AlignBottom);
    connect(apply, &QPushButton::clicked, this, &AccountingChartView::filter);
    connect(clear, &QPushButton::clicked, this, &AccountingChartView::clearFilter);

    if (m_access.showBranchNote) {
        m_note = moduleText(accountingChartBranchNote(), 13, QFont::DemiBold, false, head);
        m_note->setObjectName(QStringLiteral("accountingChartBranchNote"));
        m_note->setProperty("accountingRole", QStringLiteral("warning"));
        m_note->setWordWrap(true);
        head->addNote(m_note);
    }
    addTopBlock(head);

    connect(&finance.accountingChart, &ObservableBase::changed, this, &AccountingChartView::rebuildList);
    // The signal reports only later changes, so this call draws what the chart already holds.
    rebuildList();
}

// For example, " 120 " with "Aktif" loads with "120" and "ACTIVE"; a blank search with "Tümü"
// loads with two empty strings.
void AccountingChartView::filter()
{
    // Typing and choosing do nothing by themselves: the list changes only here.
    m_finance.loadAccountingChart(m_search->text().trimmed(), formComboValue(m_status).value_or(QString()));
}

// Resetting the widgets loads nothing by itself, so the unfiltered read is asked for explicitly
// afterwards.
void AccountingChartView::clearFilter()
{
    m_search->setText(QString());
    m_status->setCurrentIndex(0);
    m_finance.loadAccountingChart();
}

// Returns while the dialog is still on screen, because open() does not wait for the user. The
// dialog deletes itself on close, so the pointer must not be kept beyond that.
AccountingAccountDialog *AccountingChartView::openAccountDialog(const Json &account)
{
    auto *dialog = new AccountingAccountDialog(core(), m_finance, account, this);
    dialog->open();
    return dialog;
}

void AccountingChartView::rebuildList()
{
    showCards(readOf(m_finance.accountingChart), m_finance.accountingChart.get(), [this](const Json &account) {
        // The callback holds its own copy of the account. It runs at a later click, when a
        // reference into the chart's Json might no longer be valid.
        return new AccountingAccountCard(
            account, m_access.canManage, [this, account] { openAccountDialog(account); }, this);
    });
}

} // namespace korvane
