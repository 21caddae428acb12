#pragma once

#include "Content.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A content tree as a value the views hand to a PaintedContent item.
struct ContentTree {
    Q_GADGET
    QML_VALUE_TYPE(contentTree)

public:
    Content::Node node;
};
