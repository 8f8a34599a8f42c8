#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

// A yes/no question put to the user in a modal dialog.
struct ConfirmRequest
{
    QString title;
    QString message;
    QString cancelText;  // answers false
    QString confirmText; // answers true
};

// The question before an action: "Vazgeç" answers false, `confirmText` true.
inline ConfirmRequest actionConfirmRequest(QString confirmText, QString message, QString title)
{
    ConfirmRequest request;
    request.title = std::move(title);
    request.message = std::move(message);
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = std::move(confirmText);
    return request;
}

// Asks the user; the shell shows a dialog, tests answer directly. Dismissing the dialog any
// other way than with the confirm button answers false.
class Confirmer
{
public:
    virtual ~Confirmer() = default;
    virtual QCoro::Task<bool> confirm(ConfirmRequest request) = 0;
};

} // namespace korvane
