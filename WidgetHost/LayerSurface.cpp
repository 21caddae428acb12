/*
 * Keeps one Wayland layer surface showing the latest picture. The role is created by the first
 * show(), but a buffer may be attached only after the compositor's first configure, so
 * m_configured decides whether a change goes out now or waits for that event. A new output or a
 * close from the compositor destroys the role, while the picture and margins stay and serve the
 * next one. Requests are only queued by the client library, which is why the methods end by
 * flushing.
 */
#include "LayerSurface.h"

#include "WaylandDesktop.h"

#include "LayerShellProtocol.h"

#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

// A buffer lives until the compositor lets it go.
const wl_buffer_listener bufferListener = {[](void*, wl_buffer* buffer) { wl_buffer_destroy(buffer); }};

// The picture in a new shared-memory buffer; null when memory runs out.
wl_buffer* sharedBuffer(wl_shm* shm, const QImage& picture)
{
    // Wayland's ARGB8888 expects colours already multiplied by alpha.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int stride = pixels.width() * 4;
    // A picture of 340 by 340 pixels has a stride of 1360 bytes and takes 462400 bytes in all.
    const auto bytes = static_cast<size_t>(stride) * static_cast<size_t>(pixels.height());
    const int fd = ::memfd_create("quillo-widget", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (::ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    // Copied row by row, so the buffer's stride need not match the image's own.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(static_cast<uchar*>(memory) + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    pixels.constScanLine(y), static_cast<size_t>(stride));
    ::munmap(memory, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, pixels.width(), pixels.height(), stride, WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory alive, and the client library duplicated the descriptor
    // when the request was made, so both can be let go here.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_buffer_add_listener(buffer, &bufferListener, nullptr);
    return buffer;
}

} // namespace

LayerSurface::LayerSurface(WaylandDesktop& desktop, QSize size, PointerHandlers handlers)
    : m_desktop(desktop), m_size(size), m_handlers(std::move(handlers))
{
}

// Destroying the role also ends the listener callbacks that carry `this`.
LayerSurface::~LayerSurface()
{
    destroyRole();
    m_desktop.flush();
}

// Sets up the surface in the order the protocol asks for: role, listener, size and place, then a
// commit without a buffer. That commit makes the compositor send the configure event that allows
// the first picture.
void LayerSurface::createRole()
{
    static const zwlr_layer_surface_v1_listener listener = {&LayerSurface::configure, &LayerSurface::closed};
    m_surface = wl_compositor_create_surface(m_desktop.compositor());
    m_desktop.addSurface(m_surface, this);
    m_layer = zwlr_layer_shell_v1_get_layer_surface(m_desktop.layerShell(), m_surface, m_output,
                                                    ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, "quillo-widget");
    zwlr_layer_surface_v1_add_listener(m_layer, &listener, this);
    zwlr_layer_surface_v1_set_size(m_layer, static_cast<uint32_t>(m_size.width()),
                                   static_cast<uint32_t>(m_size.height()));
    zwlr_layer_surface_v1_set_anchor(m_layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_exclusive_zone(m_layer, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(m_layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_margin(m_layer, m_margins.y(), 0, 0, m_margins.x());
    wl_surface_commit(m_surface);
    m_desktop.flush();
}

// The role object has to go before its wl_surface, and the desktop forgets the surface before it
// is destroyed so that no pointer event is looked up by a dead one. Does nothing harmful when
// there is no role, and leaves m_picture for the next one.
void LayerSurface::destroyRole()
{
    if (m_layer)
        zwlr_layer_surface_v1_destroy(m_layer);
    if (m_surface) {
        m_desktop.removeSurface(m_surface);
        wl_surface_destroy(m_surface);
    }
    m_layer = nullptr;
    m_surface = nullptr;
    m_configured = false;
}

void LayerSurface::setPosition(QPoint position, wl_output* output, const QRect& outputGeometry)
{
    m_position = position;
    // Margins count from the output's own corner: position (2000, 50) on an output at (1920, 0)
    // gives 80 from the left and 50 from the top.
    m_margins = position - outputGeometry.topLeft();
    if (m_layer && output != m_output) {
        // A layer surface stays on the output it was made for.
        destroyRole();
        m_output = output;
        createRole();
    } else {
        m_output = output;
        if (m_layer)
            applyMargins();
    }
}

void LayerSurface::applyMargins()
{
    zwlr_layer_surface_v1_set_margin(m_layer, m_margins.y(), 0, 0, m_margins.x());
    // Before the first configure the margins are only pending; the commit that answers that event
    // applies them.
    if (m_configured) {
        wl_surface_commit(m_surface);
        m_desktop.flush();
    }
}

// With a role that is not yet configured the picture is just kept, and configure() attaches it.
void LayerSurface::show(const QImage& picture)
{
    m_picture = picture;
    if (!m_layer)
        createRole();
    else if (m_configured)
        attach();
}

void LayerSurface::attach()
{
    // A surface's scale is whole; at a fractional one the picture is fitted.
    const int scale = std::max(1, static_cast<int>(std::floor(m_picture.devicePixelRatio())));
    const QSize pixels = m_size * scale;
    const QImage fitted = m_picture.size() == pixels
                              ? m_picture
                              : m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    wl_buffer* buffer = sharedBuffer(m_desktop.shm(), fitted);
    if (!buffer)
        return;
    wl_surface_set_buffer_scale(m_surface, scale);
    wl_surface_attach(m_surface, buffer, 0, 0);
    // Damage is given in surface coordinates, so it takes m_size and not the buffer's pixels.
    wl_surface_damage(m_surface, 0, 0, m_size.width(), m_size.height());
    wl_surface_commit(m_surface);
    m_desktop.flush();
}

// The size the compositor suggests is ignored, since the surface keeps m_size. The acknowledgement
// takes effect with the next commit, so a later configure, or one without a picture, still
// commits.
void LayerSurface::configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t)
{
    auto* self = static_cast<LayerSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const bool first = !self->m_configured;
    self->m_configured = true;
    if (first && !self->m_picture.isNull())
        self->attach();
    else
        wl_surface_commit(self->m_surface);
}

void LayerSurface::closed(void* data, zwlr_layer_surface_v1*)
{
    // Its screen went; the next picture finds the surface a place again.
    static_cast<LayerSurface*>(data)->destroyRole();
}
