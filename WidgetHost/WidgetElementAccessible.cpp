/*
 * Answers for one accessible element by finding it anew, by window and index, in the window's
 * current layout. No pointer to the element is kept between calls, so a replaced layout is picked
 * up at once, and the same index may then name another element. When the window or the index is
 * gone, the answers turn empty and isValid turns false.
 */
#include "WidgetElementAccessible.h"

#include "WidgetWindow.h"

namespace {

const ContentLayout::AccessibilityElement* element(const WidgetWindow* window, int index)
{
    const ContentLayout* layout = window ? window->layout() : nullptr;
    if (!layout || index < 0 || index >= layout->accessibilityElements().size())
        return nullptr;
    return &layout->accessibilityElements()[index];
}

} // namespace

WidgetElementAccessible::WidgetElementAccessible(WidgetWindow* window, int index) : m_window(window), m_index(index) {}

bool WidgetElementAccessible::isValid() const
{
    return element(m_window, m_index) != nullptr;
}

QWindow* WidgetElementAccessible::window() const
{
    return m_window;
}

QAccessibleInterface* WidgetElementAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_window.data());
}

QString WidgetElementAccessible::text(QAccessible::Text t) const
{
    const auto* shown = element(m_window, m_index);
    return shown && t == QAccessible::Name ? shown->label : QString();
}

QRect WidgetElementAccessible::rect() const
{
    const auto* shown = element(m_window, m_index);
    if (!shown)
        return {};
    // The aligned rectangle grows outwards to whole units: 10.4 to 20.2 becomes 10 to 21. The
    // window needs no check here, since an element is found only through a live one.
    const QRect local = shown->rect.toAlignedRect();
    return {m_window->mapToGlobal(local.topLeft()), local.size()};
}

bool WidgetElementAccessible::isButton() const
{
    const auto* shown = element(m_window, m_index);
    return shown && shown->isButton;
}

QAccessible::Role WidgetElementAccessible::role() const
{
    return isButton() ? QAccessible::Button : QAccessible::StaticText;
}

QAccessible::State WidgetElementAccessible::state() const
{
    QAccessible::State state;
    // The null test comes first, as the window may already be destroyed.
    state.invisible = !m_window || !m_window->isVisible() || !isValid();
    return state;
}

void* WidgetElementAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList WidgetElementAccessible::actionNames() const
{
    return isButton() ? QStringList{pressAction()} : QStringList{};
}

void WidgetElementAccessible::doAction(const QString& actionName)
{
    const auto* shown = element(m_window, m_index);
    // Checked again here because the layout may have changed since actionNames was read.
    if (shown && shown->isButton && actionName == pressAction())
        m_window->tap(shown->rect.center());
}
