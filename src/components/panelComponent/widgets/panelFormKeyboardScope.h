#pragma once

#include "core/confirmer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace korvane {

// The discard question of a form with unsaved changes: true when the user chose
// "Değişiklikleri Kaybet". Without a confirmer the question is a modal dialog over `context`.
QCoro::Task<bool> panelConfirmDiscardChanges(QWidget *context, Confirmer *confirmer = nullptr);

// The request panelConfirmDiscardChanges puts to the confirmer.
ConfirmRequest panelDiscardChangesRequest();

// Asks through a modal dialog with a text button for no and a filled button for yes.
class DialogConfirmer final : public Confirmer
{
public:
    explicit DialogConfirmer(QWidget *context) : m_context(context) {}
    QCoro::Task<bool> confirm(ConfirmRequest request) override;

private:
    QWidget *m_context;
};

struct PanelFormKeyboardScopeOptions
{
    std::function<void()> onSave;   // Ctrl+S / Cmd+S, dirty or not; validation is the dialog's
    std::function<void()> onCancel; // Escape; without it the scope leaves Escape alone
    std::function<bool()> isDirty;  // unsaved changes → ask before Escape closes
    Confirmer *confirmer = nullptr; // who asks; a dialog when none is given
};

// Gives a form dialog its keys: Ctrl+S (and Meta+S) saves, Escape cancels after the discard
// question on a dirty form. While the dialog's request runs (`busy`) both do nothing.
// Lives as a child of the dialog.
class PanelFormKeyboardScope : public QObject
{
    Q_OBJECT
public:
    PanelFormKeyboardScope(QWidget *dialog, PanelFormKeyboardScopeOptions options);

    void setBusy(bool busy) { m_busy = busy; }
    bool isBusy() const { return m_busy; }

    // What the keys run; also callable directly.
    void save();
    QCoro::Task<void> cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_dialog;
    PanelFormKeyboardScopeOptions m_options;
    bool m_busy = false;
    bool m_asking = false;
};

} // namespace korvane
