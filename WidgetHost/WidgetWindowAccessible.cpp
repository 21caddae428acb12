/*
 * Presents the widget's window to Qt's accessibility tree, with the elements of the layout on
 * screen as its children. Every query reads the window's current layout, so counts follow each new
 * entry, while the child interfaces are created on first request and reused by position.
 */
#include "WidgetWindowAccessible.h"

#include "WidgetElementAccessible.h"
#include "WidgetWindow.h"

#include <QGuiApplication>

WidgetWindowAccessible::WidgetWindowAccessible(WidgetWindow* window) : QAccessibleObject(window) {}

WidgetWindowAccessible::~WidgetWindowAccessible()
{
    // Registering handed each child to Qt's accessibility cache, so it is deleted there by its id.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

WidgetWindow* WidgetWindowAccessible::widgetWindow() const
{
    // The constructor takes only a WidgetWindow, so the cast holds; object() turns null once the
    // window is destroyed, hence the callers' checks.
    return static_cast<WidgetWindow*>(object());
}

QWindow* WidgetWindowAccessible::window() const
{
    return widgetWindow();
}

QAccessibleInterface* WidgetWindowAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

int WidgetWindowAccessible::childCount() const
{
    const ContentLayout* layout = widgetWindow() ? widgetWindow()->layout() : nullptr;
    return layout ? int(layout->accessibilityElements().size()) : 0;
}

QAccessibleInterface* WidgetWindowAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Fills the list up to the index, since position and element number must match: with 2
    // children kept, asking for 4 creates 2, 3 and 4. After an entry with fewer elements the
    // surplus stays, hidden by the check above.
    while (m_children.size() <= index) {
        auto* element = new WidgetElementAccessible(widgetWindow(), int(m_children.size()));
        m_children.append(QAccessible::registerAccessibleInterface(element));
    }
    return QAccessible::accessibleInterface(m_children[index]);
}

int WidgetWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const int count = childCount();
    // Stops at both bounds: children may not be created yet, or may be left from a longer entry.
    for (int index = 0; index < count && index < m_children.size(); ++index)
        if (QAccessible::accessibleInterface(m_children[index]) == child)
            return index;
    return -1;
}

QAccessibleInterface* WidgetWindowAccessible::childAt(int x, int y) const
{
    // The innermost element under the point: later elements lie inside
    // earlier ones.
    for (int index = childCount() - 1; index >= 0; --index) {
        QAccessibleInterface* element = child(index);
        if (element->rect().contains(x, y))
            return element;
    }
    return nullptr;
}

QString WidgetWindowAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && widgetWindow() ? widgetWindow()->title() : QString();
}

QAccessible::State WidgetWindowAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !widgetWindow() || !widgetWindow()->isVisible();
    return state;
}

QRect WidgetWindowAccessible::rect() const
{
    return widgetWindow() ? widgetWindow()->geometry() : QRect();
}
