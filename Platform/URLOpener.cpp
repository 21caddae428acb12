#include "URLOpener.h"

#include "URLSyntax.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// Answers on the calling thread's next event-loop turn, never from inside
// open() or QProcess::start().
void answerLater(std::function<void(bool)> completion, bool opened)
{
    QTimer::singleShot(0, [completion = std::move(completion), opened] { completion(opened); });
}

class DesktopURLOpener final : public URLOpener {
public:
    void open(const QString& url, std::function<void(bool opened)> completion) override
    {
        // Looked up at each call, so that a changed PATH counts.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        // A URL without a scheme is a file path to xdg-open, and text starting
        // with "-" one of its options.
        if (program.isEmpty() || !URLSyntax::isAbsoluteURL(url)) {
            answerLater(std::move(completion), false);
            return;
        }
        auto* process = new QProcess;
        process->setProgram(program);
        process->setArguments({url});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);

        // A crash reports an error and then the end: the first answer counts.
        auto pending = std::make_shared<std::function<void(bool)>>(std::move(completion));
        const auto finish = [process, pending](bool opened) {
            if (!*pending)
                return;
            answerLater(std::exchange(*pending, {}), opened);
            process->deleteLater();
        };
        QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
            finish(status == QProcess::NormalExit && code == 0);
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(false);
        });
        process->start();
    }
};

URLOpener* testOpener = nullptr;

} // namespace

URLOpener& URLOpener::shared()
{
    static DesktopURLOpener desktop;
    return testOpener ? *testOpener : desktop;
}

void URLOpener::setSharedForTesting(URLOpener* opener)
{
    testOpener = opener;
}
