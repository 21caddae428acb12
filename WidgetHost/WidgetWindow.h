#pragma once

#include "ContentLayout.h"
#include "MainThreadRelay.h"
#include "PlacedWidget.h"
#include "WidgetKit.h"

#include <QImage>
#include <QRasterWindow>
#include <QRegion>
#include <QThreadPool>

#include <memory>
#include <optional>

class DesktopBackdrop;
class LayerSurface;
class WaylandDesktop;

// One placed widget on the desktop: a frameless, translucent window of its
// family's size that paints the current entry, can be dragged, and turns a
// click on a button into that button's intent. Entries are laid out and
// drawn on a worker thread (their pictures are decoded while laying out);
// the window only copies the finished picture to the screen. Given a Wayland
// desktop with the layer shell, the window is never created: the picture goes
// to a layer surface instead, and the window keeps the widget's place.
class WidgetWindow : public QRasterWindow {
    Q_OBJECT
public:
    // Draws its entries on `drawingPool`, which must outlive the window's
    // last drawing.
    WidgetWindow(PlacedWidget widget, const QString& title, QThreadPool& drawingPool,
                 WaylandDesktop* layerDesktop = nullptr);
    ~WidgetWindow() override;

    // Shows the window, or its layer surface.
    void showOnDesktop();

    [[nodiscard]] const PlacedWidget& widget() const { return m_widget; }
    void setWidget(const PlacedWidget& widget);

    // The desktop's scheme, and whether a compositor blends the window's
    // transparent pixels (otherwise it is cut to what it draws); each
    // change draws the entry again.
    void setColorScheme(Content::ColorScheme scheme);
    void setCompositing(bool compositing);
    // Without a compositor, the window draws the wallpaper under it from
    // `backdrop` (which outlives it) when there is one, instead of being cut;
    // told when the wallpaper changes. Without a background its content
    // takes the scheme that reads on that wallpaper, compositor or not.
    void setBackdrop(const DesktopBackdrop* backdrop);
    void backdropChanged();

    // Shows the entry once it is drawn. Only a timeline's entry counts as a
    // repaint worth reporting; the placeholder does not.
    void setEntry(const WidgetKit::TimelineEntry& entry, bool fromTimeline);
    // The layout of the entry on screen; null before the first is drawn.
    [[nodiscard]] const ContentLayout* layout() const { return m_shown ? m_shown->layout.get() : nullptr; }
    // What a tap at `point` (in the window) does: the intent of the button
    // under it, if any.
    void tap(QPointF point);
    // The interface WidgetAccessibility installs for the window.
    [[nodiscard]] QAccessibleInterface* accessibleRoot() const override;

Q_SIGNALS:
    // A timeline's entry has been painted.
    void repainted();
    // A drag left the window's top-left corner there, on the desktop.
    void moved(QPoint desktopPosition);
    void tapped(const IntentValue& intent);
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // How an entry is drawn: for which screen and desktop.
    struct Look {
        double scale = 0;
        Content::ColorScheme scheme = Content::ColorScheme::light;
        bool background = false;
        bool textShadow = false;
        bool shaped = false;
        bool overBackdrop = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    // An entry laid out and drawn in one look.
    struct Drawing {
        quint64 generation = 0;
        std::shared_ptr<const ContentLayout> layout;
        // Dropped once on screen, except over the backdrop, which it is drawn
        // on again at every move; later exposes paint the layout.
        QImage picture;
        Look look;
        QRegion shape; // of a shaped look, in device pixels
        // When `picture` is only what changed since the drawing `base` that
        // the window shows: where it goes, in points.
        QRect part;
        quint64 base = 0;
    };
    // What the window shows in full, which the next drawing is compared to.
    struct Painted {
        quint64 generation = 0;
        std::shared_ptr<const ContentLayout> layout;
        Look look;
    };

    [[nodiscard]] Look look() const;
    // Whether the scheme of the wallpaper under the window changed.
    bool readWallpaper();
    [[nodiscard]] static QImage picture(const ContentLayout& layout, const Look& look);
    void draw();
    void drawn(Drawing drawing);
    [[nodiscard]] bool paintsPart(const QRegion& region) const;
    void painted();
    [[nodiscard]] bool isCurrent(const Drawing& drawing) const;
    void placeLayer();
    void showOnLayer();
    void repaintDone();

    // The pointer, from the window's events or the layer surface's.
    void pressed(Qt::MouseButton button, QPointF globalPosition);
    void dragged(QPointF globalPosition);
    void released(Qt::MouseButton button, QPointF localPosition);

    PlacedWidget m_widget;
    QThreadPool& m_drawingPool;
    std::optional<WidgetKit::TimelineEntry> m_entry;
    quint64 m_generation = 0; // of the newest drawing asked for
    std::optional<Drawing> m_shown;
    Painted m_painted;
    bool m_repaintOwed = false;
    Content::ColorScheme m_scheme = Content::ColorScheme::light;
    bool m_compositing = true;
    bool m_isShaped = false; // the window's shape is cut
    const DesktopBackdrop* m_backdrop = nullptr;
    std::optional<Content::ColorScheme> m_wallpaperScheme; // where the wallpaper is known
    std::shared_ptr<MainThreadRelay> m_relay;
    WaylandDesktop* m_layerDesktop = nullptr;
    std::unique_ptr<LayerSurface> m_layerSurface;

    // A left press either becomes a drag, once it moves far enough, or a tap.
    struct Press {
        QPointF globalStart;
        QPoint windowStart;
        bool dragging = false;
        QPoint target; // where the drag has put the window
    };
    std::optional<Press> m_press;
};
