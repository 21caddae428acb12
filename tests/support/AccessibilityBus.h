#pragma once

#include "ProcessSession.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <memory>

// A private session bus with the accessibility bus on it (started by the
// bus when first asked for), and the screen reader's side of it: a script
// that reads programs' accessible trees and performs their actions. The bus
// and everything it started end with this.
class AccessibilityBus {
public:
    AccessibilityBus();

    [[nodiscard]] bool isRunning() const { return !m_address.isEmpty(); }
    // Points `environment` at the bus, with Qt's accessibility on.
    void join(QProcessEnvironment& environment) const;

    // The accessible tree of the application `app`, one line per node
    // (depth in spaces, then role|name|x,y,w,h|states|value|actions), once a
    // node `until` ("role:name") is in it when given; empty when the
    // script failed.
    [[nodiscard]] QStringList tree(const QString& app, const QString& until = {}) const;
    // Performs `action` of the node `node` ("role:name") of `app`.
    [[nodiscard]] bool act(const QString& app, const QString& node, const QString& action) const;

private:
    [[nodiscard]] QByteArray run(const QStringList& arguments, bool* ok) const;

    std::unique_ptr<ProcessSession> m_daemon;
    QString m_address;
};

// The nodes of `tree` without their depth and the fields after the first
// `fields` (role|name is 2).
[[nodiscard]] QStringList accessibleNodes(const QStringList& tree, int fields);
