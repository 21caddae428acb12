/*
 * Tracks whether the compositing manager's selection has an owner. The constructor subscribes to
 * owner changes through XFixes and reads the first state; the native event filter then asks the
 * server again on each notice and signals only real changes. Without XFixes the state is read once
 * and stays.
 */
#include "CompositorWatcher.h"

#include "X11Connection.h"

#include <QCoreApplication>

#include <xcb/xfixes.h>

using namespace X11Connection;

CompositorWatcher::CompositorWatcher(QObject* parent) : QObject(parent)
{
    xcb_connection_t* x = connection();
    // Leaves m_compositing true, the answer off X11.
    if (!x)
        return;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber());
    m_selection = atom(x, name.constData());
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(x, &xcb_xfixes_id);
    if (m_selection != XCB_ATOM_NONE && fixes && fixes->present) {
        // XFixes expects a client to agree on a version before its other requests. The reply
        // itself is not needed, only freed.
        free(xcb_xfixes_query_version_reply(x, xcb_xfixes_query_version(x, 5, 0), nullptr));
        xcb_xfixes_select_selection_input(x, rootWindow(x), m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(x);
        m_notifyEvent = uint8_t(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // Read after subscribing, so an owner change between the two steps still brings an event.
    m_compositing = ownerExists();
}

CompositorWatcher::~CompositorWatcher()
{
    // m_notifyEvent is non-zero only once the filter has been installed.
    if (m_notifyEvent && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CompositorWatcher::ownerExists() const
{
    xcb_connection_t* x = connection();
    if (!x || m_selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, m_selection), nullptr);
    // A failed request, with a null reply, counts as no owner.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

bool CompositorWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is not part of the type.
    if ((event->response_type & 0x7f) != m_notifyEvent)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection)
        return false;
    const bool compositing = ownerExists();
    if (compositing != m_compositing) {
        // Stored before the signal, so a slot that calls isCompositing sees the new state. One
        // manager replacing another may bring several events, but no signal while the answer stays
        // the same.
        m_compositing = compositing;
        Q_EMIT compositingChanged(compositing);
    }
    return false; // Qt watches the same selection for itself
}
