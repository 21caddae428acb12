/*
 * Copies a file beside itself under a stamped name, finds an earlier copy by file identity and
 * thins old copies out. Nothing is held between calls: the directory is listed anew, and a copy's
 * name is its only record. keep() writes the kind, the UTC second and a number into the name and
 * prune() reads them back, so keep(), prefix(), stampFormat() and the pattern in parsed() must
 * change together.
 */
#include "KeptCopies.h"

#include "DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

constexpr KeptCopies::Kind kinds[] = {KeptCopies::Kind::replaced, KeptCopies::Kind::unreadable};

QLatin1StringView kindName(KeptCopies::Kind kind)
{
    return kind == KeptCopies::Kind::replaced ? QLatin1StringView("replaced") : QLatin1StringView("unreadable");
}

QString stampFormat()
{
    return QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
}

// "folders.json.replaced-"
QString prefix(const QFileInfo& file, KeptCopies::Kind kind)
{
    return file.fileName() + QLatin1Char('.') + kindName(kind) + QLatin1Char('-');
}

// The regular files whose names begin so: never a link, whatever it names.
QStringList namesBeginning(const QDir& directory, const QString& prefix)
{
    return directory.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
}

struct Copy {
    QString fileName;
    QDateTime keptAt;
    int number = 1; // the n of "-n" when several were kept in one second
};

// A name as keep() makes it, else nothing: nothing else is ever removed.
std::optional<Copy> parsed(const QString& fileName, const QString& prefix)
{
    // The suffix runs from 2 to 999999999, which fits an int. "-1" and leading zeros do not match,
    // since keep() leaves the first copy unnumbered and counts on from 2.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}T\\d{6}Z)(?:-([2-9]|[1-9]\\d{1,8}))?$"));
    const QRegularExpressionMatch match = pattern.match(fileName.mid(prefix.size()));
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks digits only; a stamp such as 20250231T000000Z passes it and is turned
    // away here.
    const QDateTime stamp = QDateTime::fromString(match.captured(1), stampFormat());
    if (!stamp.isValid())
        return std::nullopt;
    const int number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    // The quoted 'Z' in the format is plain text, so the stamp was read as local time. Its date
    // and time are taken over unshifted as UTC.
    return Copy{fileName, QDateTime(stamp.date(), stamp.time(), Qt::UTC), number};
}

// Oldest first.
QList<Copy> copies(const QDir& directory, const QString& prefix)
{
    QList<Copy> result;
    for (const QString& name : namesBeginning(directory, prefix))
        if (auto copy = parsed(name, prefix))
            result.append(*std::move(copy));
    // Numbers are compared as integers: "-10" comes after "-9", where sorting by name would put it
    // before "-2".
    std::sort(result.begin(), result.end(), [](const Copy& a, const Copy& b) {
        return a.keptAt != b.keptAt ? a.keptAt < b.keptAt : a.number < b.number;
    });
    return result;
}

// The newest few, and the oldest of each of the last days.
QSet<QString> staying(const QList<Copy>& copies, const QDate& today)
{
    QSet<QString> stay;
    // With 14 copies this starts at index 4 and keeps 4 to 13; with ten or fewer it starts at 0
    // and keeps them all.
    for (qsizetype i = std::max<qsizetype>(0, copies.size() - KeptCopies::newestKept); i < copies.size(); ++i)
        stay.insert(copies[i].fileName);
    QDate previousDay;
    for (const Copy& copy : copies) {
        const QDate day = copy.keptAt.date();
        const qint64 age = day.daysTo(today);
        // In an oldest-first list the first copy of a day is that day's oldest. Ages 0 to 29
        // count; a stamp from a future day has a negative age and stays only among the newest.
        if (day != previousDay && age >= 0 && age < KeptCopies::daysKept)
            stay.insert(copy.fileName);
        previousDay = day;
    }
    return stay;
}

} // namespace

std::optional<QString> KeptCopies::find(const QString& path, const FileIdentity& identity)
{
    const QFileInfo file(path);
    const QDir directory = file.dir();
    for (Kind kind : kinds)
        for (const QString& name : namesBeginning(directory, prefix(file, kind)))
            if (FileIdentity::of(directory.filePath(name)) == identity)
                return directory.filePath(name);
    return std::nullopt;
}

std::optional<QString> KeptCopies::keep(const QString& path, Kind kind, const QDateTime& now)
{
    const QString base =
        path + QLatin1Char('.') + kindName(kind) + QLatin1Char('-') + now.toUTC().toString(stampFormat());
    QString target = base;
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (!DurableFile::keepCopy(path, target))
        return std::nullopt;
    return target;
}

void KeptCopies::prune(const QString& path, const QDateTime& now, const QString& spared)
{
    const QFileInfo file(path);
    const QDir directory = file.dir();
    const QString sparedName = QFileInfo(spared).fileName();
    const QDate today = now.toUTC().date();
    for (Kind kind : kinds) {
        const QList<Copy> all = copies(directory, prefix(file, kind));
        const QSet<QString> stay = staying(all, today);
        // The spared copy still counts towards its kind's bound.
        for (const Copy& copy : all)
            if (!stay.contains(copy.fileName) && copy.fileName != sparedName)
                QFile::remove(directory.filePath(copy.fileName));
    }
}
