/*
 * Turns inotify notices into yes-or-no answers about one file. The maker opens the notice queue,
 * watch() empties it and points it at a new file, and the two questions read what has queued up
 * since. These three go through drain() and share a flag that starts out as touched, is cleared
 * only by a successful watch(), and once set stays set until the next one.
 */
#include "FileChangeWatch.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

} // namespace

std::unique_ptr<FileChangeWatch> FileChangeWatch::make()
{
    // Non-blocking, so that an empty queue ends drain() with EAGAIN instead of making it wait for
    // the next change.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<FileChangeWatch>(new FileChangeWatch(fd));
}

FileChangeWatch::~FileChangeWatch()
{
    ::close(m_fd);
}

template <typename Seen> bool FileChangeWatch::drain(Seen seen)
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && errno == EAGAIN)
            return true;
        if (length <= 0)
            return false;
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            at += ssize_t(sizeof event) + ssize_t(event.len);
            // The kernel dropped notices here, so nothing can be said about the file any more;
            // both questions count this as a change.
            if (event.mask & IN_Q_OVERFLOW)
                return false;
            // The file watched before, let go.
            if (event.wd != m_watched)
                continue;
            seen(event.mask);
        }
    }
}

bool FileChangeWatch::watch(int fd)
{
    if (m_watched >= 0)
        ::inotify_rm_watch(m_fd, m_watched);
    m_watched = -1;
    m_touched = true;
    if (!drain([](uint32_t) {}))
        return false;
    // The descriptor's entry leads to the file even when it has no name yet.
    const QByteArray entry = "/proc/self/fd/" + QByteArray::number(fd);
    m_watched = ::inotify_add_watch(m_fd, entry.constData(), changes);
    m_touched = m_watched < 0;
    return !m_touched;
}

bool FileChangeWatch::onlyRenamed()
{
    // Naming the new file tells of a changed link count; the rename follows,
    // and the writer's close of it. Whatever comes after is someone else's.
    enum class Step { named, renamed, closed } step = Step::named;
    const bool read = drain([&](uint32_t mask) {
        if (step == Step::named && mask == IN_MOVE_SELF)
            step = Step::renamed;
        else if (step == Step::renamed && mask == IN_CLOSE_WRITE)
            step = Step::closed;
        else if (step != Step::named || mask != IN_ATTRIB)
            m_touched = true;
    });
    // Asked before the writer has closed the file, this is false and stays so until the next
    // watch().
    m_touched = m_touched || !read || step != Step::closed;
    return !m_touched;
}

bool FileChangeWatch::untouched()
{
    const bool read = drain([&](uint32_t) { m_touched = true; });
    m_touched = m_touched || !read;
    return !m_touched;
}
