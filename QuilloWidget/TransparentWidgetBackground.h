#pragma once

#include "KeyedArchive.h"

#include <chrono>

// Makes the widget framework describe this extension's widgets as
// transparent: the descriptor delivery method is found by name, checked for
// its shape and wrapped so that its answer is rewritten on the way out.
// When anything has an unexpected shape, nothing is changed.

// Installs the hook if the framework's class is there; any thread, any number of times.
void QUTryInstallBackgroundConfiguration();

// The replacement for "getAllCurrentDescriptorsWithCompletion:".
Runtime::Value QUProvideDescriptors(const Runtime::ObjectRef& self, const Runtime::Selector& selector,
                                    const QList<Runtime::Value>& arguments);

// Whether the object's class has a setter returning void and taking one
// argument: a one-byte boolean for "B", a 64-bit integer for anything else.
[[nodiscard]] bool QUSetterMatches(const Runtime::ObjectRef& object, const Runtime::Selector& selector,
                                   const QString& typeCode);

// A decoder for the archive that requires secure coding and records errors
// instead of raising; nothing when the data is not an archive.
[[nodiscard]] std::shared_ptr<Runtime::KeyedUnarchiver> QUReader(const QByteArray& data);

// Registers the class "QUTransparentWidgetBootstrap" with its class method
// "load" (once) and sends it "load": an attempt now, one on the next
// main-thread turn and one `lateAttempt` later, for a framework registered late.
void QULoadTransparentWidgetBootstrap(std::chrono::milliseconds lateAttempt = std::chrono::seconds(1));

// Tests only: forgets the installation so one test program can install again.
void QUResetBackgroundConfigurationForTesting();
