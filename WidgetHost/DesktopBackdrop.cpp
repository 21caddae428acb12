/*
 * Tracks the pixmap that holds the wallpaper and copies parts of it into images. The constructor
 * selects property changes on the root window, installs itself as a native event filter and reads
 * the pixmap id once. Afterwards nativeEventFilter() refreshes m_pixmap and emits changed(), upon
 * which users can call under() again. Without an X connection m_root and m_pixmap stay 0, and the
 * other methods then do nothing or return empty results.
 */
#include "DesktopBackdrop.h"

#include "X11Connection.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace X11Connection;

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb allocates replies with malloc and leaves freeing them to the caller. A failed request gives
// a null reply, which the pointer holds without calling free.
template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// Whether the screen's pixmaps of `depth` hold 32 bits a pixel, as the
// image format below reads them.
bool thirtyTwoBitsPerPixel(xcb_connection_t* x, uint8_t depth)
{
    // under() copies the server's bytes into QRgb pixels without swapping or repacking, so another
    // byte order or pixel size has to be refused. A depth the server does not list is refused as
    // well.
    const xcb_setup_t* setup = xcb_get_setup(x);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    return false;
}

} // namespace

DesktopBackdrop::DesktopBackdrop(QObject* parent) : QObject(parent)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    m_root = rootWindow(x);
    m_properties[0] = atom(x, "_XROOTPMAP_ID");
    m_properties[1] = atom(x, "ESETROOT_PMAP_ID");
    // Add to the root's events what Qt selected there, never replace them.
    const auto attributes =
        owned(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, m_root), nullptr));
    // Setting the event mask replaces this client's whole selection on the window, so the mask
    // already in place is read and extended.
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Read after the events are selected: a wallpaper published in between is either seen here or
    // reported by an event.
    m_pixmap = publishedPixmap();
}

DesktopBackdrop::~DesktopBackdrop()
{
    // A zero m_root means the constructor returned before installing the filter. The application
    // may already be gone when this object is destroyed.
    if (m_root && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

uint32_t DesktopBackdrop::publishedPixmap() const
{
    xcb_connection_t* x = connection();
    if (!x)
        return 0;
    for (const uint32_t property : m_properties) {
        // Asks for one 32-bit unit of type PIXMAP; the value length is counted in bytes, hence 4.
        // A missing property, one of another type or a zero id moves on to the second name.
        const auto reply = owned(xcb_get_property_reply(
            x, xcb_get_property(x, 0, m_root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4)
            if (const uint32_t pixmap = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())))
                return pixmap;
    }
    return 0;
}

QImage DesktopBackdrop::under(const QRect& devicePixels) const
{
    xcb_connection_t* x = connection();
    if (!x || !m_pixmap || devicePixels.isEmpty())
        return {};
    // The setter may have freed it since it published it: then no reply.
    const auto geometry = owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, m_pixmap), nullptr));
    if (!geometry || !thirtyTwoBitsPerPixel(x, geometry->depth))
        return {};
    // The server rejects a read that reaches outside the pixmap, so only the overlap is fetched.
    // The rest of the result stays black, and an area wholly outside gives a black image, not a
    // null one.
    const QRect shown = devicePixels.intersected(QRect(0, 0, geometry->width, geometry->height));
    QImage result(devicePixels.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    if (shown.isEmpty())
        return result;
    const auto image = owned(xcb_get_image_reply(
        x,
        xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, int16_t(shown.x()), int16_t(shown.y()),
                      uint16_t(shown.width()), uint16_t(shown.height()), ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < shown.width() * shown.height() * 4)
        return {};
    const uint8_t* data = xcb_get_image_data(image.get());
    // Where the overlap starts within the result. For an area at x = -10 and 40 wide, the overlap
    // starts at 0 and is 30 wide, so each row is written from column 10.
    const QPoint offset = shown.topLeft() - devicePixels.topLeft();
    for (int row = 0; row < shown.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(offset.y() + row)) + offset.x();
        // At 32 bits a pixel the rows have no padding, so row r starts at r × width × 4 bytes; the
        // length check above covers the last one.
        std::memcpy(line, data + std::size_t(row) * std::size_t(shown.width()) * 4, std::size_t(shown.width()) * 4);
        for (int column = 0; column < shown.width(); ++column)
            line[column] |= 0xff000000u; // depth 24 leaves the top byte undefined
    }
    return result;
}

bool DesktopBackdrop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it off leaves the event type.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != m_root || (notify->atom != m_properties[0] && notify->atom != m_properties[1]))
        return false;
    // Even the same pixmap may hold a new wallpaper: setters may draw anew into it.
    m_pixmap = publishedPixmap();
    Q_EMIT changed();
    return false; // Qt reads root properties for itself
}
