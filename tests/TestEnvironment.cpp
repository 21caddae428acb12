/*
 * Builds the surroundings a test runs in: private directories below a temporary root, a bundle
 * made of two property lists, and environment variables that lead the process to them. The guard
 * classes save a process-wide setting when made and put it back when destroyed, so guards on the
 * same setting must nest.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <iterator>
#include <sys/resource.h>

namespace {

// The position in this list is also the index into m_saved, whose size of five is fixed in the
// header, so both must grow together. The names serve as directory names below the root too.
constexpr const char* variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
constexpr const char* bundleVariable = "QUILLO_BUNDLE_DIR";

void restore(const char* variable, const QByteArray& saved)
{
    // qgetenv returns a null array for an unset variable and an empty, non-null one for a variable
    // set to nothing, so the two are restored differently.
    if (saved.isNull())
        qunsetenv(variable);
    else
        qputenv(variable, saved);
}

QString escaped(const QString& text)
{
    // The characters replaced here (ampersand, angle brackets and double quote) get entities that
    // XML defines as well.
    return text.toHtmlEscaped();
}

QString plistValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("<true/>") : QStringLiteral("<false/>");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QStringLiteral("<integer>%1</integer>").arg(value.toLongLong());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QString items;
        // Each item goes through plistValue again, so lists may be nested. The string list from
        // writeGroups becomes an array of strings.
        for (const QVariant& item : value.toList())
            items += plistValue(item);
        return QStringLiteral("<array>%1</array>").arg(items);
    }
    default:
        return QStringLiteral("<string>%1</string>").arg(escaped(value.toString()));
    }
}

QByteArray plistDocument(const QVariantMap& keys)
{
    QString body;
    // Key and value go in through one arg call. With two chained calls, a key containing %2 would
    // have the value inserted into it.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        body += QStringLiteral("<key>%1</key>%2\n").arg(escaped(it.key()), plistValue(it.value()));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\"><dict>\n%1</dict></plist>\n")
        .arg(body)
        .toUtf8();
}

} // namespace

TestEnvironment::TestEnvironment()
{
    // The old values must be saved before usePrivateDirectories overwrites them.
    for (std::size_t i = 0; i < std::size(variables); ++i)
        m_saved[i] = qgetenv(variables[i]);
    m_savedBundle = qgetenv(bundleVariable);
    usePrivateDirectories(m_root.path());
    writeInfo(standardInfo());
    writeGroups({QStringLiteral("group.com.tovren.quillo")});
    qputenv(bundleVariable, QFile::encodeName(bundlePath()));
}

// The bundle is looked for beside the program's directory: a test in /build/tests gets
// /build/Quillo.app. applicationDirPath needs an application object, so one must exist first.
ShippedBundle::ShippedBundle()
    : m_saved(qgetenv(bundleVariable)),
      m_shipped(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Quillo.app")))
{
    qputenv(bundleVariable, QFile::encodeName(m_shipped.path()));
}

ShippedBundle::~ShippedBundle()
{
    restore(bundleVariable, m_saved);
}

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(bundleVariable));
    return environment;
}

// Saves nothing. A caller that wants the old values back must read them first, as the
// TestEnvironment constructor does.
void usePrivateDirectories(const QString& root)
{
    for (const char* variable : variables) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(dir));
    }
}

// The body runs before m_root is destroyed, so the variables no longer name the temporary
// directories when these are deleted.
TestEnvironment::~TestEnvironment()
{
    for (std::size_t i = 0; i < std::size(variables); ++i)
        restore(variables[i], m_saved[i]);
    restore(bundleVariable, m_savedBundle);
}

QVariantMap TestEnvironment::standardInfo()
{
    return {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.tovren.quillo")},
            {QStringLiteral("CFBundleVersion"), QStringLiteral("1")},
            {QStringLiteral("QuilloAppGroupIdentifier"), QStringLiteral("group.com.tovren.quillo")}};
}

void TestEnvironment::writeInfo(const QVariantMap& keys)
{
    writeFile(bundlePath() + QStringLiteral("/Info.plist"), plistDocument(keys));
}

void TestEnvironment::writeGroups(const QStringList& groups)
{
    writeFile(bundlePath() + QStringLiteral("/Entitlements.plist"),
              plistDocument({{QStringLiteral("com.apple.security.application-groups"), groups}}));
}

QString TestEnvironment::sharedContainer(const QString& group) const
{
    return m_root.path() + QStringLiteral("/XDG_DATA_HOME/quillo/group-containers/") + group;
}

QString TestEnvironment::privateFallback() const
{
    // The identifier in this path is the one from standardInfo, whatever writeInfo has written
    // since.
    return m_root.path() +
           QStringLiteral("/XDG_DATA_HOME/quillo/containers/com.tovren.quillo/Library/Application Support/QuilloLocal");
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_savedCurrent = limit.rlim_cur;
    m_savedMaximum = limit.rlim_max;
    // With the signal ignored, a write past the limit returns an error instead of ending the
    // process.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. Without privileges a lowered hard limit could not be raised
    // again, and the destructor could not restore it.
    limit.rlim_cur = rlim_t(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    const struct rlimit limit {
        rlim_t(m_savedCurrent), rlim_t(m_savedMaximum)
    };
    // The limit goes back first, so no write can meet the low limit with the old signal handler in
    // place.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // The bytes may still be buffered here; they reach the disk when the QFile is destroyed on
    // return.
    file.write(bytes);
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
