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

    // Whether any later change to the file must show in its identity. File
    // times advance in coarse ticks, so a file changed just before `moment`
    // could be changed again without a new time or size; one whose time is
    // well before it cannot.
    [[nodiscard]] bool isSettledAt(qint64 momentNanoseconds) const;
    // The wall clock in the file times' units.
    [[nodiscard]] static qint64 nowNanoseconds();
};
