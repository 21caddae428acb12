/*
 * Makes a new QML FileDialog for each request and turns its accepted or rejected signal into a
 * call of the completion, with a local path or nullopt. Opening and saving share show(), which
 * differs between them in the file mode and the suggested name. The DialogAnswer made there is a
 * child of the caller's context, so destroying the context first drops the request and the
 * completion is not called.
 */
#include "DialogFileChooser.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The values of QtQuick.Dialogs' FileDialog.fileMode.
constexpr int openFileMode = 0;
constexpr int saveFileMode = 2;

// Hands the dialog's answer on once, then lets it go.
class DialogAnswer : public QObject {
    Q_OBJECT

public:
    DialogAnswer(QObject* dialog, FileChooser::Completion completion, QObject* context)
        : QObject(context), m_completion(std::move(completion))
    {
        // As a child, the dialog is deleted together with this object.
        dialog->setParent(this);
        m_dialog = dialog;
    }

public Q_SLOTS:
    // toLocalFile() is empty for a URL that is not a local file, so finish() reports such a choice
    // like a cancelled one.
    void accept() { finish(m_dialog->property("selectedFile").toUrl().toLocalFile()); }
    void reject() { finish({}); }

private:
    void finish(const QString& path)
    {
        // The deletion waits for the event loop, so the dialog is not destroyed while its own
        // signal is still being delivered.
        deleteLater();
        m_completion(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    }

    QObject* m_dialog = nullptr;
    FileChooser::Completion m_completion;
};

} // namespace

DialogFileChooser::DialogFileChooser(std::function<QQuickView*()> window) : m_window(std::move(window)) {}

void DialogFileChooser::openFile(const Request& request, QObject* context, Completion completion)
{
    show(false, request, context, std::move(completion));
}

void DialogFileChooser::saveFile(const Request& request, QObject* context, Completion completion)
{
    show(true, request, context, std::move(completion));
}

void DialogFileChooser::show(bool saving, const Request& request, QObject* context, Completion completion)
{
    QQuickView* window = m_window();
    QQmlComponent component(window->engine());
    component.setData("import QtQuick.Dialogs\nFileDialog {}\n", QUrl());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The filter joins name and pattern: "Backups" and "*.json" would give "Backups (*.json)".
    QVariantMap properties{{QStringLiteral("title"), request.title},
                           {QStringLiteral("fileMode"), saving ? saveFileMode : openFileMode},
                           {QStringLiteral("nameFilters"),
                            QStringList{QStringLiteral("%1 (%2)").arg(request.filterName, request.pattern)}},
                           {QStringLiteral("currentFolder"), QUrl::fromLocalFile(documents)},
                           {QStringLiteral("parentWindow"), QVariant::fromValue<QWindow*>(window)}};
    if (saving)
        properties.insert(QStringLiteral("selectedFile"),
                          QUrl::fromLocalFile(QDir(documents).filePath(request.suggestedName)));
    QObject* dialog = component.createWithInitialProperties(properties);
    if (!dialog) {
        qWarning("quillo: no file dialog: %s", qPrintable(component.errorString()));
        // Queued, so the completion runs after openFile() or saveFile() has returned, and not at
        // all if the context is gone by then.
        QMetaObject::invokeMethod(
            context, [completion = std::move(completion)] { completion(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // The answer goes with the context, and the dialog with the answer.
    auto* answer = new DialogAnswer(dialog, std::move(completion), context);
    // The dialog's type comes from QML, so its signals are connected by name at run time.
    QObject::connect(dialog, SIGNAL(accepted()), answer, SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), answer, SLOT(reject()));
    QMetaObject::invokeMethod(dialog, "open");
}

#include "DialogFileChooser.moc"
