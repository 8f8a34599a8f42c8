#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace korvane {

// A short text asked of the user in a modal dialog, such as the reason of a reversal.
struct TextPromptRequest
{
    QString title;
    QString label;
    int minimumLength = 3; // characters after trimming; the dialog stays open below it
    // Said in the dialog when it stays open for a text too short; blank: it stays open silently.
    QString tooShortText;
    // A line under the title that says what the answer leads to; blank: none.
    QString message;
    // The button that gives the answer; blank: "Devam Et".
    QString confirmText;
};

// Asks the user for a text; the screens show a dialog, tests answer directly. The answer is the
// trimmed text, or none when the user cancelled.
class TextPrompter
{
public:
    virtual ~TextPrompter() = default;
    virtual QCoro::Task<std::optional<QString>> ask(TextPromptRequest request) = 0;
};

} // namespace korvane
