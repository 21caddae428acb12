#pragma once

#include <QStringList>

// While it lives, the QML warnings printed (binding loops among them, which
// do not pass through the engine's warnings signal) are added to `into`;
// they are still printed.
class WarningRecorder {
public:
    explicit WarningRecorder(QStringList& into);
    ~WarningRecorder();
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;
};
