#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Where the person picks a file to read or a place to write one, as the
// desktop offers it.
class FileChooser {
public:
    struct Request {
        QString title;
        // One filter: its name ("澄屿文件夹") and glob ("*.quillo").
        QString filterName;
        QString pattern;
        // Saving: the file name offered.
        QString suggestedName;
    };
    // The chosen file's local path; nothing when the person cancelled.
    using Completion = std::function<void(std::optional<QString> path)>;

    virtual ~FileChooser() = default;

    // `completion` runs once, later, and not at all when `context` is gone.
    virtual void openFile(const Request& request, QObject* context, Completion completion) = 0;
    virtual void saveFile(const Request& request, QObject* context, Completion completion) = 0;
};
