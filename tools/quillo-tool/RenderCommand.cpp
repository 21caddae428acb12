#include "ToolCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

// Drawing belongs to the widget host, which loads the real plug-in: the tool
// hands the arguments over as they are and answers with the host's status.
int ToolCommands::render(const QStringList& arguments)
{
    const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-widget-host");
    if (!QFileInfo(host).isExecutable()) {
        QTextStream(stderr) << "render: the widget host is not installed beside quillo-tool: " << host << '\n';
        return 1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(host, QStringList{QStringLiteral("render")} + arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        QTextStream(stderr) << "render: the widget host did not finish: " << process.errorString() << '\n';
        return 1;
    }
    return process.exitCode();
}
