#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace korvane {

// Asks the user for one value described by `Request`; the screens show a dialog, tests answer
// directly. None when the user cancelled.
template <typename Request, typename Value>
class ValuePicker
{
public:
    virtual ~ValuePicker() = default;
    virtual QCoro::Task<std::optional<Value>> pick(Request request) = 0;
};

} // namespace korvane
