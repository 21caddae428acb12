/*
 * Runs the real quillo program as separate processes and judges it from outside, by the links a
 * stub opener logs, the files left under the test's root, trace lines and the exit code. Two ways
 * lead in: the fixture's tap sends an intent through the client, whose start callback launches the
 * program detached, while the later tests start it themselves with links as arguments. Every test
 * writes the folders file before it starts a program, because the folders and slots that an intent
 * or link names come from it.
 */
#include "AppIntentChannel.h"
#include "CanonicalUuid.h"
#include "DesktopRegistration.h"
#include "OpenSlotIntent.h"
#include "ProcessSession.h"
#include "ShortcutFolder.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <csignal>

namespace {

constexpr int waitLimit = 20000; // milliseconds; only reached when something is broken

// The real app program, started by the host's client as the host starts it,
// with a stub URL opener first on PATH that logs what it is given.
class AppProcessTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        m_savedPath = qgetenv("PATH");
        QFile stub(environment.root() + QStringLiteral("/bin/xdg-open"));
        // Quoting "$@" keeps each argument whole, and >> appends, so a second, unwanted opening
        // would show up as an extra line.
        writeFile(stub.fileName(), "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(openedLog()) + "'\n");
        // Without the execute bit a PATH search would pass over the stub and could reach an
        // installed xdg-open.
        stub.setPermissions(stub.permissions() | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(environment.root() + QStringLiteral("/bin:")) + m_savedPath);
    }
    void TearDown() override
    {
        // m_app is 0 until a detached start fills it in, and kill with pid 0 would signal the
        // test's own process group. A detached program outlives its QProcess, so it has to be
        // stopped here.
        if (m_app > 0)
            ::kill(pid_t(m_app), SIGTERM);
        qputenv("PATH", m_savedPath);
    }

    [[nodiscard]] QString openedLog() const { return environment.root() + QStringLiteral("/opened.log"); }

    AppIntentChannel::Reply tap(const IntentValue& intent)
    {
        AppIntentClient client(
            AppIntentChannel::socketPath(),
            [this](bool background) {
                QProcess app;
                app.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo"));
                app.setArguments(background ? QStringList{QStringLiteral("--background")} : QStringList{});
                app.setProcessEnvironment(programEnvironment());
                return app.startDetached(&m_app);
            },
            QStringLiteral("无法启动"));
        // Two layers of optional: the outer one is empty until an answer comes, the inner one is
        // empty when the answer carries no error message.
        std::optional<AppIntentChannel::Reply> reply;
        client.perform({intent, intent.modes.background, intent.modes.foregroundDynamic},
                       [&](AppIntentChannel::Reply answer) { reply = answer; });
        // qWaitFor keeps the event loop running, so the client's callback can arrive on this
        // thread. On a timeout the text stands in as an error message and fails the caller's
        // comparison.
        if (!QTest::qWaitFor([&] { return reply.has_value(); }, waitLimit))
            return QStringLiteral("no answer");
        return *reply;
    }

    qint64 m_app = 0;
    QByteArray m_savedPath;
};

QuilloModel folderWithLink()
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("链接"));
    folder.slots[0].displayName = QStringLiteral("项目");
    folder.slots[0].launchKind = SlotLaunchKind::url;
    // A shell that read this text again would cut it at & and run $(id), so finding it unchanged
    // in the log shows that it travelled as one plain argument.
    folder.slots[0].launchValue = QStringLiteral("https://example.com/a?b=1&c=$(id)");
    return folder;
}

} // namespace

TEST_F(AppProcessTest, TheAppStartedInTheBackgroundOpensTheLinkOfTheTappedSlot)
{
    const QuilloModel folder = folderWithLink();
    ASSERT_TRUE(writeFoldersFile({folder}));

    const AppIntentChannel::Reply opened =
        tap(OpenSlotInBackgroundIntent(folder.id, 0, FolderWidgetSize::small).intentValue());
    EXPECT_EQ(opened, std::nullopt) << opened.value_or(QString()).toStdString();
    EXPECT_EQ(readFileBytes(openedLog()), QByteArray("https://example.com/a?b=1&c=$(id)\n"));

    // The launch's stages are in the app's documents directory.
    const QJsonObject diagnostic =
        QJsonDocument::fromJson(
            readFileBytes(environment.root() +
                          QStringLiteral("/XDG_DATA_HOME/quillo/containers/com.tovren.quillo/Documents/"
                                         "widget-launch-diagnostic.json")))
            .object();
    // A missing or broken file parses to an empty object and so to an empty list, which then fails
    // the comparison below.
    QStringList stages;
    for (const QJsonValue& event : diagnostic.value(QStringLiteral("events")).toArray())
        stages.append(event.toObject().value(QStringLiteral("stage")).toString());
    EXPECT_EQ(stages, (QStringList{QStringLiteral("started"), QStringLiteral("workspace-notAppHome"),
                                   QStringLiteral("opened")}));

    // A slot whose folder is gone: the message the person reads.
    ASSERT_TRUE(writeFoldersFile({}));
    EXPECT_EQ(tap(OpenSlotIntent(folder.id, 0, FolderWidgetSize::small).intentValue()),
              QStringLiteral("未能打开。请确认目标 App 已安装，或检查快捷指令名称和链接。"));
}

TEST_F(AppProcessTest, ALaterStartHandsItsConfigureLinkToTheRunningApp)
{
    const QuilloModel folder = folderWithLink();
    ASSERT_TRUE(writeFoldersFile({folder}));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillo");
    QProcessEnvironment traced = programEnvironment();
    traced.insert(QStringLiteral("QUILLO_APP_TRACE"), QStringLiteral("1"));

    // The first program must be up before the second starts, or either of the two might end up as
    // the running one.
    ProcessSession running(program, {}, traced);
    ASSERT_TRUE(running.next(QRegularExpression(QStringLiteral("^first-frame$")), waitLimit).hasMatch())
        << running.transcript().toStdString();

    QProcess later;
    // The same tracing is switched on here, so empty output further down means the later start
    // drew no frame, not that tracing was off.
    later.setProcessEnvironment(traced);
    later.start(program,
                {QStringLiteral("quillo://configure/") + CanonicalUuid::toString(folder.id) + QStringLiteral("/3")});
    ASSERT_TRUE(later.waitForFinished(waitLimit));
    // exitCode means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(later.readAllStandardOutput(), QByteArray()) << "the later start shows nothing of its own";

    const QRegularExpressionMatch presented =
        running.next(QRegularExpression(QStringLiteral("^configure-request (\\S+) (\\S+)$")), waitLimit);
    ASSERT_TRUE(presented.hasMatch()) << running.transcript().toStdString();
    EXPECT_EQ(presented.captured(1), CanonicalUuid::toString(folder.id));
    EXPECT_EQ(presented.captured(2), QStringLiteral("3"));

    // The running app of this build made its own entry the handler of the links.
    const QByteArray entry = readFileBytes(
        environment.root() + QStringLiteral("/XDG_DATA_HOME/applications/com.tovren.quillo.build.desktop"));
    // The newlines on both sides make Exec match as a whole line, so a longer command that merely
    // begins the same way fails.
    EXPECT_TRUE(entry.contains("\nExec=" + DesktopRegistration::execValue(program) + "\n")) << entry.toStdString();
    EXPECT_TRUE(readFileBytes(environment.root() + QStringLiteral("/XDG_CONFIG_HOME/mimeapps.list"))
                    .contains("x-scheme-handler/quillo=com.tovren.quillo.build.desktop\n"));
}

// What the desktop's opener does with a link from a web page: it starts the
// app with it.
TEST_F(AppProcessTest, AStartWithShortcutLinksShowsTheWindowOnlyToAsk)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("快捷"));
    folder.slots[0].launchKind = SlotLaunchKind::shortcut;
    folder.slots[0].launchValue = QStringLiteral("晨间");
    ASSERT_TRUE(writeFoldersFile({folder}));
    const auto marker = [&](const QString& name) {
        return environment.root() + '/' + name + QStringLiteral(".marker");
    };
    const auto link = [](const QString& name) {
        return QStringLiteral("shortcuts://run-shortcut?name=") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    };
    for (const QString& name : {QStringLiteral("晨间"), QStringLiteral("其他")}) {
        const QString path = ShortcutFolder::directory() + '/' + name;
        writeFile(path, "#!/bin/sh\n: > '" + QFile::encodeName(marker(name)) + "'\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    QProcessEnvironment traced = programEnvironment();
    traced.insert(QStringLiteral("QUILLO_APP_TRACE"), QStringLiteral("1"));

    ProcessSession app(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo"),
                       {link(QStringLiteral("晨间")), link(QStringLiteral("其他"))}, traced);
    // The slot's shortcut runs at once; the other one waits for the question.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker(QStringLiteral("晨间"))); }, waitLimit));
    ASSERT_TRUE(app.next(QRegularExpression(QStringLiteral("^first-frame$")), waitLimit).hasMatch())
        << app.transcript().toStdString();
    // Matching end as well lets a listing without the button finish the round at once instead of
    // using up the whole wait.
    const QRegularExpression answer(QStringLiteral("^(item confirmButton -?\\d+ -?\\d+ 1 运行|end)$"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The question may come up after the first frame, so each round asks for a new
            // listing, and a captured end means try again.
            app.write("items\n");
            const QRegularExpressionMatch line = app.next(answer, waitLimit);
            // The rest of the answer is read with the next question.
            return line.hasMatch() && line.captured(1) != QLatin1String("end");
        },
        waitLimit))
        << app.transcript().toStdString();
    // Checked only now, with the button on screen: before the question was up, a missing marker
    // would prove nothing about the second link.
    EXPECT_FALSE(QFileInfo::exists(marker(QStringLiteral("其他"))));
}
