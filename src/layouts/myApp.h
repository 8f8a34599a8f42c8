#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace korvane {

class MainWindow;
class SecureStorage;

// Brings the application up in its fixed order and shows the first screen.
// The window is handed back through `window` once it is shown.
QCoro::Task<void> startApplication(QStringList arguments, SecureStorage *storage, QString apiRoot,
                                   std::unique_ptr<MainWindow> *window);

} // namespace korvane
