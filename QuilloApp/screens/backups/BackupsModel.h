#pragma once

#include "AppServices.h"
#include "BackupFolderRow.h"
#include "BackupVersionRow.h"
#include "BackupsTexts.h"
#include "CommonTexts.h"
#include "FolderBackups.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The backups screen: the versions earlier saves replaced, each restored
// after asking; the folders exported to a ".quillo" file, and such a file
// imported after asking, through the desktop's file chooser. One question
// and one notice at a time; failures are said and change nothing.
class BackupsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home screen.")
    Q_PROPERTY(BackupsTexts texts READ texts CONSTANT)
    Q_PROPERTY(CommonTexts commonTexts READ commonTexts CONSTANT)
    // Newest first.
    Q_PROPERTY(QList<BackupVersionRow> versions READ versions NOTIFY versionsChanged)
    // The folders now, to export one.
    Q_PROPERTY(QList<BackupFolderRow> folders READ folders NOTIFY versionsChanged)
    Q_PROPERTY(bool asks READ asks NOTIFY questionChanged)
    Q_PROPERTY(QString questionTitle READ questionTitle NOTIFY questionChanged)
    Q_PROPERTY(QString questionMessage READ questionMessage NOTIFY questionChanged)
    Q_PROPERTY(QString questionConfirmText READ questionConfirmText NOTIFY questionChanged)
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY noticeChanged)

public:
    explicit BackupsModel(AppServices services, QObject* parent = nullptr);

    [[nodiscard]] static BackupsTexts texts() { return {}; }
    [[nodiscard]] static CommonTexts commonTexts() { return {}; }
    [[nodiscard]] QList<BackupVersionRow> versions() const { return m_versionRows; }
    [[nodiscard]] QList<BackupFolderRow> folders() const;
    [[nodiscard]] bool asks() const { return m_question.has_value(); }
    [[nodiscard]] QString questionTitle() const { return m_question ? m_question->title : QString(); }
    [[nodiscard]] QString questionMessage() const { return m_question ? m_question->message : QString(); }
    [[nodiscard]] QString questionConfirmText() const { return m_question ? m_question->confirmText : QString(); }
    [[nodiscard]] bool showsNotice() const { return m_notice.has_value(); }
    [[nodiscard]] QString noticeTitle() const { return m_notice ? m_notice->title : QString(); }
    [[nodiscard]] QString noticeMessage() const { return m_notice ? m_notice->message : QString(); }

    // Asks whether to restore the version at `row`.
    Q_INVOKABLE void askRestore(int row);
    // All folders, or the one at `row` of folders(), to a file the person picks.
    Q_INVOKABLE void exportAll();
    Q_INVOKABLE void exportFolder(int row);
    // A file the person picks, or the one at `path`, imported after asking.
    Q_INVOKABLE void chooseImport();
    void askImport(const QString& path);
    // The answer to the question on screen.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void dismissNotice();
    // The person is done with the screen.
    Q_INVOKABLE void close();

    // Reads the versions again.
    void refresh();

Q_SIGNALS:
    void versionsChanged();
    void questionChanged();
    void noticeChanged();
    void dismissRequested();

private:
    struct Question {
        QString title;
        QString message;
        QString confirmText;
        std::function<void()> action;
    };
    struct Notice {
        QString title;
        QString message;
    };
    void ask(Question question);
    void tell(const QString& title, const QString& message);
    void restore(const FolderBackups::Backup& backup);
    void exportTo(const std::optional<QUuid>& folderID, const QString& suggestedName);
    void writeExport(const std::optional<QUuid>& folderID, const QString& path);

    AppServices m_services;
    QList<FolderBackups::Backup> m_versions;
    QList<BackupVersionRow> m_versionRows;
    std::optional<Question> m_question;
    std::optional<Notice> m_notice;
};
