/*
 * Lists the kept versions of the folders, and restores, exports and imports folders through the
 * folder store. refresh() fills m_versions and m_versionRows together, so a row number from QML
 * fits both. Restoring and importing pass through ask(), which holds the work in m_question until
 * confirm() runs it or cancel() drops it. Exporting asks nothing and goes on in the file chooser's
 * callback. Outcomes are told through tell().
 */
#include "BackupsModel.h"

#include "DurableFile.h"
#include "FileChooser.h"
#include "FolderExportFile.h"
#include "FolderStore.h"
#include "SharedStore.h"

#include <QFileInfo>

#include <utility>

namespace {

// One request serves both directions; opening a file leaves the suggested name empty.
FileChooser::Request exportFileRequest(const QString& title, const QString& suggestedName = {})
{
    return {title, BackupsTexts{}.fileType, QStringLiteral("*.") + QLatin1String(FolderExportFile::suffix),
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
        const QString time = BackupsTexts::time(backup.keptAt);
        const QString summary = BackupsTexts::summary(backup.folders);
        m_versionRows.append({backup.id, time, summary, BackupsTexts::restoreVersion(time, summary)});
    }
    // folders() is announced by this signal too, since it has none of its own.
    Q_EMIT versionsChanged();
}

QList<BackupFolderRow> BackupsModel::folders() const
{
    QList<BackupFolderRow> rows;
    for (const QuilloModel& folder : m_services.folders.folders())
        rows.append(
            {folder.name, BackupsTexts::exportFolder(folder.name), BackupsTexts::exportFolderDescription(folder.name)});
    return rows;
}

void BackupsModel::askRestore(int row)
{
    if (row < 0 || row >= m_versions.size() || m_question)
        return;
    // Copied into the action: refresh() may replace m_versions while the question waits.
    const FolderBackups::Backup backup = m_versions[row];
    ask({texts().restoreQuestion,
         BackupsTexts::restoreMessage(BackupsTexts::time(backup.keptAt), BackupsTexts::summary(backup.folders)),
         texts().restore, [this, backup] { restore(backup); }});
}

void BackupsModel::restore(const FolderBackups::Backup& backup)
{
    if (!m_services.folders.restore(backup.id)) {
        tell(texts().restoreFailed, texts().restoreFailedMessage);
        // The version may be gone, so the list is read again.
        refresh();
        return;
    }
    tell(texts().restored, BackupsTexts::restoredMessage(BackupsTexts::time(backup.keptAt)));
}

void BackupsModel::exportAll()
{
    // No id stands for all folders.
    exportTo(std::nullopt, texts().allFoldersFileName);
}

void BackupsModel::exportFolder(int row)
{
    const QList<QuilloModel>& folders = m_services.folders.folders();
    if (row < 0 || row >= folders.size())
        return;
    // The id goes on, not the row: a folder that moves while the chooser is open is still the one
    // exported.
    exportTo(folders[row].id, folders[row].name);
}

void BackupsModel::exportTo(const std::optional<QUuid>& folderID, const QString& suggestedName)
{
    // A name may hold what a file name cannot.
    QString name = suggestedName;
    // "A/B" is offered as "A_B", so the slash is not taken for a directory.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_services.files.saveFile(
        exportFileRequest(texts().exportTitle, name + QLatin1Char('.') + QLatin1String(FolderExportFile::suffix)), this,
        [this, folderID](const std::optional<QString>& path) {
            // Without a path nothing is written and nothing is said.
            if (path)
                writeExport(folderID, *path);
        });
}

void BackupsModel::writeExport(const std::optional<QUuid>& folderID, const QString& path)
{
    // Read only once a path is chosen, so the file holds the folders as they are then.
    const auto content = m_services.folders.exportContent(folderID);
    const auto bytes = content ? FolderExportFile::encode(*content) : std::nullopt;
    // Two failures meet here: no content means the folder is gone, content without bytes means it
    // is too large to encode.
    if (!content || !bytes) {
        tell(texts().exportFailed, content ? texts().exportTooLarge : texts().exportFolderGone);
        return;
    }
    if (!DurableFile::replace(path, *bytes)) {
        tell(texts().exportFailed, BackupsTexts::cannotWrite(QFileInfo(path).fileName()));
        return;
    }
    tell(texts().exported,
         BackupsTexts::exportedMessage(BackupsTexts::names(content->folders), QFileInfo(path).fileName()));
}

void BackupsModel::chooseImport()
{
    m_services.files.openFile(exportFileRequest(texts().importTitle), this, [this](const std::optional<QString>& path) {
        if (path)
            askImport(*path);
    });
}

void BackupsModel::askImport(const QString& path)
{
    FolderExportFile::Failure why{};
    const auto content = FolderExportFile::read(path, m_services.folders.now(), &why);
    if (!content) {
        tell(texts().importFailed, FolderExportFile::message(why));
        return;
    }
    const qsizetype count = content->folders.size();
    // The action keeps its own copy of the content, so confirming imports what was read here,
    // whatever happens to the file meanwhile.
    ask({BackupsTexts::importQuestion(count),
         BackupsTexts::importMessage(QFileInfo(path).fileName(), BackupsTexts::names(content->folders)), texts().import,
         [this, content = *content, count] {
             // A value here is the reason for refusing, not a success.
             if (const auto refused = m_services.folders.importContent(content)) {
                 tell(texts().importFailed, *refused);
                 return;
             }
             tell(texts().imported, BackupsTexts::importedMessage(count, BackupsTexts::names(content.folders)));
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
    // The question is taken down before its action runs, so the action may ask the next one, and a
    // second confirm() finds nothing to run twice.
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
    // Unlike a question, a newer notice replaces the one on screen.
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
