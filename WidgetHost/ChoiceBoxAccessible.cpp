/*
 * Presents a drop-down to assistive technology as a combo box whose children are its choices. The
 * box's interface creates a child object when one is first asked for, registers it with
 * QAccessible and keeps the id, so later requests get the same object. Each child refers to its
 * choice by position and reads text and selection from the live box, so nothing needs updating
 * when the items change.
 */
#include "ChoiceBoxAccessible.h"

#include <QComboBox>
#include <QPointer>

namespace {

// One choice of a drop-down; pressing it makes it the current one.
class ChoiceAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ChoiceAccessible(QComboBox* box, int index) : m_box(box), m_index(index) {}

    // The box may be destroyed or lose items while a client still holds this choice. QPointer then
    // reads as null, or the index falls outside the count; text, state and the press action all
    // check this first.
    [[nodiscard]] bool isValid() const override { return m_box && m_index < m_box->count(); }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_box.data());
    }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_box->itemText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override { return {}; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid();
        state.selectable = true;
        state.selected = isValid() && m_box->currentIndex() == m_index;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action base lies at a different address from the first base, and a
        // void pointer cannot be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // A press from assistive technology does not pass through the widget's input handling, so
        // the disabled state is checked here.
        if (actionName == pressAction() && isValid() && m_box->isEnabled())
            m_box->setCurrentIndex(m_index);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QComboBox> m_box;
    int m_index;
};

} // namespace

ChoiceBoxAccessible::ChoiceBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

ChoiceBoxAccessible::~ChoiceBoxAccessible()
{
    // The choices have no QObject whose destruction would remove them from QAccessible's registry,
    // so they are deleted here by id.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QComboBox* ChoiceBoxAccessible::box() const
{
    return static_cast<QComboBox*>(widget());
}

QString ChoiceBoxAccessible::text(QAccessible::Text t) const
{
    // The widget's own name, else its label's (a buddy, as a form row makes).
    return t == QAccessible::Value ? box()->currentText() : QAccessibleWidget::text(t);
}

int ChoiceBoxAccessible::childCount() const
{
    return box()->count();
}

QAccessibleInterface* ChoiceBoxAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Fills every gap up to `index`, so that a position in m_children equals the choice's index:
    // asking an empty list for child 2 creates 0, 1 and 2.
    while (m_children.size() <= index)
        m_children.append(
            QAccessible::registerAccessibleInterface(new ChoiceAccessible(box(), int(m_children.size()))));
    return QAccessible::accessibleInterface(m_children[index]);
}

int ChoiceBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // m_children can be shorter than the box, when later choices were never asked for, or longer,
    // when items were removed; the loop stops at the smaller count.
    for (int index = 0; index < childCount() && index < m_children.size(); ++index)
        if (QAccessible::accessibleInterface(m_children[index]) == child)
            return index;
    return -1;
}

QStringList ChoiceBoxAccessible::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ChoiceBoxAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction() || actionName == pressAction())
        box()->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}
