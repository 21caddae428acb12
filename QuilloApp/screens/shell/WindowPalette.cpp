/*
 * Copies the application's palette into a window's Qt Quick palette, once at the start and again
 * each time the window receives ApplicationPaletteChange. follow() makes the object that does
 * this, as both a child and an event filter of the window.
 */
#include "WindowPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPalette>
#include <QQuickWindow>

#include <utility>

namespace {

// Sets each colour of the window's palette that has a role of that name.
// The window's palette is a Qt Quick palette object: one object of colour
// properties ("window", "windowText", …) for each colour group.
void apply(QQuickWindow& window, const QPalette& palette)
{
    auto* quick = window.property("palette").value<QObject*>();
    if (!quick)
        return;
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const auto& [group, name] : {std::pair{QPalette::Active, "active"}, std::pair{QPalette::Inactive, "inactive"},
                                      std::pair{QPalette::Disabled, "disabled"}}) {
        auto* colors = quick->property(name).value<QObject*>();
        if (!colors)
            continue;
        const QMetaObject* meta = colors->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Leaves out properties that are not colours, such as objectName.
            if (property.metaType() != QMetaType::fromType<QColor>() || !property.isWritable())
                continue;
            QByteArray role = property.name();
            // Property names start in lower case and the enum's keys in upper case: "windowText"
            // becomes "WindowText", which keyToValue() finds. A name without a role leaves known
            // false and its colour untouched.
            role[0] = char(QChar::toUpper(uint(role[0])));
            bool known = false;
            const int value = roles.keyToValue(role.constData(), &known);
            if (known)
                property.write(colors, palette.color(group, QPalette::ColorRole(value)));
        }
    }
}

class PaletteFollower : public QObject {
public:
    explicit PaletteFollower(QQuickWindow& window) : QObject(&window), m_window(window)
    {
        m_window.installEventFilter(this);
        // The event reports only later changes, so the present palette is applied here.
        apply(m_window, QGuiApplication::palette());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::ApplicationPaletteChange)
            apply(m_window, QGuiApplication::palette());
        // The event is watched, not consumed: the window still handles it.
        return false;
    }

private:
    QQuickWindow& m_window;
};

} // namespace

namespace WindowPalette {

void follow(QQuickWindow& window)
{
    // The window owns the follower and deletes it. Each call adds another one, so call this once
    // for a window.
    new PaletteFollower(window);
}

} // namespace WindowPalette
