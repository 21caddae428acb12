/*
 * Measures an error text, places a frameless window of that size near the widget and paints the
 * text on a dark rounded panel. Each showText() restarts the timer that hides the window, and a
 * click hides it sooner. Measuring and painting share one font and one padding, and have to keep
 * doing so for the text to fit.
 */
#include "ErrorBubble.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int padding = 10;
constexpr int gap = 8;
constexpr int maximumWidth = 320;

QFont bubbleFont()
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    return font;
}

// Wraps at maximumWidth; the height of 10000 is only room to wrap into, and the result is the
// space the text really takes.
QRect textBounds(const QString& text)
{
    return QFontMetrics(bubbleFont()).boundingRect(QRect(0, 0, maximumWidth, 10000), Qt::TextWordWrap, text);
}

} // namespace

ErrorBubble::ErrorBubble(QWindow* parent) : QRasterWindow(parent)
{
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format;
    // The corners outside the rounded panel can be transparent only with an alpha channel.
    format.setAlphaBufferSize(8);
    setFormat(format);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWindow::hide);
}

void ErrorBubble::showText(const QString& text, const QRect& widget)
{
    m_text = text;
    const QSize size = textBounds(text).size() + QSize(2 * padding, 2 * padding);
    const QScreen* screen = QGuiApplication::screenAt(widget.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? placed(size, widget, screen->availableGeometry())
                       : QRect(QPoint(widget.center().x() - size.width() / 2, widget.bottom() + gap), size));
    show();
    // A bubble already on screen with the same geometry would otherwise keep showing its old text.
    update();
    m_timer.start(visibleMs);
}

// QRect::bottom() is the last row inside, hence the + 1. With a gap of 8, a widget at rows 100 to
// 259 gets its bubble at 268. For a widget at rows 900 to 1059 on a 1080-row screen, a bubble 40
// high would end at 1108, so it goes above, at 852. If neither side has room it sits at the bottom
// edge.
QRect ErrorBubble::placed(QSize size, const QRect& widget, const QRect& available)
{
    const int below = widget.bottom() + 1 + gap;
    const int above = widget.top() - gap - size.height();
    int y = below;
    if (below + size.height() > available.bottom() + 1)
        y = above >= available.top() ? above : available.bottom() + 1 - size.height();
    const int x = widget.center().x() - size.width() / 2;
    // The inner max keeps clamp's upper bound from falling below its lower one when the bubble is
    // wider than the screen; it then starts at the left edge.
    return QRect(
        QPoint(std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width())),
               std::max(y, available.top())),
        size);
}

void ErrorBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the old pixels with transparency; blending transparent over them would
    // change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size()), 8, 8);
    painter.fillPath(path, QColor(30, 30, 30, 230));
    painter.setPen(Qt::white);
    painter.setFont(bubbleFont());
    painter.drawText(QRect(QPoint(), size()).adjusted(padding, padding, -padding, -padding), Qt::TextWordWrap, m_text);
}

void ErrorBubble::mousePressEvent(QMouseEvent*)
{
    hide();
}
