#pragma once

#include <QString>

// One process of a program per user. The program takes its lock, a file in
// the socket directory (see SocketDirectory), before it makes its sockets and
// holds it for its whole life; the kernel lets go of it when the process
// ends, however it ends. Only the holder may replace the program's sockets
// (LocalSocketServer::listen): a start that finds the lock taken hands its
// work to the holder instead.
class SingleInstanceLock {
public:
    enum class State { held, heldElsewhere, failed };

    // Tries once to take "<name>.lock" in SocketDirectory::path(), making and
    // checking the directory as for the sockets. A link or anything but a
    // regular file of this user in the lock's place is refused.
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isHeld() const { return m_state == State::held; }
    [[nodiscard]] QString path() const { return m_path; }
    // Why it is not held, for a message.
    [[nodiscard]] QString failure() const { return m_failure; }

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::failed;
    QString m_failure;
};
