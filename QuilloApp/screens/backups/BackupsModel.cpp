#include "BackupsModel.h"

#include "BackupsText.h"
#include "DurableFile.h"
#include "FileChooser.h"
#include "FolderExportFile.h"
#include "FolderStore.h"
#include "SharedStore.h"

#include <QFileInfo>
#include <QVariantMap>

#include <utility>

namespace {

FileChooser::Request exportFileRequest(const QString& title, const QString& suggestedName = {})
{
    return {title, QStringLiteral("澄屿文件夹"), QStringLiteral("*.") + QLatin1String(FolderExportFile::suffix),
            suggestedName};
}

} // namespace

BackupsModel::BackupsModel(AppServices services, QObject* parent) : QObject(parent), m_services(services)
{
    connect(&m_services.folders, &FolderStore::foldersChanged, this, &BackupsModel::refresh);
    refresh();
}

void BackupsModel::refresh()
{
    m_versions = m_services.folders.backups();
    m_versionRows.clear();
    for (const FolderBackups::Backup& backup : std::as_const(m_versions)) {
        const QString time = BackupsText::time(backup.keptAt);
        const QString summary = BackupsText::summary(backup.folders);
        m_versionRows.append(QVariantMap{
            {QStringLiteral("id"), backup.id},
            {QStringLiteral("time"), time},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("accessibilityLabel"), QStringLiteral("恢复 %1 的版本：%2").arg(time, summary)}});
    }
    Q_EMIT versionsChanged();
}

QVariantList BackupsModel::folders() const
{
    QVariantList rows;
    for (const QuilloModel& folder : m_services.folders.folders())
        rows.append(
            QVariantMap{{QStringLiteral("name"), folder.name},
                        {QStringLiteral("accessibilityLabel"), QStringLiteral("导出文件夹「%1」").arg(folder.name)}});
    return rows;
}

void BackupsModel::askRestore(int row)
{
    if (row < 0 || row >= m_versions.size() || m_question)
        return;
    const FolderBackups::Backup backup = m_versions[row];
    ask({QStringLiteral("恢复这个版本？"),
         QStringLiteral("文件夹将换成 %1 的版本：%2。现在的文件夹会另存为一个备份。")
             .arg(BackupsText::time(backup.keptAt), BackupsText::summary(backup.folders)),
         QStringLiteral("恢复"), [this, backup] { restore(backup); }});
}

void BackupsModel::restore(const FolderBackups::Backup& backup)
{
    if (!m_services.folders.restore(backup.id)) {
        tell(QStringLiteral("无法恢复"),
             QStringLiteral("这个版本没能恢复：备份可能已被删除，或者文件夹无法写入。现在的文件夹没有改变。"));
        refresh();
        return;
    }
    tell(QStringLiteral("已恢复"), QStringLiteral("已恢复 %1 的版本。").arg(BackupsText::time(backup.keptAt)));
}

void BackupsModel::exportAll()
{
    exportTo(std::nullopt, QStringLiteral("澄屿文件夹"));
}

void BackupsModel::exportFolder(int row)
{
    const QList<QuilloModel>& folders = m_services.folders.folders();
    if (row < 0 || row >= folders.size())
        return;
    exportTo(folders[row].id, folders[row].name);
}

void BackupsModel::exportTo(const std::optional<QUuid>& folderID, const QString& suggestedName)
{
    // A name may hold what a file name cannot.
    QString name = suggestedName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_services.files.saveFile(exportFileRequest(QStringLiteral("导出文件夹"),
                                                name + QLatin1Char('.') + QLatin1String(FolderExportFile::suffix)),
                              this, [this, folderID](const std::optional<QString>& path) {
                                  if (path)
                                      writeExport(folderID, *path);
                              });
}

void BackupsModel::writeExport(const std::optional<QUuid>& folderID, const QString& path)
{
    const auto content = m_services.folders.exportContent(folderID);
    const auto bytes = content ? FolderExportFile::encode(*content) : std::nullopt;
    if (!content || !bytes) {
        tell(QStringLiteral("无法导出"),
             content ? QStringLiteral("文件夹太大，放不进一个导出文件。") : QStringLiteral("这个文件夹已经不存在了。"));
        return;
    }
    if (!DurableFile::replace(path, *bytes)) {
        tell(QStringLiteral("无法导出"), QStringLiteral("无法写入“%1”。").arg(QFileInfo(path).fileName()));
        return;
    }
    tell(QStringLiteral("已导出"),
         QStringLiteral("%1 已存到“%2”。").arg(BackupsText::names(content->folders), QFileInfo(path).fileName()));
}

void BackupsModel::chooseImport()
{
    m_services.files.openFile(exportFileRequest(QStringLiteral("导入文件夹")), this,
                              [this](const std::optional<QString>& path) {
                                  if (path)
                                      askImport(*path);
                              });
}

void BackupsModel::askImport(const QString& path)
{
    FolderExportFile::Failure why{};
    const auto content = FolderExportFile::read(path, m_services.folders.now(), &why);
    if (!content) {
        tell(QStringLiteral("无法导入"), FolderExportFile::message(why));
        return;
    }
    const qsizetype count = content->folders.size();
    ask({QStringLiteral("导入 %1 个文件夹？").arg(count),
         QStringLiteral("“%1”中的 %2 将加在现有文件夹之后，现有文件夹不会改变。")
             .arg(QFileInfo(path).fileName(), BackupsText::names(content->folders)),
         QStringLiteral("导入"), [this, content = *content, count] {
             if (const auto refused = m_services.folders.importContent(content)) {
                 tell(QStringLiteral("无法导入"), *refused);
                 return;
             }
             tell(QStringLiteral("已导入"),
                  QStringLiteral("已导入 %1 个文件夹：%2。").arg(count).arg(BackupsText::names(content.folders)));
         }});
}

void BackupsModel::ask(Question question)
{
    // A question that comes while one is up replaces none.
    if (m_question)
        return;
    m_question = std::move(question);
    Q_EMIT questionChanged();
}

void BackupsModel::confirm()
{
    if (!m_question)
        return;
    const std::function<void()> action = std::exchange(m_question, std::nullopt)->action;
    Q_EMIT questionChanged();
    action();
}

void BackupsModel::cancel()
{
    if (!m_question)
        return;
    m_question.reset();
    Q_EMIT questionChanged();
}

void BackupsModel::tell(const QString& title, const QString& message)
{
    m_notice = Notice{title, message};
    Q_EMIT noticeChanged();
}

void BackupsModel::dismissNotice()
{
    if (!m_notice)
        return;
    m_notice.reset();
    Q_EMIT noticeChanged();
}

void BackupsModel::close()
{
    Q_EMIT dismissRequested();
}
