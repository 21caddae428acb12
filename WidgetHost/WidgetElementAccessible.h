/*
 * Declares the accessible interface of a leaf in a widget window's tree: its parent is the
 * window's interface and it has no children. The action interface is offered for labels as well,
 * with an empty list of actions.
 */
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class WidgetWindow;

// One named element of a widget's shown entry: a slot button, pressed as a
// tap presses it, or a labelled cell that cannot be tapped.
class WidgetElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    WidgetElementAccessible(WidgetWindow* window, int index);

    [[nodiscard]] bool isValid() const override;
    // Null because the element is no QObject; validity therefore rests on isValid looking the
    // element up.
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    [[nodiscard]] bool isButton() const;

    // Becomes null when the window is destroyed, which an interface held by an assistive tool may
    // outlive.
    QPointer<WidgetWindow> m_window;
    // Position in the current layout's accessibilityElements(), checked against its size at each
    // use.
    int m_index;
};
