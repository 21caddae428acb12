/*
 * Shows one widget as a window or, given a layer desktop, as a layer surface. An entry or a change
 * of look goes to draw(), which lays out and paints on the drawing pool; the relay brings the
 * result to drawn() on the main thread, and paintEvent() or showOnLayer() puts it on screen. Each
 * drawing has a generation number, and only the newest is accepted. m_shown is the drawing to
 * show, m_painted the one the window really holds, against which the next drawing looks for
 * changed parts. Mouse events and the layer's pointer handlers meet in pressed(), dragged() and
 * released().
 */
#include "WidgetWindow.h"

#include "DesktopBackdrop.h"
#include "LayerSurface.h"
#include "ShapedPicture.h"
#include "WaylandDesktop.h"
#include "WidgetAppearance.h"
#include "X11DesktopWindow.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>

#include <cmath>

WidgetWindow::WidgetWindow(PlacedWidget widget, const QString& title, QThreadPool& drawingPool,
                           WaylandDesktop* layerDesktop)
    : m_widget(std::move(widget)), m_drawingPool(drawingPool), m_relay(MainThreadRelay::create(this)),
      m_layerDesktop(layerDesktop)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    QSurfaceFormat format;
    format.setAlphaBufferSize(8); // the rounded corners show the desktop
    setFormat(format);
    setTitle(title);
    resize(WidgetKit::displaySize(m_widget.family).toSize());
    setPosition(m_widget.position);
    // On a layer desktop no platform window is made here; the QWindow only keeps position and
    // size, and its position changes are passed on to the surface.
    if (m_layerDesktop) {
        connect(this, &QWindow::xChanged, this, &WidgetWindow::placeLayer);
        connect(this, &QWindow::yChanged, this, &WidgetWindow::placeLayer);
        return;
    }
    // The platform window is made ahead of show(), so that prepare() has one to work on before it
    // appears.
    create();
    X11DesktopWindow::prepare(*this);
}

WidgetWindow::~WidgetWindow()
{
    // Drawings may still be running, and their results carry `this`, so the relay they share is
    // closed before any member goes.
    m_relay->close();
}

// The layer reports points within the surface. Press and drag need desktop points, so the
// surface's position is added; a release is passed on as it is, for the hit test.
void WidgetWindow::showOnDesktop()
{
    if (!m_layerDesktop) {
        show();
        return;
    }
    m_layerSurface = std::make_unique<LayerSurface>(
        *m_layerDesktop, size(),
        LayerSurface::PointerHandlers{
            [this](Qt::MouseButton button, QPointF local) { pressed(button, local + m_layerSurface->position()); },
            [this](QPointF local) { dragged(local + m_layerSurface->position()); },
            [this](Qt::MouseButton button, QPointF local) { released(button, local); }});
    placeLayer();
    // A drawing that finished before the surface existed was kept by drawn() without being shown.
    if (m_shown)
        showOnLayer();
}

void WidgetWindow::placeLayer()
{
    if (!m_layerSurface)
        return;
    QRect outputGeometry;
    wl_output* output = m_layerDesktop->outputAt(position(), &outputGeometry);
    m_layerSurface->setPosition(position(), output, outputGeometry);
}

// The picture is given up once the surface has it; the layout is kept, so it can be painted again
// when needed.
void WidgetWindow::showOnLayer()
{
    if (m_shown->picture.isNull())
        m_shown->picture = picture(*m_shown->layout, m_shown->look);
    m_layerSurface->show(m_shown->picture);
    m_shown->picture = QImage();
    repaintDone();
}

// A paint counts only if no newer drawing has begun. When generation 4 is painted after 5 was
// started, the repaint stays owed until 5 is on screen.
void WidgetWindow::repaintDone()
{
    if (m_repaintOwed && m_shown->generation == m_generation) {
        m_repaintOwed = false;
        Q_EMIT repainted();
    }
}

// The position in the record is not applied here: callers set it with setPosition().
void WidgetWindow::setWidget(const PlacedWidget& widget)
{
    const bool redraw = widget.textShadow != m_widget.textShadow;
    m_widget = widget;
    if (redraw && m_entry)
        draw();
}

void WidgetWindow::setColorScheme(Content::ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    if (m_entry)
        draw();
}

void WidgetWindow::setCompositing(bool compositing)
{
    if (compositing == m_compositing)
        return;
    m_compositing = compositing;
    if (m_entry)
        draw();
}

void WidgetWindow::setBackdrop(const DesktopBackdrop* backdrop)
{
    m_backdrop = backdrop;
    backdropChanged();
}

void WidgetWindow::backdropChanged()
{
    readWallpaper();
    if (m_entry)
        draw();
}

// The wallpaper is read in device pixels: at scale 1.5 a window at 200, 100 looks under 300, 150.
// Without a backdrop or a picture from it there is no wallpaper scheme, and look() falls back to
// the desktop's.
bool WidgetWindow::readWallpaper()
{
    std::optional<Content::ColorScheme> scheme;
    if (m_backdrop && m_backdrop->isAvailable()) {
        const double scale = devicePixelRatio();
        const QImage under =
            m_backdrop->under(QRect((QPointF(position()) * scale).toPoint(), (QSizeF(size()) * scale).toSize()));
        if (!under.isNull())
            scheme = WidgetAppearance::schemeOn(under, m_scheme);
    }
    const bool changed = scheme != m_wallpaperScheme;
    m_wallpaperScheme = scheme;
    return changed;
}

// The wallpaper's scheme and the text shadow matter only without a background. Cutting the window
// and painting over the backdrop both stand in for a missing compositor on X11 and exclude each
// other; an available backdrop wins.
WidgetWindow::Look WidgetWindow::look() const
{
    const bool background = WidgetAppearance::drawsBackground(m_widget);
    const bool unblended = !m_compositing && X11DesktopWindow::isX11();
    const bool overBackdrop = unblended && m_backdrop && m_backdrop->isAvailable();
    const Content::ColorScheme scheme = !background && m_wallpaperScheme ? *m_wallpaperScheme : m_scheme;
    return {devicePixelRatio(),         scheme,      background, m_widget.textShadow && !background,
            unblended && !overBackdrop, overBackdrop};
}

QImage WidgetWindow::picture(const ContentLayout& layout, const Look& look)
{
    const QImage picture = WidgetAppearance::picture(layout, look.scale, look.scheme, look.background, look.textShadow);
    return look.shaped ? ShapedPicture::flattened(picture) : picture;
}

// The debt adds up: an entry that is not from a timeline does not cancel a repaint still owed for
// one that is.
void WidgetWindow::setEntry(const WidgetKit::TimelineEntry& entry, bool fromTimeline)
{
    m_entry = entry;
    m_repaintOwed = m_repaintOwed || fromTimeline;
    draw();
}

namespace {

// Less than this share of the picture changed is drawn on its own.
constexpr double partShare = 0.5;

// Whether a drawing may change only part of what the window shows: whole
// pixels a point, and the window copies the picture as it is.
bool drawsParts(double scale, bool cut, bool overBackdrop)
{
    // At scale 2 an edge at point 3 falls on pixel 6; at 1.5 it falls on 4.5, inside a pixel that
    // a part could not replace cleanly.
    return scale == std::round(scale) && !cut && !overBackdrop;
}

} // namespace

// Needs an entry. The job gets copies of the entry's content, the family, the look and the base,
// so later changes to those members do not reach it.
void WidgetWindow::draw()
{
    const quint64 generation = ++m_generation;
    // A layer surface takes whole pictures only.
    const Painted base = m_layerDesktop ? Painted{} : m_painted;
    m_drawingPool.start([this, relay = m_relay, content = m_entry->content, family = m_widget.family, generation,
                         look = look(), base] {
        Drawing drawing{generation, nullptr, {}, look, {}, {}, 0};
        drawing.layout = std::make_shared<const ContentLayout>(
            content, WidgetKit::displaySize(family), WidgetAppearance::environment(family, look.scale, look.scheme));
        std::optional<QRect> changed;
        // The areas are compared only under an equal look, since another scale or scheme may
        // change pixels where the layouts agree.
        if (base.layout && base.look == look && drawsParts(look.scale, look.shaped, look.overBackdrop))
            changed = WidgetAppearance::changedArea(*base.layout, *drawing.layout);
        const QSizeF size = drawing.layout->size();
        // Of 100 by 100 points, a changed area of 40 by 100 is 4000, below the limit of 5000, and
        // is drawn alone; 50 by 100 reaches the limit and the whole is drawn. An empty area counts
        // as a part without a picture.
        if (changed && changed->width() * changed->height() < partShare * size.width() * size.height()) {
            drawing.part = *changed;
            drawing.base = base.generation;
            if (!changed->isEmpty())
                drawing.picture = WidgetAppearance::picturePart(
                    *drawing.layout, look.scale, look.scheme, look.background, look.textShadow,
                    QRect(changed->topLeft() * look.scale, changed->size() * look.scale));
        } else {
            drawing.picture = picture(*drawing.layout, look);
            if (look.shaped)
                drawing.shape = ShapedPicture::shape(drawing.picture);
        }
        relay->post([this, drawing = std::move(drawing)]() mutable { drawn(std::move(drawing)); });
    });
}

void WidgetWindow::drawn(Drawing drawing)
{
    if (drawing.generation != m_generation)
        return;
    // Base 0 marks a whole picture; any other value is the generation that the part was compared
    // with.
    const bool isPart = drawing.base != 0;
    // A part of what the window no longer shows is no use: the whole is
    // painted from the layout.
    if (isPart && drawing.base != m_painted.generation) {
        drawing.picture = QImage();
        drawing.base = 0;
    }
    // A large layout takes a while to take apart: a drawing thread does it.
    if (m_shown && m_shown->layout != m_painted.layout)
        m_drawingPool.start([gone = std::move(m_shown->layout)] { Q_UNUSED(gone) });
    m_shown = std::move(drawing);
    // Cut before the picture shows, so that no unblended pixel is ever black.
    if (m_shown->look.shaped || m_isShaped)
        X11DesktopWindow::setShape(*this, m_shown->shape);
    // Kept for the next drawing: one that is not shaped must still replace the cut of the one
    // before it.
    m_isShaped = m_shown->look.shaped;
    // A layer takes the picture at once, or waits for showOnDesktop() to make the surface. A part
    // with nothing changed counts as painted straight away, as no paint event will follow for it;
    // the rest goes through update() to paintEvent().
    if (m_layerSurface)
        showOnLayer();
    else if (m_layerDesktop)
        return;
    else if (m_shown->base != 0 && m_shown->part.isEmpty())
        painted();
    else if (m_shown->base != 0)
        update(m_shown->part);
    else
        update();
}

bool WidgetWindow::paintsPart(const QRegion& region) const
{
    // The part must be based on what the window holds, and the region asked for must lie within
    // it; an expose of more needs the whole picture.
    return m_shown->base != 0 && m_shown->base == m_painted.generation && (region - m_shown->part).isEmpty();
}

// Records what is now on screen as the base for the next drawing. Over a backdrop the picture is
// kept, since each move paints it again on another piece of wallpaper.
void WidgetWindow::painted()
{
    if (m_painted.layout && m_painted.layout != m_shown->layout)
        m_drawingPool.start([gone = std::move(m_painted.layout)] { Q_UNUSED(gone) });
    m_painted = {m_shown->generation, m_shown->layout, m_shown->look};
    m_shown->base = 0;
    // The window keeps what it showed; a later expose paints from the layout.
    if (!m_shown->look.overBackdrop)
        m_shown->picture = QImage();
    repaintDone();
}

bool WidgetWindow::isCurrent(const Drawing& drawing) const
{
    // The content chooses its pictures' pixel sizes from the display scale,
    // so a move to another screen draws it again.
    return drawing.look == look();
}

void WidgetWindow::paintEvent(QPaintEvent* event)
{
    if (!m_shown)
        return;
    // The old drawing is still painted below while the new one is made. The generation test keeps
    // further paint events from starting the same drawing again.
    if (!isCurrent(*m_shown) && m_generation == m_shown->generation)
        draw();
    if (paintsPart(event->region())) {
        QPainter painter(this);
        // Source replaces the old pixels together with their alpha; blending would let the former
        // content show through transparent places.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_shown->part.topLeft(), m_shown->picture);
        painted();
        return;
    }
    // Always a finished picture: the content is drawn on an unscaled image
    // whatever the screen's scale.
    if (m_shown->picture.isNull() || m_shown->base != 0) {
        m_shown->picture = picture(*m_shown->layout, m_shown->look);
        m_shown->base = 0;
    }
    {
        // The block ends the painter before painted(), which may emit repainted() to slots.
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (m_shown->look.overBackdrop) {
            const double scale = m_shown->look.scale;
            QImage under = m_backdrop->under(QRect((QPointF(position()) * scale).toPoint(), m_shown->picture.size()));
            // The wallpaper was fetched in device pixels; with the ratio set it covers the same
            // points as the widget, which is then blended over it.
            under.setDevicePixelRatio(scale);
            painter.drawImage(QPointF(), under);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.drawImage(QPointF(), m_shown->picture);
    }
    painted();
}

// A changed wallpaper scheme needs a new drawing. With the same scheme only the wallpaper
// underneath differs, and painting again is enough.
void WidgetWindow::moveEvent(QMoveEvent*)
{
    // Another part of the wallpaper is under it now.
    if (readWallpaper() && m_entry)
        draw();
    else if (m_shown && m_shown->look.overBackdrop)
        update();
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    pressed(event->button(), event->globalPosition());
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        dragged(event->globalPosition());
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    released(event->button(), event->position());
}

void WidgetWindow::pressed(Qt::MouseButton button, QPointF globalPosition)
{
    if (button == Qt::RightButton) {
        Q_EMIT menuRequested(globalPosition.toPoint());
        return;
    }
    if (button == Qt::LeftButton)
        m_press = Press{globalPosition, position(), false, position()};
}

// Offsets are taken on the desktop, because points within the window shift as it moves. Pressed at
// 500, 300 with the window at 400, 200 and dragged to 530, 310, the offset is 30, 10 and the
// target 430, 210. The distance test applies only until the drag begins, so small moves count
// afterwards.
void WidgetWindow::dragged(QPointF globalPosition)
{
    if (!m_press)
        return;
    const QPointF offset = globalPosition - m_press->globalStart;
    if (!m_press->dragging && offset.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    m_press->dragging = true;
    m_press->target = m_press->windowStart + offset.toPoint();
    // A layer surface stays until the release: compositors differ in where
    // they measure a moving surface's pointer from while a button is held.
    if (!m_layerSurface)
        setPosition(m_press->target);
}

void WidgetWindow::released(Qt::MouseButton button, QPointF localPosition)
{
    if (button != Qt::LeftButton || !m_press)
        return;
    // The press is cleared before any signal, so slots find no drag in progress. A drag ends in
    // moved() and never also in a tap.
    const Press press = *m_press;
    m_press.reset();
    if (press.dragging) {
        // The window system may report the new geometry later; the drag
        // knows where it put the window.
        Q_EMIT moved(press.target);
        return;
    }
    tap(localPosition);
}

// The point is tested against the layout of the drawing being shown; where it hits no intent,
// nothing is emitted.
void WidgetWindow::tap(QPointF point)
{
    if (!m_shown)
        return;
    if (const auto intent = m_shown->layout->hitTest(point))
        Q_EMIT tapped(*intent);
}

QAccessibleInterface* WidgetWindow::accessibleRoot() const
{
    // Qt asks for a non-const object here, hence the cast.
    return QAccessible::queryAccessibleInterface(const_cast<WidgetWindow*>(this));
}

bool WidgetWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    X11DesktopWindow::refuseAttention(*this, eventType, message);
    return QRasterWindow::nativeEvent(eventType, message, result);
}
