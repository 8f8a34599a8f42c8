#pragma once

// The two leaves of a record form: the new record's dialog and the dialog that changes one record.
// `Form` is the shared form (a RecordFormDialog taking the controller, the mode, the record and the
// context); `Self` is the leaf, which only names itself and adds Q_OBJECT, so that screens and
// tests can tell the two apart. Both open for the registered workspace controller.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/workspaceDialogOpen.h"

#include <utility>

class QWidget;

namespace korvane {

template <typename Form, typename Self>
class RecordCreateForm : public Form
{
public:
    RecordCreateForm(PanelController &controller, QWidget *context)
        : Form(controller, Form::Mode::Create, Json::object(), context)
    {
    }
    // Opens it over `context`; none without a workspace controller.
    static Self *openFor(QWidget *context) { return openWorkspaceDialog<Self>(context); }
};

template <typename Form, typename Self>
class RecordEditForm : public Form
{
public:
    // The record is read, never changed.
    RecordEditForm(PanelController &controller, Json record, QWidget *context)
        : Form(controller, Form::Mode::Edit, std::move(record), context)
    {
    }
    static Self *openFor(QWidget *context, Json record)
    {
        return openWorkspaceDialog<Self>(context, std::move(record));
    }
};

} // namespace korvane
