#pragma once

#include "PhotoLibrary.h"
#include "URLOpener.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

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

// A photo library with no pictures: nothing of the person's folder is read.
class EmptyPhotoLibrary : public PhotoLibrary {
public:
    [[nodiscard]] QString folder() const override { return QStringLiteral("/nonexistent"); }
    [[nodiscard]] PictureListing pictureListing(int, int) const override
    {
        return [](const std::stop_token&) { return QStringList(); };
    }
};

// Distinct colours in the picture: a blank or failed view has one or two.
inline int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}
