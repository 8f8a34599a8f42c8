/*
 * Wraps a plain function in a QObject, since Qt accepts only objects as event filters.
 */
#include "components/panelComponent/widgets/applicationEventFilter.h"

#include <QObject>

namespace korvane {

namespace {

class ApplicationEventFilter : public QObject
{
public:
    // Being a child of the application object, the filter is deleted with it.
    ApplicationEventFilter(QObject &app, std::function<bool(QObject *, QEvent *)> filter)
        : QObject(&app), m_filter(std::move(filter))
    {}

protected:
    // The function must not be empty: calling an empty std::function throws.
    bool eventFilter(QObject *watched, QEvent *event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_filter;
};

} // namespace

void installApplicationEventFilter(QObject &app, std::function<bool(QObject *watched, QEvent *event)> filter)
{
    app.installEventFilter(new ApplicationEventFilter(app, std::move(filter)));
}

} // namespace korvane
