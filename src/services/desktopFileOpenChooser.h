#pragma once

#include "core/fileOpenChooser.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

// The platform's open dialog over `context`, several existing files, no folders.
class DesktopFileOpenChooser final : public FileOpenChooser
{
public:
    explicit DesktopFileOpenChooser(QWidget *context) : m_context(context) {}
    QCoro::Task<FileOpenAnswer> chooseOpenFiles(FileOpenRequest request) override;

private:
    QPointer<QWidget> m_context;
};

} // namespace korvane
