#pragma once

#include <QtGlobal>

// While it lives, counts the decodes of the folders file in this process,
// by the store's debug log: a plug-in's own copy of the store is counted too.
// For tests and benchmarks; one at a time.
class FolderDecodeCounter {
public:
    FolderDecodeCounter();
    ~FolderDecodeCounter();
    FolderDecodeCounter(const FolderDecodeCounter&) = delete;
    FolderDecodeCounter& operator=(const FolderDecodeCounter&) = delete;

    [[nodiscard]] int count() const;
};
