/*
 * Connects one function to several fields; each connection keeps its own copy, and a field listed
 * twice runs it twice.
 */
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"

#include "core/observable.h"

namespace korvane {

void onFieldsChanged(QObject *context, std::initializer_list<ObservableBase *> fields,
                     const std::function<void()> &onChange)
{
    for (ObservableBase *field : fields)
        QObject::connect(field, &ObservableBase::changed, context, onChange);
}

} // namespace korvane
