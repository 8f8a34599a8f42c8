#pragma once

// What detail dialogs share: the dialog's frame, titled blocks of label/value pairs, the row of
// actions a record's status offers, and the questions put before an action (a confirmation, a reason of a minimum
// length), asked through the injectable interfaces so that tests answer them.

#include "core/confirmer.h"
#include "core/textPrompter.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace korvane {

class PanelOverlayDialog;

// ---- Frame ----

// The set-up every record's detail dialog shares: its object name, closed for good once shut, its
// window title and the accounting look on its card. Returns the card's column.
QVBoxLayout *detailDialogColumn(PanelOverlayDialog &dialog, const QString &objectName, const QString &title,
                                QWidget *context);

// A plain-text label of the accounting look, named `name`.
QLabel *detailText(const QString &text, int size, int weight, bool secondary, const char *name, QWidget *parent);

// ---- Sections ----

struct DetailField
{
    QString label;
    QString value;
};

// The fields side by side, each a small secondary caption over its bold value (wrapped), under
// `title` when one is given.
QWidget *detailSection(const QString &title, const std::vector<DetailField> &fields, QWidget *parent);
// A section's title for a block the dialog lays out itself.
QLabel *detailSectionTitle(const QString &title, QWidget *parent);

// ---- Actions ----

struct DetailAction
{
    QString key; // as the status table or the screen's rule names it
    QString label;
    QIcon icon;
    QString style; // "filled", "outlined" or "text"
    QString objectName;
    std::function<void()> onClicked;
};

// One button per action whose key is `offered`, in the order of `actions`, added to `row`; by key.
std::map<QString, QPushButton *> addDetailActions(QHBoxLayout *row, const std::vector<DetailAction> &actions,
                                                  const QStringList &offered, QWidget *parent);
QPushButton *detailActionButton(const DetailAction &action, QWidget *parent);

// ---- Questions ----

// Asks "`title`: `text`" with "Vazgeç" and `label`; true only for `label`.
QCoro::Task<bool> confirmAction(Confirmer &confirmer, QString label, QString text, QString title);

struct ReasonPrompt
{
    QString title;
    QString label;
    int minimumLength = 3; // characters once trimmed
    // The notice for a reason written too short; the prompt's title and "Neden en az N karakter
    // olmalıdır." when not given.
    QString refusalTitle;
    QString refusalText;
};

// Asks for a reason through `prompter` (the request carries the minimum). Cancelled or left blank:
// none, without a word. Written but shorter than the minimum: the refusal notice and none, so
// nothing is sent. Else the trimmed reason. Pass `prompt` as a named local (GCC 12 destroys a
// braced temporary twice in a coroutine).
QCoro::Task<std::optional<QString>> askReason(TextPrompter &prompter, WorkspaceCore &core, ReasonPrompt prompt);

// Asks for a text that the prompt itself keeps open, silently, while it is shorter than
// `minimumLength` characters once trimmed; the trimmed text, or none when the prompt was left.
QCoro::Task<std::optional<QString>> askShortText(TextPrompter &prompter, QString title, QString label,
                                                 QString confirmText, int minimumLength = 2);

// Hands every question to the prompter chosen at that moment, else to the screen's own: dialogs
// keep one reference while tests choose theirs.
class SwitchablePrompter final : public TextPrompter
{
public:
    explicit SwitchablePrompter(std::unique_ptr<TextPrompter> own) : m_own(std::move(own)) {}

    // None: back to the screen's own.
    void choose(TextPrompter *prompter) { m_chosen = prompter; }
    TextPrompter &current() { return m_chosen ? *m_chosen : *m_own; }
    QCoro::Task<std::optional<QString>> ask(TextPromptRequest request) override
    {
        return current().ask(std::move(request));
    }

private:
    std::unique_ptr<TextPrompter> m_own;
    TextPrompter *m_chosen = nullptr;
};

} // namespace korvane
