#include "ApplicationPickerWindow.h"

#include "AppQuickEngine.h"
#include "ViewTeardown.h"

#include <QFont>
#include <QGuiApplication>

ApplicationPickerWindow::ApplicationPickerWindow(ApplicationPickerModel& model, QWindow* parent)
    : PhoneWindow(
          QStringLiteral("选择应用"),
          AppQuickEngine::viewURL(QStringLiteral("ApplicationPicker"), QStringLiteral("ApplicationPickerView.qml")),
          {{QStringLiteral("picker"), QVariant::fromValue(&model)}}, nullptr, parent)
{
    // The desktop's large-text settings raise the default font size; from
    // about 16 points on, results are always a list.
    constexpr qreal accessibilityPointSize = 16;
    model.setAccessibilityTextSize(QGuiApplication::font().pointSizeF() >= accessibilityPointSize);
    connect(&model, &ApplicationPickerModel::dismissRequested, this, &QQuickView::close);
}

ApplicationPickerWindow::~ApplicationPickerWindow()
{
    tearDownView(*this);
}
