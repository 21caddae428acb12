#pragma once

#include "ApplicationPickerModel.h"
#include "PhoneWindow.h"

// Shows the application picker on its own, in a phone-sized window: for the
// slot editor to present, and for tests and screenshots. Closes itself when
// the model asks to be dismissed.
class ApplicationPickerWindow : public PhoneWindow {
    Q_OBJECT

public:
    explicit ApplicationPickerWindow(ApplicationPickerModel& model, QWindow* parent = nullptr);
    ~ApplicationPickerWindow() override;
};
