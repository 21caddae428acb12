#include "AppInstanceChannel.h"
#include "CanonicalUuid.h"
#include "ProcessSession.h"
#include "ReloadServer.h"
#include "SingleInstanceLock.h"
#include "SocketDirectory.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The real app and the real widget host, started many at once as a person's
// desktop may start them: exactly one of each stays, and what the others
// were asked for reaches it.

namespace {

constexpr int waitLimit = 60000; // milliseconds; only reached when something is broken

QString program(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Starts of one program, one right after the other, each writing its output
// to files of its own; those still running are ended with the test.
class Starts {
public:
    Starts(const QString& program, const QList<QStringList>& arguments, const QProcessEnvironment& environment,
           const QString& directory)
        : m_directory(directory)
    {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->setStandardOutputFile(file("out", i));
            process->setStandardErrorFile(file("err", i));
            process->start(program, arguments[i]);
            m_processes.push_back(std::move(process));
        }
    }
    ~Starts()
    {
        for (const auto& process : m_processes)
            if (process->state() != QProcess::NotRunning)
                process->terminate();
        for (const auto& process : m_processes)
            if (!process->waitForFinished(5000))
                process->kill();
    }
    Starts(const Starts&) = delete;
    Starts& operator=(const Starts&) = delete;

    [[nodiscard]] qsizetype size() const { return qsizetype(m_processes.size()); }
    [[nodiscard]] QProcess& operator[](qsizetype i) const { return *m_processes[std::size_t(i)]; }
    [[nodiscard]] QString output(qsizetype i) const { return QString::fromUtf8(readFileBytes(file("out", i))); }
    [[nodiscard]] QString errors(qsizetype i) const { return QString::fromUtf8(readFileBytes(file("err", i))); }

    [[nodiscard]] qsizetype running() const
    {
        return std::count_if(m_processes.begin(), m_processes.end(),
                             [](const auto& process) { return process->state() != QProcess::NotRunning; });
    }
    // Until no more than `count` run; false when more still do at the deadline.
    [[nodiscard]] bool waitUntilRunning(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return running() <= count; }, waitLimit);
    }
    [[nodiscard]] qsizetype stillRunningIndex() const
    {
        for (qsizetype i = 0; i < size(); ++i)
            if ((*this)[i].state() != QProcess::NotRunning)
                return i;
        return -1;
    }

private:
    [[nodiscard]] QString file(const char* kind, qsizetype i) const
    {
        return m_directory + QStringLiteral("/%1-%2").arg(QLatin1String(kind)).arg(i);
    }

    QString m_directory;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The names of the files opened in a directory since this began watching
// (inotify): how a test knows that a start has looked at its lock.
class OpenedFiles {
public:
    explicit OpenedFiles(const QString& directory) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(directory).constData(), IN_OPEN), 0);
    }
    ~OpenedFiles() { ::close(m_fd); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    [[nodiscard]] bool contains(const QString& name)
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t size = 0;
        while ((size = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (const char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0)
                    m_names.insert(QFile::decodeName(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_names.contains(name);
    }

private:
    int m_fd;
    QSet<QString> m_names;
};

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class SingleInstanceEndToEndTest : public WithTestEnvironment {
protected:
    [[nodiscard]] static QProcessEnvironment traced()
    {
        QProcessEnvironment traced = programEnvironment();
        traced.insert(QStringLiteral("QUILLO_APP_TRACE"), QStringLiteral("1"));
        traced.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
        return traced;
    }
};

const QRegularExpression presented(QStringLiteral("^configure-request (\\S+) (\\S+)$"));

// This test holds the program's lock, as a start at the same moment that
// took it first and does not listen yet.
class WhileAnotherStartsTest : public SingleInstanceEndToEndTest {
protected:
    // Starts the program, and waits until it has looked at the lock or, not
    // knowing it, listened or ended.
    void start(const char* name, const QStringList& arguments, const QString& lockName, const QString& socket)
    {
        lock.emplace(lockName);
        ASSERT_TRUE(lock->isHeld()) << lock->failure().toStdString();
        OpenedFiles opened(SocketDirectory::path());
        later.setProcessEnvironment(programEnvironment());
        later.start(program(name), arguments);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return opened.contains(QFileInfo(lock->path()).fileName()) || QFileInfo::exists(socket) ||
                       later.state() == QProcess::NotRunning;
            },
            waitLimit));
        EXPECT_FALSE(QFileInfo::exists(socket)) << "the later start listens in the first one's place";
    }
    [[nodiscard]] bool waitForTheLaterToEnd()
    {
        return QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, waitLimit);
    }

    std::optional<SingleInstanceLock> lock;
    QProcess later;
};

} // namespace

TEST_F(WhileAnotherStartsTest, AnAppStartedMeanwhileWaitsForItAndHandsItsLinkOver)
{
    const QString link = QStringLiteral("quillo://configure/0F8FAD5B-D9CB-469F-A165-70867728950E/2");
    ASSERT_NO_FATAL_FAILURE(start("quillo", {link}, QStringLiteral("app"), AppInstanceChannel::socketPath()));
    ASSERT_EQ(later.state(), QProcess::Running) << later.readAllStandardError().toStdString();

    QList<AppInstanceChannel::Handover> received;
    AppInstanceServer first([&](const AppInstanceChannel::Handover& handover) { received.append(handover); });
    QString error;
    ASSERT_TRUE(first.listen(AppInstanceChannel::socketPath(), *lock, &error)) << error.toStdString();

    ASSERT_TRUE(waitForTheLaterToEnd());
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_EQ(received, (QList<AppInstanceChannel::Handover>{{true, {link}}}));
}

// The running host's answer decides how the handing one ends: with
// status 0, or with the reason none was placed and status 1.
TEST_F(WhileAnotherStartsTest, AHostAskedToAddAWidgetMeanwhileHandsThatOver)
{
    for (const QString& refusal : {QString(), QStringLiteral("桌面上没有放得下这个小组件的空位。")}) {
        SCOPED_TRACE(refusal.toStdString());
        ASSERT_NO_FATAL_FAILURE(start("quillo-widget-host", {QStringLiteral("--add"), QStringLiteral("large")},
                                      QStringLiteral("widget-host"), WidgetCenter::socketPath()));
        ASSERT_EQ(later.state(), QProcess::Running) << later.readAllStandardError().toStdString();

        ReloadServer first;
        QList<WidgetKit::WidgetFamily> added;
        first.setAddHandler([&](WidgetKit::WidgetFamily family) {
            added.append(family);
            return refusal;
        });
        QString error;
        ASSERT_TRUE(first.listen(WidgetCenter::socketPath(), *lock, &error)) << error.toStdString();

        ASSERT_TRUE(waitForTheLaterToEnd());
        const QString output = QString::fromUtf8(later.readAllStandardError());
        EXPECT_EQ(later.exitCode(), refusal.isEmpty() ? 0 : 1) << output.toStdString();
        EXPECT_EQ(added, QList<WidgetKit::WidgetFamily>{WidgetKit::WidgetFamily::systemLarge});
        EXPECT_EQ(output.trimmed(), refusal);
    }
}

TEST_F(WhileAnotherStartsTest, APlainHostStartedMeanwhileEndsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start("quillo-widget-host", {}, QStringLiteral("widget-host"), WidgetCenter::socketPath()));

    ASSERT_TRUE(waitForTheLaterToEnd());
    EXPECT_EQ(later.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(later.readAllStandardError()).contains(QStringLiteral("另一个小组件宿主已在运行")));
    EXPECT_FALSE(QFileInfo::exists(WidgetCenter::socketPath()));
}

// Each start that finds another holding the lock hands over and ends,
// whichever of them took it.
TEST_F(SingleInstanceEndToEndTest, OfAppsStartedAtOnceOneStaysAndTheOthersHandOver)
{
    const QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    ASSERT_TRUE(writeFoldersFile({folder}));
    constexpr int count = 6;
    QList<QStringList> links;
    for (int i = 0; i < count; ++i)
        links.append({QStringLiteral("quillo://configure/%1/%2").arg(CanonicalUuid::toString(folder.id)).arg(i)});
    const Starts apps(program("quillo"), links, traced(), environment.root());

    ASSERT_TRUE(apps.waitUntilRunning(1)) << apps.running() << " apps stay up";
    const qsizetype app = apps.stillRunningIndex();
    ASSERT_GE(app, 0) << "no app stays up";
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (i == app)
            continue;
        EXPECT_EQ(apps[i].exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(apps[i].exitCode(), 0) << apps.errors(i).toStdString();
    }

    // The one that stays took every start's link, and answers a later one.
    ASSERT_TRUE(AppInstanceChannel::handOver(
        AppInstanceChannel::socketPath(),
        {false, {QStringLiteral("quillo://configure/%1/%2").arg(CanonicalUuid::toString(folder.id)).arg(count)}}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return apps.output(app).count(QStringLiteral("configure-request")) == count + 1; }, waitLimit))
        << apps.output(app).toStdString();
}

TEST_F(SingleInstanceEndToEndTest, OfHostsStartedAtOnceOneStays)
{
    constexpr int count = 4;
    const Starts hosts(program("quillo-widget-host"), QList<QStringList>(count), traced(), environment.root());

    ASSERT_TRUE(hosts.waitUntilRunning(1)) << hosts.running() << " hosts stay up";
    const qsizetype host = hosts.stillRunningIndex();
    ASSERT_GE(host, 0) << "no host stays up";
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        if (i == host)
            continue;
        EXPECT_EQ(hosts[i].exitCode(), 1);
        EXPECT_TRUE(hosts.errors(i).contains(QStringLiteral("另一个小组件宿主已在运行")))
            << hosts.errors(i).toStdString();
        EXPECT_EQ(hosts.output(i), QString()) << "it drew nothing";
    }

    // The one that stays takes a widget added from the command line.
    QProcess add;
    add.setProcessEnvironment(traced());
    add.start(program("quillo-widget-host"), {QStringLiteral("--add"), QStringLiteral("medium")});
    ASSERT_TRUE(add.waitForFinished(waitLimit));
    EXPECT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return hosts.output(host).contains(QRegularExpression(QStringLiteral("repainted \\S+ \\S+ medium "))); },
        waitLimit))
        << hosts.output(host).toStdString();
}

// A burst of links, each opened by a start of its own, while the app is busy
// opening the editor for the ones before: none of them takes the app's
// place.
TEST_F(SingleInstanceEndToEndTest, ABurstOfLinksAllReachTheRunningApp)
{
    // Links name at most slot 63: a folder for every 50 starts.
    constexpr int count = 200;
    constexpr int perFolder = 50;
    QList<QuilloModel> folders;
    for (int i = 0; i <= count / perFolder; ++i)
        folders.append(QuilloModel::blank(QStringLiteral("文件夹 %1").arg(i)));
    ASSERT_TRUE(writeFoldersFile(folders));
    const auto link = [&](int start) {
        return QStringLiteral("quillo://configure/%1/%2")
            .arg(CanonicalUuid::toString(folders[start / perFolder].id))
            .arg(start % perFolder);
    };
    const auto presentation = [&](int start) {
        return QStringLiteral("%1 %2")
            .arg(CanonicalUuid::toString(folders[start / perFolder].id))
            .arg(start % perFolder);
    };
    ProcessSession app(program("quillo"), {}, traced());
    ASSERT_TRUE(app.next(QRegularExpression(QStringLiteral("^first-frame$")), waitLimit).hasMatch())
        << app.transcript().toStdString();
    const ino_t socket = inodeOf(AppInstanceChannel::socketPath());

    QList<QStringList> links;
    for (int i = 0; i < count; ++i)
        links.append({link(i)});
    const Starts burst(program("quillo"), links, programEnvironment(), environment.root());

    ASSERT_TRUE(burst.waitUntilRunning(0)) << burst.running() << " starts stay up";
    QSet<QString> handedOver;
    for (qsizetype i = 0; i < count; ++i) {
        EXPECT_EQ(burst[i].exitStatus(), QProcess::NormalExit);
        if (burst[i].exitCode() == 0) {
            handedOver.insert(presentation(int(i)));
        } else {
            EXPECT_TRUE(burst.errors(i).contains(QStringLiteral("没有接收"))) << burst.errors(i).toStdString();
        }
    }
    EXPECT_EQ(inodeOf(AppInstanceChannel::socketPath()), socket) << "the app's socket was replaced";

    // Every link that was handed over was presented, and one more still is.
    ASSERT_TRUE(AppInstanceChannel::handOver(AppInstanceChannel::socketPath(), {false, {link(count)}}));
    handedOver.insert(presentation(count));
    while (!handedOver.isEmpty()) {
        const QRegularExpressionMatch next = app.next(presented, waitLimit);
        ASSERT_TRUE(next.hasMatch()) << "not presented: " << QStringList(handedOver.values()).join(u',').toStdString();
        handedOver.remove(next.captured(1) + QLatin1Char(' ') + next.captured(2));
    }
}
