#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The help page's text as its view reads it (the singleton "HelpPage").
class HelpPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{header, paragraphs: [{text, footnote}]}], from HelpContent.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QVariantList sections() const;
};
