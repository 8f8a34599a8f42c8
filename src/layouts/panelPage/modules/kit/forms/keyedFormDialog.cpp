/*
 * Creates one key object with the dialog and shares it, so repeated saves from the same form use
 * the same object.
 */
#include "layouts/panelPage/modules/kit/forms/keyedFormDialog.h"

#include "cli/apiCli/retrySafeKey.h"

#include <utility>

namespace korvane {

KeyedFormDialog::KeyedFormDialog(WorkspaceCore &core, FormDialogOptions options, QWidget *context)
    : FormDialog(core, std::move(options), context), m_key(std::make_shared<RetrySafeActionKey>())
{}

KeyedFormDialog::~KeyedFormDialog() = default;

} // namespace korvane
