#pragma once

#include <QString>

#include <optional>

// What tells one version of a file from another without reading it: every
// durable replacement makes a new inode, and any edit changes size or time.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;

    // The identity of the file at `path`, or nothing when there is none.
    [[nodiscard]] static std::optional<FileIdentity> of(const QString& path);
    // The identity of an open file, by its descriptor.
    [[nodiscard]] static std::optional<FileIdentity> ofDescriptor(int fd);
};
