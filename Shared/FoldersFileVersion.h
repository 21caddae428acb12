#pragma once

#include "ContentHash.h"
#include "FileIdentity.h"

#include <QByteArrayView>

#include <cstddef>

// Which version of the folders file a list of folders came from. A save may
// replace that version; any other file found in its place is kept first.
struct FoldersFileVersion {
    enum class Source {
        unknown, // a load that failed: no storage directory, or a file that did not read or decode
        noFile,  // there was no file
        file,    // the file of this identity
    };
    Source source = Source::unknown;
    FileIdentity identity;
    // A file that had settled when it was read is told by its identity alone;
    // else its content must still hash to the same value.
    bool settled = false;
    size_t contentHash = 0;

    [[nodiscard]] static size_t hashOf(QByteArrayView content) { return ContentHash::of(content); }

    friend bool operator==(const FoldersFileVersion&, const FoldersFileVersion&) = default;
};
