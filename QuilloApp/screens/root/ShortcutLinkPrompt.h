#pragma once

#include "CommonTexts.h"
#include "ContentTexts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class FolderStore;
class Shortcuts;

// Shortcut links from other programs. Any program can hand the app such a
// link, so one runs at once only when a saved slot opens that shortcut;
// one for any other shortcut file is asked about first: each link once, one
// question at a time, in the order they came, and no answer is remembered.
// A link naming no shortcut file goes to the launcher without a question,
// and fails there.
class ShortcutLinkPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the root view's model.")
    // Whether a question is up, and what it asks about.
    Q_PROPERTY(bool shown READ shown NOTIFY questionChanged)
    Q_PROPERTY(QString shortcutName READ shortcutName NOTIFY questionChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY questionChanged)
    Q_PROPERTY(QString message READ message NOTIFY questionChanged)
    Q_PROPERTY(ContentTexts texts READ texts CONSTANT)
    Q_PROPERTY(CommonTexts commonTexts READ commonTexts CONSTANT)

public:
    // Hands a link to the launcher; nobody waits for the outcome.
    using Launch = std::function<void(const QString& url)>;

    ShortcutLinkPrompt(FolderStore& store, const Shortcuts& shortcuts, Launch launch, QObject* parent = nullptr);

    // A "shortcuts://run-shortcut" link as it arrived, with the folders file
    // read again. True when it waits for an answer (a window has to show it).
    bool receive(const QString& url);

    [[nodiscard]] bool shown() const { return !m_questions.isEmpty(); }
    [[nodiscard]] QString shortcutName() const;
    [[nodiscard]] QString filePath() const;
    // The sentence naming the shortcut, then the file's path on a line of its own.
    [[nodiscard]] QString message() const;
    [[nodiscard]] static ContentTexts texts() { return {}; }
    [[nodiscard]] static CommonTexts commonTexts() { return {}; }

    // The answer to the question that is up; then the next one comes up.
    Q_INVOKABLE void run();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void questionChanged();

private:
    struct Question {
        QString url;
        QString name;
        QString path;
    };

    [[nodiscard]] bool isSlotTarget(const QString& name);
    void next();

    FolderStore& m_store;
    const Shortcuts& m_shortcuts;
    Launch m_launch;
    QList<Question> m_questions;
};
