#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace korvane {

// Which files the user may pick.
struct FileOpenRequest
{
    QString title;
    QString filterLabel;    // "Bilsoft dışa aktarım dosyaları"
    QStringList extensions; // without the dot
};

// What the file dialog answered: the chosen paths in its order (none: cancelled), or its
// failure's text.
struct FileOpenAnswer
{
    QStringList paths;
    QString error;
};

// Asks the user for existing files to read; the shell shows the platform's dialog, tests answer
// directly.
class FileOpenChooser
{
public:
    virtual ~FileOpenChooser() = default;
    virtual QCoro::Task<FileOpenAnswer> chooseOpenFiles(FileOpenRequest request) = 0;
};

} // namespace korvane
