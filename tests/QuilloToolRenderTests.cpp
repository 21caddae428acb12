#include "CanonicalUuid.h"
#include "FolderJson.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>

namespace {

struct ToolRun {
    int exitCode;
    QString err;
};

ToolRun tool(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// The tool hands drawing to the widget host with the real plug-in: the
// folder is found in --storage, and the system's version draws it.
TEST(QuilloToolRenderTest, DrawsAStoredFolderAsTheSystemVersionDoes)
{
    TestEnvironment environment;
    qunsetenv("QUILLO_SYSTEM_VERSION");
    const QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    const QString storage = environment.root() + QStringLiteral("/exports");
    writeFile(storage + QStringLiteral("/folders.json"), FolderJson::encodeFolders({folder}).value());
    const QString out = environment.root() + QStringLiteral("/widget.png");
    const QString id = CanonicalUuid::toString(folder.id);

    const ToolRun drawn =
        tool({"--storage", storage, "render", "--folder", id, "--family", "small", "--scale", "1", "--out", out});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(170, 170));

    // Only that storage is read: an id it does not hold is not found.
    const ToolRun missing =
        tool({"render", "--storage", storage, "--folder", CanonicalUuid::toString(QUuid::createUuid()), "--family",
              "small", "--out", environment.root() + QStringLiteral("/other.png")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("找不到文件夹"))) << missing.err.toStdString();
}
