/*
 * Builds the common parts of detail dialogs, from the card's column to labelled fields and action
 * buttons, and runs the questions that screens ask before they act. The widget builders give what
 * they create to the parent passed in, so callers do not delete it. The coroutines take their
 * texts by value, so these survive the suspension, but hold the confirmer, prompter and core by
 * reference; those must live until the answer has been handled.
 */
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

QVBoxLayout *detailDialogColumn(PanelOverlayDialog &dialog, const QString &objectName, const QString &title,
                                QWidget *context)
{
    dialog.setObjectName(objectName);
    // Closing deletes the dialog, so it must be created with new, and a pointer kept past the
    // close has to be a guarded one.
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.setWindowTitle(title);
    dialog.card()->setStyleSheet(moduleStyleSheet(context));
    // Installs itself on the card, which must not have a layout yet; call this once for each
    // dialog.
    auto *column = new QVBoxLayout(dialog.card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    return column;
}

QLabel *detailText(const QString &text, int size, int weight, bool secondary, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget *detailSection(const QString &title, const std::vector<DetailField> &fields, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Without a title no label is added, so the fields start at the top with no empty line above
    // them.
    if (!title.isEmpty())
        column->addWidget(detailSectionTitle(title, section));
    // Has no parent until `addLayout` below hands it to the column.
    auto *row = new QHBoxLayout;
    row->setSpacing(18);
    for (const DetailField &field : fields) {
        auto *pair = new QWidget(section);
        auto *lines = new QVBoxLayout(pair);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        lines->addWidget(moduleText(field.label, 12, QFont::DemiBold, true, pair));
        QLabel *value = moduleText(field.value, 14, QFont::Bold, false, pair);
        value->setWordWrap(true);
        lines->addWidget(value);
        // Equal stretch shares the width evenly, about a third each for three fields. The top
        // alignment keeps the labels on one line when a long value wraps.
        row->addWidget(pair, 1, Qt::AlignTop);
    }
    column->addLayout(row);
    return section;
}

QLabel *detailSectionTitle(const QString &title, QWidget *parent)
{
    return moduleText(title, 15, QFont::ExtraBold, false, parent);
}

QPushButton *detailActionButton(const DetailAction &action, QWidget *parent)
{
    auto *button = new QPushButton(action.icon, action.label, parent);
    button->setObjectName(action.objectName);
    button->setProperty("panelButton", action.style);
    // Otherwise Enter pressed in the dialog could trigger the action.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // An action without a handler still gets its button, which the caller can connect. The button
    // is also the connection's context, so the connection ends with it.
    if (action.onClicked)
        QObject::connect(button, &QPushButton::clicked, button, action.onClicked);
    return button;
}

// Buttons follow the order of `actions`, not of `offered`: actions "confirm", "refund" with only
// "refund" offered give one button. The map has no entry for an action left out, so look keys up
// with `find`; `operator[]` would insert a null pointer.
std::map<QString, QPushButton *> addDetailActions(QHBoxLayout *row, const std::vector<DetailAction> &actions,
                                                  const QStringList &offered, QWidget *parent)
{
    std::map<QString, QPushButton *> buttons;
    for (const DetailAction &action : actions) {
        if (!offered.contains(action.key))
            continue;
        QPushButton *button = detailActionButton(action, parent);
        row->addWidget(button);
        buttons[action.key] = button;
    }
    return buttons;
}

// The order is label, text, title, the reverse of `confirmedByUser`. All three are strings, so a
// swap still compiles.
QCoro::Task<bool> confirmAction(Confirmer &confirmer, QString label, QString text, QString title)
{
    // A named request: GCC 12 destroys a temporary passed into a coroutine twice.
    ConfirmRequest request = actionConfirmRequest(std::move(label), std::move(text), std::move(title));
    co_return co_await confirmer.confirm(std::move(request));
}

QCoro::Task<std::optional<QString>> askShortText(TextPrompter &prompter, QString title, QString label,
                                                 QString confirmText, int minimumLength)
{
    TextPromptRequest request;
    request.title = std::move(title);
    request.label = std::move(label);
    request.minimumLength = minimumLength;
    request.confirmText = std::move(confirmText);
    const std::optional<QString> answer = co_await prompter.ask(std::move(request));
    // The length is checked again on the answer itself, whatever the prompter let through. A
    // refused answer returns nothing, just like a cancelled prompt, and shows no message.
    if (!answer || checkReason(*answer, minimumLength) != ReasonCheck::Accepted)
        co_return std::nullopt;
    co_return answer->trimmed();
}

// Unlike `askShortText`, this tells the user when an answer was too short. `prompt` is taken by
// value because its texts are needed again after the wait.
QCoro::Task<std::optional<QString>> askReason(TextPrompter &prompter, WorkspaceCore &core, ReasonPrompt prompt)
{
    // Kept apart from any widget: the asking dialog or card may be gone when the answer comes.
    TextPromptRequest request;
    request.title = prompt.title;
    request.label = prompt.label;
    request.minimumLength = prompt.minimumLength;
    // A prompt that stays open says why, or the user takes the press for a sent request.
    request.tooShortText = prompt.refusalText.isEmpty() ? reasonTooShortText(prompt.minimumLength) : prompt.refusalText;
    const std::optional<QString> answer = co_await prompter.ask(std::move(request));
    if (!answer)
        co_return std::nullopt;
    // A blank answer ends silently, like a cancel; only a too-short one goes on to the message
    // below.
    switch (checkReason(*answer, prompt.minimumLength)) {
    case ReasonCheck::Accepted:
        co_return answer->trimmed();
    case ReasonCheck::Blank:
        co_return std::nullopt;
    case ReasonCheck::TooShort:
        break;
    }
    // The message goes through the core, not the asking widget, and falls back to the prompt's own
    // title and the standard length text when no refusal texts are set.
    core.showMessage(prompt.refusalTitle.isEmpty() ? prompt.title : prompt.refusalTitle,
                     prompt.refusalText.isEmpty() ? reasonTooShortText(prompt.minimumLength) : prompt.refusalText);
    co_return std::nullopt;
}

} // namespace korvane
