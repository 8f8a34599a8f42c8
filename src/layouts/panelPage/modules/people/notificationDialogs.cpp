/*
 * Builds the SMS template form and the in-app notice form, with small helpers that give their
 * inputs and captions a common look. Each constructor lays out its widgets and then hands
 * setParts() the functions that read a draft, flatten it to strings, find a problem and send it.
 * In the template form, typing, cursor moves and chip clicks all end in showMessageState(), which
 * works out the suggestions and the preview again from the message text and the cursor.
 * m_cursorPlaced decides whether the real cursor or the end of the text counts.
 */
#include "layouts/panelPage/modules/people/notificationDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/people/notificationPieces.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

PanelTextField *notificationField(const char *objectName, const QString &label, const QString &hint, QWidget *parent,
                                  int lines, bool required, const QString &helper,
                                  std::optional<PanelKeyboardType> keyboard)
{
    return formTextField({.name = objectName,
                          .label = label,
                          .hint = hint,
                          .required = required,
                          .lines = lines,
                          .helper = helper,
                          .keyboard = keyboard},
                         parent);
}

// The inner options are filled by position, so the busy text has to be given as well; it is copied
// from a default-constructed FormDialogOptions to keep the usual wording.
FormDialogOptions notificationFormOptions(const QString &objectName, const QString &title, int width,
                                          const QString &saveText, const QString &saveName, const QString &cancelName)
{
    // The plain form with its filled save button, a little taller and wider than the default.
    FormDialogOptions options =
        plainFormOptions({objectName, title, width, saveText, FormDialogOptions{}.busyText, saveName, cancelName});
    // These come after plainFormOptions() because they replace the sizes it returned.
    options.shape = formDialogShape(width, 820);
    options.contentMinWidth = 300;
    options.fitHeight = 640;
    return options;
}

QLabel *notificationCaption(const QString &text, const char *objectName, QWidget *parent)
{
    QLabel *caption = moduleText(text, 13, QFont::Bold, false, parent);
    caption->setObjectName(QString::fromLatin1(objectName));
    return caption;
}

// ---- Template ----

SmsTemplateDialog::SmsTemplateDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      notificationFormOptions(QStringLiteral("smsTemplateDialog"),
                                              QStringLiteral("SMS Şablonu Oluştur"), 680, QStringLiteral("Kaydet"),
                                              QStringLiteral("smsTemplateSave"), QStringLiteral("smsTemplateCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Mesaj alanında @ yazın veya aşağıdaki değişkenlerden birini seçin. "
                             "Korvane kullanıcıya @ad gibi kolay bir gösterim sunar; kayıt "
                             "sırasında mevcut SMS şablon altyapısının desteklediği formata "
                             "güvenli biçimde dönüştürür."));
    PanelTextField *code = notificationField("smsTemplateCode", QStringLiteral("Şablon Kodu"),
                                             QStringLiteral("TAHSILAT_HATIRLATMA"), content, 1, true);
    PanelTextField *name = notificationField("smsTemplateName", QStringLiteral("Şablon Adı"),
                                             QStringLiteral("Tahsilat Hatırlatma"), content, 1, true);
    PanelTextField *sender = notificationField("smsTemplateSender", QStringLiteral("Gönderici Başlığı"),
                                               QStringLiteral("Opsiyonel"), content);
    m_message = notificationField("smsTemplateMessage", QStringLiteral("Mesaj"),
                                  QStringLiteral("Merhaba @ad, @firmaAdi hesabınızdaki bakiyeniz @bakiye."), content, 6,
                                  true, QStringLiteral("@ yazdığınızda eklenebilir değişkenler önerilir."));
    for (PanelTextField *input : {code, name, sender, m_message})
        form->addWidget(input);
    connect(m_message, &PanelTextField::textChanged, this, &SmsTemplateDialog::showMessageState);
    // Only a move made while the box has the focus counts as the user placing the cursor.
    // Replacing the text from code can move the cursor as well, and that must not mark it as
    // placed.
    connect(m_message->textEdit(), &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_message->textEdit()->hasFocus())
            m_cursorPlaced = true;
        showMessageState();
    });

    // The suggestions for the mention being typed; their chips are made again as it changes.
    m_suggestionBox = new QWidget(content);
    m_suggestionBox->setObjectName(QStringLiteral("smsSuggestionBox"));
    auto *suggestions = new QVBoxLayout(m_suggestionBox);
    suggestions->setContentsMargins(0, 0, 0, 0);
    suggestions->setSpacing(8);
    suggestions->addWidget(
        notificationCaption(QStringLiteral("@ değişken önerileri"), "smsSuggestionCaption", m_suggestionBox));
    form->addWidget(m_suggestionBox);

    form->addWidget(notificationCaption(QStringLiteral("Değişken Ekle"), "smsVariableCaption", content));
    // These chips list every variable and stay for the life of the dialog, unlike the suggestions
    // above them. Both sets go through insertVariable().
    auto *allChips = new SmsVariableChips(
        smsTemplateVariableDefinitions(), true, [this](const QString &key) { insertVariable(key); }, content);
    allChips->setObjectName(QStringLiteral("smsVariableChips"));
    form->addWidget(allChips);

    m_preview = new SmsPreviewBox(QStringLiteral("Canlı Önizleme"), QStringLiteral("smsTemplatePreview"), content);
    form->addWidget(m_preview);
    form->addStretch(1);
    // Sets the suggestion box and the preview before the first keystroke. It has to come after
    // both widgets are made, since showMessageState() uses them without a null check.
    showMessageState();

    // A local copy lets the lambdas below capture the field's pointer by value instead of
    // capturing this.
    PanelTextField *message = m_message;
    // The input pointers are captured by value, but people is captured by reference, so the
    // PeopleFamily object must outlive the dialog.
    setParts(
        {.draft =
             [=] {
                 return SmsTemplateDraft{code->text(), name->text(), sender->text(), message->text()};
             },
         .state = [](const SmsTemplateDraft &d) -> QStringList {
             return {d.code, d.name, d.senderTitle, d.message};
         },
         .problem = [=](const SmsTemplateDraft &d) -> std::optional<FormProblem> {
             if (smsTemplateDraftComplete(d))
                 return std::nullopt;
             // Picks the field the problem points at, in form order, with the message as the
             // remaining case. With code "T1" and name "A" the code passes, the trimmed name has 1
             // character, fewer than 2, and the name field is chosen.
             PanelTextField *first = message;
             if (d.code.trimmed().isEmpty())
                 first = code;
             else if (d.name.trimmed().size() < 2)
                 first = name;
             return FormProblem{QStringLiteral("Eksik Bilgi"),
                                QStringLiteral("Şablon kodu, adı ve mesaj metni zorunludur."), first};
         },
         .send = [&core, &people](const SmsTemplateDraft &d) { return people.createSmsTemplate(smsTemplateBody(d)); }});
}

// Before the message was ever entered, the edit's own cursor says nothing about where the user
// wants text. For an untouched message of 7 characters this returns 7, so a chip adds its variable
// at the end.
int SmsTemplateDialog::messageCursor() const
{
    const QPlainTextEdit *edit = m_message->textEdit();
    if (!m_cursorPlaced && !edit->hasFocus())
        return int(m_message->text().size());
    return edit->textCursor().position();
}

// Positions outside the text are pulled to its nearest end: in a message of 10 characters, 25
// becomes 10 and -3 becomes 0. QTextCursor would refuse such a position and stay where it was.
void SmsTemplateDialog::setMessageCursor(int position)
{
    QPlainTextEdit *edit = m_message->textEdit();
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::clamp(position, 0, int(m_message->text().size())));
    // Set before setTextCursor(), because that call can run showMessageState() through the cursor
    // signal; messageCursor() would then still answer with the end of the text if the box has no
    // focus.
    m_cursorPlaced = true;
    edit->setTextCursor(cursor);
    // Called directly as well, since Qt sends no cursor signal when the position stays the same.
    showMessageState();
}

// The new text and its cursor are computed together from the old state. The text must be set
// first, because the returned position belongs to the new text and may lie beyond the end of the
// old one. The focus goes to the message last, so the user can type on after a click.
void SmsTemplateDialog::insertVariable(const QString &key)
{
    const SmsTextEdit edited = smsInsertVariable(m_message->text(), messageCursor(), key);
    m_message->setText(edited.text);
    setMessageCursor(edited.cursor);
    m_message->textEdit()->setFocus();
}

void SmsTemplateDialog::showMessageState()
{
    const QString text = m_message->text();
    // No value means the cursor is not in a mention; the offer is then empty and the box is
    // hidden.
    const std::optional<QString> typed = smsTemplateActiveMentionQuery(text, messageCursor());
    const std::vector<SmsTemplateVariableDefinition> offered = typed ? smsTemplateVariableSuggestions(*typed)
                                                                     : std::vector<SmsTemplateVariableDefinition>();
    // Offers are compared by their keys, in order. If another typed letter leaves the same keys,
    // the existing chips stay.
    QStringList keys;
    for (const SmsTemplateVariableDefinition &variable : offered)
        keys.append(variable.key);
    // Made again only when the offer changes: a chip may be the one being clicked.
    if (keys != m_suggestedKeys || (!keys.isEmpty() && !m_suggestions)) {
        m_suggestedKeys = keys;
        // Deletion waits for the event loop because this may run inside the click handler of one
        // of these chips; deleting at once would destroy the button and its handler while they are
        // in use.
        if (m_suggestions)
            m_suggestions->deleteLater();
        // Cleared even when no new chips follow, so suggestions() does not return a widget that is
        // about to be deleted.
        m_suggestions = nullptr;
        if (!offered.empty()) {
            m_suggestions = new SmsVariableChips(
                offered, false, [this](const QString &key) { insertVariable(key); }, m_suggestionBox);
            m_suggestions->setObjectName(QStringLiteral("smsSuggestionChips"));
            m_suggestionBox->layout()->addWidget(m_suggestions);
        }
    }
    m_suggestionBox->setVisible(!offered.empty());
    // Refreshed on each call, even when the chips stay, because the text may have changed without
    // changing the offer.
    m_preview->setText(smsTemplateDialogPreview(text, core().currentCompanyName(), Clock::instance().now().date()));
    // Comes last, since showing or hiding the box and a longer preview both change the height
    // needed.
    fitContent();
}

// ---- In-app notice ----

InAppNotificationDialog::InAppNotificationDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      notificationFormOptions(QStringLiteral("inAppNotificationDialog"),
                                              QStringLiteral("Uygulama İçi Bildirim"), 600, QStringLiteral("Oluştur"),
                                              QStringLiteral("inAppNoticeSave"), QStringLiteral("inAppNoticeCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Hedef kullanıcı seçilmediği için bildirim firma genelinde görünür. "
                             "Kullanıcı bazlı hedefleme backend tarafından desteklenir; "
                             "kullanıcı seçici final yetki/paket turunda bağlanacaktır."));
    PanelTextField *title = notificationField("inAppNoticeTitleField", QStringLiteral("Başlık"),
                                              QStringLiteral("Bildirim başlığı"), content);
    PanelTextField *message = notificationField("inAppNoticeMessage", QStringLiteral("Mesaj"),
                                                QStringLiteral("Bildirim içeriği"), content, 4);
    form->addWidget(title);
    form->addWidget(message);
    // Filled by formDropdown() through its pointer argument, so the combo box can be named and
    // preset only after that call.
    QComboBox *severity = nullptr;
    form->addWidget(formDropdown(QStringLiteral("Önem Seviyesi"), inAppSeverityChoices(), &severity, content));
    severity->setObjectName(QStringLiteral("inAppNoticeSeverityChoice"));
    // The preset comes from a default draft, which keeps the first choice shown equal to the
    // default in InAppNoticeDraft.
    formSelectValue(severity, InAppNoticeDraft().severity);
    form->addStretch(1);

    setParts({.draft =
                  [=] {
                      InAppNoticeDraft draft;
                      draft.title = title->text();
                      draft.message = message->text();
                      // With no value in the combo box, the draft keeps its default severity.
                      draft.severity = formComboValue(severity).value_or(draft.severity);
                      return draft;
                  },
              .state = [](const InAppNoticeDraft &d) -> QStringList {
                  return {d.title, d.message, d.severity};
              },
              .problem = [title, message](const InAppNoticeDraft &d) -> std::optional<FormProblem> {
                  // An incomplete draft with a title that is empty after trimming, such as two
                  // spaces, points at the title; otherwise the message is the field to correct.
                  if (inAppNoticeDraftComplete(d))
                      return std::nullopt;
                  return FormProblem{QStringLiteral("Eksik Bilgi"),
                                     QStringLiteral("Başlık ve bildirim metni zorunludur."),
                                     d.title.trimmed().isEmpty() ? title : message};
              },
              .send = [&core, &people](
                          const InAppNoticeDraft &d) { return people.createInAppNotification(inAppNoticeBody(d)); }});
}

} // namespace korvane
