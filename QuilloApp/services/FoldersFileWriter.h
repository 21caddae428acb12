#pragma once

#include "QuilloModel.h"

#include <QList>
#include <QString>

class SharedStore;

// The writing side of the folders file: the app is its only writer. It
// shares the store's lock and what the store knows of the file this process
// last read or wrote.
class FoldersFileWriter {
public:
    explicit FoldersFileWriter(SharedStore& store) : m_store(store) {}

    // Replaces the whole file durably and atomically, then asks the widget
    // host to reload. A file that was there but did not decode is kept under
    // "folders.json.unreadable-<UTC time>" first. False on any failure, with
    // the old file untouched and no reload.
    [[nodiscard]] bool save(const QList<QuilloModel>& folders);

private:
    bool keepUnreadableFile(const QString& path);

    SharedStore& m_store;
};
