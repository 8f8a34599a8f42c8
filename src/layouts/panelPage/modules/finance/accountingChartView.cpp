#include "layouts/panelPage/modules/finance/accountingChartView.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const std::vector<FormChoice> &accountTypeChoices()
{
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
    int index = combo->findData(value);
    if (index < 0) {
        combo->addItem(value, value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

QString comboCode(const QComboBox *combo, const QString &kept)
{
    return formComboValue(combo).value_or(kept);
}

} // namespace

// ---- Card ----

AccountingAccountCard::AccountingAccountCard(const Json &account, bool canManage, std::function<void()> onEdit,
                                             QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_texts(accountingAccountCardTexts(account))
{
    setObjectName(QStringLiteral("accountingAccountCard"));
    const ModuleCardLayout layout =
        moduleCardLayout(this, moduleGlyph(ModuleGlyph::Wallet, Qt::black), 24, QColor::fromRgba(tone::blue500),
                         m_texts.title, QStringLiteral("accountingAccountTitle"), 6);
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

    if (accountingAccountEditOffered(account, canManage)) {
        m_edit = moduleCardAction(moduleGlyph(ModuleGlyph::Edit, QColor::fromRgba(tone::blue500)),
                                  QStringLiteral("Düzenle"), QStringLiteral("accountingAccountEdit"), this);
        connect(m_edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
            if (onEdit)
                onEdit();
        });
        layout.row->addWidget(m_edit, 0, Qt::AlignTop);
    }
}

// ---- Account dialog ----

AccountingAccountDialog::AccountingAccountDialog(PanelController &controller, const Json &account, QWidget *context)
    : PanelOverlayDialog(context, Shape{698, 720, 14, 20, false}), m_controller(controller),
      m_editing(account.is_object()), m_account(m_editing ? account : Json(nullptr)),
      m_initial(accountingAccountFormFrom(account))
{
    setObjectName(QStringLiteral("accountingAccountDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title =
        m_editing ? QStringLiteral("Muhasebe Hesabını Düzenle") : QStringLiteral("Yeni Muhasebe Hesabı");
    setWindowTitle(title);
    if (m_editing)
        m_id = toQString(jsonText(jsonMember(account, "id"))).trimmed();
    m_parentId = m_initial.parentId;
    card()->setStyleSheet(moduleStyleSheet(context));

    const DialogCardLayout shape = dialogCardLayout(card(), title, 14, 600, 0, 12);
    QVBoxLayout *column = shape.column;
    shape.heading->setObjectName(QStringLiteral("accountingAccountDialogTitle"));
    QWidget *content = shape.content;
    QVBoxLayout *fields = shape.form;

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
    names->addWidget(m_code, 1);
    names->addWidget(m_name, 2);
    fields->addLayout(names);

    if (!m_editing) {
        auto *codes = new QHBoxLayout;
        codes->setSpacing(12);
        codes->addWidget(formDropdown(QStringLiteral("Hesap Türü"), accountTypeChoices(), &m_type, content), 1);
        codes->addWidget(formDropdown(QStringLiteral("Normal Bakiye"), normalBalanceChoices(), &m_balance, content),
                         1);
        selectCode(m_type, m_initial.accountType);
        selectCode(m_balance, m_initial.normalBalance);
        fields->addLayout(codes);
    }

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

    const DialogActions actions =
        dialogActions(card(), ModuleGlyph::Save, m_editing ? QStringLiteral("Güncelle") : QStringLiteral("Hesabı Oluştur"), QStringLiteral("accountingAccountCancel"), QStringLiteral("accountingAccountSave"));
    m_cancel = actions.cancel;
    m_save = actions.save;
    m_spinner = actions.spinner;
    column->addLayout(actions.row);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Only a choice by the user moves the parent: a reload that no longer holds it keeps it.
    connect(m_parent, &QComboBox::activated, this, [this] { m_parentId = formComboValue(m_parent); });
    connect(&controller.accountingChart, &ObservableBase::changed, this, &AccountingAccountDialog::fillParents);

    PanelFormKeyboardScopeOptions keys;
    keys.onSave = [this] { save(); };
    keys.onCancel = [this] { reject(); };
    keys.isDirty = [this] {
        const AccountingAccountForm now = form();
        return now.code != m_initial.code || now.name != m_initial.name || now.accountType != m_initial.accountType
               || now.normalBalance != m_initial.normalBalance || now.status != m_initial.status
               || now.parentId != m_initial.parentId || now.allowManualPosting != m_initial.allowManualPosting;
    };
    m_keys = new PanelFormKeyboardScope(this, std::move(keys));
}

void AccountingAccountDialog::fillParents()
{
    const QSignalBlocker blocker(m_parent);
    m_parent->clear();
    for (const FormChoice &choice : accountingParentChoices(m_controller.accountingChart.get(), m_account))
        m_parent->addItem(choice.label, choice.value ? QVariant(*choice.value) : QVariant());
    formSelectValue(m_parent, m_parentId);
}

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
    form.parentId = m_parentId;
    form.allowManualPosting = m_manual->isChecked();
    return form;
}

void AccountingAccountDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_keys->setBusy(busy);
    // The text fields stay editable: only the choices and the buttons wait for the answer.
    for (QWidget *widget : {static_cast<QWidget *>(m_type), static_cast<QWidget *>(m_balance),
                            static_cast<QWidget *>(m_parent), static_cast<QWidget *>(m_status),
                            static_cast<QWidget *>(m_manual), static_cast<QWidget *>(m_save),
                            static_cast<QWidget *>(m_cancel)}) {
        if (widget)
            widget->setEnabled(!busy);
    }
    showDialogSaveBusy(m_save, m_spinner, ModuleGlyph::Save, busy);
}

QCoro::Task<void> AccountingAccountDialog::save()
{
    if (m_busy)
        co_return;
    const AccountingAccountForm current = form();
    if (const std::optional<FormWarning> problem = accountingAccountFormProblem(current, m_editing)) {
        m_controller.showMessage(problem->title, problem->message);
        co_return;
    }
    // An account without an identifier cannot be addressed; never turn its change into a new account.
    if (m_editing && m_id.isEmpty())
        co_return;
    Json body = accountingAccountBody(current, m_editing);
    const std::optional<QString> id = m_editing ? std::optional<QString>(m_id) : std::nullopt;
    setBusy(true);
    const QPointer<AccountingAccountDialog> self(this);
    const bool saved = co_await m_controller.saveAccountingAccount(std::move(body), id);
    if (!self || !isVisible())
        co_return;
    setBusy(false);
    if (saved)
        accept();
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

AccountingChartView::AccountingChartView(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, chartListOptions(), parent),
      m_access(accountingChartAccess(controller.hasPermission(QStringLiteral("accounting.manage")),
                                     controller.hasAllBranchAccess()))
{
    auto *head = new ModuleListCardHead(QStringLiteral("Hesap Planı"), QString(), this);
    if (m_access.canManage) {
        m_newAccount = new PanelPrimaryButton(QStringLiteral("Yeni Hesap"), [this] { openAccountDialog(); },
                                              moduleGlyph(ModuleGlyph::AddCard, Qt::white), {}, head);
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
    const std::vector<FormChoice> statuses = {{QStringLiteral("Tümü"), std::nullopt},
                                                    {QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
                                                    {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")}};
    filters->addWidget(formDropdown(QStringLiteral("Durum"), statuses, &m_status, head), 1, Qt::AlignBottom);
    m_status->setObjectName(QStringLiteral("accountingChartStatus"));
    QPushButton *apply = moduleFilterButton(moduleGlyph(ModuleGlyph::Filter, Qt::white),
                                            QStringLiteral("accountingChartFilter"), head);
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

    connect(&controller.accountingChart, &ObservableBase::changed, this, &AccountingChartView::rebuildList);
    rebuildList();
}

void AccountingChartView::filter()
{
    // Typing and choosing do nothing by themselves: the list changes only here.
    controller().loadAccountingChart(m_search->text().trimmed(), formComboValue(m_status).value_or(QString()));
}

void AccountingChartView::clearFilter()
{
    m_search->setText(QString());
    m_status->setCurrentIndex(0);
    controller().loadAccountingChart();
}

AccountingAccountDialog *AccountingChartView::openAccountDialog(const Json &account)
{
    auto *dialog = new AccountingAccountDialog(controller(), account, this);
    dialog->open();
    return dialog;
}

void AccountingChartView::rebuildList()
{
    showCards(readOf(controller().accountingChart), controller().accountingChart.get(), [this](const Json &account) {
        return new AccountingAccountCard(account, m_access.canManage, [this, account] { openAccountDialog(account); },
                                         this);
    });
}

} // namespace korvane
