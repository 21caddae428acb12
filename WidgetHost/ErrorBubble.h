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

    // Shows the text under (or, near the screen's bottom, over) `widget`.
    void showText(const QString& text, const QRect& widget);
    [[nodiscard]] QString text() const { return m_text; }

    static constexpr int visibleMs = 4000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QTimer m_timer;
};
