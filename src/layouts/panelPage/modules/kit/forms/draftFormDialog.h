#pragma once

// A form whose inputs make one draft, and whose state, first problem and request are worked out
// from that draft by the parts its constructor hands over. Such a form names only its
// constructor in its header; its inputs live in those parts, not in members.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include <functional>
#include <utility>

namespace korvane {

template <typename Draft>
class DraftFormDialog : public FormDialog
{
public:
    // What the inputs hold now.
    Draft draft() const { return m_parts.draft ? m_parts.draft() : Draft(); }

protected:
    struct Parts
    {
        std::function<Draft()> draft;
        // The values the user can change, in a fixed order (see FormDialog::formState).
        std::function<QStringList(const Draft &)> state;
        std::function<std::optional<FormProblem>(const Draft &)> problem;
        // The one controller operation; it must not touch the dialog after its await.
        std::function<QCoro::Task<bool>(Draft)> send;
    };

    using FormDialog::FormDialog;

    // The end of a subclass's constructor: the parts, then what the form shows taken as clean.
    void setParts(Parts parts)
    {
        m_parts = std::move(parts);
        markClean();
    }

    QStringList formState() const final { return m_parts.state ? m_parts.state(draft()) : QStringList(); }
    std::optional<FormProblem> formProblem() const final { return m_parts.problem(draft()); }
    QCoro::Task<bool> send() final { return m_parts.send(draft()); }

private:
    Parts m_parts;
};

} // namespace korvane
