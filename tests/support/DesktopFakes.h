#pragma once

#include "ApplicationWorkspace.h"
#include "FileChooser.h"
#include "InstalledApplications.h"
#include "PhotoLibrary.h"
#include "Shortcuts.h"
#include "URLOpener.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWaitCondition>

#include <functional>
#include <memory>

// Stand-ins for the desktop's layers, handed to what a test builds: nothing
// is opened, launched or read of the person's files.

// Answers each URL with the next of `answers` (false once used up), later,
// as the desktop's opener does.
class FakeURLOpener : public URLOpener {
public:
    QList<bool> answers;
    QStringList requested;

    void open(const QString& url, std::function<void(bool)> completion) override
    {
        requested.append(url);
        const bool answer = !answers.isEmpty() && answers.takeFirst();
        QTimer::singleShot(0, [completion = std::move(completion), answer] { completion(answer); });
    }
};

// Answers every application with `answer` and keeps the identifiers asked for.
class FakeApplicationWorkspace : public ApplicationWorkspace {
public:
    Result answer = Result::accepted;
    QStringList requested;

    Result openApplication(const QString& bundleIdentifier) override
    {
        requested.append(bundleIdentifier);
        return answer;
    }
};

// Shortcuts by name, none of them a file: run() keeps the names it is asked
// for and answers with `runs`.
class FakeShortcuts : public Shortcuts {
public:
    QStringList shortcuts;
    bool runs = true;
    QStringList ran;

    [[nodiscard]] QString directory() const override { return QStringLiteral("/nonexistent/shortcuts"); }
    [[nodiscard]] QStringList names() const override { return shortcuts; }
    [[nodiscard]] std::optional<QString> file(const QString& name) const override
    {
        if (!shortcuts.contains(name))
            return std::nullopt;
        return directory() + QLatin1Char('/') + name;
    }
    bool run(const QString& name) override
    {
        ran.append(name);
        return runs && shortcuts.contains(name);
    }
};

// A photo library with no pictures: nothing of the person's folder is read.
class EmptyPhotoLibrary : public PhotoLibrary {
public:
    [[nodiscard]] QString folder() const override { return QStringLiteral("/nonexistent"); }
    [[nodiscard]] PictureListing pictureListing(int, int) const override
    {
        return [](const std::stop_token&) { return QStringList(); };
    }
};

// Picks `answer` for every question (nothing: the person cancels), later, as
// a dialog does, and keeps what it was asked.
class FakeFileChooser : public FileChooser {
public:
    std::optional<QString> answer;
    QList<Request> opened;
    QList<Request> saved;
    // The answers handed on so far.
    int answered = 0;

    void openFile(const Request& request, QObject* context, Completion completion) override
    {
        opened.append(request);
        answerLater(context, std::move(completion));
    }
    void saveFile(const Request& request, QObject* context, Completion completion) override
    {
        saved.append(request);
        answerLater(context, std::move(completion));
    }

private:
    void answerLater(QObject* context, Completion completion)
    {
        QTimer::singleShot(0, context, [this, completion = std::move(completion), chosen = answer] {
            ++answered;
            completion(chosen);
        });
    }
};

// The installed applications a test hands out: read on the thread the app
// reads them on, and safe to read after the test's desktop is gone. While
// held, a listing waits (the picker shows its loading state meanwhile).
class FakeInstalledApplications {
public:
    FakeInstalledApplications() = default;
    FakeInstalledApplications(const FakeInstalledApplications&) = delete;
    FakeInstalledApplications& operator=(const FakeInstalledApplications&) = delete;
    ~FakeInstalledApplications() { release(); }

    void set(QList<InstalledApplication> applications)
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->applications = std::move(applications);
    }
    void hold()
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->held = true;
    }
    void release()
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->held = false;
        m_state->released.wakeAll();
    }

    [[nodiscard]] InstalledApplications::Listing listing() const
    {
        return [state = m_state] {
            QMutexLocker lock(&state->mutex);
            while (state->held)
                state->released.wait(&state->mutex);
            return state->applications;
        };
    }

private:
    struct State {
        QMutex mutex;
        QWaitCondition released;
        bool held = false;
        QList<InstalledApplication> applications;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
