#pragma once

#include "InstalledApplications.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <variant>

// What something dropped onto a slot of the folder editor's preview sets:
// an installed application as its target, a link as its target, or a
// picture as its icon. A desktop entry that is no installed application is
// never run: it counts only when it names a link.
namespace SlotDrop {

// What a drop carries, as the drop event gives it.
struct Dropped {
    QList<QUrl> urls;
    QString text;
    QByteArray desktopEntry; // application/x-desktop
};

struct Application {
    QString identifier;
    QString name;
    QString icon; // a theme name or an image file, or empty
    friend bool operator==(const Application&, const Application&) = default;
};
struct Link {
    QString url;
    QString name; // the entry's name, or empty
    friend bool operator==(const Link&, const Link&) = default;
};
struct Picture {
    QString path;
    friend bool operator==(const Picture&, const Picture&) = default;
};
// What the person reads instead.
struct Refusal {
    QString message;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};
using Outcome = std::variant<Application, Link, Picture, Refusal>;

// The first thing the drop carries that a slot can take: a desktop entry,
// then the first URL, then the text.
[[nodiscard]] Outcome read(const Dropped& dropped, const QList<InstalledApplication>& installed);

[[nodiscard]] QString unsupportedMessage();
[[nodiscard]] QString foreignEntryMessage();

} // namespace SlotDrop
