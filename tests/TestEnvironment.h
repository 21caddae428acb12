#pragma once

#include "Bundle.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

// A private world for one test: a temporary home and XDG directories (data,
// config, cache, runtime), each open to this user only, and an app bundle whose Info.plist and entitlements the test
// writes, which $QUILLO_BUNDLE_DIR names as the process's bundle. Nothing of the real user's files or desktop is
// reached.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    [[nodiscard]] QString root() const { return m_root.path(); }
    [[nodiscard]] QString bundlePath() const { return m_root.path() + QStringLiteral("/Quillo.app"); }

    // Rewrites the bundle's Info.plist with these keys (XML property list).
    void writeInfo(const QVariantMap& keys);
    // Rewrites the bundle's entitlements with these app groups.
    void writeGroups(const QStringList& groups);

    // The shared container path of a group, and the private fallback.
    [[nodiscard]] QString sharedContainer(const QString& group = QStringLiteral("group.com.tovren.quillo")) const;
    [[nodiscard]] QString privateFallback() const;

    // The standard app: identifier com.tovren.quillo entitled to the default group.
    static QVariantMap standardInfo();

private:
    QTemporaryDir m_root;
    QByteArray m_saved[5];
    QByteArray m_savedBundle;
};

// The environment for a program of this build that a test starts: this
// process's, without the bundle a TestEnvironment names for this process, so
// that the program finds its own bundle beside it.
[[nodiscard]] QProcessEnvironment programEnvironment();

// Points HOME and the XDG directories at new directories under `root`,
// each open to this user only.
void usePrivateDirectories(const QString& root);

// Fixture form for tests that need the standard environment.
class WithTestEnvironment : public ::testing::Test {
protected:
    TestEnvironment environment;
};

// While it lives, writing a regular file beyond `bytes` fails with EFBIG
// instead of raising SIGXFSZ. Permission bits do not stop root; this does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 m_savedCurrent = 0;
    quint64 m_savedMaximum = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// While it lives, the main bundle is the one this build ships (its catalog
// and the catalog's icons, drawn at build time): $QUILLO_BUNDLE_DIR names it.
class ShippedBundle {
public:
    ShippedBundle();
    ~ShippedBundle();
    ShippedBundle(const ShippedBundle&) = delete;
    ShippedBundle& operator=(const ShippedBundle&) = delete;

    [[nodiscard]] const Bundle& bundle() const { return m_shipped; }

private:
    QByteArray m_saved;
    Bundle m_shipped;
};

// Writes bytes to a file, creating its directory.
void writeFile(const QString& path, const QByteArray& bytes);
[[nodiscard]] QByteArray readFileBytes(const QString& path);
