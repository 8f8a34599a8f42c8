#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace korvane {

// Where the user wants a file written.
struct FileSaveRequest
{
    QString title;         // of the dialog
    QString suggestedName; // file name offered at first, with its suffix
    QString filterLabel;   // "PDF"
    QString suffix;        // "pdf", without the dot
};

// Asks the user for a place to save a file; the shell shows the platform's dialog, tests answer
// directly. The answer is the final path: the chooser has added `suffix` to a name typed
// without one and has asked before an existing file would be replaced. None when cancelled.
class FileSaveChooser
{
public:
    virtual ~FileSaveChooser() = default;
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(FileSaveRequest request) = 0;
};

} // namespace korvane
