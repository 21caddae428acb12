#pragma once

#include "ConfigurationChoices.h"
#include "InstalledApplications.h"
#include "MainThreadRelay.h"
#include "WidgetKit.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;

// The widget's editing sheet: one choice per configuration parameter, the
// summary's first. The entity queries and the listing of the desktop's
// applications (`installed`) run off the main thread; the choices appear
// when ready.
class ConfigurationSheet : public QDialog {
    Q_OBJECT
public:
    ConfigurationSheet(WidgetKit::WidgetExtension& extension, const WidgetKit::WidgetDescription& widget,
                       WidgetKit::Configuration current, InstalledApplications::Listing installed,
                       QWidget* parent = nullptr);
    ~ConfigurationSheet() override;

Q_SIGNALS:
    void saved(const WidgetKit::Configuration& configuration);

private:
    void load(WidgetKit::WidgetExtension& extension, const WidgetKit::WidgetDescription& widget,
              InstalledApplications::Listing installed);
    void present(const QList<ParameterChoice>& choices);
    void save();

    WidgetKit::Configuration m_current;
    QList<ParameterChoice> m_choices;
    QList<QComboBox*> m_boxes;
    QFormLayout* m_form = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_saveButton = nullptr;
    std::shared_ptr<MainThreadRelay> m_relay;
};
