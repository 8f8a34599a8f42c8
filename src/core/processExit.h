#pragma once

namespace korvane {

// Ends the application. The program leaves its event loop with the code, so the window and
// the controllers are torn down in order before the process goes; tests record the call.
class ProcessExit
{
public:
    virtual ~ProcessExit() = default;
    virtual void exitProcess(int code) = 0;

    // The program's own.
    static ProcessExit &application();
};

} // namespace korvane
