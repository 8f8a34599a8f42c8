#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

// A yes/no question put to the user in a modal dialog.
struct ConfirmRequest
{
    QString title;
    QString message;
    QString cancelText;   // answers false
    QString confirmText;  // answers true
};

// Asks the user; the shell shows a dialog, tests answer directly. Dismissing the dialog any
// other way than with the confirm button answers false.
class Confirmer
{
public:
    virtual ~Confirmer() = default;
    virtual QCoro::Task<bool> confirm(ConfirmRequest request) = 0;
};

} // namespace korvane
