#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class WaylandDesktop;
struct wl_output;
struct wl_surface;
struct zwlr_layer_surface_v1;

// A widget as a surface of the desktop's bottom layer: anchored at its place
// on the screen, under every window, never given the keyboard, transparent
// where its picture is. It shows finished pictures through shared memory and
// reports the pointer in surface coordinates.
class LayerSurface {
public:
    struct PointerHandlers {
        std::function<void(Qt::MouseButton, QPointF)> pressed;
        std::function<void(QPointF)> moved;
        std::function<void(Qt::MouseButton, QPointF)> released;
    };

    LayerSurface(WaylandDesktop& desktop, QSize size, PointerHandlers handlers);
    ~LayerSurface();
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    // Its top-left corner at `position` on the desktop, on `output` (null:
    // the compositor's choice) whose place there is `outputGeometry`.
    void setPosition(QPoint position, wl_output* output, const QRect& outputGeometry);
    [[nodiscard]] QPoint position() const { return m_position; }
    // Shown once the compositor has given the surface its place.
    void show(const QImage& picture);

    void pointerPressed(Qt::MouseButton button, QPointF local) const { m_handlers.pressed(button, local); }
    void pointerMoved(QPointF local) const { m_handlers.moved(local); }
    void pointerReleased(Qt::MouseButton button, QPointF local) const { m_handlers.released(button, local); }

private:
    void createRole();
    void destroyRole();
    void applyMargins();
    void attach();
    static void configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height);
    static void closed(void* data, zwlr_layer_surface_v1* layer);

    WaylandDesktop& m_desktop;
    QSize m_size;
    PointerHandlers m_handlers;
    wl_surface* m_surface = nullptr;
    zwlr_layer_surface_v1* m_layer = nullptr;
    bool m_configured = false;
    QPoint m_position;
    QPoint m_margins; // left and top, from the screen's corner
    wl_output* m_output = nullptr;
    QImage m_picture; // the last one, shown again on a new output
};
