#pragma once

#include "InstalledApplications.h"
#include "IntentPerformer.h"
#include "PlacedWidget.h"
#include "PlacementStore.h"
#include "ScreenPlacement.h"
#include "WidgetKit.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <map>
#include <memory>

class DesktopBackdrop;
class ErrorBubble;
class QAction;
class ReloadServer;
class SingleInstanceLock;
class TimelineScheduler;
class WaylandDesktop;
class WidgetWindow;

// The desktop's widget host in one object: it keeps the placed widgets and
// their file, opens a window for each, asks for timelines at start, on
// changes and on the app's reload request, and routes taps and the
// widgets' menu. It needs only a QGuiApplication; the menu and the dialogs
// appear when a QApplication runs.
class WidgetHostApplication : public QObject {
    Q_OBJECT
public:
    WidgetHostApplication(WidgetKit::WidgetExtension& extension, const QString& placementFile,
                          QObject* parent = nullptr);
    ~WidgetHostApplication() override;

    // Loads the plug-in (see PluginLoader) and makes a host for it; null,
    // with the reason, when the plug-in does not load.
    // Why a widget was not added: no screen has a free place of its size.
    static inline const QString noRoomText = QStringLiteral("桌面上没有放得下这个小组件的空位。");

    [[nodiscard]] static std::unique_ptr<WidgetHostApplication>
    fromPlugin(const QString& pluginPath, const QString& pluginBundle, const QString& placementFile, QString* error);

    // Answers the app's reload requests at `socketPath`; `lock` is the host's
    // (see ReloadServer::listen).
    [[nodiscard]] bool listen(const QString& socketPath, const SingleInstanceLock& lock, QString* error);
    // Prints one line per repaint to standard output (see main.cpp).
    void setTrace(bool trace) { m_trace = trace; }
    // Widgets opened from then on are layer surfaces of that desktop, which
    // outlives them.
    void setLayerDesktop(WaylandDesktop* desktop) { m_layerDesktop = desktop; }
    void setIntentPerformer(std::unique_ptr<IntentPerformer> performer);
    // Where the configuration sheet finds the desktop's applications to
    // offer as shortcuts; none until this is set.
    void setInstalledApplications(InstalledApplications::Listing installed) { m_installed = std::move(installed); }

    // Reads the placements, opens the windows and asks for every timeline.
    void start();

    [[nodiscard]] WidgetKit::WidgetExtension& extension() const { return m_extension; }
    [[nodiscard]] const QList<WidgetKit::WidgetDescription>& descriptions() const { return m_descriptions; }
    [[nodiscard]] const QList<PlacedWidget>& widgets() const { return m_widgets; }
    // The window of a drawn widget; null for one whose kind the bundle no
    // longer declares.
    [[nodiscard]] WidgetWindow* window(const QString& id) const;
    [[nodiscard]] const ErrorBubble* errorBubble() const { return m_errorBubble.get(); }

    // Places a new widget in the first free place, saves and asks for its
    // timeline; its id. Empty, with the reason for the person in `refusal`,
    // when no screen has room for it.
    QString addWidget(const QString& kind, WidgetKit::WidgetFamily family, QString* refusal = nullptr);
    // The same for the first kind of the bundle in that family; empty, with
    // a reason, when none has it.
    QString addWidget(WidgetKit::WidgetFamily family, QString* refusal = nullptr);
    void removeWidget(const QString& id);
    void setConfiguration(const QString& id, const WidgetKit::Configuration& configuration);
    // Puts a dragged widget in the free grid place nearest to `desktopPosition`,
    // or back where it was when there is none.
    void moveWidget(const QString& id, QPoint desktopPosition);
    void setTextShadow(const QString& id, bool shadow);
    // What the desktop shows: its scheme, and whether a compositor runs.
    void setColorScheme(Content::ColorScheme scheme);
    void setCompositing(bool compositing);
    // The wallpaper the widgets draw over when nothing blends them; it
    // outlives the host.
    void setBackdrop(const DesktopBackdrop* backdrop);
    void backdropChanged();
    void reloadAllTimelines();

    // The gallery, which places what is chosen in it. When the desktop has
    // no tray, `openWhenEmpty` opens it whenever no widget is left, and
    // closing it then ends the host (nothingLeft).
    void showGallery();
    void setOpenGalleryWhenEmpty(bool openWhenEmpty);
    void showConfigurationSheet(const QString& id);
    // Shown at the end of every widget's menu (the host's own switches).
    void addMenuAction(QAction* action);

Q_SIGNALS:
    // A widget was placed on the desktop by addWidget.
    void widgetAdded(const QString& id);
    // The last widget on the desktop was removed.
    void emptied();
    // The gallery that an empty desktop opened was closed with no widget
    // placed: nothing of the host is left on the screen.
    void nothingLeft();
    // The widget's window painted a new timeline entry.
    void widgetRepainted(const QString& id);
    // Every request made so far has been answered and painted.
    void allWidgetsCurrent();

private:
    [[nodiscard]] const WidgetKit::WidgetDescription* description(const QString& kind) const;
    [[nodiscard]] bool isDrawn(const PlacedWidget& widget) const;
    [[nodiscard]] PlacedWidget* find(const QString& id);
    [[nodiscard]] QList<DesktopScreen> screens() const;
    void settleOnScreens();
    void keepApart();
    void showWhereTheyAre(const QList<DesktopScreen>& desktop);
    void open(const PlacedWidget& widget);
    void request(const PlacedWidget& widget);
    void save();
    void applyTimeline(const QString& id, const WidgetKit::Timeline& timeline);
    void repainted(const QString& id);
    void settle(const QString& id);
    void announceCurrent();
    void tapped(const QString& id, const IntentValue& intent);
    void showError(const QString& id, const QString& text);
    void showMenu(const QString& id, QPoint globalPosition);

    WidgetKit::WidgetExtension& m_extension;
    // Destroyed last: it waits for the drawings of windows already gone.
    QThreadPool m_drawingPool;
    PlacementStore m_store;
    QList<WidgetKit::WidgetDescription> m_descriptions;
    QList<PlacedWidget> m_widgets;
    std::unique_ptr<TimelineScheduler> m_scheduler;
    std::unique_ptr<ReloadServer> m_reloadServer;
    std::unique_ptr<IntentPerformer> m_performer;
    std::map<QString, std::unique_ptr<WidgetWindow>> m_windows;
    std::unique_ptr<ErrorBubble> m_errorBubble;
    QSet<QString> m_unpainted; // widgets whose newest timeline is not on screen yet
    QPointer<QObject> m_gallery;
    QPointer<QObject> m_menu; // the widget's menu while it is open
    QList<QPointer<QAction>> m_menuActions;
    bool m_trace = false;
    WaylandDesktop* m_layerDesktop = nullptr;
    bool m_openGalleryWhenEmpty = false;
    Content::ColorScheme m_scheme = Content::ColorScheme::light;
    bool m_compositing = true;
    const DesktopBackdrop* m_backdrop = nullptr;
    InstalledApplications::Listing m_installed = [] { return QList<InstalledApplication>(); };
};
