#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Whether `window` has put a frame on screen since it was given: a view
// leaves what its first frame does not show until then.
class FirstFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    [[nodiscard]] bool isShown() const { return m_shown; }

Q_SIGNALS:
    void windowChanged();
    void shownChanged();

private:
    void setShown();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frame;
    bool m_shown = false;
};
