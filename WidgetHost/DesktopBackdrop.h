#pragma once

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QObject>
#include <QRect>

#include <cstdint>

// The wallpaper, as wallpaper setters publish it on the root window
// (_XROOTPMAP_ID, else ESETROOT_PMAP_ID), for windows no compositor blends:
// a widget drawn over the wallpaper under it keeps its soft edges and faint
// pixels, where a window cut to its opaque pixels speckles them. Told
// again whenever a setter publishes another one. Off X11, or with a bare
// root, there is none.
class DesktopBackdrop : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit DesktopBackdrop(QObject* parent = nullptr);
    ~DesktopBackdrop() override;

    [[nodiscard]] bool isAvailable() const { return m_pixmap != 0; }
    // The wallpaper under `devicePixels` of the root window, opaque; null
    // when there is none or it cannot be read.
    [[nodiscard]] QImage under(const QRect& devicePixels) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] uint32_t publishedPixmap() const;

    uint32_t m_root = 0;
    uint32_t m_properties[2] = {0, 0}; // the two names setters publish it under, preferred first
    uint32_t m_pixmap = 0;
};
