/*
 * Shows a dialog with a section for each widget description and, in it, a preview button for each
 * supported family. Buttons appear at once without a picture; a pool thread asks the extension for
 * a snapshot, and the entry comes back through the relay to be rendered and set as the icon. A
 * click emits chosen, and whoever handles it may call refuse during the emission, which keeps the
 * dialog open with the reason shown.
 */
#include "WidgetGallery.h"

#include "PlacedWidget.h"
#include "TimelineScheduler.h"
#include "WidgetAppearance.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString familyTitle(WidgetKit::WidgetFamily family)
{
    switch (family) {
    case WidgetKit::WidgetFamily::systemSmall:
        return QStringLiteral("小");
    case WidgetKit::WidgetFamily::systemMedium:
        return QStringLiteral("中");
    case WidgetKit::WidgetFamily::systemLarge:
        return QStringLiteral("大");
    case WidgetKit::WidgetFamily::systemExtraLarge:
        return QStringLiteral("特大");
    case WidgetKit::WidgetFamily::accessoryCircular:
        return QStringLiteral("圆形");
    }
    // A family without a title above gets a button with no text.
    return {};
}

QSize previewSize(WidgetKit::WidgetFamily family)
{
    return (WidgetKit::displaySize(family) * WidgetGallery::previewScale).toSize();
}

} // namespace

WidgetGallery::WidgetGallery(WidgetKit::WidgetExtension& extension, const QList<WidgetKit::WidgetDescription>& widgets,
                             Content::ColorScheme scheme, QWidget* parent)
    : QDialog(parent), m_extension(extension), m_scheme(scheme), m_relay(MainThreadRelay::create(this))
{
    setWindowTitle(QStringLiteral("添加小组件"));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    for (const WidgetKit::WidgetDescription& widget : widgets)
        sections->addWidget(section(widget));
    sections->addStretch();
    scroll->setWidget(body);
    layout->addWidget(scroll);
    // Kept outside the scroll area, so the reason stays in view wherever the list is scrolled.
    m_refusal = new QLabel;
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    layout->addWidget(m_refusal);
    resize(760, 520);
    if (auto* first = body->findChild<QToolButton*>())
        first->setFocus(Qt::OtherFocusReason);
}

WidgetGallery::~WidgetGallery()
{
    // Tasks in the pool hold their own reference to the relay and may finish after the dialog is
    // gone, so it is closed here and not merely released.
    m_relay->close();
}

void WidgetGallery::refuse(const QString& reason)
{
    m_refusal->setText(reason);
    m_refusal->show();
}

QString WidgetGallery::refusal() const
{
    // isHidden tells whether the label itself was hidden, so the answer holds even while the
    // dialog is not on screen.
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void WidgetGallery::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The numeric pad's Enter arrives with KeypadModifier set, so that one modifier still counts
    // as plain.
    const bool plain =
        !event->modifiers() || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    // A tool button does not take Enter as a click by itself. Other keys, and Enter with focus
    // elsewhere, keep the dialog's usual handling, such as Escape closing it.
    if (auto* preview = qobject_cast<QToolButton*>(focusWidget()); enter && plain && preview) {
        preview->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* WidgetGallery::section(const WidgetKit::WidgetDescription& widget)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    auto* name = new QLabel(widget.displayName);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    name->setFont(bold);
    auto* description = new QLabel(widget.description);
    description->setWordWrap(true);
    layout->addWidget(name);
    layout->addWidget(description);
    auto* previews = new QHBoxLayout;
    for (WidgetKit::WidgetFamily family : widget.supportedFamilies)
        previews->addWidget(previewButton(widget.kind, family), 0, Qt::AlignBottom);
    previews->addStretch();
    layout->addLayout(previews);
    return box;
}

QToolButton* WidgetGallery::previewButton(const QString& kind, WidgetKit::WidgetFamily family)
{
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setText(familyTitle(family));
    button->setIconSize(previewSize(family));
    // Reserves the picture's room now, so the row does not move when the icon arrives.
    button->setMinimumSize(previewSize(family));
    connect(button, &QToolButton::clicked, this, [this, kind, family] {
        // A refusal left from an earlier click would otherwise be taken for an answer to this one
        // and keep the dialog open.
        m_refusal->hide();
        // Whoever places it refuses it before this returns when it cannot.
        Q_EMIT chosen(kind, family);
        if (m_refusal->isHidden())
            accept();
    });
    requestSnapshot(button, kind, family);
    return button;
}

void WidgetGallery::requestSnapshot(QToolButton* button, const QString& kind, WidgetKit::WidgetFamily family)
{
    // Read here, before the task starts, because widgets may be used only on the main thread.
    const double scale = devicePixelRatioF() * previewScale;
    const Content::ColorScheme scheme = m_scheme;
    QPointer<QToolButton> target(button);
    QThreadPool::globalInstance()->start([extension = &m_extension, relay = m_relay, target, kind, family, scale,
                                          scheme] {
        // The task holds a bare pointer to the extension, which must therefore outlive the task,
        // even when the dialog is already closed.
        extension->snapshot(kind, {}, TimelineScheduler::context(family, true),
                            [relay, target, family, scale, scheme](WidgetKit::TimelineEntry entry) {
                                relay->post([target, family, scale, scheme, entry = std::move(entry)] {
                                    if (!target)
                                        return;
                                    // Laid out at full size and drawn with fewer pixels,
                                    // so it keeps the proportions it has on the desktop.
                                    QImage image = WidgetAppearance::render(entry.content, family, scale, scheme, true);
                                    // Leaves the screen's own ratio on the image, so it appears at
                                    // the size previewSize gives. For example, with a screen ratio
                                    // of 2 and a preview scale of 0.5, scale is 1: a widget 300
                                    // points wide is drawn in 300 pixels and shown 150 points
                                    // wide.
                                    image.setDevicePixelRatio(scale / previewScale);
                                    target->setIcon(QIcon(QPixmap::fromImage(image)));
                                });
                            });
    });
}
