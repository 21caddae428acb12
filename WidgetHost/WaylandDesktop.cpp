/*
 * Holds a Wayland connection of its own and feeds it from Qt's event loop. connect() binds the
 * compositor's globals with blocking round trips; startDispatching() then has events handled as
 * the socket becomes readable and before the loop sleeps. Output events fill the records that
 * screens() and outputAt() read, while pointer events go to the LayerSurface registered for the
 * surface under the pointer. Read, dispatch and flush errors meet in lose(), which reports the
 * loss once.
 */
#include "WaylandDesktop.h"

#include "LayerSurface.h"

#include "LayerShellProtocol.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

std::unique_ptr<WaylandDesktop> WaylandDesktop::connect()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    // The object owns the display from here, so the early returns below disconnect it through the
    // destructor. The constructor merely queues requests; the first round trip delivers the
    // globals, whose binds are answered in the second, output details included.
    std::unique_ptr<WaylandDesktop> desktop(new WaylandDesktop(display));
    // The globals, then the seat's capabilities.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
        return nullptr;
    // A seat and outputs are not required: without a seat there is no pointer input, and without
    // outputs screens() is empty.
    if (!desktop->m_compositor || !desktop->m_shm || !desktop->m_layerShell)
        return nullptr;
    return desktop;
}

WaylandDesktop::WaylandDesktop(wl_display* display) : m_display(display)
{
    // Static because libwayland keeps the pointer to the listener table instead of copying it.
    static const wl_registry_listener registryListener = {&WaylandDesktop::global, &WaylandDesktop::globalRemove};
    m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(m_registry, &registryListener, this);
}

WaylandDesktop::~WaylandDesktop()
{
    for (const auto& output : m_outputs)
        wl_output_destroy(output->output);
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    // The registry and the objects above belong to the connection, so the disconnect must come
    // last.
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandDesktop::global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* self = static_cast<WaylandDesktop*>(data);
    // Binds the lower of the offered and the handled version: a compositor offering 6 is bound at
    // 4, one offering 3 at 3. Going higher could bring events that the listener tables have no
    // entry for.
    const auto bind = [&](const wl_interface* wanted, uint32_t highest) {
        return wl_registry_bind(registry, name, wanted, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        self->m_compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->m_shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        self->m_layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 3));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        self->addOutput(static_cast<wl_output*>(bind(&wl_output_interface, 4)));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat) {
        static const wl_seat_listener seatListener = {&WaylandDesktop::capabilities,
                                                      [](void*, wl_seat*, const char*) {}};
        self->m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(self->m_seat, &seatListener, self);
    }
}

void WaylandDesktop::globalRemove(void*, wl_registry*, uint32_t) {}

void WaylandDesktop::addOutput(wl_output* output)
{
    // The entries follow the protocol's event order: geometry, mode, done, scale, name,
    // description.
    static const wl_output_listener listener = {
        [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {
            static_cast<Output*>(data)->position = QPoint(x, y);
        },
        [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
            // An output may announce several modes; just the current one gives its size.
            if (flags & WL_OUTPUT_MODE_CURRENT)
                static_cast<Output*>(data)->modeSize = QSize(width, height);
        },
        [](void*, wl_output*) {},
        [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
        [](void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = QString::fromUtf8(name); },
        [](void*, wl_output*, const char*) {},
    };
    auto known = std::make_unique<Output>();
    known->output = output;
    // A provisional name, WL-1 for the first output. The name event replaces it, but outputs bound
    // below version 4 send none and keep it.
    known->name = QStringLiteral("WL-%1").arg(m_outputs.size() + 1);
    // The listener holds the raw address of the Output. It is allocated on its own, so moving the
    // unique_ptr into m_outputs leaves that address valid.
    wl_output_add_listener(output, &listener, known.get());
    m_outputs.push_back(std::move(known));
}

QList<DesktopScreen> WaylandDesktop::screens() const
{
    QList<DesktopScreen> result;
    // An output that has not reported its current mode is left out. The full geometry also serves
    // as the available area, so panels are not subtracted here.
    for (const auto& output : m_outputs)
        if (output->modeSize.isValid())
            result.append({output->name, output->geometry(), output->geometry()});
    return result;
}

wl_output* WaylandDesktop::outputAt(QPoint position, QRect* geometry) const
{
    // The first output is taken as a fallback and replaced by one that contains the position, the
    // last such one if outputs overlap. The result is null only when there are no outputs.
    const Output* found = nullptr;
    for (const auto& output : m_outputs)
        if (!found || output->geometry().contains(position))
            found = output.get();
    if (geometry)
        *geometry = found ? found->geometry() : QRect();
    return found ? found->output : nullptr;
}

void WaylandDesktop::capabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    // This event can come again as devices are plugged in or removed, so the pointer is created or
    // released only when its presence changes.
    auto* self = static_cast<WaylandDesktop*>(data);
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !self->m_pointer) {
        static const wl_pointer_listener pointerListener = {
            &WaylandDesktop::enter,
            &WaylandDesktop::leave,
            &WaylandDesktop::motion,
            &WaylandDesktop::button,
            [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
            [](void*, wl_pointer*) {},
            [](void*, wl_pointer*, uint32_t) {},
            [](void*, wl_pointer*, uint32_t, uint32_t) {},
            [](void*, wl_pointer*, uint32_t, int32_t) {},
            [](void*, wl_pointer*, uint32_t, int32_t) {},
        };
        self->m_pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->m_pointer, &pointerListener, self);
    } else if (!hasPointer && self->m_pointer) {
        wl_pointer_release(self->m_pointer);
        self->m_pointer = nullptr;
        // A released pointer sends no leave event, so the surface is forgotten here.
        self->m_pointerSurface = nullptr;
    }
}

void WaylandDesktop::startDispatching()
{
    // Needs the thread's event dispatcher to exist already, since aboutToBlock is connected to it
    // below.
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (wl_display_dispatch(m_display) < 0)
            lose(errno);
    });
    // Requests made while handling other events leave before the loop sleeps.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                     [this] { dispatch(); });
}

void WaylandDesktop::dispatch()
{
    // Events already read into the queue, for instance during another read, do not make the socket
    // readable again; left there, they would wait for unrelated traffic.
    if (wl_display_dispatch_pending(m_display) < 0)
        lose(errno);
    flush();
}

void WaylandDesktop::flush()
{
    // A full socket empties with the next dispatch.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
        lose(errno);
}

void WaylandDesktop::lose(int error)
{
    // One broken connection can fail in reading, dispatching and flushing in turn; the flag keeps
    // the signal to a single emission.
    if (m_lost)
        return;
    m_lost = true;
    // A hang-up keeps the socket readable: stop listening to it.
    if (m_notifier)
        m_notifier->setEnabled(false);
    // The display's own error is preferred, as it persists while errno may reflect a later call.
    if (const int displayError = wl_display_get_error(m_display); displayError != 0)
        error = displayError;
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    // Just a protocol error has a code, interface and object id to report; the interface can be
    // null, hence the "?".
    if (error == EPROTO) {
        const uint32_t code = wl_display_get_protocol_error(m_display, &interface, &id);
        reason = QStringLiteral("protocol error %1 of %2@%3")
                     .arg(code)
                     .arg(QLatin1String(interface ? interface->name : "?"))
                     .arg(id);
    }
    Q_EMIT connectionLost(reason);
}

void WaylandDesktop::addSurface(wl_surface* surface, LayerSurface* layer)
{
    m_surfaces[surface] = layer;
}

void WaylandDesktop::removeSurface(wl_surface* surface)
{
    // Must happen before the surface is destroyed: a later surface could get the same address and
    // receive this layer's pointer events.
    m_surfaces.erase(surface);
    if (m_pointerSurface == surface)
        m_pointerSurface = nullptr;
}

LayerSurface* WaylandDesktop::pointed() const
{
    // Null both when the pointer is over no surface and when the surface is not registered.
    const auto it = m_surfaces.find(m_pointerSurface);
    return it == m_surfaces.end() ? nullptr : it->second;
}

void WaylandDesktop::enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, int32_t x, int32_t y)
{
    auto* self = static_cast<WaylandDesktop*>(data);
    self->m_pointerSurface = surface;
    // Coordinates are relative to the surface, in 1/256 steps: 2688 becomes 10.5. They are stored
    // here because a button press may follow without any motion.
    self->m_pointerPosition = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void WaylandDesktop::leave(void* data, wl_pointer*, uint32_t, wl_surface* surface)
{
    auto* self = static_cast<WaylandDesktop*>(data);
    // Clears the surface only if it is still the current one, so a leave for another surface
    // changes nothing.
    if (self->m_pointerSurface == surface)
        self->m_pointerSurface = nullptr;
}

void WaylandDesktop::motion(void* data, wl_pointer*, uint32_t, int32_t x, int32_t y)
{
    auto* self = static_cast<WaylandDesktop*>(data);
    self->m_pointerPosition = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    if (LayerSurface* layer = self->pointed())
        layer->pointerMoved(self->m_pointerPosition);
}

void WaylandDesktop::button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state)
{
    auto* self = static_cast<WaylandDesktop*>(data);
    LayerSurface* layer = self->pointed();
    // Buttons other than left and right map to NoButton and are dropped below.
    const Qt::MouseButton which = button == BTN_LEFT    ? Qt::LeftButton
                                  : button == BTN_RIGHT ? Qt::RightButton
                                                        : Qt::NoButton;
    if (!layer || which == Qt::NoButton)
        return;
    // Button events carry no position, so the one from the last enter or motion is passed on.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        layer->pointerPressed(which, self->m_pointerPosition);
    else
        layer->pointerReleased(which, self->m_pointerPosition);
}
