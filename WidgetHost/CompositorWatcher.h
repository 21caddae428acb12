#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

// Whether a compositing manager runs on the X screen (the owner of the
// _NET_WM_CM_S<n> selection), told again whenever one starts or stops.
// Off X11 (offscreen, Wayland) the platform blends, and it always says so.
class CompositorWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit CompositorWatcher(QObject* parent = nullptr);
    ~CompositorWatcher() override;

    [[nodiscard]] bool isCompositing() const { return m_compositing; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void compositingChanged(bool compositing);

private:
    [[nodiscard]] bool ownerExists() const;

    bool m_compositing = true;
    uint32_t m_selection = 0;  // the _NET_WM_CM_S<n> atom
    uint8_t m_notifyEvent = 0; // XFixes' selection notify event type; 0 when not watching
};
