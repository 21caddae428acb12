#include "DesktopURLOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

constexpr int waitLimitMs = 10000;

// PATH is a temporary directory holding at most a stub "xdg-open", which
// appends each argument on a line of its own to a log; restored afterwards.
class StubOpenerPath {
public:
    StubOpenerPath() : m_savedPath(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(m_dir.path())); }
    ~StubOpenerPath() { qputenv("PATH", m_savedPath); }
    StubOpenerPath(const StubOpenerPath&) = delete;
    StubOpenerPath& operator=(const StubOpenerPath&) = delete;

    // The stub logs its arguments and then runs `ending` (its exit).
    void install(const QByteArray& ending, const QByteArray& interpreter = "/bin/sh")
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!" + interpreter + "\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '" +
                     QFile::encodeName(logPath()) + "'; done\n" + ending + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    [[nodiscard]] QString logPath() const { return m_dir.filePath(QStringLiteral("arguments.log")); }
    [[nodiscard]] QByteArray log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

struct Answers {
    std::atomic<int> count = 0;
    bool opened = false;
    bool beforeOpenReturned = false;
    QThread* thread = nullptr;
};

// Opens through the desktop's opener and waits for the answer, checking that
// it comes once and only after open() has returned.
bool openAndWait(const QString& url)
{
    auto answers = std::make_shared<Answers>();
    bool returned = false;
    DesktopURLOpener opener;
    opener.open(url, [answers, &returned](bool opened) {
        answers->beforeOpenReturned = !returned;
        answers->opened = opened;
        ++answers->count;
    });
    returned = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers->count > 0; }, waitLimitMs)) << "no answer";
    QCoreApplication::processEvents();
    EXPECT_EQ(answers->count, 1);
    EXPECT_FALSE(answers->beforeOpenReturned);
    return answers->opened;
}

} // namespace

TEST(URLOpenerTest, URLArrivesAsOneUninterpretedArgument)
{
    struct Row {
        const char* name;
        QString url;
    };
    const Row rows[] = {
        {"quotes", QStringLiteral("https://example.com/?q='x'")},
        {"separators", QStringLiteral("https://example.com/?a=1;b=2&c=3")},
        {"substitution", QStringLiteral("https://example.com/?q=$(touch%20x)$HOME")},
        {"non-ASCII", QStringLiteral("https://例子.测试/路径?q=你好")},
        {"bare scheme", QStringLiteral("weixin://")},
        {"already encoded", QStringLiteral("shortcuts://run-shortcut?name=%E6%89%93%E5%BC%80")},
        // The text itself, never the address QUrl reads in it.
        {"service number", QStringLiteral("tel://10086")},
        {"host in capitals", QStringLiteral("myapp://OpenPage/X")},
        {"host with a plus", QStringLiteral("tel://+86-10086")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StubOpenerPath path;
        path.install("exit 0");
        EXPECT_TRUE(openAndWait(row.url));
        EXPECT_EQ(path.log(), row.url.toUtf8() + "\n");
    }
}

TEST(URLOpenerTest, AnswerFollowsHowTheOpenerEnded)
{
    struct Row {
        const char* name;
        QByteArray ending;
        QByteArray interpreter;
        bool opened;
    };
    const Row rows[] = {
        {"status 0", "exit 0", "/bin/sh", true},
        {"status 1", "exit 1", "/bin/sh", false},
        {"status 4", "exit 4", "/bin/sh", false},
        {"crashed", "kill -KILL $$", "/bin/sh", false},
        {"cannot start", "exit 0", "/nonexistent/interpreter", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StubOpenerPath path;
        path.install(row.ending, row.interpreter);
        EXPECT_EQ(openAndWait(QStringLiteral("https://example.com/")), row.opened);
    }
}

TEST(URLOpenerTest, NothingRunsWithoutAnOpenerOrAScheme)
{
    StubOpenerPath path;
    EXPECT_FALSE(openAndWait(QStringLiteral("https://example.com/")));

    // Found again on the next call once PATH has it.
    path.install("exit 0");
    EXPECT_TRUE(openAndWait(QStringLiteral("https://example.com/")));

    // Without a scheme xdg-open would read a file path or one of its options;
    // characters a URL does not allow unescaped are not sent on.
    for (const char* text : {"--help", "relative/file.html", "", "https://example.com/a b", "https://example.com/`id`",
                             "https://example.com/?q=\"x\"", "https://example.com/?a|b"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(openAndWait(QString::fromUtf8(text)));
    }
    EXPECT_EQ(path.log(), "https://example.com/\n");
}

TEST(URLOpenerTest, AnswersOnTheCallingThread)
{
    StubOpenerPath path;
    path.install("exit 0");
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    auto answers = std::make_shared<Answers>();
    DesktopURLOpener opener;
    QMetaObject::invokeMethod(&context, [&opener, answers] {
        opener.open(QStringLiteral("https://example.com/"), [answers](bool opened) {
            answers->opened = opened;
            answers->thread = QThread::currentThread();
            ++answers->count;
        });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers->count > 0; }, waitLimitMs));
    worker.quit();
    worker.wait();
    EXPECT_EQ(answers->count, 1);
    EXPECT_TRUE(answers->opened);
    EXPECT_EQ(answers->thread, &worker);
}
