/*
 * Gives Qt the accessible interfaces of the host's own objects. install registers hostInterface as
 * a factory, which Qt then asks for an interface when it has none cached for an object. The
 * application's interface appends the visible popups to the children Qt counts itself, and its
 * count, lookup by index and reverse lookup keep to that one order.
 */
#include "WidgetAccessibility.h"

#include "ChoiceBoxAccessible.h"
#include "WidgetWindow.h"
#include "WidgetWindowAccessible.h"

#include <QAccessibleObject>
#include <QComboBox>
#include <QGuiApplication>
#include <QWindow>

namespace {

// The application with its open menus after its windows.
class HostApplicationAccessible : public QAccessibleApplication {
public:
    [[nodiscard]] int childCount() const override
    {
        return QAccessibleApplication::childCount() + int(popups().size());
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        // With two windows and one open menu, index 2 becomes open[0], and index 3 gives null. The
        // popups are collected afresh on each call, so a menu that closed since childCount was
        // read also ends in null.
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QAccessibleInterface*> open = popups();
        return index - windows < open.size() ? open[index - windows] : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (const int index = QAccessibleApplication::indexOfChild(child); index >= 0)
            return index;
        const qsizetype popup = popups().indexOf(const_cast<QAccessibleInterface*>(child));
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + int(popup);
    }

private:
    [[nodiscard]] static QList<QAccessibleInterface*> popups()
    {
        QList<QAccessibleInterface*> open;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->type() == Qt::Popup && window->isVisible())
                if (QAccessibleInterface* root = window->accessibleRoot())
                    open.append(root);
        return open;
    }
};

QAccessibleInterface* hostInterface(const QString& className, QObject* object)
{
    // Qt calls the factory with the object's class name and then those of its base classes, so an
    // exact match covers subclasses too.
    if (className == QLatin1String(WidgetWindow::staticMetaObject.className()))
        return new WidgetWindowAccessible(static_cast<WidgetWindow*>(object));
    if (className == QLatin1String(QComboBox::staticMetaObject.className()))
        return new ChoiceBoxAccessible(static_cast<QComboBox*>(object));
    if (object && object == qApp)
        return new HostApplicationAccessible;
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

namespace WidgetAccessibility {

void install()
{
    QAccessible::installFactory(hostInterface);
    // The accessibility bridge may have asked for the application's
    // interface before the factory was there.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    // Dropping the cached interface makes the next query go through the factory.
    if (application && !dynamic_cast<HostApplicationAccessible*>(application))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
}

} // namespace WidgetAccessibility
