#pragma once

#include "ApplicationPickerModel.h"
#include "ArtworkNetworkAccess.h"

#include <QQuickView>

#include <memory>

// Shows the application picker on its own, in a phone-sized window: for the
// slot editor to present, and for tests and screenshots. Closes itself when
// the model asks to be dismissed.
class ApplicationPickerWindow : public QQuickView {
    Q_OBJECT

public:
    static constexpr int phoneWidth = 390;
    static constexpr int phoneHeight = 844;

    explicit ApplicationPickerWindow(ApplicationPickerModel& model, QWindow* parent = nullptr);
    ~ApplicationPickerWindow() override;

private:
    std::unique_ptr<ArtworkNetworkAccessFactory> m_network;
};
