#pragma once

// A form whose one save keeps its keys across its retries: a press after a lost answer or a
// server failure sends the same keys, so the server makes one record, runs one backup or sends
// one message; the controller renews them once the save was taken or refused.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include <memory>

namespace korvane {

class KeyedFormDialog : public FormDialog
{
public:
    ~KeyedFormDialog() override;

    const RetrySafeActionKey &actionKey() const { return *m_key; }

protected:
    KeyedFormDialog(WorkspaceCore &core, FormDialogOptions options, QWidget *context);

    // What the save's operation takes.
    const std::shared_ptr<RetrySafeActionKey> &retryKey() const { return m_key; }

private:
    std::shared_ptr<RetrySafeActionKey> m_key;
};

} // namespace korvane
