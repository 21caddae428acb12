#include "WidgetCenter.h"

#include "SocketDirectory.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

QString WidgetCenter::socketPath()
{
    return SocketDirectory::path() + QStringLiteral("/widget-host");
}

void WidgetCenter::reloadAllTimelines()
{
    // Neither connecting nor writing waits. A host whose queue is full
    // already has a reload request waiting in it; one that accepts and never
    // reads gets the line in the socket's buffer.
    const QString path = socketPath();
    if (!SocketDirectory::isTrusted(QFileInfo(path).absolutePath()))
        return;
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        (void)::send(fd, reloadMessage, std::strlen(reloadMessage), MSG_NOSIGNAL);
    ::close(fd);
}
