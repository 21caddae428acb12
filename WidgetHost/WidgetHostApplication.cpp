/*
 * Keeps the list of placed widgets in step with the placement file, the windows of the drawn
 * widgets and the timelines asked of the extension. A change is usually made in m_widgets first,
 * then saved, then passed to the window, which is looked up by the widget's id. A timeline travels
 * from request() through the scheduler to applyTimeline() and the window, whose repaint comes back
 * through repainted() to settle(). m_unpainted holds the ids still on that way; when the last one
 * leaves it, announceCurrent() says so. start() has to run before widgets are added or changed,
 * because it loads the descriptions and replaces the list.
 */
#include "WidgetHostApplication.h"

#include "ConfigurationSheet.h"
#include "DesktopBackdrop.h"
#include "ErrorBubble.h"
#include "PluginLoader.h"
#include "ReloadServer.h"
#include "TimelineScheduler.h"
#include "WaylandDesktop.h"
#include "WidgetAppearance.h"
#include "WidgetDescriptorService.h"
#include "WidgetGallery.h"
#include "WidgetWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

// Drawing text keeps a font cache of a few megabytes per thread; three
// threads redraw ten large widgets well within 50 ms and stay near the
// memory budget of a widget extension.
constexpr int drawingThreads = 3;

// Menus and dialogs are QWidgets, and Qt aborts a process that makes one with only a
// QGuiApplication. The cast gives null in that case, and also when there is no application object
// at all.
bool hasWidgetsApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Flushed line by line: standard output into a pipe is otherwise buffered in blocks, and a reader
// of the trace would get its lines late and in bunches.
void printLine(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

// The mallopt settings hold for the whole process, not only for this object's drawings. The
// threshold is 131072 bytes: a picture of 200 by 200 pixels at 4 bytes each takes 160000 bytes and
// so lies above it, while small layout objects stay on the heap.
WidgetHostApplication::WidgetHostApplication(WidgetKit::WidgetExtension& extension, const QString& placementFile,
                                             QObject* parent)
    : QObject(parent), m_extension(extension), m_store(placementFile),
      m_scheduler(std::make_unique<TimelineScheduler>(extension)),
      m_performer(std::make_unique<ExtensionIntentPerformer>(extension)), m_errorBubble(std::make_unique<ErrorBubble>())
{
    // All windows share this pool, so a fourth drawing waits in its queue until one of the three
    // running ones ends.
    m_drawingPool.setMaxThreadCount(drawingThreads);
    // Pictures of whole widgets go straight to the system when freed; with
    // the threshold left to glibc it rises to their size, and each drawing
    // thread's heap then keeps pictures' worth of holes between reloads.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // One heap for all the threads besides the main one: with a heap per
    // thread, each drawing thread's keeps its own holes between the layouts
    // it made, and they add up reload after reload.
    ::mallopt(M_ARENA_MAX, 2);
    connect(m_scheduler.get(), &TimelineScheduler::timelineReady, this, &WidgetHostApplication::applyTimeline);
}

// The gallery is made without a parent that would delete it, and it was given a reference to the
// extension. m_gallery is a QPointer: it is null once the gallery has closed and deleted itself,
// and deleting null does nothing.
WidgetHostApplication::~WidgetHostApplication()
{
    delete m_gallery;
}

// `error` must point to a string, since a failed load writes through it; on success it is left as
// it was.
std::unique_ptr<WidgetHostApplication> WidgetHostApplication::fromPlugin(const QString& pluginPath,
                                                                         const QString& pluginBundle,
                                                                         const QString& placementFile, QString* error)
{
    // The framework's classes come first: the plug-in looks for them as it loads.
    WidgetDescriptorService::registerClasses();
    const PluginLoader::Result loaded = PluginLoader::load(pluginPath, pluginBundle);
    if (!loaded.extension) {
        *error = loaded.error;
        return nullptr;
    }
    return std::make_unique<WidgetHostApplication>(*loaded.extension, placementFile);
}

// The server becomes a member only once it listens. After a failure the local one is destroyed,
// nothing is connected, and whatever m_reloadServer held before stays in use.
bool WidgetHostApplication::listen(const QString& socketPath, const SingleInstanceLock& lock, QString* error)
{
    auto server = std::make_unique<ReloadServer>();
    if (!server->listen(socketPath, lock, error))
        return false;
    connect(server.get(), &ReloadServer::reloadRequested, this, &WidgetHostApplication::reloadAllTimelines);
    // The handler answers with the refusal text. addWidget writes to it only when it places
    // nothing, so an untouched string means that the widget was added.
    server->setAddHandler([this](WidgetKit::WidgetFamily family) {
        QString refusal;
        (void)addWidget(family, &refusal);
        return refusal;
    });
    m_reloadServer = std::move(server);
    return true;
}

// The former performer is destroyed here. The new one must not be null, because tapped() calls it
// directly.
void WidgetHostApplication::setIntentPerformer(std::unique_ptr<IntentPerformer> performer)
{
    m_performer = std::move(performer);
}

// The order matters: descriptions come before the placements because isDrawn() looks kinds up in
// them, places are settled before windows open at them, and timelines come last because
// reloadAllTimelines() asks only for widgets that have a window.
void WidgetHostApplication::start()
{
    m_descriptions = m_extension.widgets();
    WidgetAppearance::setTransparentKinds(WidgetDescriptorService::transparentKinds(m_extension));
    PlacementStore::Loaded loaded = m_store.load();
    m_widgets = loaded.widgets;
    // An unreadable file is not a first start: the message is printed, and the default widget
    // below is left out.
    if (loaded.state == PlacementStore::Loaded::State::unreadable)
        std::fputs(qPrintable(QStringLiteral("小组件记录 %1 无法读取，已移到 %2，从空白桌面开始\n")
                                  .arg(m_store.path(), loaded.keptAside)),
                   stderr);
    // A new person sees a widget at once instead of an empty desktop.
    if (loaded.state == PlacementStore::Loaded::State::missing && !m_descriptions.isEmpty()) {
        const WidgetKit::WidgetDescription& first = m_descriptions.first();
        // Small is preferred, and also stands in when the kind lists no family. A kind that lists
        // medium and then large gets medium.
        const auto family =
            first.supportedFamilies.contains(WidgetKit::WidgetFamily::systemSmall) || first.supportedFamilies.isEmpty()
                ? WidgetKit::WidgetFamily::systemSmall
                : first.supportedFamilies.first();
        // Without room on any screen nothing is appended, but the record is still written.
        if (auto widget = ScreenPlacement::placedNew(PlacedWidget::make(first.kind, family, {}), screens(), m_widgets))
            m_widgets.append(std::move(*widget));
        save();
    }
    // No window is open yet, so these two calls only correct the records; the windows then open at
    // the corrected places.
    settleOnScreens();
    keepApart();
    // After Qt has moved the windows of the screen that went.
    const auto settleLater = [this] { QTimer::singleShot(0, this, [this] { settleOnScreens(); }); };
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, settleLater);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, settleLater);
    for (const PlacedWidget& widget : std::as_const(m_widgets))
        if (isDrawn(widget))
            open(widget);
    reloadAllTimelines();
}

// The pointer goes into m_descriptions and holds until start() fills that list again. Null means
// that the bundle does not declare the kind.
const WidgetKit::WidgetDescription* WidgetHostApplication::description(const QString& kind) const
{
    for (const WidgetKit::WidgetDescription& description : m_descriptions)
        if (description.kind == kind)
            return &description;
    return nullptr;
}

// A widget that fails this test keeps its record in the file but gets no window and no timeline,
// so it is there again when the bundle declares its kind and family once more.
bool WidgetHostApplication::isDrawn(const PlacedWidget& widget) const
{
    const WidgetKit::WidgetDescription* known = description(widget.kind);
    return known && known->supportedFamilies.contains(widget.family);
}

// The pointer goes into m_widgets, so it must not be kept across an append or a removal. For that
// reason the menu and the signal handlers hold on to the id and look the widget up again.
PlacedWidget* WidgetHostApplication::find(const QString& id)
{
    for (PlacedWidget& widget : m_widgets)
        if (widget.id == id)
            return &widget;
    return nullptr;
}

WidgetWindow* WidgetHostApplication::window(const QString& id) const
{
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.get();
}

QList<DesktopScreen> WidgetHostApplication::screens() const
{
    // Layer surfaces go on the compositor's outputs, whatever Qt shows on.
    if (m_layerDesktop && !m_layerDesktop->screens().isEmpty())
        return m_layerDesktop->screens();
    // The primary screen goes first and is skipped in the loop, so that it is listed once.
    QList<DesktopScreen> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append({primary->name(), primary->geometry(), primary->availableGeometry()});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            result.append({screen->name(), screen->geometry(), screen->availableGeometry()});
    return result;
}

// Each result is written back at once, so a later widget is settled against the new places of the
// earlier ones, not against their old ones.
void WidgetHostApplication::settleOnScreens()
{
    const QList<DesktopScreen> desktop = screens();
    bool changed = false;
    for (PlacedWidget& widget : m_widgets) {
        PlacedWidget settled = ScreenPlacement::settled(widget, desktop, m_widgets);
        changed = changed || settled != widget;
        widget = std::move(settled);
    }
    if (changed)
        save();
    // A widget back on its returned screen moves without a change of its record.
    showWhereTheyAre(desktop);
}

// An unchanged list ends this early, which spares the file a write and the windows a move.
void WidgetHostApplication::keepApart()
{
    const QList<DesktopScreen> desktop = screens();
    const QList<PlacedWidget> apart = ScreenPlacement::apart(m_widgets, desktop);
    if (apart == m_widgets)
        return;
    m_widgets = apart;
    save();
    showWhereTheyAre(desktop);
}

// Widgets without a window are passed over; their records are already up to date.
void WidgetHostApplication::showWhereTheyAre(const QList<DesktopScreen>& desktop)
{
    for (const PlacedWidget& widget : std::as_const(m_widgets))
        if (WidgetWindow* target = window(widget.id)) {
            target->setWidget(widget);
            target->setPosition(ScreenPlacement::desktopPosition(widget, desktop));
        }
}

// The widget must pass isDrawn(), since its description is used without a check. The handlers
// capture a copy of the id, because `widget` may refer into a list that changes while the window
// lives.
void WidgetHostApplication::open(const PlacedWidget& widget)
{
    const WidgetKit::WidgetDescription* known = description(widget.kind);
    auto window = std::make_unique<WidgetWindow>(widget, known->displayName, m_drawingPool, m_layerDesktop);
    window->setPosition(ScreenPlacement::desktopPosition(widget, screens()));
    // These come before setEntry: a window without an entry only notes them, so the placeholder is
    // drawn once with all of them instead of once for each.
    window->setColorScheme(m_scheme);
    window->setCompositing(m_compositing);
    window->setBackdrop(m_backdrop);
    const QString id = widget.id;
    // The placeholder does not come from a timeline, hence the last argument: painting it emits no
    // repainted() and leaves the id in m_unpainted.
    window->setEntry(m_extension.placeholder(widget.kind, TimelineScheduler::context(widget.family, false)), false);
    connect(window.get(), &WidgetWindow::repainted, this, [this, id] { repainted(id); });
    connect(window.get(), &WidgetWindow::moved, this, [this, id](QPoint position) { moveWidget(id, position); });
    connect(window.get(), &WidgetWindow::tapped, this, [this, id](const IntentValue& intent) { tapped(id, intent); });
    connect(window.get(), &WidgetWindow::menuRequested, this,
            [this, id](QPoint globalPosition) { showMenu(id, globalPosition); });
    window->showOnDesktop();
    m_windows[id] = std::move(window);
}

// The id is noted before the scheduler is asked, so that settle() finds it however soon the answer
// comes.
void WidgetHostApplication::request(const PlacedWidget& widget)
{
    m_unpainted.insert(widget.id);
    m_scheduler->request(widget);
}

// With nothing to wait for, as on an empty desktop, no repaint would ever lead to the
// announcement, so it is made here.
void WidgetHostApplication::reloadAllTimelines()
{
    for (const PlacedWidget& widget : std::as_const(m_widgets))
        if (m_windows.count(widget.id))
            request(widget);
    if (m_unpainted.isEmpty())
        announceCurrent();
}

void WidgetHostApplication::save()
{
    if (!m_store.save(m_widgets))
        std::fputs(qPrintable(QStringLiteral("无法保存小组件记录 %1\n").arg(m_store.path())), stderr);
}

// Only the first entry of the timeline is shown from here. A timeline without entries causes no
// repaint, so it is settled at once; otherwise its id would hold back allWidgetsCurrent() for all
// the others.
void WidgetHostApplication::applyTimeline(const QString& id, const WidgetKit::Timeline& timeline)
{
    WidgetWindow* target = window(id);
    // An empty timeline leaves the current entry in place.
    if (!target || timeline.entries.isEmpty()) {
        settle(id);
        return;
    }
    target->setEntry(timeline.entries.first(), true);
}

void WidgetHostApplication::repainted(const QString& id)
{
    if (m_trace) {
        const WidgetWindow* painted = window(id);
        printLine(QStringLiteral("repainted %1 %2 %3 buttons=%4")
                      .arg(id, painted->widget().kind, WidgetKit::familyName(painted->widget().family))
                      .arg(painted->layout()->buttons().size()));
    }
    Q_EMIT widgetRepainted(id);
    settle(id);
}

// The tests run in this order on purpose: a pending id must stay in the set, and remove() is true
// only for an id that was still awaited. With A and B awaited, A's repaint leaves B, B's repaint
// empties the set and announces, and a further repaint of B removes nothing and announces nothing.
void WidgetHostApplication::settle(const QString& id)
{
    // A repaint of an entry that a newer request will replace is not current.
    if (!m_scheduler->isPending(id) && m_unpainted.remove(id) && m_unpainted.isEmpty())
        announceCurrent();
}

void WidgetHostApplication::announceCurrent()
{
    if (m_trace)
        printLine(QStringLiteral("all-current"));
    Q_EMIT allWidgetsCurrent();
    // What drawing freed goes back to the system once every widget is on
    // screen: a widget host is held to a small memory budget, and the
    // drawing threads' heaps would otherwise keep their largest size.
    QTimer::singleShot(0, this, [] { ::malloc_trim(0); });
}

// The first declared kind that has the family is taken. When there is no room for it no other kind
// is tried, as one of the same size would not fit either.
QString WidgetHostApplication::addWidget(WidgetKit::WidgetFamily family, QString* refusal)
{
    for (const WidgetKit::WidgetDescription& known : std::as_const(m_descriptions))
        if (known.supportedFamilies.contains(family))
            return addWidget(known.kind, family, refusal);
    if (refusal)
        *refusal = QStringLiteral("没有这个尺寸的小组件。");
    return {};
}

// A widget that is not drawn is still recorded, and its id returned. `refusal` may be null, and it
// is written only when no place is found.
QString WidgetHostApplication::addWidget(const QString& kind, WidgetKit::WidgetFamily family, QString* refusal)
{
    const auto placed = ScreenPlacement::placedNew(PlacedWidget::make(kind, family, {}), screens(), m_widgets);
    if (!placed) {
        if (refusal)
            *refusal = noRoomText;
        return {};
    }
    const PlacedWidget widget = *placed;
    m_widgets.append(widget);
    save();
    if (isDrawn(widget)) {
        open(widget);
        request(widget);
    }
    Q_EMIT widgetAdded(widget.id);
    return widget.id;
}

// The request is cancelled before settle(), which leaves a pending id in the set. If this was the
// last widget still awaited, its removal is what makes the rest current.
void WidgetHostApplication::removeWidget(const QString& id)
{
    m_widgets.removeIf([&](const PlacedWidget& widget) { return widget.id == id; });
    save();
    m_scheduler->cancel(id);
    if (auto it = m_windows.find(id); it != m_windows.end()) {
        // The window may be in the middle of one of its own events.
        it->second.release()->deleteLater();
        m_windows.erase(it);
    }
    settle(id);
    if (!m_widgets.isEmpty())
        return;
    Q_EMIT emptied();
    if (m_openGalleryWhenEmpty)
        showGallery();
}

// The entry on screen was made for the old configuration, so a new timeline is requested. The
// window keeps showing the old entry until the answer arrives.
void WidgetHostApplication::setConfiguration(const QString& id, const WidgetKit::Configuration& configuration)
{
    PlacedWidget* widget = find(id);
    if (!widget)
        return;
    widget->configuration = configuration;
    save();
    if (WidgetWindow* target = window(id)) {
        target->setWidget(*widget);
        request(*widget);
    }
}

// The drag has already moved the window, so it is positioned again even when the record stays the
// same: that is what takes it back when no place is free.
void WidgetHostApplication::moveWidget(const QString& id, QPoint desktopPosition)
{
    PlacedWidget* widget = find(id);
    if (!widget)
        return;
    const QList<DesktopScreen> desktop = screens();
    if (const auto dropped = ScreenPlacement::dropped(*widget, desktopPosition, desktop, m_widgets);
        dropped && *dropped != *widget) {
        *widget = *dropped;
        save();
    }
    if (WidgetWindow* target = window(id)) {
        target->setWidget(*widget);
        target->setPosition(ScreenPlacement::desktopPosition(*widget, desktop));
    }
}

// This needs no new timeline: setWidget() notices the changed shadow and draws the entry it has
// again.
void WidgetHostApplication::setTextShadow(const QString& id, bool shadow)
{
    PlacedWidget* widget = find(id);
    if (!widget || widget->textShadow == shadow)
        return;
    widget->textShadow = shadow;
    save();
    if (WidgetWindow* target = window(id))
        target->setWidget(*widget);
}

void WidgetHostApplication::setColorScheme(Content::ColorScheme scheme)
{
    m_scheme = scheme;
    if (m_trace)
        printLine(QStringLiteral("scheme %1").arg(scheme == Content::ColorScheme::dark ? "dark" : "light"));
    for (const auto& [id, target] : m_windows)
        target->setColorScheme(scheme);
}

void WidgetHostApplication::setCompositing(bool compositing)
{
    m_compositing = compositing;
    if (m_trace)
        printLine(QStringLiteral("compositing %1").arg(compositing ? "on" : "off"));
    for (const auto& [id, target] : m_windows)
        target->setCompositing(compositing);
}

void WidgetHostApplication::setBackdrop(const DesktopBackdrop* backdrop)
{
    m_backdrop = backdrop;
    backdropChanged();
}

// The pointer is handed over even when it is the same as before, because the window reads the
// wallpaper again on each call.
void WidgetHostApplication::backdropChanged()
{
    if (m_trace)
        printLine(QStringLiteral("backdrop %1").arg(m_backdrop && m_backdrop->isAvailable() ? "on" : "off"));
    for (const auto& [id, target] : m_windows)
        target->setBackdrop(m_backdrop);
}

// An outcome holds the text of an error; without one nothing is shown.
void WidgetHostApplication::tapped(const QString& id, const IntentValue& intent)
{
    m_performer->perform(intent, [this, id](WidgetKit::IntentOutcome outcome) {
        if (outcome)
            showError(id, *outcome);
    });
}

void WidgetHostApplication::showError(const QString& id, const QString& text)
{
    if (m_trace)
        printLine(QStringLiteral("error %1 %2").arg(id, text));
    if (const WidgetWindow* target = window(id))
        m_errorBubble->showText(text, target->geometry());
}

// One menu is open at a time: a former one is closed first. Each entry captures the id, so
// choosing one after its widget has gone finds no record.
void WidgetHostApplication::showMenu(const QString& id, QPoint globalPosition)
{
    if (!hasWidgetsApplication())
        return;
    if (m_trace)
        printLine(QStringLiteral("menu %1").arg(id));
    if (auto* open = qobject_cast<QMenu*>(m_menu.data()))
        open->close();
    auto* menu = new QMenu;
    m_menu = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("编辑小组件"), this, [this, id] { showConfigurationSheet(id); });
    // The shadow is offered only for a widget drawn without its own background, as look() in the
    // window leaves it out for the others.
    if (const PlacedWidget* widget = find(id); widget && !WidgetAppearance::drawsBackground(*widget)) {
        QAction* shadow = menu->addAction(QStringLiteral("文字阴影"));
        shadow->setCheckable(true);
        shadow->setChecked(widget->textShadow);
        connect(shadow, &QAction::toggled, this, [this, id](bool on) { setTextShadow(id, on); });
    }
    menu->addAction(QStringLiteral("移除小组件"), this, [this, id] { removeWidget(id); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("添加小组件…"), this, [this] { showGallery(); });
    if (!m_menuActions.isEmpty())
        menu->addSeparator();
    // A QMenu does not own actions added this way, so they outlast it and serve the next menu too.
    // The QPointer turns null when an action's owner deletes it, and that entry is skipped.
    for (QAction* action : std::as_const(m_menuActions))
        if (action)
            menu->addAction(action);
    // On Wayland a menu without a window of Qt's own to open from is a
    // window of its own: of a fixed size, tiling compositors float it.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        menu->setFixedSize(menu->sizeHint());
        menu->setWindowTitle(QStringLiteral("小组件"));
    }
    menu->popup(globalPosition);
}

void WidgetHostApplication::addMenuAction(QAction* action)
{
    m_menuActions.append(action);
}

// A gallery that is already open is brought forward instead of a second one being made.
void WidgetHostApplication::showGallery()
{
    if (!hasWidgetsApplication())
        return;
    if (auto* open = qobject_cast<WidgetGallery*>(m_gallery.data())) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* gallery = new WidgetGallery(m_extension, m_descriptions, m_scheme);
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    connect(gallery, &WidgetGallery::chosen, this,
            [this, gallery](const QString& kind, WidgetKit::WidgetFamily family) {
                // An empty id means that nothing was placed; the reason then goes to the gallery,
                // which stays open for another choice.
                if (QString refusal; addWidget(kind, family, &refusal).isEmpty())
                    gallery->refuse(refusal);
            });
    // Closing the gallery ends the host only in this mode and with no widget left; after a widget
    // was placed the same closing has no further effect.
    connect(gallery, &QDialog::finished, this, [this] {
        if (m_openGalleryWhenEmpty && m_widgets.isEmpty())
            Q_EMIT nothingLeft();
    });
    m_gallery = gallery;
    gallery->show();
    if (m_trace)
        printLine(QStringLiteral("gallery"));
}

// Call it after start(): until the placements are read the list is empty, and the gallery would
// open over a desktop that has widgets.
void WidgetHostApplication::setOpenGalleryWhenEmpty(bool openWhenEmpty)
{
    m_openGalleryWhenEmpty = openWhenEmpty;
    if (openWhenEmpty && m_widgets.isEmpty())
        showGallery();
}

// The sheet gets the configuration as it is now and hands back a new one by id, so a widget
// removed in the meantime is ignored by setConfiguration().
void WidgetHostApplication::showConfigurationSheet(const QString& id)
{
    const PlacedWidget* widget = find(id);
    const WidgetKit::WidgetDescription* known = widget ? description(widget->kind) : nullptr;
    if (!hasWidgetsApplication() || !known)
        return;
    auto* sheet = new ConfigurationSheet(m_extension, *known, widget->configuration, m_installed);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &ConfigurationSheet::saved, this,
            [this, id](const WidgetKit::Configuration& configuration) { setConfiguration(id, configuration); });
    sheet->show();
}
