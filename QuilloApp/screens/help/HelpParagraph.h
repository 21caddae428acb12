#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One paragraph of the help page, in body text or in small secondary text.
struct HelpParagraph {
    Q_GADGET
    QML_VALUE_TYPE(helpParagraph)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool footnote READ footnote CONSTANT)

public:
    enum class Style { body, footnoteSecondary };

    QString text;
    Style style = Style::body;

    [[nodiscard]] bool footnote() const { return style == Style::footnoteSecondary; }

    friend bool operator==(const HelpParagraph&, const HelpParagraph&) = default;
};
