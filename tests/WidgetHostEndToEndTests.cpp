#include "FolderStore.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int waitLimit = 30000; // milliseconds; only reached when something is broken

// The real widget host with the real plug-in, on an X server of its own
// (xvfb-run picks a free display), in this test's private XDG directories.
class RunningHost {
public:
    RunningHost()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A session of its own, so that the host and its X server go with
        // xvfb-run when the test ends.
        m_process.setChildProcessModifier([] { ::setsid(); });
        const QString host = QStringLiteral(WIDGET_HOST_PROGRAM);
        m_process.start(QStringLiteral("xvfb-run"),
                        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), host});
    }
    ~RunningHost()
    {
        const qint64 group = m_process.processId();
        if (group > 0)
            ::kill(pid_t(-group), SIGTERM);
        if (!m_process.waitForFinished(5000) && group > 0)
            ::kill(pid_t(-group), SIGKILL);
        m_process.waitForFinished(5000);
    }

    // The next trace line that matches, or empty after the wait limit.
    QRegularExpressionMatch next(const QRegularExpression& pattern)
    {
        QRegularExpressionMatch found;
        (void)QTest::qWaitFor(
            [&] {
                while (m_process.canReadLine()) {
                    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                    m_lines.append(line);
                    found = pattern.match(line);
                    if (found.hasMatch())
                        return true;
                }
                return m_process.state() == QProcess::NotRunning;
            },
            waitLimit);
        return found;
    }
    [[nodiscard]] QString transcript() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QProcess m_process;
    QStringList m_lines;
};

} // namespace

class WidgetHostEndToEndTest : public WithTestEnvironment {};

TEST_F(WidgetHostEndToEndTest, APlacedWidgetRedrawsWhenTheAppSavesAFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    const QRegularExpression repainted(QStringLiteral("^repainted (\\S+) QuilloWidget27 small buttons=(\\d+)$"));

    RunningHost host;
    // A first start places one small widget; with no folder it shows the
    // empty view, which has no buttons.
    const QRegularExpressionMatch first = host.next(repainted);
    ASSERT_TRUE(first.hasMatch()) << host.transcript().toStdString();
    EXPECT_EQ(first.captured(2), QStringLiteral("0"));

    FolderStore store;
    QuilloModel folder = QuilloModel::blank(QStringLiteral("端到端"));
    folder.slots[0].displayName = QStringLiteral("计算器");
    folder.slots[0].launchKind = SlotLaunchKind::application;
    folder.slots[0].launchValue = QStringLiteral("org.gnome.Calculator");
    folder.slots[1].displayName = QStringLiteral("链接");
    folder.slots[1].launchKind = SlotLaunchKind::url;
    folder.slots[1].launchValue = QStringLiteral("https://example.com");
    ASSERT_TRUE(store.save(folder));

    // The only folder there is shows in the unconfigured widget: two slots
    // that open something are its buttons.
    const QRegularExpressionMatch after = host.next(repainted);
    ASSERT_TRUE(after.hasMatch()) << host.transcript().toStdString();
    EXPECT_EQ(after.captured(1), first.captured(1));
    EXPECT_EQ(after.captured(2), QStringLiteral("2"));
}
