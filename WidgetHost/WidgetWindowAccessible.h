#pragma once

#include <QAccessibleObject>
#include <QList>

class WidgetWindow;

// A widget window as assistive technology sees it: one child per element the
// shown entry names (its slot buttons and labelled cells; hidden ones are
// left out), in drawing order.
class WidgetWindowAccessible : public QAccessibleObject {
public:
    explicit WidgetWindowAccessible(WidgetWindow* window);
    ~WidgetWindowAccessible() override;

    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Window; }
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QRect rect() const override;

private:
    [[nodiscard]] WidgetWindow* widgetWindow() const;

    // Children are kept by position and read the current entry when asked,
    // so a new entry needs no new interfaces.
    mutable QList<QAccessible::Id> m_children;
};
