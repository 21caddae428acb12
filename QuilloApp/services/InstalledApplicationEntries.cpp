#include "InstalledApplicationEntries.h"

#include "InstalledApplicationIdentifier.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QUrl>

namespace InstalledApplicationEntries {

namespace {

constexpr int importedSide = 240;

// The XDG data directories, the user's own first so that it takes precedence. An empty variable
// counts as unset: with neither set, the result is ~/.local/share, /usr/local/share, /usr/share.
QStringList dataDirectories()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    return QStringList{home} + dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// Without a desktop's platform theme (offscreen, a bare X server) Qt knows
// no icon directories and no theme: the XDG ones and hicolor, as the icon
// theme rules have them.
void findDesktopIconThemes()
{
    // The static's initialiser runs once per process, so later changes to the environment have no
    // effect here.
    static const bool found = [] {
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList wanted = QStringList{QDir::homePath() + QStringLiteral("/.icons")} + dataDirectories();
        for (const QString& dir : wanted) {
            // ~/.icons holds themes directly, while a data directory has them one level down:
            // /usr/share becomes /usr/share/icons.
            const QString icons = dir.endsWith(QLatin1String("/.icons")) ? dir : dir + QStringLiteral("/icons");
            // Paths Qt already knows keep their place, and with it their precedence.
            if (!paths.contains(icons))
                paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("hicolor"));
        return true;
    }();
    Q_UNUSED(found)
}

// Quillo's own entries: the app, its widget host and what a build tree
// registers beside them, all named under the app's desktop-file ID. A slot
// that opened them would open the app from its own widget.
bool isQuillosOwn(const QString& desktopID)
{
    const QString own = QStringLiteral("com.tovren.quillo");
    return desktopID == own || desktopID.startsWith(own + QLatin1Char('.'));
}

QIcon icon(const QString& name)
{
    // An absolute path bypasses the themes, and one that is not an existing file gives a null
    // icon, which callers treat as none.
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
    findDesktopIconThemes();
    return QIcon::fromTheme(name);
}

} // namespace

QList<ApplicationCatalogEntry> entries(const QList<InstalledApplication>& applications)
{
    QList<ApplicationCatalogEntry> result;
    result.reserve(applications.size());
    for (const InstalledApplication& application : applications) {
        if (isQuillosOwn(application.desktopID))
            continue;
        const auto identifier = InstalledApplicationIdentifier::forDesktopID(application.desktopID);
        if (!identifier)
            continue;
        ApplicationCatalogEntry entry;
        entry.bundleIdentifier = *identifier;
        entry.name = application.name;
        if (!application.genericName.isEmpty())
            entry.aliases.append(application.genericName);
        if (!application.icon.isEmpty())
            entry.installedIcon = application.icon;
        result.append(std::move(entry));
    }
    return result;
}

QList<ApplicationCatalogEntry> withFoundIcons(QList<ApplicationCatalogEntry> entries)
{
    for (ApplicationCatalogEntry& entry : entries)
        if (entry.installedIcon && icon(*entry.installedIcon).isNull())
            entry.installedIcon.reset();
    return entries;
}

QImage draw(const QString& name, QSize size)
{
    if (name.isEmpty() || size.isEmpty())
        return {};
    const QIcon found = icon(name);
    if (found.isNull())
        return {};
    // A bitmap-only icon gives its nearest size; it is centred, scaled up
    // only when it is smaller.
    QImage drawn = found.pixmap(size).toImage();
    if (drawn.isNull())
        return {};
    // The usual case for a scalable icon: it already fills the square and needs no canvas.
    if (drawn.size() == size)
        return drawn;
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 32 × 16 picture for 240 × 240 is fitted to 240 × 120 and drawn at (0, 60), leaving
    // transparent bands above and below.
    const QSize fitted = drawn.size().scaled(size, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted),
                      drawn);
    return canvas;
}

std::optional<QByteArray> importedPNG(const QString& name)
{
    const QImage image = draw(name, QSize(importedSide, importedSide));
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

QString imageURL(const QString& name)
{
    return QStringLiteral("image://%1/%2")
        .arg(QLatin1String(imageProviderName), QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

} // namespace InstalledApplicationEntries
