#pragma once

// The two leaves of a record form: the new record's dialog and the dialog that changes one record.
// `Form` is the shared form (a RecordFormDialog taking the core, the mode, the record and the
// context); `Self` is the leaf, which only names itself and adds Q_OBJECT, so that screens and
// tests can tell the two apart.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <utility>

class QWidget;

namespace korvane {

template <typename Form, typename Self>
class RecordCreateForm : public Form
{
public:
    RecordCreateForm(WorkspaceCore &core, QWidget *context) : Form(core, Form::Mode::Create, Json::object(), context) {}
    // Opens it over `context`.
    static Self *openFor(WorkspaceCore &core, QWidget *context)
    {
        auto *dialog = new Self(core, context);
        dialog->open();
        return dialog;
    }
};

template <typename Form, typename Self>
class RecordEditForm : public Form
{
public:
    // The record is read, never changed.
    RecordEditForm(WorkspaceCore &core, Json record, QWidget *context)
        : Form(core, Form::Mode::Edit, std::move(record), context)
    {}
    static Self *openFor(WorkspaceCore &core, QWidget *context, Json record)
    {
        auto *dialog = new Self(core, std::move(record), context);
        dialog->open();
        return dialog;
    }
};

} // namespace korvane
