#pragma once

#include "ScreenPlacement.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <map>
#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
class LayerSurface;
class QSocketNotifier;

// The host's own connection to a Wayland compositor that offers the layer
// shell, where widgets are surfaces of the desktop's bottom layer. It runs on
// the main thread beside Qt's connection (which shows everything else) and
// hands the pointer's events to the layer surface under it.
class WaylandDesktop : public QObject {
    Q_OBJECT
public:
    // Null where there is no compositor, or one without the layer shell.
    [[nodiscard]] static std::unique_ptr<WaylandDesktop> connect();
    ~WaylandDesktop() override;

    // Reads the compositor's events from then on; needs the application.
    void startDispatching();
    // Sends what is queued: called after each change of a surface.
    void flush();

    [[nodiscard]] wl_compositor* compositor() const { return m_compositor; }
    [[nodiscard]] wl_shm* shm() const { return m_shm; }
    [[nodiscard]] zwlr_layer_shell_v1* layerShell() const { return m_layerShell; }

    // The compositor's outputs, in its coordinates (of logical pixels), the
    // first as the primary.
    [[nodiscard]] QList<DesktopScreen> screens() const;
    // The output that holds `position`, or the first; null without any.
    [[nodiscard]] wl_output* outputAt(QPoint position, QRect* geometry) const;

    void addSurface(wl_surface* surface, LayerSurface* layer);
    void removeSurface(wl_surface* surface);

Q_SIGNALS:
    // Once, when the connection breaks: a read or write failed, the
    // compositor hung up or sent a protocol error. Nothing is shown after it.
    void connectionLost(const QString& reason);

private:
    explicit WaylandDesktop(wl_display* display);
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, uint32_t name);
    static void capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    void dispatch();
    void lose(int error);
    void addOutput(wl_output* output);

    struct Output {
        wl_output* output = nullptr;
        QString name;
        QPoint position;
        QSize modeSize;
        int scale = 1;
        [[nodiscard]] QRect geometry() const { return {position, modeSize / scale}; }
    };

    // The pointer's events, routed to the surface it is over.
    static void enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, int32_t x, int32_t y);
    static void leave(void* data, wl_pointer*, uint32_t, wl_surface* surface);
    static void motion(void* data, wl_pointer*, uint32_t, int32_t x, int32_t y);
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state);
    [[nodiscard]] LayerSurface* pointed() const;

    wl_display* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    bool m_lost = false;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    wl_seat* m_seat = nullptr;
    wl_pointer* m_pointer = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::map<wl_surface*, LayerSurface*> m_surfaces;
    wl_surface* m_pointerSurface = nullptr;
    QPointF m_pointerPosition; // on that surface
};
