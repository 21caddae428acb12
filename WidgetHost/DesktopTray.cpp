/*
 * Puts an icon with a menu into the system tray and turns clicks into the class's signals, leaving
 * the actions themselves to whoever connects. The constructor builds the menu before showing the
 * icon, and addSwitch() can extend it afterwards.
 */
#include "DesktopTray.h"

#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// Four rounded squares: a grid of widgets, in the tray's few pixels.
QIcon trayIcon()
{
    QIcon themed = QIcon::fromTheme(QStringLiteral("com.tovren.quillo"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(10, 132, 255));
    // Squares of 24 pixels at 6 and 34 leave a gap of 4 and a margin of 6 on each side of the
    // 64-pixel pixmap.
    for (const QPoint corner : {QPoint(6, 6), QPoint(34, 6), QPoint(6, 34), QPoint(34, 34)})
        painter.drawRoundedRect(QRect(corner, QSize(24, 24)), 6, 6);
    return QIcon(pixmap);
}

} // namespace

DesktopTray::DesktopTray(QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()), m_icon(std::make_unique<QSystemTrayIcon>(trayIcon()))
{
    m_menu->addAction(QStringLiteral("添加小组件…"), this, &DesktopTray::addRequested);
    m_menu->addAction(QStringLiteral("打开 Quillo"), this, &DesktopTray::openAppRequested);
    m_beforeQuit = m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("退出"), this, &DesktopTray::quitRequested);
    m_icon->setToolTip(QStringLiteral("Quillo 小组件"));
    // The icon does not take ownership of the menu. m_menu is declared before m_icon, so the icon
    // is destroyed first.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; other activations, such as the one for the context menu,
        // must not ask for a widget.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT addRequested();
    });
    m_icon->show();
}

// Defined here because the unique_ptr members need the complete QMenu and QSystemTrayIcon types,
// which the header only declares.
DesktopTray::~DesktopTray() = default;

void DesktopTray::addSwitch(QAction* action)
{
    // Inserting before the separator keeps switches in the order they were added.
    m_menu->insertAction(m_beforeQuit, action);
}

bool DesktopTray::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
