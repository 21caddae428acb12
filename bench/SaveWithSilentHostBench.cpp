// A save while the widget host does not answer: it listens but never reads
// what it accepted, or it stopped accepting (its queue is full). Either way a
// save must take as long as one with no host at all.
#include "FoldersFileVersion.h"
#include "FoldersFileWriter.h"
#include "SampleFolders.h"
#include "SharedStore.h"
#include "SocketDirectory.h"
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Host { none, neverReads, neverAccepts };

void listenAt(int fd, const QByteArray& path, int backlog)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0)
        std::abort();
}

// A host stand-in at the widget host's socket that never reads a byte:
// either a Qt host whose event loop runs but whose code never takes the
// connections (Qt accepts up to its pending limit and then stops, so the
// queue fills), or one that stopped accepting at all.
class SilentHost {
public:
    explicit SilentHost(Host kind)
    {
        const QString path = WidgetCenter::socketPath();
        QString failure;
        if (!SocketDirectory::prepare(QFileInfo(path).absolutePath(), &failure))
            std::abort();
        QLocalServer::removeServer(path);
        if (kind == Host::neverAccepts) {
            m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            listenAt(m_fd, QFile::encodeName(path), 1);
        } else if (kind == Host::neverReads) {
            std::promise<void> listening;
            m_thread.reset(QThread::create([path, &listening] {
                QLocalServer server;
                if (!server.listen(path))
                    std::abort();
                QEventLoop loop;
                listening.set_value();
                loop.exec();
            }));
            m_thread->start();
            listening.get_future().wait();
        }
        if (kind != Host::none)
            fillQueue(QFile::encodeName(path));
    }

    ~SilentHost()
    {
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
        for (const int fd : m_queued)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
        QLocalServer::removeServer(WidgetCenter::socketPath());
    }

    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;

private:
    // The host has been silent for a while: its queue is full.
    void fillQueue(const QByteArray& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 1000; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    ::close(fd);
                    break;
                }
                m_queued.push_back(fd);
            }
            QThread::msleep(100); // let the host take what it takes before the queue is full for good
        }
    }

    int m_fd = -1;
    std::unique_ptr<QThread> m_thread;
    std::vector<int> m_queued;
};

void save(benchmark::State& state, Host kind)
{
    const SilentHost host(kind);
    const QList<QuilloModel> folders = sampleFolders(10, 16);
    SharedStore store;
    FoldersFileVersion version = store.loadFoldersWithVersion().version;
    WidgetCenter widgets;
    for (auto _ : state)
        if (!FoldersFileWriter(store, &widgets).save(folders, version))
            std::abort();
}

BENCHMARK_CAPTURE(save, noHost, Host::none)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(save, hostNeverReads, Host::neverReads)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(save, hostNeverAccepts, Host::neverAccepts)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(data.path() + QStringLiteral("/runtime")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
