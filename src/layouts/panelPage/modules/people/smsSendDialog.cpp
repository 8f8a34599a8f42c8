/*
 * Builds the form for one SMS and keeps its inputs in step with each other. Choosing a template
 * rebuilds the variable inputs, while the account, the branch and the phone write values into
 * them; showTemplateState() then brings the preview and the visible parts up to date. draft() is
 * the one snapshot that the check, the form's state and the request body are built from. send()
 * compares the content with that of the last attempt to decide whether the retry keys still apply.
 */
#include "layouts/panelPage/modules/people/smsSendDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/notificationDialogs.h"
#include "layouts/panelPage/modules/people/notificationPieces.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kHandHint = QStringLiteral("Gönderilecek mesaj");
const QString kTemplateHint = QStringLiteral("Şablon seçildi; aşağıdaki değişken değerlerini doldurun.");

// Adds a labelled drop-down to the form and returns the combo itself. formDropdown() hands it back
// through the out parameter, which must be set by then, as it is used right away.
QComboBox *dropdown(const QString &label, const std::vector<FormChoice> &choices, const char *name, QVBoxLayout *form,
                    QWidget *parent)
{
    QComboBox *combo = nullptr;
    form->addWidget(formDropdown(label, choices, &combo, parent));
    combo->setObjectName(QString::fromLatin1(name));
    // Long names stay on one line, cut at the end.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

} // namespace

SmsSendDialog::SmsSendDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : KeyedFormDialog(
        core,
        [] {
            // Built in a lambda because the base class needs the options complete in the
            // initializer list, and two of them are set on top of what notificationFormOptions()
            // returns.
            FormDialogOptions options = notificationFormOptions(QStringLiteral("smsSendDialog"),
                                                                QStringLiteral("SMS Gönder"), 680,
                                                                QStringLiteral("Gönder"), QStringLiteral("smsSendSave"),
                                                                QStringLiteral("smsSendCancel"));
            options.saveIcon = notificationGlyph(NotificationGlyph::Send, Qt::white);
            options.busyText = QStringLiteral("Gönderiliyor...");
            return options;
        }(),
        context),
      m_people(people)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_notice = new NoticeBox(QStringLiteral("SMS sağlayıcısı sunucuda yapılandırılır. Test ortamında SANDBOX "
                                            "seçilebilir; canlı ortamda gerçek sağlayıcı yapılandırması "
                                            "gerekir."),
                             false, content);
    form->addWidget(m_notice);

    // The lists as the workspace holds them now; the form reads none itself.
    const JsonRows accounts = core.accounts.rows();
    // Without accounts neither the combo nor the progress bar is made. Both pointers stay null, so
    // chooseAccount() and applyFormLocks() test them.
    if (!accounts.empty()) {
        m_accountCombo = dropdown(QStringLiteral("Cari Hesap — Opsiyonel"), smsAccountChoices(accounts),
                                  "smsSendAccount", form, content);
        m_accountCombo->setMinimumContentsLength(20);
        // `activated` fires when the user picks an entry, not when code sets the index, so
        // selecting the value inside chooseAccount() does not start it again.
        connect(m_accountCombo, &QComboBox::activated, this, [this] { chooseAccount(formComboValue(m_accountCombo)); });
        m_progress = new QProgressBar(content);
        m_progress->setObjectName(QStringLiteral("smsSendAccountProgress"));
        // A range from 0 to 0 makes Qt draw a moving busy bar, as the load reports no progress.
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(3);
        m_progress->hide();
        form->addWidget(m_progress);
    }

    m_phone = notificationField("smsSendPhone", QStringLiteral("Telefon"), QStringLiteral("+905551112233"), content, 1,
                                true, {}, PanelKeyboardType::phone);
    form->addWidget(m_phone);
    connect(m_phone, &PanelTextField::textChanged, this, &SmsSendDialog::phoneEdited);

    m_templateCombo = dropdown(QStringLiteral("SMS Şablonu"), smsTemplateChoices(people.smsTemplates.get()),
                               "smsSendTemplate", form, content);
    connect(m_templateCombo, &QComboBox::activated, this, [this] { chooseTemplate(formComboValue(m_templateCombo)); });

    m_message = notificationField("smsSendMessage", QStringLiteral("Mesaj Metni"), kHandHint, content, 5);
    form->addWidget(m_message);

    m_variablesBox = new QWidget(content);
    m_variablesBox->setObjectName(QStringLiteral("smsSendVariables"));
    auto *variables = new QVBoxLayout(m_variablesBox);
    variables->setContentsMargins(0, 0, 0, 0);
    variables->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    const QColor blue = QColor::fromRgba(panelTone::accent);
    heading->addWidget(new PanelIconLabel(
        notificationGlyph(NotificationGlyph::Data, blue), 18, [blue](const QWidget *) { return blue; },
        m_variablesBox));
    heading->addWidget(notificationCaption(QStringLiteral("Şablon Değişkenleri"), "smsSendVariablesTitle",
                                           m_variablesBox),
                       1);
    m_count = moduleText(QString(), 12, QFont::DemiBold, true, m_variablesBox);
    m_count->setObjectName(QStringLiteral("smsSendVariableCount"));
    heading->addWidget(m_count);
    variables->addLayout(heading);
    QLabel *note = moduleText(QStringLiteral("Cari seçerseniz ünvan, telefon ve bakiye gibi uygun alanlar otomatik "
                                             "doldurulur. Değerleri göndermeden önce değiştirebilirsiniz."),
                              12, QFont::Normal, true, m_variablesBox);
    note->setWordWrap(true);
    variables->addWidget(note);
    m_variableInputs = new QWidget(m_variablesBox);
    auto *inputs = new QVBoxLayout(m_variableInputs);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(10);
    variables->addWidget(m_variableInputs);
    form->addWidget(m_variablesBox);

    m_preview = new SmsPreviewBox(QStringLiteral("Gönderim Önizlemesi"), QStringLiteral("smsSendPreview"), content);
    form->addWidget(m_preview);

    m_sender =
        notificationField("smsSendSender", QStringLiteral("Gönderici Başlığı"), QStringLiteral("Opsiyonel"), content);
    form->addWidget(m_sender);

    const std::vector<Json> &branches = core.branches.get();
    if (!branches.empty()) {
        m_branchCombo = dropdown(QStringLiteral("Şube"), smsBranchChoices(branches), "smsSendBranch", form, content);
        connect(m_branchCombo, &QComboBox::activated, this, [this] { chooseBranch(formComboValue(m_branchCombo)); });
    }
    m_providerCombo =
        dropdown(QStringLiteral("Sağlayıcı Seçimi"), smsProviderChoices(), "smsSendProvider", form, content);
    form->addStretch(1);
    showTemplateState();
    // Comes after all inputs are built: draft() reads the phone, sender, message and provider
    // inputs without null checks.
    markClean();
}

SmsSendDialog::~SmsSendDialog() = default;

// Null when no template is chosen or the chosen one lacks the key, so code that writes to the
// result tests it first.
PanelTextField *SmsSendDialog::variableField(const QString &key) const
{
    for (const auto &[name, input] : m_variables)
        if (name == key)
            return input;
    return nullptr;
}

// Keeps the order of the inputs, which is also the order in which smsSendProblem() names the empty
// ones.
SmsVariableValues SmsSendDialog::variableValues() const
{
    SmsVariableValues values;
    for (const auto &[key, input] : m_variables)
        values.emplace_back(key, input->text());
    return values;
}

void SmsSendDialog::setVariableValues(const SmsVariableValues &values)
{
    for (const auto &[key, value] : values) {
        PanelTextField *input = variableField(key);
        // Keys without an input are skipped, and an input that already holds the value is left
        // alone rather than set again.
        if (input && input->text() != value)
            input->setText(value);
    }
}

// Read anew at each call. The phone is the field's text at that moment, which is why
// chooseAccount() fills the phone before it asks for these values.
SmsContextValues SmsSendDialog::contextValues() const
{
    return {core().currentCompanyName(), smsDateText(Clock::instance().now().date()), m_phone->text(),
            smsBranchName(core().branches.get(), m_branchId)};
}

// Looked up by id in the current list at each call, while the combo keeps the entries it was built
// with. The result is "" when no template is chosen or the chosen one is no longer listed.
QString SmsSendDialog::storedMessage() const { return smsTemplateMessage(m_people.smsTemplates.get(), m_templateId); }

// `textChanged` also fires when code sets the text, so m_fillingPhone tells the account's value
// from typing. The copy goes one way: typing in the phone replaces `telefon`, even one edited by
// hand, but editing `telefon` leaves the phone as it is.
void SmsSendDialog::phoneEdited(const QString &text)
{
    // Typed into the phone: the template's `telefon` follows it as typed.
    if (m_fillingPhone)
        return;
    if (PanelTextField *phone = variableField(QStringLiteral("telefon")))
        phone->setText(text);
}

void SmsSendDialog::chooseTemplate(const std::optional<QString> &templateId)
{
    // Values typed for another template never carry over.
    for (const auto &[key, input] : m_variables)
        input->deleteLater();
    // deleteLater() keeps the old inputs alive until the event loop runs, so the list is emptied
    // at once to stop variableField() from finding them.
    m_variables.clear();
    // Set before anything below runs, because storedMessage() and showTemplateState() both read
    // it.
    m_templateId = templateId;
    formSelectValue(m_templateCombo, templateId);
    if (templateId) {
        // For a template with `firmaAdi` and `telefon`, the slots start as two empty values. The
        // context then puts the company's name in the first and the phone field's text in the
        // second; with no phone typed yet, `telefon` stays blank.
        SmsVariableValues values = smsTemplateVariableSlots(storedMessage());
        smsApplyContextDefaults(values, contextValues());
        for (const auto &[key, value] : values) {
            const SmsVariableFieldTexts texts = smsVariableFieldTexts(key);
            PanelTextField *input =
                notificationField("smsSendVariable", texts.label, texts.hint, m_variableInputs, 1, false, texts.note);
            // The inputs all share one object name, so the key is attached to tell them apart.
            input->setProperty("variableKey", key);
            // Set before the signal is connected, so filling the inputs does not redraw the
            // preview from a half-built list. The single call at the end does it.
            input->setText(value);
            connect(input, &PanelTextField::textChanged, this, &SmsSendDialog::showTemplateState);
            m_variableInputs->layout()->addWidget(input);
            m_variables.emplace_back(key, input);
        }
    }
    showTemplateState();
}

// Waits for the account's values and merges them into the inputs that exist when the answer comes.
// Choosing no account only records the choice.
QCoro::Task<void> SmsSendDialog::chooseAccount(std::optional<QString> accountId)
{
    m_accountId = accountId;
    if (m_accountCombo)
        formSelectValue(m_accountCombo, accountId);
    if (!accountId)
        co_return; // what the last account filled stays
    // The dialog can be destroyed while the request runs, so this pointer is tested after the
    // wait, before any member is touched.
    const QPointer<SmsSendDialog> self(this);
    // Locks the account drop-down for the length of the load, so the user cannot start a second
    // one whose answer might arrive first.
    m_accountLoading = true;
    applyFormLocks();
    PeopleFamily &people = m_people;
    const Json defaults = co_await people.loadSmsAccountVariableDefaults(*accountId);
    if (!self || !self->isVisible())
        co_return;
    // The account's `telefon` goes to two places: the phone field here and the variable of the
    // same name in the merge below. A blank one leaves the phone field unchanged.
    const QString phone = toQString(jsonText(jsonMember(defaults, "telefon"))).trimmed();
    if (!phone.isEmpty()) {
        // Filled, not typed: the template's `telefon` takes the account's value below.
        m_fillingPhone = true;
        m_phone->setText(phone);
        m_fillingPhone = false;
    }
    // Read after the wait, so values typed meanwhile, or a template chosen meanwhile, are part of
    // the merge.
    SmsVariableValues values = variableValues();
    // The account goes first and the context second, as the second only fills blanks. If `telefon`
    // holds "0555" and the account brings "+905551112233", the account's number wins; a `firmaAdi`
    // still blank after that gets the company's name.
    smsApplyAccountDefaults(values, defaults);
    smsApplyContextDefaults(values, contextValues());
    setVariableValues(values);
    m_accountLoading = false;
    applyFormLocks();
    showTemplateState();
}

void SmsSendDialog::chooseBranch(const std::optional<QString> &branchId)
{
    // Kept even when the template has no `subeAdi`: a template chosen later gets the branch's name
    // through contextValues().
    m_branchId = branchId;
    if (m_branchCombo)
        formSelectValue(m_branchCombo, branchId);
    // The branch is the user's choice now: its name replaces what was there, "" for the company.
    if (PanelTextField *branch = variableField(QStringLiteral("subeAdi")))
        branch->setText(smsBranchName(core().branches.get(), branchId));
    showTemplateState();
}

// Brings what depends on the template in line with m_templateId. It runs after each choice and on
// each change of a variable input, so it must not write to those inputs itself.
void SmsSendDialog::showTemplateState()
{
    const bool chosen = m_templateId.has_value();
    // saving() is tested here as well, or a call during a send would open the message field again.
    m_message->input()->setEnabled(!chosen && !saving());
    if (QPlainTextEdit *edit = m_message->textEdit())
        edit->setPlaceholderText(chosen ? kTemplateHint : kHandHint);
    // A template without variables shows its preview but no variables box.
    m_variablesBox->setVisible(chosen && !m_variables.empty());
    m_count->setText(QString::number(m_variables.size()) + QStringLiteral(" değişken"));
    m_preview->setVisible(chosen);
    if (chosen)
        m_preview->setText(smsSendPreview(storedMessage(), variableValues()));
    // Comes last, since the parts shown or hidden above change the room the content needs.
    fitContent();
}

void SmsSendDialog::applyFormLocks()
{
    // Kept off after the request's lock is lifted: the template owns the message, and an
    // account's values are on their way.
    if (m_templateId)
        m_message->input()->setEnabled(false);
    // Both conditions are tested together, so the end of a send does not open the drop-down while
    // an account is loading, nor the other way round.
    if (m_accountCombo)
        m_accountCombo->setEnabled(!m_accountLoading && !saving());
    if (m_progress)
        m_progress->setVisible(m_accountLoading);
}

SmsSendDraft SmsSendDialog::draft() const
{
    SmsSendDraft draft;
    draft.phone = m_phone->text();
    draft.senderTitle = m_sender->text();
    // The field keeps its text while a template is chosen, so `message` and `templateId` can both
    // be filled.
    draft.message = m_message->text();
    draft.templateId = m_templateId;
    draft.branchId = m_branchId;
    draft.providerCode = formComboValue(m_providerCombo);
    draft.accountId = m_accountId;
    draft.variables = variableValues();
    return draft;
}

// Flattens the draft into strings, with "" for a choice not made. Variables are written as
// key=value, so the same text under another key gives a different state.
QStringList SmsSendDialog::formState() const
{
    const SmsSendDraft d = draft();
    QStringList state = {d.phone,
                         d.senderTitle,
                         d.message,
                         d.templateId.value_or(QString()),
                         d.branchId.value_or(QString()),
                         d.providerCode.value_or(QString()),
                         d.accountId.value_or(QString())};
    for (const auto &[key, value] : d.variables)
        state.append(key + u'=' + value);
    return state;
}

std::optional<FormProblem> SmsSendDialog::formProblem() const
{
    const std::optional<SmsSendProblem> problem = smsSendProblem(draft());
    if (!problem)
        return std::nullopt;
    // The phone is the starting value and stands for SmsSendField::Phone; for an empty variable
    // the first one's input is looked up by its key.
    QWidget *field = m_phone;
    if (problem->field == SmsSendField::Message)
        field = m_message;
    else if (problem->field == SmsSendField::Variable)
        field = variableField(problem->variable);
    return FormProblem{problem->title, problem->message, field};
}

QCoro::Task<bool> SmsSendDialog::send()
{
    Json body = smsSendBody(draft());
    // Another recipient, template, variables or message is another SMS: new keys for it.
    const QString content = smsSendContent(body);
    // m_keyContent is empty before the first send, which therefore uses the keys as they are.
    // Pressing again with the same content keeps them; changing the phone number in between makes
    // the content differ and renews them.
    if (!m_keyContent.isEmpty() && content != m_keyContent)
        retryKey()->renew();
    // Stored before the request goes out and whatever its outcome, so that after a lost answer the
    // next press is compared with what was last sent.
    m_keyContent = content;
    body["idempotencyKey"] = toStd(retryKey()->actionKey());
    // Held here, not through the dialog: it may be gone when the answer comes.
    std::shared_ptr<RetrySafeActionKey> key = retryKey();
    PeopleFamily &people = m_people;
    co_return co_await people.sendSmsMessage(std::move(body), std::move(key));
}

} // namespace korvane
