#pragma once

#include "PlacedWidget.h"

#include <QList>
#include <QString>

// The host's record of the placed widgets: one JSON file, replaced whole and
// atomically on every change.
class PlacementStore {
public:
    explicit PlacementStore(QString path);

    // $XDG_DATA_HOME/quillo/widget-host/widgets.json
    [[nodiscard]] static QString defaultPath();

    struct Loaded {
        enum class State { missing, read, unreadable };
        State state = State::missing;
        QList<PlacedWidget> widgets;
        QString keptAside; // where an unreadable file was moved, if it could be
    };
    // An unreadable file is renamed out of the way so that the next save
    // does not destroy what the person may still want back.
    [[nodiscard]] Loaded load() const;
    [[nodiscard]] bool save(const QList<PlacedWidget>& widgets) const;

    [[nodiscard]] QString path() const { return m_path; }

    // The document's form, apart from the file.
    [[nodiscard]] static QByteArray encode(const QList<PlacedWidget>& widgets);
    [[nodiscard]] static std::optional<QList<PlacedWidget>> decode(const QByteArray& bytes);

private:
    [[nodiscard]] QString keepAside() const;

    QString m_path;
};
