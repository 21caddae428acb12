#pragma once

#include <QGuiApplication>

#include <memory>

// The application a test program's main() runs its cases in. This default
// makes a QGuiApplication; a program whose cases show widgets defines its
// own, making a QApplication, and the linker then never takes this one out
// of the support library.
[[nodiscard]] std::unique_ptr<QGuiApplication> createTestApplication(int& argc, char** argv);
