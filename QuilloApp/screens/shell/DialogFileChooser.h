#pragma once

#include "FileChooser.h"

#include <functional>

class QQuickView;

// Qt Quick's file dialog over the app's window (made when first asked),
// for a desktop without the file chooser portal.
class DialogFileChooser : public FileChooser {
public:
    explicit DialogFileChooser(std::function<QQuickView*()> window);

    void openFile(const Request& request, QObject* context, Completion completion) override;
    void saveFile(const Request& request, QObject* context, Completion completion) override;

private:
    void show(bool saving, const Request& request, QObject* context, Completion completion);

    std::function<QQuickView*()> m_window;
};
