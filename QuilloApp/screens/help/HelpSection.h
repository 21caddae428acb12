#pragma once

#include "HelpParagraph.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One section of the help page: its header and its paragraphs in order.
struct HelpSection {
    Q_GADGET
    QML_VALUE_TYPE(helpSection)
    Q_PROPERTY(QString header MEMBER header CONSTANT)
    Q_PROPERTY(QList<HelpParagraph> paragraphs MEMBER paragraphs CONSTANT)

public:
    QString header;
    QList<HelpParagraph> paragraphs;

    friend bool operator==(const HelpSection&, const HelpSection&) = default;
};
