#pragma once

#include "HelpSection.h"
#include "HelpTexts.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The help page's text as its view reads it (the singleton "HelpPage").
class HelpPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(HelpTexts texts READ texts CONSTANT)
    // From HelpContent.
    Q_PROPERTY(QList<HelpSection> sections READ sections CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static HelpTexts texts() { return {}; }
    [[nodiscard]] static QList<HelpSection> sections();
};
