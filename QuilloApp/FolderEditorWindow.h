#pragma once

#include "ArtworkNetworkAccess.h"
#include "FolderEditorModel.h"

#include <QQuickView>

#include <memory>

// Shows the folder editor on its own, in a phone-sized window. Hides itself
// when the model asks to be dismissed; closing the window is a cancel (of
// the slot editor first, when one is open), so edits are never lost without
// the discard question.
class FolderEditorWindow : public QQuickView {
    Q_OBJECT

public:
    static constexpr int phoneWidth = 390;
    static constexpr int phoneHeight = 844;

    explicit FolderEditorWindow(FolderEditorModel& model, QWindow* parent = nullptr);
    ~FolderEditorWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FolderEditorModel& m_model;
    std::unique_ptr<ArtworkNetworkAccessFactory> m_network;
};
