#include "FirstFrame.h"

void FirstFrame::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    disconnect(m_frame);
    m_window = window;
    // The frame may be swapped on the render thread; this object answers on its own.
    if (window && !m_shown)
        m_frame = connect(window, &QQuickWindow::frameSwapped, this, &FirstFrame::setShown,
                          Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    Q_EMIT windowChanged();
}

void FirstFrame::setShown()
{
    if (m_shown)
        return;
    m_shown = true;
    Q_EMIT shownChanged();
}
