#pragma once

#include "ArtworkNetworkAccess.h"
#include "SlotEditorModel.h"

#include <QQuickView>

#include <memory>

// Shows the slot editor on its own, in a phone-sized window. Hides itself
// when the model asks to be dismissed; closing the window is a cancel, so
// edits are never lost without the discard question.
class SlotEditorWindow : public QQuickView {
    Q_OBJECT

public:
    static constexpr int phoneWidth = 390;
    static constexpr int phoneHeight = 844;

    explicit SlotEditorWindow(SlotEditorModel& model, QWindow* parent = nullptr);
    ~SlotEditorWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SlotEditorModel& m_model;
    std::unique_ptr<ArtworkNetworkAccessFactory> m_network;
};
