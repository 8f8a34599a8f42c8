/*
 * Ends the program by telling Qt's event loop to return the given code, through one shared object.
 */
#include "core/processExit.h"

#include <QCoreApplication>

namespace korvane {

namespace {

class ApplicationExit final : public ProcessExit
{
public:
    void exitProcess(int code) override { QCoreApplication::exit(code); }
};

} // namespace

ProcessExit &ProcessExit::application()
{
    static ApplicationExit exit;
    return exit;
}

} // namespace korvane
