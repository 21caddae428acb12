#pragma once

#include "ApplicationWorkspace.h"
#include "PhotoLibrary.h"
#include "URLOpener.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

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

// A photo library with no pictures: nothing of the person's folder is read.
class EmptyPhotoLibrary : public PhotoLibrary {
public:
    [[nodiscard]] QString folder() const override { return QStringLiteral("/nonexistent"); }
    [[nodiscard]] PictureListing pictureListing(int, int) const override
    {
        return [](const std::stop_token&) { return QStringList(); };
    }
};
