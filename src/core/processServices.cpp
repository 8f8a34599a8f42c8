/*
 * Answers questions about the running process from Qt's application object and starts other
 * programs detached from it. A single shared instance, made on first use, serves all callers of
 * system().
 */
#include "core/processServices.h"

#include <QCoreApplication>
#include <QProcess>

namespace korvane {

std::shared_ptr<ProcessServices> ProcessServices::system()
{
    static const auto instance = std::make_shared<SystemProcessServices>();
    return instance;
}

qint64 SystemProcessServices::currentProcessId() const { return QCoreApplication::applicationPid(); }

QString SystemProcessServices::executablePath() const { return QCoreApplication::applicationFilePath(); }

ProcessServices::DetachedStart SystemProcessServices::startDetached(const QString &program,
                                                                    const QStringList &arguments,
                                                                    const QString &workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // The started program must not hold on to this process's console or pipes.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    DetachedStart result;
    qint64 pid = 0;
    // This member overload uses the program, arguments, folder and null streams set above, so they
    // must be set first. The pid is passed on only after a successful start; otherwise processId
    // stays 0 and errorText carries the reason.
    result.started = process.startDetached(&pid);
    if (result.started)
        result.processId = pid;
    else
        result.errorText = process.errorString();
    return result;
}

} // namespace korvane
