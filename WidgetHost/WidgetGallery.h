#pragma once

#include "Content.h"
#include "MainThreadRelay.h"
#include "WidgetKit.h"

#include <QDialog>

#include <memory>

class QLabel;
class QToolButton;

// The widgets the bundle declares, each with its name, its description and
// a preview of every family it supports; choosing a preview places it. The
// previews are its buttons: the first has the keyboard when it opens,
// Return, Enter and Space choose the one that has it, Escape closes.
class WidgetGallery : public QDialog {
    Q_OBJECT
public:
    WidgetGallery(WidgetKit::WidgetExtension& extension, const QList<WidgetKit::WidgetDescription>& widgets,
                  Content::ColorScheme scheme, QWidget* parent = nullptr);
    ~WidgetGallery() override;

    // Says why the chosen widget was not placed, from a slot of `chosen`:
    // the gallery stays open.
    void refuse(const QString& reason);
    [[nodiscard]] QString refusal() const;

    // How large the previews are beside the widgets on the desktop.
    static constexpr double previewScale = 0.5;

Q_SIGNALS:
    void chosen(const QString& kind, WidgetKit::WidgetFamily family);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QWidget* section(const WidgetKit::WidgetDescription& widget);
    [[nodiscard]] QToolButton* previewButton(const QString& kind, WidgetKit::WidgetFamily family);
    void requestSnapshot(QToolButton* button, const QString& kind, WidgetKit::WidgetFamily family);

    WidgetKit::WidgetExtension& m_extension;
    Content::ColorScheme m_scheme;
    QLabel* m_refusal = nullptr;
    std::shared_ptr<MainThreadRelay> m_relay;
};
