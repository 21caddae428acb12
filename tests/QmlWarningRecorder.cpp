/*
 * Copies QML warnings into the caller's list through a Qt message handler and hands every message
 * on to the handler installed before. List and earlier handler are file-wide variables, so
 * recorders must not overlap.
 */
#include "QmlWarningRecorder.h"

#include <QtGlobal>

namespace {

QStringList* qmlWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void recordQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Messages can come without a category, as a null pointer.
    const QLatin1String category(context.category ? context.category : "");
    if (qmlWarnings && type != QtDebugMsg && type != QtInfoMsg &&
        (message.contains(QLatin1String("qrc:/")) || category == QLatin1String("qml") ||
         category == QLatin1String("js")))
        qmlWarnings->append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

WarningRecorder::WarningRecorder(QStringList& into)
{
    qmlWarnings = &into;
    previousHandler = qInstallMessageHandler(recordQmlWarning);
}

WarningRecorder::~WarningRecorder()
{
    qInstallMessageHandler(previousHandler);
    qmlWarnings = nullptr;
}
