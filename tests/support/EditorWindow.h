#pragma once

#include "AppQuickEngine.h"
#include "PhoneWindow.h"
#include "ViewTeardown.h"

#include <QCloseEvent>

// Shows an editor sheet on its own, in a phone-sized window: the module
// `screen`'s `<screen>View.qml` with the model as its `editor`, its photo
// picker showing `photos`. Hides itself when the model asks to be
// dismissed; closing the window is a cancel, so edits are never lost
// without the discard question.
template <typename Model> class EditorWindow : public PhoneWindow {
public:
    ~EditorWindow() override { tearDownView(*this); }

protected:
    EditorWindow(Model& model, const QString& screen, const PhotoLibrary& photos, QWindow* parent)
        : PhoneWindow(model.title(), AppQuickEngine::viewURL(screen, screen + QStringLiteral("View.qml")),
                      {{QStringLiteral("editor"), QVariant::fromValue(&model)}}, &photos, parent),
          m_model(model)
    {
        connect(&model, &Model::dismissRequested, this, &QWindow::hide);
    }

    // Cancels what the window shows; whether it finished, so the window may
    // go. With unsaved edits the sheet asks whether to discard them instead.
    virtual bool cancelSheets() { return cancelled(m_model); }

    template <typename Sheet> static bool cancelled(Sheet& sheet)
    {
        if (!sheet.finished())
            sheet.cancel();
        return sheet.finished();
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (!cancelSheets()) {
            event->ignore();
            return;
        }
        QQuickView::closeEvent(event);
    }

    Model& m_model;
};
