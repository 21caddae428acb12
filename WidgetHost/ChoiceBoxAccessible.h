#pragma once

#include <QAccessibleWidget>
#include <QList>

class QComboBox;

// A drop-down as assistive technology should meet it: named by its label
// (Qt on Linux names it by its current text, so a sheet of drop-downs reads
// as the same value over and over), its value the current choice, and one
// child per choice that a press selects, so a screen reader can change it
// without opening the popup.
class ChoiceBoxAccessible : public QAccessibleWidget {
public:
    explicit ChoiceBoxAccessible(QComboBox* box);
    ~ChoiceBoxAccessible() override;

    [[nodiscard]] QString text(QAccessible::Text t) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    [[nodiscard]] QComboBox* box() const;

    // Kept by position; each reads the box when asked.
    mutable QList<QAccessible::Id> m_children;
};
