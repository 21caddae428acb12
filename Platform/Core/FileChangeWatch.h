#pragma once

#include <memory>

// Tells whether anyone changed a file since its writer let it go, from the
// kernel's notices of each change rather than from the file's size and times:
// a rewrite within one tick of the file clock leaves those as they were.
// Watches one file at a time; made once and kept, since ending a watcher
// waits for the kernel.
class FileChangeWatch {
public:
    // Nothing when the system cannot watch files.
    [[nodiscard]] static std::unique_ptr<FileChangeWatch> make();
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // Watches the file open as `fd`, whatever its names are or become,
    // instead of the one before. False when it cannot.
    [[nodiscard]] bool watch(int fd);
    // Whether all that happened to the file since watch() is that it was
    // named, renamed once and closed (the writer putting it in place).
    [[nodiscard]] bool onlyRenamed();
    // Whether nothing at all happened to it since the last of these calls:
    // no write, truncation, change of times or permissions, no new name and
    // no removal.
    [[nodiscard]] bool untouched();

private:
    explicit FileChangeWatch(int fd) : m_fd(fd) {}
    // Reads what happened to the watched file, calling `seen` with each
    // change; false when the notices were lost.
    template <typename Seen> bool drain(Seen seen);

    int m_fd = -1;
    int m_watched = -1;
    bool m_touched = true;
};
