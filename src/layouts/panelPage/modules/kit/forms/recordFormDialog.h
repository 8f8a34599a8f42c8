#pragma once

// A form that makes a new record or changes the one it was opened with (the record is read,
// never changed): which of the two it is, the record, and the id a change goes to. A change of a
// record without an id is never sent, nor turned into a new record.

#include "components/panelComponent/rules/panelFormat.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace korvane {

class RecordFormDialog : public FormDialog
{
public:
    bool creating() const { return m_mode == Mode::Create; }

protected:
    enum class Mode { Create, Edit };
    RecordFormDialog(WorkspaceCore &core, FormDialogOptions options, Mode mode, Json record, QWidget *context)
        : FormDialog(core, std::move(options), context), m_mode(mode), m_record(std::move(record))
    {}

    const Json &record() const { return m_record; }
    // The id a change is sent to: the record's trimmed "id", none when blank.
    virtual std::optional<QString> editId() const
    {
        const QString id = panelMapValue(m_record, {QStringLiteral("id")}, QString()).trimmed();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    }
    // The requests of the two modes; each true when saved or kept in the outbox.
    virtual QCoro::Task<bool> sendCreate() = 0;
    virtual QCoro::Task<bool> sendEdit(QString id) = 0;

    bool canSend() const override { return creating() || editId().has_value(); }
    QCoro::Task<bool> send() override
    {
        if (creating())
            return sendCreate();
        return sendEdit(editId().value_or(QString()));
    }

private:
    Mode m_mode;
    Json m_record;
};

} // namespace korvane
