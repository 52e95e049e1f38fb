#pragma once
#include "core/collect/InstanceLock.h"
#include <QLocalServer>
#include <QObject>
#include <chrono>

namespace korvex {

// One window per application folder. The window holds the folder's window lock and
// listens on a local socket named after the folder (in the user's runtime folder); a
// second start on the folder asks it to come to the front and ends.
class SingleWindow : public QObject {
    Q_OBJECT
public:
    // Takes the window lock and listens; false when another window holds the folder.
    // The window goes on without the socket when it cannot listen (said on stderr).
    bool take();

    // Asks the window on the application folder to come to the front; true once it
    // answered, false when none answered within the wait.
    static bool callOpenWindow(std::chrono::milliseconds wait);
    // The socket's path for the current application folder.
    static QString socketPath();

signals:
    void raiseRequested();

private:
    void answer();

    SingleInstanceLock m_lock{FolderLock::Window};
    QLocalServer m_server;
};

} // namespace korvex
