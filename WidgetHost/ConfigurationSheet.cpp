/*
 * Opens a dialog at once with a loading line and a disabled save button, while a pool thread works
 * out the choices. The result comes back through the relay to present(), which fills the form with
 * one combo box per choice and enables saving. From then on m_choices and m_boxes run in parallel
 * by index, and save() relies on that to read each selection back before it emits the new
 * configuration and closes the sheet.
 */
#include "ConfigurationSheet.h"

#include "DesktopApplications.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

ConfigurationSheet::ConfigurationSheet(WidgetKit::WidgetExtension& extension,
                                       const WidgetKit::WidgetDescription& widget, WidgetKit::Configuration current,
                                       InstalledApplications::Listing installed, QWidget* parent)
    : QDialog(parent), m_current(std::move(current)), m_relay(MainThreadRelay::create(this))
{
    setWindowTitle(QStringLiteral("编辑小组件"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(widget.configuration.title.isEmpty() ? widget.displayName : widget.configuration.title);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    m_form = new QFormLayout(body);
    m_loading = new QLabel(QStringLiteral("正在载入…"));
    m_form->addRow(m_loading);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox;
    auto* cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* saveButton = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    // Return presses "保存" wherever the keyboard is, Space the button that
    // has it, Escape cancels.
    cancelButton->setAutoDefault(false);
    saveButton->setDefault(true);
    // Stays disabled until present() has filled the boxes, so Return has nothing to save while the
    // choices load.
    saveButton->setEnabled(false);
    m_saveButton = saveButton;
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfigurationSheet::save);
    layout->addWidget(buttons);
    resize(420, 480);

    load(extension, widget, std::move(installed));
}

// A job still running on the pool may finish after this, but with the relay closed its call to
// present() is dropped.
ConfigurationSheet::~ConfigurationSheet()
{
    m_relay->close();
}

// Starts the job and returns without waiting. The job holds copies of the intent, kind, current
// values, listing and relay, because the description and the sheet may be gone before it ends.
// `extension` is captured by reference and has to outlive the job; `this` is used only inside the
// posted call.
void ConfigurationSheet::load(WidgetKit::WidgetExtension& extension, const WidgetKit::WidgetDescription& widget,
                              InstalledApplications::Listing installed)
{
    // Listing the applications is left out unless some parameter needs shortcuts.
    const bool wantsShortcuts =
        std::any_of(widget.configuration.parameters.begin(), widget.configuration.parameters.end(),
                    [](const WidgetKit::ParameterDescription& parameter) {
                        return parameter.type == WidgetKit::ParameterDescription::Type::systemShortcut;
                    });
    QThreadPool::globalInstance()->start([this, &extension, intent = widget.configuration, kind = widget.kind,
                                          current = m_current, wantsShortcuts, installed = std::move(installed),
                                          relay = m_relay] {
        const auto shortcuts =
            wantsShortcuts ? DesktopApplications::shortcuts(installed()) : QList<WidgetKit::SystemShortcut>();
        const auto entities = [&](const QString& parameter) { return extension.suggestedEntities(kind, parameter); };
        auto choices = ConfigurationChoices::make(intent, current, entities, shortcuts);
        relay->post([this, choices = std::move(choices)] { present(choices); });
    });
}

// Runs once per sheet, on the sheet's thread. removeRow() deletes the loading label along with its
// row, hence the cleared pointer.
void ConfigurationSheet::present(const QList<ParameterChoice>& choices)
{
    m_choices = choices;
    m_form->removeRow(m_loading);
    m_loading = nullptr;
    for (const ParameterChoice& choice : m_choices) {
        auto* box = new QComboBox;
        for (const ConfigurationOption& option : choice.options)
            box->addItem(option.title);
        box->setCurrentIndex(choice.selected);
        m_form->addRow(choice.parameter.title, box);
        m_boxes.append(box);
    }
    m_saveButton->setEnabled(true);
    // The first choice takes the keyboard, unless the person moved it meanwhile.
    if (!m_boxes.isEmpty() && !qobject_cast<QPushButton*>(focusWidget()))
        m_boxes.first()->setFocus(Qt::OtherFocusReason);
}

// Box i belongs to choice i: with the third box at index 0, m_choices[2].selected becomes 0, the
// "无" option, and configuration() drops that parameter's value. The signal goes out before
// accept() closes the sheet.
void ConfigurationSheet::save()
{
    for (qsizetype i = 0; i < m_choices.size(); ++i)
        m_choices[i].selected = m_boxes[i]->currentIndex();
    Q_EMIT saved(ConfigurationChoices::configuration(m_current, m_choices));
    accept();
}
