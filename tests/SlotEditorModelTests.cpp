/*
 * Drives the model behind the slot editing sheet through its setters and actions, then checks the
 * draft, the alerts, what was saved and which icon files are on disk. open() starts each sheet
 * with a fresh model and records its save callback in saves and its dismissals in a counter.
 * Picture loads wait in HeldPhotoLibrary until a test answers them, whereas application icons and
 * link launches report through the event loop and must be waited for. Desktop, stores and photo
 * library belong to the fixture and carry their state from one open() to the next within a test.
 */
#include "AppGroup.h"
#include "AppStoreApplicationSearch.h"
#include "ApplicationPickerModel.h"
#include "FolderStore.h"
#include "IconImageStore.h"
#include "PhotoLibrary.h"
#include "SharedStore.h"
#include "SlotEditorModel.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The storage directory of the test's bundle, where the app's store keeps its icons.
QString storage()
{
    // With no storage directory this gives an empty string instead of failing.
    return AppGroup::storageDirectoryURL().value_or(QString());
}

// Holds every load until the test answers it, so that a test decides what
// arrives when, and after what.
class HeldPhotoLibrary : public EmptyPhotoLibrary {
public:
    // A load that was asked for and not yet answered. The QPointer turns null once the object that
    // asked is destroyed.
    struct Pending {
        QPointer<QObject> context;
        std::function<void(LoadResult)> completion;
    };
    // Oldest first, the order in which answer() takes them.
    QList<Pending> pending;

    void loadData(const PhotoPickerItem&, QObject* context, std::function<void(LoadResult)> completion) override
    {
        // Returns without calling the completion, so the editor stays in its importing state.
        pending.append({context, std::move(completion)});
    }

    // Answers the oldest load. The entry is removed even when its context is gone, but the
    // completion is then not called, since it may refer to the destroyed object.
    void answer(LoadResult result)
    {
        ASSERT_FALSE(pending.isEmpty());
        const Pending load = pending.takeFirst();
        if (load.context)
            load.completion(std::move(result));
    }
};

// Gives a one-colour 40 x 40 picture as PNG bytes, made in memory so that no file is needed.
QByteArray picture(Qt::GlobalColor colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The name and symbol are filled in so that a test can tell a value that was kept from one that
// was replaced or emptied.
SlotConfig slot(SlotLaunchKind kind, const QString& value, SlotLaunchSource source = SlotLaunchSource::app)
{
    SlotConfig slot = SlotConfig::blank();
    slot.displayName = QStringLiteral("微信");
    slot.symbolName = QStringLiteral("message.fill");
    slot.launchKind = kind;
    slot.launchValue = value;
    slot.launchSource = source;
    return slot;
}

// The two optional arguments decide where the icon comes from: a file shipped in the bundle, an
// artwork link, or nowhere when both are left out.
ApplicationCatalogEntry application(const QString& name, std::optional<QString> iconFile = {},
                                    std::optional<QUrl> artworkURL = {})
{
    ApplicationCatalogEntry entry;
    entry.bundleIdentifier = QStringLiteral("com.tencent.WeChat");
    entry.name = name;
    entry.category = QStringLiteral("社交通讯");
    entry.iconFile = std::move(iconFile);
    entry.artworkURL = std::move(artworkURL);
    return entry;
}

// One call of the save callback: the slot and the names of the icon files handed over with it.
struct Save {
    SlotConfig slot;
    QSet<QString> files;
};

// Sets up everything a sheet needs. The editor gets references to the members declared before it,
// so they have to outlive it.
class SlotEditorModelTest : public WithTestEnvironment {
protected:
    // saves and dismissals are declared after the editor and so are destroyed before it. Ending
    // the editor here keeps its callbacks from meeting members that are already gone.
    void TearDown() override { editor.reset(); }

    // A fresh sheet; what the last one handed back is forgotten.
    SlotEditorModel& open(const SlotConfig& slot, int index = 0)
    {
        saves.clear();
        dismissals = 0;
        // The new editor is built before the assignment destroys the last one. References taken
        // from the earlier editor, such as its draft, end here.
        editor = std::make_unique<SlotEditorModel>(
            slot, folderID, index,
            [this](const SlotConfig& saved, const QSet<QString>& files) {
                saves.append({saved, files});
            },
            desktop.services(folders, appStore, photos));
        // The connection ends with the editor that sends the signal, so a reopened sheet is not
        // counted twice.
        QObject::connect(editor.get(), &SlotEditorModel::dismissRequested, [this] { ++dismissals; });
        return *editor;
    }

    // Chooses a picture; its bytes arrive when the test answers.
    void choosePicture() { editor->setPickerItem(PhotoPickerItem{QUuid::createUuid(), QStringLiteral("/p.png")}); }
    // The whole import is over when this returns, because the answer runs the completion directly.
    // Callers check the result without waiting.
    void importPicture(Qt::GlobalColor colour)
    {
        choosePicture();
        photos.answer(std::optional<QByteArray>(picture(colour)));
    }

    // A shipped catalog icon in the test bundle.
    void shipIcon(const QString& name)
    {
        // The directory the editor reads a catalog entry's iconFile from; the entry holds only the
        // file name.
        const QString directory = environment.bundlePath() + QStringLiteral("/AppCatalog/Icons");
        ASSERT_TRUE(QDir().mkpath(directory));
        QFile file(directory + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture(Qt::green));
    }

    void waitForIcon()
    {
        // Runs the event loop until the import ends, and returns at once when none is in progress.
        // A timeout is a failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !editor->isImporting(); }));
    }

    [[nodiscard]] QSet<QString> storedIcons() const
    {
        // Hidden files are listed too, so a leftover file whose name begins with a dot is noticed.
        // A missing directory gives an empty set.
        const QStringList names =
            QDir(environment.sharedContainer() + QStringLiteral("/Icons")).entryList(QDir::Files | QDir::Hidden);
        return {names.begin(), names.end()};
    }

    // True when one or more of the three alerts is up: picture import, application icon or test
    // launch.
    bool anyAlert() const
    {
        return editor->showImportError() || editor->showApplicationIconError() || editor->showLaunchError();
    }

    const QUuid folderID = QUuid::createUuid();
    TestDesktop desktop;
    HeldPhotoLibrary photos;
    SharedStore sharedStore;
    // Initialised from sharedStore, which therefore has to be declared first.
    FolderStore folders{sharedStore};
    AppStoreApplicationSearch appStore;
    std::unique_ptr<SlotEditorModel> editor;
    QList<Save> saves;
    int dismissals = 0;
};

} // namespace

TEST_F(SlotEditorModelTest, TextsNameThePositionFromOne)
{
    // The index counts from zero and the texts from one, so index 0 reads as position 1.
    open(SlotConfig::blank(), 0);
    EXPECT_EQ(editor->title(), QStringLiteral("位置 1"));
    EXPECT_EQ(editor->clearDialogTitle(), QStringLiteral("清空位置 1 的图标与启动设置？"));
    EXPECT_EQ(editor->appearanceFooter(),
              QStringLiteral("这些设置决定位置 1 的外观。点「完成」返回文件夹，最后点「保存」同步到桌面。"));
}

TEST_F(SlotEditorModelTest, FinishingASlotWithoutTargetHandsItBackAtOnce)
{
    struct Case {
        const char* version;
        SlotLaunchSource saved;
    };
    // The same bound slot is finished on two systems. On 26.4 it is saved with the app as its
    // source, on 27.0 the system source stays.
    for (const Case& c : {Case{"26.4", SlotLaunchSource::app}, Case{"27.0", SlotLaunchSource::system}}) {
        SCOPED_TRACE(c.version);
        desktop.system = SystemVersion::parse(QString::fromLatin1(c.version), {});
        const SlotConfig original = slot(SlotLaunchKind::none, QString(), SlotLaunchSource::system);
        open(original);
        EXPECT_TRUE(editor->canFinish());
        editor->finishEditing();
        // A second finish must do nothing: exactly one save and one dismissal are expected below.
        editor->finishEditing();

        ASSERT_EQ(saves.size(), 1);
        // The whole slot is compared, so a change to a field other than the source fails as well.
        SlotConfig expected = original;
        expected.launchSource = c.saved;
        EXPECT_EQ(saves[0].slot, expected);
        EXPECT_TRUE(saves[0].files.isEmpty());
        EXPECT_EQ(dismissals, 1);
    }
}

TEST_F(SlotEditorModelTest, ADesktopActionStaysInForceUntilANewTargetIsChosen)
{
    desktop.system = SystemVersion::parse(QStringLiteral("27.0"), {});
    // Kind none with an empty value would otherwise be a slot without a target. The system source
    // makes it one whose action is kept, which changes the first label and offers clearing.
    const SlotConfig bound = slot(SlotLaunchKind::none, QString(), SlotLaunchSource::system);
    open(bound);
    EXPECT_TRUE(editor->desktopActionInForce());
    EXPECT_EQ(editor->kindLabels().first(), QStringLiteral("保留原操作"));
    EXPECT_EQ(editor->launchKindBinding(), SlotLaunchKind::none);
    // The app has no target of its own to try out here.
    EXPECT_FALSE(editor->showsTestLaunch());
    EXPECT_TRUE(editor->showsClearLaunchTarget());
    EXPECT_TRUE(editor->validLaunch());
    EXPECT_TRUE(editor->canFinish());

    // Name and icon alone keep the desktop's action.
    editor->setDisplayName(QStringLiteral("聊天"));
    editor->chooseSymbol(QStringLiteral("phone.fill"));
    EXPECT_TRUE(editor->desktopActionInForce());
    editor->finishEditing();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].slot.launchSource, SlotLaunchSource::system);
    EXPECT_EQ(saves[0].slot.displayName, QStringLiteral("聊天"));
}

TEST_F(SlotEditorModelTest, EveryNewTargetEndsTheDesktopAction)
{
    desktop.system = SystemVersion::parse(QStringLiteral("27.0"), {});
    // Each way of giving the slot a new target or taking its target away. All of them must move
    // the source from the system to the app.
    const std::pair<const char*, std::function<void(SlotEditorModel&)>> choices[] = {
        {"kind", [](SlotEditorModel& e) { e.setLaunchKindIndex(int(SlotLaunchKind::application)); }},
        {"value", [](SlotEditorModel& e) { e.setLaunchValueBinding(QStringLiteral("weixin://")); }},
        {"application", [](SlotEditorModel& e) { e.chooseApplication(application(QStringLiteral("微信"))); }},
        {"clear target", [](SlotEditorModel& e) { e.clearLaunchTarget(); }},
        {"clear slot", [](SlotEditorModel& e) { e.clear(); }},
    };
    for (const auto& [name, choose] : choices) {
        SCOPED_TRACE(name);
        // The "value" row writes the very text the slot already has, so the write itself ends the
        // desktop action, not a difference in the text.
        open(slot(SlotLaunchKind::url, QStringLiteral("weixin://"), SlotLaunchSource::system));
        choose(*editor);
        EXPECT_EQ(editor->draft().launchSource, SlotLaunchSource::app);
        EXPECT_FALSE(editor->desktopActionInForce());
        EXPECT_EQ(editor->kindLabels().first(), QStringLiteral("暂不设置"));
    }
}

TEST_F(SlotEditorModelTest, WithoutSystemShortcutsABoundSlotShowsItsOwnTarget)
{
    // On this system the stored system source has no effect: the slot shows its own shortcut,
    // which can be tested, and finishing writes the app as source.
    desktop.system = SystemVersion::parse(QStringLiteral("26.4"), {});
    open(slot(SlotLaunchKind::shortcut, QStringLiteral("打开微信"), SlotLaunchSource::system));
    EXPECT_FALSE(editor->desktopActionInForce());
    EXPECT_EQ(editor->launchKindBinding(), SlotLaunchKind::shortcut);
    EXPECT_TRUE(editor->showsTestLaunch());
    editor->finishEditing();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].slot.launchSource, SlotLaunchSource::app);
}

TEST_F(SlotEditorModelTest, WritingTheTargetForgetsTheApplicationAndANewKindEmptiesTheValue)
{
    SlotConfig chosen = slot(SlotLaunchKind::url, QStringLiteral("weixin://"));
    chosen.applicationName = QStringLiteral("微信");
    open(chosen);

    // The application name described the old target, so a hand-written value drops it. The kind
    // stays, since only the value was written.
    editor->setLaunchValueBinding(QStringLiteral("weixin://dl"));
    EXPECT_EQ(editor->draft().applicationName, std::nullopt);
    EXPECT_EQ(editor->draft().launchKind, SlotLaunchKind::url);

    // The index is the enum value cast to int, so the picker's rows have to keep the order of the
    // enum.
    editor->setLaunchKindIndex(int(SlotLaunchKind::shortcut));
    EXPECT_EQ(editor->draft().launchKind, SlotLaunchKind::shortcut);
    // A link makes no sense as a shortcut name, so the value does not carry over to the new kind.
    EXPECT_EQ(editor->draft().launchValue, QString());
    // The picker reporting its current kind again is no new choice.
    editor->setLaunchValueBinding(QStringLiteral("打开微信"));
    editor->setLaunchKindIndex(int(SlotLaunchKind::shortcut));
    EXPECT_EQ(editor->draft().launchValue, QStringLiteral("打开微信"));
}

TEST_F(SlotEditorModelTest, AnIncompleteTargetIsNamedAndBlocksFinishAndTest)
{
    // Valid and testable are separate: a slot of kind none may be finished, but there is nothing
    // to launch.
    struct Case {
        SlotLaunchKind kind;
        const char* value;
        const char* message; // empty: valid
        bool testable;
    };
    // Two spaces count as no shortcut name, and "weixin" is no full link because it lacks a
    // scheme. The last two links have unusual text after the scheme and must still pass.
    const Case cases[] = {
        {SlotLaunchKind::none, "", "", false},
        {SlotLaunchKind::application, "", "请选择要打开的应用。", false},
        {SlotLaunchKind::application, "com.tencent.WeChat", "", true},
        {SlotLaunchKind::shortcut, "  ", "请填写快捷指令名称。", false},
        {SlotLaunchKind::shortcut, "打开微信", "", true},
        {SlotLaunchKind::url, "weixin", "请填写完整链接，例如 weixin:// 或 https://example.com。", false},
        {SlotLaunchKind::url, "weixin://", "", true},
        {SlotLaunchKind::url, "tel://+86-10086", "", true},
        {SlotLaunchKind::url, "myapp://a!b", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        open(slot(c.kind, QString::fromUtf8(c.value)));
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(editor->invalidLaunchMessage(), message);
        EXPECT_EQ(editor->canFinish(), message.isEmpty());
        EXPECT_EQ(editor->testLaunchEnabled(), c.testable);
        // Called for incomplete targets as well: it must then save nothing, whatever the state of
        // the button.
        editor->finishEditing();
        EXPECT_EQ(saves.size(), message.isEmpty() ? 1 : 0);
    }
}

TEST_F(SlotEditorModelTest, OverlappingTestLaunchesEachReport)
{
    open(slot(SlotLaunchKind::url, QStringLiteral("weixin://")));
    // Answers for the two launches in order: the first link opens, the second does not. The first
    // one's success must not hide the failure of the second.
    desktop.urls.answers = {true, false};
    editor->testLaunch();
    editor->testLaunch();
    // The answers come through the event loop, so no alert can be up right after the calls.
    EXPECT_FALSE(editor->showLaunchError());
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor->showLaunchError(); }));
    EXPECT_EQ(desktop.urls.requested, (QStringList{QStringLiteral("weixin://"), QStringLiteral("weixin://")}));
    // Trying out the target is no edit.
    EXPECT_EQ(editor->draft(), editor->original());
}

TEST_F(SlotEditorModelTest, TestLaunchOpensTheLinkAsWritten)
{
    for (const QString& link :
         {u"tel://10086"_qs, u"myapp://1.2"_qs, u"myapp://OpenPage/X"_qs, u"tel://+86-10086"_qs}) {
        SCOPED_TRACE(link.toStdString());
        // The leading space is the one thing taken off: the link requested below has none.
        open(slot(SlotLaunchKind::url, u" "_qs + link));
        // The desktop lives as long as the fixture, so the last round's request would end the wait
        // below too early.
        desktop.urls.requested.clear();
        desktop.urls.answers = {true};
        editor->testLaunch();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.urls.requested.isEmpty(); }));
        EXPECT_EQ(desktop.urls.requested, QStringList{link});
    }
}

TEST_F(SlotEditorModelTest, ChoosingAnApplicationReplacesTheNameAndIcon)
{
    SlotConfig typed = slot(SlotLaunchKind::url, QStringLiteral("weixin://"));
    // A name typed by hand and an icon are both present, to show that the application replaces
    // even these.
    typed.displayName = QStringLiteral("我的聊天");
    typed.iconFileName = QStringLiteral("old.png");
    open(typed);
    // Neither a shipped icon nor artwork: no icon and no message.
    editor->chooseApplication(application(QStringLiteral("微信")));
    // An import is in progress even for an entry without an icon source. Its end comes later, and
    // finishing is blocked until then.
    EXPECT_TRUE(editor->isImporting());
    EXPECT_FALSE(editor->canFinish());
    waitForIcon();

    // A reference into the editor, valid until the next open() or reset().
    const SlotConfig& draft = editor->draft();
    EXPECT_EQ(draft.displayName, QStringLiteral("微信"));
    EXPECT_EQ(draft.applicationName, QStringLiteral("微信"));
    EXPECT_EQ(draft.launchKind, SlotLaunchKind::application);
    EXPECT_EQ(draft.launchValue, QStringLiteral("com.tencent.WeChat"));
    // The old symbol was "message.fill"; a chosen application brings the general application
    // symbol, seen here because no icon was found.
    EXPECT_EQ(draft.symbolName, QStringLiteral("app.fill"));
    EXPECT_EQ(draft.iconFileName, std::nullopt);
    // No selected application is left once the import has ended, while the name shown to the user
    // remains.
    EXPECT_EQ(editor->selectedApplication(), std::nullopt);
    EXPECT_FALSE(anyAlert());
    EXPECT_EQ(editor->chosenApplicationName(), QStringLiteral("微信"));
}

TEST_F(SlotEditorModelTest, ApplicationIconOutcomes)
{
    // Imported and alert are both false when the entry names no icon source: nothing was promised,
    // so nothing failed.
    struct Case {
        const char* name;
        // A function, not a ready entry, so that its files are made in the round that uses them.
        std::function<ApplicationCatalogEntry()> entry;
        bool imported;
        bool alert;
    };
    const Case cases[] = {
        {"shipped icon",
         [this] {
             shipIcon(QStringLiteral("wechat.png"));
             return application(QStringLiteral("微信"), QStringLiteral("wechat.png"));
         },
         true, false},
        {"shipped icon unreadable",
         [this] {
             // A directory with the icon's name: the path exists but cannot be read as a file.
             QDir().mkpath(environment.bundlePath() + QStringLiteral("/AppCatalog/Icons/broken.png"));
             return application(QStringLiteral("微信"), QStringLiteral("broken.png"));
         },
         false, true},
        {"shipped icon missing", [] { return application(QStringLiteral("微信"), QStringLiteral("missing.png")); },
         false, true},
        {"artwork elsewhere than the artwork host",
         [] {
             // The link is well formed, but its host is not the one artwork may come from, so it
             // ends in the alert.
             return application(QStringLiteral("微信"), std::nullopt,
                                QUrl(QStringLiteral("https://example.com/a.png")));
         },
         false, true},
        {"no icon source", [] { return application(QStringLiteral("微信")); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(SlotConfig::blank());
        editor->chooseApplication(c.entry());
        waitForIcon();
        EXPECT_EQ(editor->draft().iconFileName.has_value(), c.imported);
        EXPECT_EQ(editor->showApplicationIconError(), c.alert);
        // Counts the files written during this sheet, so a failed import must not leave a name in
        // the list.
        EXPECT_EQ(editor->importedFiles().size(), c.imported ? 1 : 0);
        EXPECT_EQ(editor->draft().symbolName, QStringLiteral("app.fill"));
        // Nothing was handed over, so this also removes the imported icon before the next row.
        editor->discard();
    }
}

TEST_F(SlotEditorModelTest, ImportingDisablesTheControlsAndKeepsTheSheetOpen)
{
    open(slot(SlotLaunchKind::url, QStringLiteral("weixin://")));
    // Left unanswered for the whole test, so all the checks below see an import in progress.
    choosePicture();
    EXPECT_TRUE(editor->isImporting());
    // The draft still equals the original, as checked further down. The running import alone
    // counts as a change, so that leaving asks first.
    EXPECT_TRUE(editor->isDirty());
    EXPECT_FALSE(editor->canFinish());
    EXPECT_FALSE(editor->testLaunchEnabled());
    EXPECT_FALSE(editor->clearSlotEnabled());

    // None of these four calls may have an effect now. The model refuses them itself and does not
    // rely on disabled controls.
    editor->chooseSymbol(QStringLiteral("phone.fill"));
    editor->setShowApplicationPicker(true);
    editor->setShowPhotoPicker(true);
    editor->finishEditing();
    EXPECT_EQ(editor->draft(), editor->original());
    EXPECT_FALSE(editor->showApplicationPicker());
    EXPECT_FALSE(editor->showPhotoPicker());
    EXPECT_TRUE(saves.isEmpty());

    // Cancelling still works during an import, but it asks and leaves the sheet open.
    editor->cancel();
    EXPECT_TRUE(editor->showDiscard());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(SlotEditorModelTest, AFailedImportLeavesTheIconAsItWas)
{
    const QString unusable = QStringLiteral("图片未能读取或保存。原来的图标没有改变，请换一张图片重试。");
    // The limit in the message, 1 亿, is 100 million pixels. The headers below claim 30000 x 30000,
    // which is 900 million.
    const QString tooLarge = QStringLiteral("图片太大（超过 1 亿像素），请选择一张较小的图片。");
    // The load can fail in two ways, with an error or with an answer that has no bytes; the
    // remaining rows have bytes that cannot be used.
    const struct {
        const char* name;
        PhotoLibrary::LoadResult result;
        QString message;
    } failures[] = {
        {"unreadable", PhotoLoadError{QStringLiteral("gone")}, unusable},
        {"no bytes", std::optional<QByteArray>(), unusable},
        {"not a picture", std::optional<QByteArray>("not a picture"), unusable},
        // Only its header is there: told from that alone.
        {"PNG header of 30000 x 30000", std::optional<QByteArray>(pngHeaderOf({30000, 30000})), tooLarge},
        {"JPEG header of 30000 x 30000", std::optional<QByteArray>(jpegHeaderOf({30000, 30000})), tooLarge},
    };
    for (const auto& [name, result, message] : failures) {
        SCOPED_TRACE(name);
        open(slot(SlotLaunchKind::none, QString()));
        choosePicture();
        photos.answer(result);
        EXPECT_TRUE(editor->showImportError());
        EXPECT_EQ(editor->importErrorMessage(), message);
        // A failed import has to end as well, or the controls would stay disabled.
        EXPECT_FALSE(editor->isImporting());
        EXPECT_EQ(editor->draft(), editor->original());
        // Checked on disk, so that a partly written icon does not go unnoticed.
        EXPECT_TRUE(storedIcons().isEmpty());
    }
}

TEST_F(SlotEditorModelTest, ANewPictureCancelsTheImportInProgress)
{
    open(SlotConfig::blank());
    choosePicture();
    // Both loads are now pending. Cancelling the first does not take it out of the library, and
    // the editor is still alive, so its completion will run and has to ignore the bytes.
    choosePicture();
    photos.answer(std::optional<QByteArray>(picture(Qt::red))); // the first, cancelled: nothing
    EXPECT_TRUE(editor->isImporting());
    EXPECT_TRUE(storedIcons().isEmpty());
    photos.answer(std::optional<QByteArray>(picture(Qt::blue)));
    EXPECT_FALSE(editor->isImporting());
    // Only the second picture was stored.
    EXPECT_EQ(storedIcons().size(), 1);
}

TEST_F(SlotEditorModelTest, ASymbolIsSelectedOnlyWhileNoPictureIsSet)
{
    open(slot(SlotLaunchKind::none, QString()));
    // Collects all the selected symbols instead of the first, so that two at once would fail.
    const auto selected = [this] {
        QStringList symbols;
        for (const SymbolCell& cell : editor->symbolCells())
            if (cell.selected)
                symbols.append(cell.symbol);
        return symbols;
    };
    EXPECT_EQ(selected(), QStringList{QStringLiteral("message.fill")});
    EXPECT_EQ(editor->photoButtonTitle(), QStringLiteral("从相册选择图标"));
    importPicture(Qt::red);
    // The picture covers the symbol, so no cell is selected, although the draft keeps the symbol's
    // name as checked below.
    EXPECT_EQ(selected(), QStringList());
    EXPECT_EQ(editor->photoButtonTitle(), QStringLiteral("更换图标"));
    EXPECT_EQ(editor->draft().symbolName, QStringLiteral("message.fill"));
    // Choosing a symbol takes the picture off the slot; otherwise the selection would stay empty.
    editor->chooseSymbol(QStringLiteral("house.fill"));
    EXPECT_EQ(selected(), QStringList{QStringLiteral("house.fill")});
}

TEST_F(SlotEditorModelTest, CancelAsksOnlyWhenSomethingChanged)
{
    open(slot(SlotLaunchKind::none, QString()));
    editor->setDisplayName(QStringLiteral("别的"));
    // This is the name slot() gives, so the draft equals the original again. Dirty is a comparison
    // with the original, not a record of edits.
    editor->setDisplayName(QStringLiteral("微信"));
    EXPECT_FALSE(editor->isDirty());
    editor->cancel();
    EXPECT_FALSE(editor->showDiscard());
    EXPECT_EQ(dismissals, 1);

    // Opening again sets the dismissal count back to zero.
    open(slot(SlotLaunchKind::none, QString()));
    editor->chooseSymbol(QStringLiteral("house.fill"));
    editor->cancel();
    EXPECT_TRUE(editor->showDiscard());
    EXPECT_EQ(dismissals, 0);
    editor->discard();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(SlotEditorModelTest, ClearKeepsTheIdentityAndEmptiesTheRest)
{
    // All the parts are filled, so a field that clear() forgot would show in the comparison below.
    SlotConfig full = slot(SlotLaunchKind::application, QStringLiteral("com.tencent.WeChat"), SlotLaunchSource::system);
    full.applicationName = QStringLiteral("微信");
    open(full);
    importPicture(Qt::red);
    editor->setShowClear(true);
    ASSERT_TRUE(editor->showClear());
    editor->clear();

    // The expected result is built from the default slot: only the identity is kept, and the
    // symbol is the one for an empty position.
    SlotConfig empty;
    empty.id = full.id;
    empty.symbolName = QStringLiteral("square.dashed");
    EXPECT_EQ(editor->draft(), empty);
    EXPECT_FALSE(editor->clearSlotEnabled());
    // Clearing takes the icon off the draft but keeps its file on the list. Unused files are dealt
    // with when the sheet is left.
    EXPECT_EQ(editor->importedFiles().size(), 1);
    // Lowered first, so that the check below shows the second call was refused and not that the
    // dialog was still up.
    editor->setShowClear(false);
    editor->setShowClear(true);
    EXPECT_FALSE(editor->showClear());
}

// Every way of leaving the sheet, with the real icon store: the files left
// in the icon directory are exactly the ones handed to onSave.
TEST_F(SlotEditorModelTest, NoImportedIconOutlivesTheSheetUnlessHandedOver)
{
    // One way of leaving. The function works on the editor that is open when it is called, and
    // does everything from the import to the exit.
    struct Case {
        const char* name;
        std::function<void()> leave;
        int handedOver; // files given to onSave; -1: onSave not called
        bool alert = false;
    };
    const Case cases[] = {
        {"picture then finish",
         [this] {
             importPicture(Qt::red);
             editor->finishEditing();
         },
         1},
        {"picture then symbol then finish",
         [this] {
             importPicture(Qt::red);
             // The picture's file is already written at this point. Finishing has to delete it,
             // because the slot no longer uses it.
             editor->chooseSymbol(QStringLiteral("house.fill"));
             editor->finishEditing();
         },
         0},
        {"two pictures then finish",
         [this] {
             importPicture(Qt::red);
             // Replaces the first picture, so only the second file may be handed over.
             importPicture(Qt::blue);
             editor->finishEditing();
         },
         1},
        {"picture then clear then finish",
         [this] {
             importPicture(Qt::red);
             editor->clear();
             editor->finishEditing();
         },
         0},
        {"picture then cancel then discard",
         [this] {
             importPicture(Qt::red);
             editor->cancel();
             editor->discard();
         },
         -1},
        {"discard while a picture loads, then it arrives",
         [this] {
             choosePicture();
             editor->cancel();
             editor->discard();
             // The sheet is finished but the editor still exists, so the completion runs. It must
             // not store an icon now.
             photos.answer(std::optional<QByteArray>(picture(Qt::red)));
         },
         -1},
        {"discard while a picture loads, then it fails",
         [this] {
             choosePicture();
             editor->discard();
             // A failure that comes after the discard must raise no alert.
             photos.answer(PhotoLoadError{QStringLiteral("gone")});
         },
         -1},
        {"the sheet goes away while a picture loads",
         [this] {
             choosePicture();
             editor->discard();
             // The load's context is now gone, so the answer only removes the entry and no
             // completion runs.
             editor.reset();
             photos.answer(std::optional<QByteArray>(picture(Qt::red)));
         },
         -1},
        {"application icon then finish",
         [this] {
             shipIcon(QStringLiteral("wechat.png"));
             editor->chooseApplication(application(QStringLiteral("微信"), QStringLiteral("wechat.png")));
             waitForIcon();
             editor->finishEditing();
         },
         1},
        {"picture then application icon then finish",
         [this] {
             shipIcon(QStringLiteral("wechat.png"));
             importPicture(Qt::red);
             // The application's icon takes the place of the picture, whose file must be gone
             // after finishing.
             editor->chooseApplication(application(QStringLiteral("微信"), QStringLiteral("wechat.png")));
             waitForIcon();
             editor->finishEditing();
         },
         1},
        {"discard before the application icon arrives",
         [this] {
             shipIcon(QStringLiteral("wechat.png"));
             editor->chooseApplication(application(QStringLiteral("微信"), QStringLiteral("wechat.png")));
             editor->discard();
             // Waits after the discard, so that an icon stored late would still be found by the
             // checks.
             waitForIcon();
         },
         -1},
        {"discard before the application icon fails",
         [this] {
             // No such file is shipped. The failure belongs to a sheet that was already left, so
             // it stays silent.
             editor->chooseApplication(application(QStringLiteral("微信"), QStringLiteral("missing.png")));
             editor->discard();
             waitForIcon();
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files handed over in the last round belong to the saved slot, so the editor left them
        // there. They are removed to start each row with an empty directory.
        for (const QString& name : storedIcons())
            IconImageStore::deleteIcon(storage(), name);
        open(slot(SlotLaunchKind::url, QStringLiteral("weixin://")));
        c.leave();

        if (c.handedOver < 0) {
            EXPECT_TRUE(saves.isEmpty());
            EXPECT_TRUE(storedIcons().isEmpty());
        } else {
            ASSERT_EQ(saves.size(), 1);
            EXPECT_EQ(saves[0].files.size(), c.handedOver);
            // Comparing the sets covers both directions: no file is left over, and none that was
            // handed over is missing.
            EXPECT_EQ(storedIcons(), saves[0].files);
            if (c.handedOver == 1) {
                // The saved slot has to name the very file that was handed over.
                EXPECT_EQ(saves[0].slot.iconFileName, *saves[0].files.begin());
            }
        }
        // One row has already destroyed the editor.
        if (editor) {
            EXPECT_TRUE(editor->finished());
            EXPECT_FALSE(anyAlert());
        }
        // Each load was answered, so none can reach the next row's editor.
        EXPECT_TRUE(photos.pending.isEmpty());
    }
}

TEST_F(SlotEditorModelTest, OffersTheShortcutsOfTheFolderUnderTheNameField)
{
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/quillo/shortcuts/");
    writeFile(folder + QStringLiteral("晨间 记录"), "#!/bin/sh\n");
    // A script counts as a shortcut when it can be executed; the .desktop file below is offered
    // without that permission.
    QFile::setPermissions(folder + QStringLiteral("晨间 记录"), QFile::ReadOwner | QFile::ExeOwner);
    // Its Name is W, but the suggestion is the file name without the suffix.
    writeFile(folder + QStringLiteral("晚间.desktop"), "[Desktop Entry]\nType=Application\nName=W\nExec=true\n");
    open(slot(SlotLaunchKind::shortcut, QString()));

    // The typed text is searched for within the names, without its outer spaces. 晚 (U+665A) comes
    // before 晨 (U+6668), which gives the order of the two.
    const std::pair<const char*, QStringList> rows[] = {
        {"", {"晚间", "晨间 记录"}},
        {"晨", {"晨间 记录"}},
        {" 间 ", {"晚间", "晨间 记录"}},
        {"晨间 记录", {}}, // the name is already there
        {"其他", {}},      // a typed name that is no file still stands
    };
    for (const auto& [typed, suggested] : rows) {
        SCOPED_TRACE(typed);
        editor->setLaunchValueBinding(QString::fromUtf8(typed));
        EXPECT_EQ(editor->shortcutSuggestions(), suggested);
        // Suggesting must not alter the field: the text stays as typed, with its spaces.
        EXPECT_EQ(editor->draft().launchValue, QString::fromUtf8(typed));
    }
    // The names are offered for the shortcut kind only.
    editor->setLaunchKindBinding(SlotLaunchKind::url);
    EXPECT_EQ(editor->shortcutSuggestions(), QStringList());
}

TEST_F(SlotEditorModelTest, TheShortcutNoteNamesTheRealFolder)
{
    const QString home = qEnvironmentVariable("HOME");
    const QString root = environment.root();
    // A value for XDG_DATA_HOME and the folder the note should then show.
    struct Row {
        const char* name;
        std::optional<QString> dataHome; // nothing: unset
        QString shown;
    };
    // The path is cleaned before it is shortened: in "/x/..//data/" the x and the two dots cancel
    // out, which leaves "~/data". When the variable is unset, the default below the home directory
    // applies.
    const Row rows[] = {
        {"outside the home directory", root + QStringLiteral("/XDG_DATA_HOME"),
         root + QStringLiteral("/XDG_DATA_HOME/quillo/shortcuts")},
        {"inside it", home + QStringLiteral("/.local/share"), QStringLiteral("~/.local/share/quillo/shortcuts")},
        {"unset", std::nullopt, QStringLiteral("~/.local/share/quillo/shortcuts")},
        {"with dots and slashes", home + QStringLiteral("/x/..//data/"), QStringLiteral("~/data/quillo/shortcuts")},
        // Only the home directory itself is "~", not a name that begins like it.
        {"beside it", home + QStringLiteral("-data"), home + QStringLiteral("-data/quillo/shortcuts")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the sheet is opened, so that the editor built below sees this row's value.
        if (row.dataHome)
            qputenv("XDG_DATA_HOME", QFile::encodeName(*row.dataHome));
        else
            qunsetenv("XDG_DATA_HOME");
        open(slot(SlotLaunchKind::shortcut, QString()));
        EXPECT_EQ(editor->shortcutNote(),
                  QStringLiteral("名称须与快捷指令文件夹 %1 中的文件名完全一致（不含 .desktop）；可先在那里创建同名"
                                 "的可执行脚本或 .desktop 文件，再填写名称。")
                      .arg(row.shown));
    }
}

TEST_F(SlotEditorModelTest, ChoosingAShortcutNamesASlotWithoutAName)
{
    // The last row needs a system on which the desktop's action is in force.
    desktop.system = SystemVersion::parse(QStringLiteral("27.0"), {});
    // Two names per row, because a picked shortcut names the slot at once and a typed one only
    // when the sheet is finished.
    struct Row {
        const char* name;
        SlotConfig slot;
        std::function<void(SlotEditorModel&)> edit;
        const char* nameWhileEditing;
        const char* savedName;
    };
    const auto withName = [](const char* name, const char* shortcut, SlotLaunchSource source = SlotLaunchSource::app) {
        SlotConfig config = slot(SlotLaunchKind::shortcut, QString::fromUtf8(shortcut), source);
        config.displayName = QString::fromUtf8(name);
        return config;
    };
    // The inner function keeps only the pointer. That works because the callers pass string
    // literals, which live as long as the program.
    const auto pick = [](const char* shortcut) {
        return [shortcut](SlotEditorModel& e) { e.chooseShortcut(QString::fromUtf8(shortcut)); };
    };
    // Writes the value one character at a time, as a text field does. A slot named at the first
    // write would end up with only the beginning of the shortcut's name.
    const auto type = [](const char* shortcut) {
        return [shortcut](SlotEditorModel& e) {
            const QString typed = QString::fromUtf8(shortcut);
            for (qsizetype length = 1; length <= typed.size(); ++length)
                e.setLaunchValueBinding(typed.left(length));
        };
    };
    // A name of blanks counts as none. A name equal to the old shortcut counts as taken from it
    // and follows the new choice, while a different one is kept. A typed " 晨间 " gives the name
    // without its spaces.
    const Row rows[] = {
        {"picked, no name", withName("", ""), pick("晨间 记录"), "晨间 记录", "晨间 记录"},
        {"picked, a blank name", withName("  ", ""), pick("晨间 记录"), "晨间 记录", "晨间 记录"},
        {"picked, its own name", withName("早上", ""), pick("晨间 记录"), "早上", "早上"},
        {"picked again, named after the last", withName("晚间", "晚间"), pick("晨间 记录"), "晨间 记录", "晨间 记录"},
        {"typed, no name", withName("", ""), type(" 晨间 "), "", "晨间"},
        {"typed, its own name", withName("早上", ""), type("晨间"), "早上", "早上"},
        // The desktop's bound action runs; the typed value is not what opens.
        {"desktop action", withName("", "打开微信", SlotLaunchSource::system), [](SlotEditorModel&) {}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(row.slot);
        row.edit(*editor);
        EXPECT_EQ(editor->draft().displayName, QString::fromUtf8(row.nameWhileEditing));
        editor->finishEditing();
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(saves[0].slot.displayName, QString::fromUtf8(row.savedName));
        EXPECT_EQ(saves[0].slot.launchKind, SlotLaunchKind::shortcut);
    }
}

TEST_F(SlotEditorModelTest, APickedShortcutIsTheFieldsWrite)
{
    // Bound to the desktop and with an application name, the two things that writing the value by
    // hand takes away.
    SlotConfig chosen = slot(SlotLaunchKind::shortcut, QStringLiteral("晚间"), SlotLaunchSource::system);
    chosen.applicationName = QStringLiteral("微信");
    open(chosen);
    // Must have the same effects as typing the name: the source becomes the app and the
    // application name is dropped.
    editor->chooseShortcut(QStringLiteral("晨间 记录"));
    EXPECT_EQ(editor->draft().launchValue, QStringLiteral("晨间 记录"));
    EXPECT_EQ(editor->draft().launchSource, SlotLaunchSource::app);
    EXPECT_EQ(editor->draft().applicationName, std::nullopt);
}

TEST_F(SlotEditorModelTest, ThePickerOffersTheInstalledApplicationsReadOffTheMainThread)
{
    // One id with dots and one plain one. The picker offers the first as it is and the second with
    // "desktop." in front.
    desktop.installed.set({{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}, {}, {}},
                           {QStringLiteral("vlc"), QStringLiteral("Player"), {}, {}, {}}});
    // The listing cannot end before the test lets it: the picker is shown
    // meanwhile, loading.
    desktop.installed.hold();
    open(SlotConfig::blank());
    editor->setShowApplicationPicker(true);
    ApplicationPickerModel* picker = editor->applicationPicker();
    // Stops the test here if there is no picker, because the pointer is used right after.
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->installedLoading());
    EXPECT_TRUE(picker->installedMatches().isEmpty());

    desktop.installed.release();
    // The result reaches the picker through the event loop, so releasing the listing is not
    // enough.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->installedLoading(); }));
    QStringList offered;
    for (const ApplicationCatalogEntry& entry : picker->installedMatches())
        offered.append(entry.bundleIdentifier);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("org.example.Editor"), QStringLiteral("desktop.vlc")}));
}

// Quillo's own entries, installed or registered by a build tree, open the
// app from its own widget: the picker leaves them out, and only them.
TEST_F(SlotEditorModelTest, ThePickerNeverOffersQuilloItself)
{
    // The app's own id is left out, alone or followed by a dot and one of its own endings. An id
    // that merely begins with the same letters, or differs in case, is offered.
    const std::pair<const char*, bool> rows[] = {
        {"com.tovren.quillo", false},
        {"com.tovren.quillo.widgethost", false},
        {"com.tovren.quillo.build", false},
        {"com.tovren.quillo.build-1a2b", false},
        {"com.tovren.quillo.widgethost.build-1a2b", false},
        {"com.tovren.quillotype", true},
        {"com.tovren.Quillo", true},
        {"org.example.quillo", true},
        {"com.tovren.notes", true},
    };
    QList<InstalledApplication> applications;
    // Filled in the order of the rows, so the comparison at the end checks the picker's order as
    // well.
    QStringList expected;
    for (const auto& [id, offered] : rows) {
        applications.append({QString::fromLatin1(id), QString::fromLatin1(id), {}, {}, {}});
        if (offered)
            expected.append(QString::fromLatin1(id));
    }
    desktop.installed.set(applications);
    open(SlotConfig::blank());
    editor->setShowApplicationPicker(true);
    ApplicationPickerModel* picker = editor->applicationPicker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->installedLoading(); }));
    QStringList offered;
    for (const ApplicationCatalogEntry& entry : picker->installedMatches())
        offered.append(entry.bundleIdentifier);
    EXPECT_EQ(offered, expected);
}

TEST_F(SlotEditorModelTest, APickerClosedWhileReadingDropsTheApplications)
{
    // Keeps the reading unfinished, so that the picker is closed in the middle of it.
    desktop.installed.hold();
    open(SlotConfig::blank());
    editor->setShowApplicationPicker(true);
    // Turns null when the picker is destroyed, which shows that closing really ends it.
    const QPointer<ApplicationPickerModel> closed = editor->applicationPicker();
    editor->setShowApplicationPicker(false);
    // The listing is still held here, so destroying the picker must not wait for the reading to
    // end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
    desktop.installed.release();
    // The reading that was given up must not keep a new picker from getting its list.
    editor->setShowApplicationPicker(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->applicationPicker()->installedLoading(); }));
}

TEST_F(SlotEditorModelTest, AnInstalledApplicationsIconIsImportedFromItsTheme)
{
    // The icon is found by name through the theme, so the test needs the theme's index as well as
    // the picture.
    const QString theme = environment.root() + QStringLiteral("/XDG_DATA_HOME/icons/hicolor");
    writeFile(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
              "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=1024\nType=Scalable\n");
    // One green square fills the whole picture, so the colour of each pixel is known at whatever
    // size it is drawn.
    writeFile(theme + QStringLiteral("/scalable/apps/org.example.Green.svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2" width="2" height="2">)"
              R"(<rect width="2" height="2" fill="#00ff00"/></svg>)");
    open(SlotConfig::blank());
    ApplicationCatalogEntry installed;
    installed.bundleIdentifier = QStringLiteral("desktop.green");
    installed.name = QStringLiteral("绿色");
    // An icon name without directory or suffix, which the theme turns into a file.
    installed.installedIcon = QStringLiteral("org.example.Green");
    editor->chooseApplication(installed);
    waitForIcon();

    const SlotConfig& draft = editor->draft();
    EXPECT_EQ(draft.launchKind, SlotLaunchKind::application);
    EXPECT_EQ(draft.launchValue, QStringLiteral("desktop.green"));
    EXPECT_EQ(draft.applicationName, QStringLiteral("绿色"));
    // Stops the test when there is no icon, because the name is read in the next line.
    ASSERT_TRUE(draft.iconFileName.has_value());
    const QImage stored(environment.sharedContainer() + QStringLiteral("/Icons/") + *draft.iconFileName);
    // The 2 x 2 drawing is stored as 240 x 240. Pixels 0 and 239 are opposite corners, so green in
    // both shows that the picture has no margin there.
    EXPECT_EQ(stored.size(), QSize(240, 240));
    EXPECT_EQ(stored.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(stored.pixel(239, 239), qRgb(0, 255, 0));
    EXPECT_FALSE(anyAlert());
}
