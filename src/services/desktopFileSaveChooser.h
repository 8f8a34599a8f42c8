#pragma once

#include "core/fileSaveChooser.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

// The platform's save dialog over `context`. The dialog itself adds the suffix to a bare name
// and asks before replacing a file, so the path it answers is the one that gets written.
class DesktopFileSaveChooser final : public FileSaveChooser
{
public:
    explicit DesktopFileSaveChooser(QWidget *context) : m_context(context) {}
    QCoro::Task<std::optional<QString>> chooseSaveFile(FileSaveRequest request) override;

private:
    QPointer<QWidget> m_context;
};

} // namespace korvane
