#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The template and in-app notice forms of the SMS screen. Each checks its input, builds its body
// and calls one operation of the workspace; it closes when the server took the change
// or it was kept on this computer, and stays open with its input otherwise.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/notificationsRules.h"

#include <optional>

namespace korvane {

enum class PanelKeyboardType;
class SmsPreviewBox;
class SmsVariableChips;

// A template is written with mentions ("@ad"): typing "@" offers the variables that fit what
// follows it, a chip puts one in at the cursor, and the preview fills them with samples, the
// company's name and today's date. It is saved in the stored form.
class SmsTemplateDialog final : public DraftFormDialog<SmsTemplateDraft>
{
    Q_OBJECT
public:
    SmsTemplateDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);

    // The message's cursor: where the user left it, the end before the message was ever entered.
    int messageCursor() const;
    void setMessageCursor(int position);
    // As a chip does: the mention being typed at the cursor becomes "@key", else "@key" goes in.
    void insertVariable(const QString &key);

    SmsVariableChips *suggestions() const { return m_suggestions; } // null while none are offered

private:
    void showMessageState();

    PanelTextField *m_message = nullptr;
    QWidget *m_suggestionBox = nullptr;
    SmsVariableChips *m_suggestions = nullptr;
    QStringList m_suggestedKeys;
    SmsPreviewBox *m_preview = nullptr;
    bool m_cursorPlaced = false;
};

// A notice every user of the company sees in the application.
class InAppNotificationDialog final : public DraftFormDialog<InAppNoticeDraft>
{
    Q_OBJECT
public:
    InAppNotificationDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
};

// The options every form of the SMS screen shares: "Vazgeç" closes at once, Escape asks first.
FormDialogOptions notificationFormOptions(const QString &objectName, const QString &title, int width,
                                          const QString &saveText, const QString &saveName, const QString &cancelName);

// A labelled input of these forms, named `objectName` for tests.
PanelTextField *notificationField(const char *objectName, const QString &label, const QString &hint, QWidget *parent,
                                  int lines = 1, bool required = false, const QString &helper = {},
                                  std::optional<PanelKeyboardType> keyboard = std::nullopt);

// A caption over a block of a form.
QLabel *notificationCaption(const QString &text, const char *objectName, QWidget *parent);

} // namespace korvane
