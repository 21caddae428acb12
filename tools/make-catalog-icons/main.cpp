// Draws one icon per catalog entry that names an icon file: the first
// character of the entry's name, white, on a colour derived from its bundle
// identifier. The app ships these instead of the applications' own logos.
//
//   make-catalog-icons CATALOG.json OUTPUT-DIRECTORY

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>

#include <cstdint>

namespace {

constexpr int iconSize = 240;

int fail(const QString& message)
{
    QTextStream(stderr) << "make-catalog-icons: " << message << '\n';
    return 1;
}

// FNV-1a: stable across runs and machines, unlike qHash.
std::uint32_t stableHash(const QString& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}

// The first character (a whole code point), upper-cased for Latin names.
QString monogram(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

QFont monogramFont()
{
    // Named explicitly: under the C locale fontconfig would pick the
    // Japanese glyph shapes for Chinese text.
    const QString family = QStringLiteral("Noto Sans CJK SC");
    QFont font =
        QFontDatabase::hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(iconSize * 11 / 20);
    font.setWeight(QFont::Bold);
    return font;
}

QImage drawIcon(const QString& identifier, const QString& name, const QFont& font)
{
    const int hue = int(stableHash(identifier) % 360);
    QImage image(iconSize, iconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Yellows and greens look lighter at equal lightness; white stays legible.
    const int darker = hue >= 45 && hue <= 190 ? 25 : 0;
    QLinearGradient background(0, 0, 0, iconSize);
    background.setColorAt(0, QColor::fromHsl(hue, 150, 125 - darker));
    background.setColorAt(1, QColor::fromHsl(hue, 165, 95 - darker));
    painter.fillRect(image.rect(), background);

    // Centred on the glyph's own outline: font boxes sit CJK glyphs visibly
    // high or low.
    QPainterPath glyph;
    glyph.addText(0, 0, font, monogram(name));
    const QRectF bounds = glyph.boundingRect();
    glyph.translate(iconSize / 2.0 - bounds.center().x(), iconSize / 2.0 - bounds.center().y());
    painter.fillPath(glyph, Qt::white);
    painter.end();
    return image;
}

bool writePNG(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return image.save(&file, "PNG") && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // A build runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: make-catalog-icons CATALOG.json OUTPUT-DIRECTORY"));

    QFile catalog(arguments.at(1));
    if (!catalog.open(QIODevice::ReadOnly))
        return fail(arguments.at(1) + QStringLiteral(": cannot be read"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(catalog.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return fail(arguments.at(1) + QStringLiteral(": not a JSON array"));

    const QDir output(arguments.at(2));
    if (!QDir().mkpath(output.path()))
        return fail(output.path() + QStringLiteral(": cannot be created"));

    const QFont font = monogramFont();
    for (const QJsonValue& element : document.array()) {
        const QJsonObject entry = element.toObject();
        const QString iconFile = entry.value(QLatin1String("iconFile")).toString();
        if (iconFile.isEmpty())
            continue;
        if (iconFile.contains(QLatin1Char('/')) || iconFile.contains(QLatin1String("..")))
            return fail(iconFile + QStringLiteral(": an icon file name must be a plain name"));
        const QImage icon = drawIcon(entry.value(QLatin1String("bundleIdentifier")).toString(),
                                     entry.value(QLatin1String("name")).toString(), font);
        if (!writePNG(icon, output.filePath(iconFile)))
            return fail(output.filePath(iconFile) + QStringLiteral(": cannot be written"));
    }
    return 0;
}
