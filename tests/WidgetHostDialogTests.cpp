#include "ConfigurationSheet.h"
#include "PlacementStore.h"
#include "PluginLoader.h"
#include "TestApplication.h"
#include "TestEnvironment.h"
#include "WidgetGallery.h"
#include "WidgetHostApplication.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// Its cases show the host's dialogs, which are widgets.
std::unique_ptr<QGuiApplication> createTestApplication(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

namespace {

// A key the person presses, after moving the keyboard somewhere or not.
struct KeyPress {
    const char* name;
    std::function<QWidget*(QDialog& dialog)> focus; // null: where the dialog put it
    Qt::Key key;
    bool answers; // the default button is pressed
};

QPushButton* button(const QDialog& dialog, const QString& text)
{
    for (QPushButton* found : dialog.findChildren<QPushButton*>())
        if (found->text() == text)
            return found;
    return nullptr;
}

QList<QToolButton*> previews(const QDialog& dialog)
{
    return dialog.findChildren<QToolButton*>();
}

// Shown and active, as the host shows it, with the keyboard in it.
bool showActive(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

void press(QDialog& dialog, const KeyPress& row)
{
    if (row.focus)
        row.focus(dialog)->setFocus(Qt::TabFocusReason);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    QTest::keyClick(target, row.key);
}

class WidgetHostDialogTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        const auto loaded = PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath());
        ASSERT_NE(loaded.extension, nullptr) << loaded.error.toStdString();
        extension = loaded.extension;
    }

    WidgetKit::WidgetExtension* extension = nullptr;
};

} // namespace

// "保存" is the default: Return and Enter press it wherever the keyboard
// is; Space presses the button that has it; Escape cancels.
TEST_F(WidgetHostDialogTest, TheConfigurationSheetSavesOnReturn)
{
    const auto cancel = [](QDialog& dialog) -> QWidget* { return button(dialog, QStringLiteral("取消")); };
    const KeyPress rows[] = {
        {"Return", {}, Qt::Key_Return, true},
        {"Enter", {}, Qt::Key_Enter, true},
        {"Return on 取消", cancel, Qt::Key_Return, true},
        {"Space on 取消", cancel, Qt::Key_Space, false},
        {"Escape", {}, Qt::Key_Escape, false},
    };
    for (const KeyPress& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigurationSheet sheet(*extension, extension->widgets().first(), {},
                                 [] { return QList<InstalledApplication>(); });
        QSignalSpy saved(&sheet, &ConfigurationSheet::saved);
        ASSERT_TRUE(showActive(sheet));
        QPushButton* save = button(sheet, QStringLiteral("保存"));
        ASSERT_NE(save, nullptr);
        // The choices come from a worker thread; until then there is nothing to save.
        ASSERT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }));
        press(sheet, row);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), row.answers ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(saved.count(), row.answers ? 1 : 0);
    }
}

// The gallery has no buttons of its own: its previews are the choices, the
// first has the keyboard, and Return places the one that has it.
TEST_F(WidgetHostDialogTest, TheGalleryPlacesThePreviewWithTheKeyboardOnReturn)
{
    const auto second = [](QDialog& dialog) -> QWidget* { return previews(dialog).value(1); };
    const KeyPress rows[] = {
        {"Return", {}, Qt::Key_Return, true},  {"Enter", {}, Qt::Key_Enter, true},
        {"Space", {}, Qt::Key_Space, true},    {"Return on the second", second, Qt::Key_Return, true},
        {"Escape", {}, Qt::Key_Escape, false},
    };
    const QList<WidgetKit::WidgetDescription> widgets = extension->widgets();
    for (const KeyPress& row : rows) {
        SCOPED_TRACE(row.name);
        WidgetGallery gallery(*extension, widgets, Content::ColorScheme::light);
        QSignalSpy chosen(&gallery, &WidgetGallery::chosen);
        ASSERT_TRUE(showActive(gallery));
        ASSERT_GE(previews(gallery).size(), 2);
        press(gallery, row);
        EXPECT_FALSE(gallery.isVisible());
        ASSERT_EQ(chosen.count(), row.answers ? 1 : 0);
        if (!row.answers)
            continue;
        const bool first = !row.focus;
        EXPECT_EQ(chosen.first().at(0).toString(), widgets.first().kind);
        EXPECT_EQ(chosen.first().at(1).value<WidgetKit::WidgetFamily>(),
                  widgets.first().supportedFamilies.at(first ? 0 : 1));
    }
}

namespace {

WidgetGallery* openGallery()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* gallery = qobject_cast<WidgetGallery*>(window); gallery && gallery->isVisible())
            return gallery;
    return nullptr;
}

// The host with the fake plug-in, as it runs on a desktop without a tray.
class TraylessHost : public WithTestEnvironment {
protected:
    void startHost(const QList<PlacedWidget>& stored)
    {
        ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save(stored));
        QString error;
        host = WidgetHostApplication::fromPlugin(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath(),
                                                 PlacementStore::defaultPath(), &error);
        ASSERT_TRUE(host) << error.toStdString();
        host->start();
        host->setOpenGalleryWhenEmpty(true);
    }

    std::unique_ptr<WidgetHostApplication> host;
};

} // namespace

// Closing the gallery of an empty desktop would leave a host with nothing
// on the screen: it says so and the host ends.
TEST_F(TraylessHost, ClosingTheGalleryOfAnEmptyDesktopLeavesNothing)
{
    const PlacedWidget one{QStringLiteral("W"),
                           QStringLiteral("FakeWidget27"),
                           WidgetKit::WidgetFamily::systemSmall,
                           QPoint(1086, 24),
                           {},
                           QStringLiteral("test"),
                           true,
                           {}};
    const struct {
        const char* name;
        QList<PlacedWidget> stored;
        bool choose; // a widget from the gallery before closing it
        int nothingLeft;
    } rows[] = {
        {"emptyAtTheStart", {}, false, 1},
        {"lastOneRemoved", {one}, false, 1},
        {"oneChosen", {}, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startHost(row.stored);
        QSignalSpy nothingLeft(host.get(), &WidgetHostApplication::nothingLeft);
        if (!row.stored.isEmpty()) {
            EXPECT_EQ(openGallery(), nullptr);
            host->removeWidget(one.id);
        }
        WidgetGallery* gallery = openGallery();
        ASSERT_NE(gallery, nullptr);
        if (row.choose)
            previews(*gallery).first()->click();
        else
            gallery->reject();
        EXPECT_EQ(openGallery(), nullptr);
        EXPECT_EQ(nothingLeft.count(), row.nothingLeft);
        EXPECT_EQ(host->widgets().size(), row.choose ? 1 : 0);
        host.reset();
    }
}

TEST_F(TraylessHost, AWidgetWithNoRoomStaysInTheGalleryWithTheReason)
{
    startHost({});
    host->showGallery();
    while (!host->addWidget(WidgetKit::WidgetFamily::systemLarge).isEmpty())
        ;
    const qsizetype placed = host->widgets().size();
    WidgetGallery* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);

    QString refusal;
    EXPECT_TRUE(host->addWidget(WidgetKit::WidgetFamily::systemLarge, &refusal).isEmpty());
    EXPECT_EQ(refusal, WidgetHostApplication::noRoomText);
    // The fake's first kind: small, medium, large.
    previews(*gallery).at(2)->click();

    EXPECT_EQ(openGallery(), gallery);
    EXPECT_EQ(gallery->refusal(), QStringLiteral("桌面上没有放得下这个小组件的空位。"));
    EXPECT_EQ(host->widgets().size(), placed);
}
