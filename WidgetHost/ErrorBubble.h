#pragma once

#include <QRasterWindow>
#include <QString>
#include <QTimer>

// A small window beside a widget that shows why a tap failed, for a few
// seconds.
class ErrorBubble : public QRasterWindow {
    Q_OBJECT
public:
    explicit ErrorBubble(QWindow* parent = nullptr);

    // Shows the text under `widget` (over it when there is no room below),
    // always inside the free part of the widget's screen.
    void showText(const QString& text, const QRect& widget);
    // Where a bubble of `size` goes beside `widget` within `available`.
    [[nodiscard]] static QRect placed(QSize size, const QRect& widget, const QRect& available);
    [[nodiscard]] QString text() const { return m_text; }

    static constexpr int visibleMs = 4000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QTimer m_timer;
};
