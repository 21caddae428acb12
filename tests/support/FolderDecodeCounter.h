#pragma once

#include <QtGlobal>

// While it lives, counts the decodes of the folders file in this process by
// the store's debug lines in "quillo.store", which it alone turns on: a
// plug-in's own copy of the store is counted too. One at a time.
class FolderDecodeCounter {
public:
    FolderDecodeCounter();
    ~FolderDecodeCounter();
    FolderDecodeCounter(const FolderDecodeCounter&) = delete;
    FolderDecodeCounter& operator=(const FolderDecodeCounter&) = delete;

    [[nodiscard]] int count() const;
};
