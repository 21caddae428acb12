#include "AppInspector.h"

#include "AppWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

QString itemText(const QQuickItem& item)
{
    for (const char* name : {"text", "title"}) {
        const QVariant value = item.property(name);
        if (value.isValid() && value.canConvert<QString>())
            return value.toString().simplified();
    }
    return {};
}

void describe(const QQuickItem& item, const QRect& onScreen, QTextStream& out)
{
    // A hidden or fully transparent item ends the walk here, so its children are not listed
    // either.
    if (!item.isVisible() || item.opacity() <= 0)
        return;
    const QPointF centre = item.mapToGlobal(QPointF(item.width() / 2, item.height() / 2));
    // Only what can be clicked: a sheet sliding in starts below the window.
    if (!item.objectName().isEmpty() && item.width() > 0 && item.height() > 0 && onScreen.contains(centre.toPoint())) {
        out << "item " << item.objectName() << ' ' << qRound(centre.x()) << ' ' << qRound(centre.y()) << ' '
            << (item.isEnabled() ? 1 : 0) << ' ' << itemText(item) << '\n';
    }
    // The sort works on a copy of the list. With z values 1, 0, 0 the second and third child come
    // first, in that order, then the first.
    QList<QQuickItem*> children = item.childItems();
    // Drawing order: z first, then the order of the children.
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->z() < b->z(); });
    for (const QQuickItem* child : children)
        describe(*child, onScreen, out);
}

// Popups coming up or going down: their dimmed overlay takes clicks until
// they are at rest.
void describeMoving(const QQuickWindow& window, QTextStream& out)
{
    QList<QObject*> objects = window.findChildren<QObject*>();
    objects += window.contentItem()->findChildren<QObject*>();
    QSet<const QObject*> seen;
    for (const QObject* object : std::as_const(objects)) {
        if (seen.contains(object) || !object->inherits("QQuickPopup"))
            continue;
        seen.insert(object);
        if (object->property("visible").toBool() && !object->property("opened").toBool())
            out << "moving " << object->objectName() << '\n';
    }
}

void answer(const QQuickWindow& window)
{
    QString text;
    QTextStream out(&text);
    describe(*window.contentItem(), window.geometry(), out);
    describeMoving(window, out);
    out << "end\n";
    out.flush();
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

void AppInspector::attach(AppWindow& window)
{
    if (qEnvironmentVariable("QUILLO_APP_TRACE") != QLatin1String("1"))
        return;
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [notifier, window = QPointer(&window)] {
        char line[256];
        const ssize_t length = ::read(STDIN_FILENO, line, sizeof line);
        if (length <= 0) {
            notifier->setEnabled(false); // standard input closed
            return;
        }
        if (!window || !QByteArray(line, int(length)).contains("items"))
            return;
        // What was sent to the window before this line has arrived and is
        // handled first.
        QGuiApplication::sync();
        if (!window)
            return;
        // The first frame's stand-in has no controls: the answer waits for
        // the real view, and for the keys that waited for it.
        if (window->showsView()) {
            answer(*window);
            return;
        }
        notifier->setEnabled(false);
        QObject::connect(
            window.data(), &AppWindow::viewShown, notifier,
            [notifier, window] {
                if (window)
                    answer(*window);
                notifier->setEnabled(true);
            },
            Qt::SingleShotConnection);
    });
}
