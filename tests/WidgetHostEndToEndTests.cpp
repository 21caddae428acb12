#include "FolderStore.h"
#include "ProcessSession.h"
#include "SharedStore.h"
#include "TestEnvironment.h"
#include "WidgetCenter.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>

namespace {

// The real widget host with the real plug-in, on an X server of its own
// (xvfb-run picks a free display), in this test's private XDG directories.
QProcessEnvironment hostEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
    return environment;
}

} // namespace

class WidgetHostEndToEndTest : public WithTestEnvironment {};

TEST_F(WidgetHostEndToEndTest, APlacedWidgetRedrawsWhenTheAppSavesAFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_FAIL() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    const QRegularExpression repainted(QStringLiteral("^repainted (\\S+) QuilloWidget27 small buttons=(\\d+)$"));

    ProcessSession host(QStringLiteral("xvfb-run"),
                        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                         QStringLiteral(WIDGET_HOST_PROGRAM)},
                        hostEnvironment());
    // A first start places one small widget; with no folder it shows the
    // empty view, which has no buttons.
    const QRegularExpressionMatch first = host.next(repainted);
    ASSERT_TRUE(first.hasMatch()) << host.transcript().toStdString();
    EXPECT_EQ(first.captured(2), QStringLiteral("0"));

    SharedStore shared;
    WidgetCenter widgets;
    FolderStore store(shared, &widgets);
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

// A session program ends with its session: when the X server goes away the
// host does too, with a status that says it did not end as asked.
TEST_F(WidgetHostEndToEndTest, TheHostEndsWhenItsXServerDoes)
{
    QProcessEnvironment session = hostEnvironment();
    std::unique_ptr<ProcessSession> server = startXServer(session, QStringLiteral("800x600x24"));
    ASSERT_TRUE(server);
    ProcessSession host(QStringLiteral(WIDGET_HOST_PROGRAM), {}, session);
    ASSERT_TRUE(host.next(QRegularExpression(QStringLiteral("^repainted "))).hasMatch())
        << host.transcript().toStdString();

    server->signal(SIGTERM);
    const std::optional<int> status = host.exitCode(30000);
    ASSERT_TRUE(status.has_value()) << "the host still runs, or a signal ended it\n" << host.transcript().toStdString();
    EXPECT_NE(*status, 0);
}
