/*
 * Drives the app's shell inside the test process: where QuilloApp sends a URL, how ContentModel
 * turns the store's configure request into a sheet, when ShortcutLinkPrompt asks before a shortcut
 * runs, and how AppInstanceServer treats raw lines. Configure links end up as the store's current
 * request, which the sheet follows, while plain links and shortcut links end in recorders or
 * marker files that the tests read. Fixtures with folders write the file first and only then build
 * or reload the store over it, so the order inside SetUp matters. A change by another process is
 * played by rewriting that file without telling the store.
 */
#include "AppInstanceChannel.h"
#include "AppStoreApplicationSearch.h"
#include "AppWindow.h"
#include "CanonicalUuid.h"
#include "DesktopShortcuts.h"
#include "FakeWidgetHost.h"
#include "FolderEditorModel.h"
#include "FolderJson.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "QuilloApp.h"
#include "SharedStore.h"
#include "ShortcutFolder.h"
#include "ShortcutLinkPrompt.h"
#include "SingleInstanceLock.h"
#include "SlotEditorModel.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "WidgetCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

QuilloModel folderWithLink(const QString& name, const QString& link)
{
    QuilloModel folder = QuilloModel::blank(name);
    folder.slots[0].displayName = QStringLiteral("链接");
    folder.slots[0].launchKind = SlotLaunchKind::url;
    folder.slots[0].launchValue = link;
    return folder;
}

// The tail is appended as it is, so a test can name a slot with "/3", leave the slot out, or pass
// "/64", which does not parse.
QString configureLink(const QuilloModel& folder, const QString& tail = {})
{
    return QStringLiteral("quillo://configure/") + CanonicalUuid::toString(folder.id) + tail;
}

// Writes the folders file as another process would, behind the store.
void writeBehindTheStore(const TestEnvironment& environment, const QList<QuilloModel>& folders)
{
    writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"), *FolderJson::encodeFolders(folders));
}

QString shortcutLink(const QString& name)
{
    // Percent-encoding leaves only ASCII, so fromLatin1 loses nothing: 晨间 becomes
    // %E6%99%A8%E9%97%B4.
    return QStringLiteral("shortcuts://run-shortcut?name=") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// A shortcut that leaves "<name>.marker" in `markers` when it runs.
void writeShortcut(const QString& name, const QString& markers, bool executable = true)
{
    const QString path = ShortcutFolder::directory() + QLatin1Char('/') + name;
    writeFile(path, "#!/bin/sh\n: > '" + QFile::encodeName(markers + QLatin1Char('/') + name) + ".marker'\n");
    // The permissions are set outright, not added to the old ones, so a script made with
    // executable false is present in the folder but cannot be started.
    QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
}

SlotConfig shortcutSlot(SlotLaunchKind kind, const QString& value, SlotLaunchSource source = SlotLaunchSource::app)
{
    SlotConfig slot = SlotConfig::blank();
    slot.launchKind = kind;
    slot.launchValue = value;
    slot.launchSource = source;
    return slot;
}

QStringList names(const QList<QuilloModel>& folders)
{
    QStringList result;
    for (const QuilloModel& folder : folders)
        result.append(folder.name);
    return result;
}

// The app over a file with one folder whose first slot opens a link, on
// a test's desktop.
class AppShellTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        writeBehindTheStore(environment, {folder});
        // emplace builds the store and returns a reference to it, so this one expression can make
        // the store and pass it on to the app's services.
        app = std::make_unique<QuilloApp>(desktop.services(store.emplace(sharedStore, &desktop.widgets), appStore));
    }
    void TearDown() override
    {
        app.reset();
        store.reset();
    }

    // QUrl would read this host as "openpage".
    const QString link = QStringLiteral("myapp://OpenPage/X?b=1");
    // Built from link, so it has to stay below it: members are initialized in the order they are
    // declared.
    const QuilloModel folder = folderWithLink(QStringLiteral("工作"), link);
    TestDesktop desktop;
    // Made as the app starts, after the file is written; the app goes first.
    AppStoreApplicationSearch appStore;
    SharedStore sharedStore;
    std::optional<FolderStore> store;
    std::unique_ptr<QuilloApp> app;
};

// One row of the routing table. The URL comes from a function instead of a string because it may
// need the folder's id, and the folder exists only once the fixture does, after the rows were
// made. slotIndex counts only in rows where request is true; opened says whether the link must
// reach the desktop's opener.
struct Route {
    const char* name;
    QString (*text)(const QuilloModel& folder);
    bool request;
    std::optional<int> slotIndex;
    bool opened;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.name;
}

class AppRoutingTest : public AppShellTest, public ::testing::WithParamInterface<Route> {};

} // namespace

TEST_P(AppRoutingTest, SendsTheURLWhereItBelongs)
{
    const Route& route = GetParam();
    app->openURL(route.text(folder));
    QCoreApplication::processEvents();

    // An ASSERT, because the lines below dereference the request.
    ASSERT_EQ(app->store().configureRequest().has_value(), route.request);
    if (route.request) {
        EXPECT_EQ(app->store().configureRequest()->folderID, folder.id);
        EXPECT_EQ(app->store().configureRequest()->slotIndex, route.slotIndex);
    }
    // The whole list is compared, so a second opening fails too, and so does a link whose spelling
    // changed on the way, such as OpenPage in lower case.
    EXPECT_EQ(desktop.urls.requested, route.opened ? QStringList{folder.slots[0].launchValue} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppRoutingTest,
    ::testing::Values(
        Route{"ConfigureLinkWithSlot", [](const QuilloModel& f) { return configureLink(f, QStringLiteral("/3")); },
              true, 3, false},
        Route{"ConfigureLink", [](const QuilloModel& f) { return configureLink(f); }, true, std::nullopt, false},
        Route{"SchemeInOtherCase",
              [](const QuilloModel& f) { return configureLink(f).replace(0, 6, QStringLiteral("Quillo")); }, false,
              std::nullopt, false},
        Route{"ConfigureLinkThatDoesNotParse",
              [](const QuilloModel& f) { return configureLink(f, QStringLiteral("/64")); }, false, std::nullopt, false},
        Route{"ConfiguredTarget", [](const QuilloModel& f) { return f.slots[0].launchValue; }, false, std::nullopt,
              true},
        Route{"OtherLink", [](const QuilloModel&) { return QStringLiteral("https://example.com/other"); }, false,
              std::nullopt, false},
        Route{
            "ConfiguredTargetInAnotherScheme",
            [](const QuilloModel& f) { return QString(f.slots[0].launchValue).replace(0, 5, QStringLiteral("http")); },
            false, std::nullopt, false},
        Route{"ConfiguredTargetInOtherCase", [](const QuilloModel& f) { return f.slots[0].launchValue.toLower(); },
              false, std::nullopt, false},
        Route{"NotAURL", [](const QuilloModel&) { return QStringLiteral("weixin"); }, false, std::nullopt, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AppShellTest, TheSameLinkTwiceIsTwoRequests)
{
    QSignalSpy presented(&app->content(), &ContentModel::requestPresented);
    app->openURL(configureLink(folder, QStringLiteral("/1")));
    const std::optional<ConfigureRequest> first = app->store().configureRequest();
    app->openURL(configureLink(folder, QStringLiteral("/1")));
    const std::optional<ConfigureRequest> second = app->store().configureRequest();

    ASSERT_TRUE(first && second);
    // Folder and slot are the same, so the fresh id is what sets the second request apart from the
    // first.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->folderID, second->folderID);
    EXPECT_EQ(presented.size(), 2);
}

TEST_F(AppShellTest, BecomingActiveReadsTheFileAgain)
{
    const QuilloModel added = QuilloModel::blank(QStringLiteral("生活"));
    writeBehindTheStore(environment, {folder, added});

    // The state the app started in is no change.
    app->setApplicationState(QGuiApplication::applicationState());
    // The file already holds two folders at this point, so one name means that it was not read.
    EXPECT_EQ(names(app->store().folders()), QStringList{QStringLiteral("工作")});
    // Leaving the foreground reads nothing either; the reload belongs to the step from another
    // state into Active.
    app->setApplicationState(Qt::ApplicationInactive);
    app->setApplicationState(Qt::ApplicationHidden);
    EXPECT_EQ(names(app->store().folders()), QStringList{QStringLiteral("工作")});

    app->setApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(names(app->store().folders()), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    // The home model has to follow the store's reload, not just the store itself.
    EXPECT_EQ(app->home().cards().size(), 2);

    // Active again without a change in between reads nothing.
    writeBehindTheStore(environment, {added});
    app->setApplicationState(Qt::ApplicationActive);
    // The file now holds one folder, so a reload would have brought the count from 2 down to 1.
    EXPECT_EQ(app->store().folders().size(), 2);
}

TEST_F(AppShellTest, ALaterStartHandsItsURLsToTheRunningApp)
{
    const SingleInstanceLock lock(QStringLiteral("app"));
    AppInstanceServer server([this](const AppInstanceChannel::Handover& handover) { app->takeOver(handover); });
    QString error;
    ASSERT_TRUE(server.listen(AppInstanceChannel::socketPath(), lock, &error)) << error.toStdString();

    // The later start waits for the answer; this thread has to answer.
    std::atomic<bool> handedOver = false, answered = false;
    // handedOver is stored before answered, so once the wait below sees answered the result is
    // final. Both are atomic because the two threads share them.
    std::thread later([&] {
        handedOver = AppInstanceChannel::handOver(AppInstanceChannel::socketPath(),
                                                  {false, {configureLink(folder, QStringLiteral("/2")), link}});
        answered = true;
    });
    (void)QTest::qWaitFor([&] { return answered.load(); }, 10000);
    // Joined before any ASSERT can return from the test: destroying a std::thread that is still
    // joinable terminates the process.
    later.join();

    EXPECT_TRUE(handedOver);
    ASSERT_TRUE(app->store().configureRequest());
    EXPECT_EQ(app->store().configureRequest()->slotIndex, 2);
    // One handover carried both links. The opening is waited for because it need not have happened
    // by the time the later start got its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.urls.requested.isEmpty(); }, 5000));
    EXPECT_EQ(desktop.urls.requested, QStringList{link});

    // A second app, without the lock, is refused and leaves the socket alone.
    const SingleInstanceLock another(QStringLiteral("app"));
    AppInstanceServer second([](const AppInstanceChannel::Handover&) {});
    // The first lock is still in scope under the same name, so the second object cannot hold it,
    // and listen has to refuse for that reason.
    EXPECT_FALSE(second.listen(AppInstanceChannel::socketPath(), another, &error));
    EXPECT_TRUE(QFileInfo::exists(AppInstanceChannel::socketPath()));
}

namespace {

class AppShellWindowTest : public AppShellTest {
protected:
    // Runs once before the suite's first SetUp makes an app, since Qt wants the graphics API
    // chosen ahead of the window. Software rendering needs no graphics hardware.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

} // namespace

TEST_F(AppShellWindowTest, TheFirstShowAsksTheWidgetsToReloadOnce)
{
    FakeWidgetHost host;
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    ASSERT_TRUE(host.waitFor(1));
    host.settle();
    // Compared for equality after settle, because waitFor(1) alone would not notice a second
    // request close behind the first.
    EXPECT_EQ(host.requests(), 1);

    // Hiding and bringing forward makes a second show of the same window, and the count has to
    // stay at 1.
    app->window().hide();
    app->bringForward();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    host.settle();
    EXPECT_EQ(host.requests(), 1);
}

TEST_F(AppShellWindowTest, ALaterStartAskingToShowBringsTheWindowForward)
{
    // Neither handover has URLs, so only the leading show flag can make the difference between the
    // two calls.
    app->takeOver({false, {}});
    EXPECT_FALSE(app->window().isVisible());
    app->takeOver({true, {}});
    EXPECT_TRUE(app->window().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
}

TEST_F(AppShellWindowTest, AShortcutLinkShowsTheWindowOnlyWhenItAsks)
{
    QuilloModel shortcuts = QuilloModel::blank(QStringLiteral("快捷"));
    shortcuts.slots[0] = shortcutSlot(SlotLaunchKind::shortcut, QStringLiteral("晨间"));
    // The app started with the single-folder file, so the slot for 晨间 is found only because the
    // file is read again when a link arrives.
    writeBehindTheStore(environment, {folder, shortcuts});
    writeShortcut(QStringLiteral("晨间"), environment.root());
    writeShortcut(QStringLiteral("其他"), environment.root());
    // Polls for the marker instead of checking once, since the script runs in a process of its own
    // and finishes at its own pace.
    const auto ran = [&](const char* name) {
        return QTest::qWaitFor(
            [&] {
                return QFileInfo::exists(environment.root() +
                                         QStringLiteral("/%1.marker").arg(QString::fromUtf8(name)));
            },
            10000);
    };
    ShortcutLinkPrompt& prompt = *app->content().shortcutLinkPrompt();

    // The slot's shortcut runs in the background, as a tap on it would.
    app->openURL(shortcutLink(QStringLiteral("晨间")));
    EXPECT_TRUE(ran("晨间"));
    EXPECT_FALSE(prompt.shown());
    EXPECT_FALSE(app->window().isVisible());

    // 其他 is in the shortcuts folder but in no slot, so it may not run before the person agrees;
    // prompt.run() below plays that answer.
    app->openURL(shortcutLink(QStringLiteral("其他")));
    EXPECT_TRUE(prompt.shown());
    EXPECT_TRUE(app->window().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    prompt.run();
    EXPECT_TRUE(ran("其他"));
}

namespace {

// The root view's sheet of configure requests, without the view.
class ContentModelTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        writeBehindTheStore(environment, {folder});
        // The store member was made before the file was written, so without this reload it would
        // not know the folder and each link would lead to the missing-folder page.
        store.reload();
    }

    const QuilloModel folder = folderWithLink(QStringLiteral("工作"), QStringLiteral("https://example.com"));
    TestDesktop desktop;
    SharedStore sharedStore;
    FolderStore store{sharedStore};
    AppStoreApplicationSearch appStore;
    // Declared last because it is built from desktop, store and appStore; for the same reason it
    // is destroyed before them.
    ContentModel content{desktop.services(store, appStore)};
};

} // namespace

TEST_F(ContentModelTest, ARequestForAFolderOpensItsEditorAtTheSlot)
{
    QSignalSpy presented(&content, &ContentModel::requestPresented);
    store.handleDeepLink(configureLink(folder, QStringLiteral("/3")));

    FolderEditorModel* editor = content.folderEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(content.showsMissingFolder());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    // Opening the sheet only gives the editor its starting slot; the slot is selected after this
    // call, and perhaps not within it, hence the wait below.
    editor->openInitialSlot();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->selectedSlotIndex() == 3; }, 2000)) << editor->selectedSlotIndex();
    EXPECT_NE(editor->slotEditor(), nullptr);
    ASSERT_EQ(presented.size(), 1);
    // The signal carries the request itself, and it has to be the very one the store holds.
    EXPECT_EQ(presented.first().first().value<ConfigureRequest>(), *store.configureRequest());
}

TEST_F(ContentModelTest, ARequestWithoutASlotOpensTheEditorAlone)
{
    store.handleDeepLink(configureLink(folder));
    FolderEditorModel* editor = content.folderEditor();
    ASSERT_NE(editor, nullptr);
    editor->openInitialSlot();
    // Gives a delayed selection the chance to happen, so -1 afterwards means that no slot was
    // chosen and not that it was still to come.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->selectedSlotIndex(), -1);
    EXPECT_EQ(editor->slotEditor(), nullptr);
}

TEST_F(ContentModelTest, ARequestForAMissingFolderShowsThePage)
{
    QuilloModel gone = QuilloModel::blank(QStringLiteral("旧"));
    // The folder was never saved, so its id is valid but unknown to the store. The request is
    // still kept and shown, as a page instead of an editor.
    store.handleDeepLink(configureLink(gone, QStringLiteral("/1")));
    EXPECT_TRUE(content.showsMissingFolder());
    EXPECT_FALSE(content.showsFolderEditor());
    EXPECT_EQ(content.folderEditor(), nullptr);
    EXPECT_EQ(content.texts().missingFolderTitle, QStringLiteral("文件夹不存在"));
    EXPECT_EQ(content.missingFolderSymbol(), QStringLiteral("folder.badge.questionmark"));
    EXPECT_EQ(content.texts().missingFolderDescription, QStringLiteral("这个文件夹可能已经被删除了。"));

    // Closing works through the store: the request is cleared there, and the page goes with it.
    content.closeSheet();
    EXPECT_FALSE(store.configureRequest());
    EXPECT_FALSE(content.showsMissingFolder());
    EXPECT_FALSE(content.presentedRequest());
}

TEST_F(ContentModelTest, TheEditorAskingToBeDismissedClearsTheRequestOnly)
{
    store.handleDeepLink(configureLink(folder));
    QPointer<FolderEditorModel> editor = content.folderEditor();
    ASSERT_TRUE(editor);
    const QList<QuilloModel> before = store.folders();

    editor->cancel(); // nothing changed: it goes at once
    EXPECT_FALSE(store.configureRequest());
    EXPECT_EQ(content.folderEditor(), nullptr);
    EXPECT_FALSE(content.showsFolderEditor());
    EXPECT_FALSE(content.showsMissingFolder());
    EXPECT_EQ(store.folders(), before);
    // The model lets go of the editor at once, yet the object may live a little longer, because
    // its own cancel() is still running when the sheet closes. QPointer turns null when it is
    // really destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 2000));
}

TEST_F(ContentModelTest, ANewRequestReplacesTheOneShown)
{
    QSignalSpy presented(&content, &ContentModel::requestPresented);
    store.handleDeepLink(configureLink(folder, QStringLiteral("/1")));
    QPointer<FolderEditorModel> first = content.folderEditor();
    ASSERT_TRUE(first);

    store.handleDeepLink(configureLink(folder, QStringLiteral("/2")));
    FolderEditorModel* second = content.folderEditor();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(content.showsFolderEditor());
    EXPECT_NE(second, first.data());
    EXPECT_EQ(content.presentedRequest(), store.configureRequest());
    EXPECT_EQ(presented.size(), 2);

    // The replaced editor no longer speaks for the sheet.
    if (first)
        Q_EMIT first->dismissRequested();
    // The old editor can still be alive here, as its deletion may wait for the event loop. Its
    // late signal must not clear the request that now belongs to the second editor.
    EXPECT_TRUE(store.configureRequest());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));

    // A missing folder replaces an editor too, and the other way round.
    store.handleDeepLink(configureLink(QuilloModel::blank(QStringLiteral("旧"))));
    EXPECT_TRUE(content.showsMissingFolder());
    EXPECT_FALSE(content.showsFolderEditor());
    EXPECT_EQ(content.folderEditor(), nullptr);
    store.handleDeepLink(configureLink(folder));
    EXPECT_FALSE(content.showsMissingFolder());
    EXPECT_TRUE(content.showsFolderEditor());
    EXPECT_NE(content.folderEditor(), nullptr);
    // Four links gave four signals: slot 1, slot 2, the missing folder and the folder again. The
    // missing-folder page counts as a presentation as well.
    EXPECT_EQ(presented.size(), 4);
}

namespace {

// Whose question the person answers, and how.
struct LeaveAnswer {
    bool slotEditor;
    // False means the edits are kept, which the test plays by closing the question with
    // setShowDiscard(false).
    bool discard;
};

// One case of a link arriving over an open editor. The answers stand in the order the questions
// come, the slot editor's before the folder editor's, and a kept edit is always the last one,
// because nothing more is asked after it. An empty list means that the editor is replaced without
// a question.
struct LinkWhileEditing {
    const char* name;
    bool editsName;
    bool editsSlot;
    std::vector<LeaveAnswer> answers;
    bool replaced;
};

} // namespace

// A link for another folder gives way to the edits on screen: the request
// waits while the editor asks, one question at a time, and opens only once
// every edit is discarded.
TEST_F(ContentModelTest, ALinkReplacesAnEditorWithEditsOnlyOnceThePersonDiscardsThem)
{
    const QuilloModel other = folderWithLink(QStringLiteral("生活"), QStringLiteral("https://example.org"));
    // Saved so that the second link finds a folder; an unknown id would bring up the
    // missing-folder page instead of an editor.
    ASSERT_TRUE(store.save(other));
    const LinkWhileEditing rows[] = {
        {"untouched", false, false, {}, true},
        {"name edited, discarded", true, false, {{false, true}}, true},
        {"name edited, kept", true, false, {{false, false}}, false},
        {"slot edited, discarded", false, true, {{true, true}}, true},
        {"slot edited, kept", false, true, {{true, false}}, false},
        {"both edited, both discarded", true, true, {{true, true}, {false, true}}, true},
        {"both edited, the folder's kept", true, true, {{true, true}, {false, false}}, false},
    };
    for (const LinkWhileEditing& row : rows) {
        SCOPED_TRACE(row.name);
        store.handleDeepLink(configureLink(folder));
        QPointer<FolderEditorModel> editor = content.folderEditor();
        ASSERT_TRUE(editor);
        // A copy taken before the second link, to be compared with the store's request if the
        // edits are kept.
        const ConfigureRequest shown = *store.configureRequest();
        if (row.editsName)
            editor->setName(QStringLiteral("工作 2"));
        if (row.editsSlot) {
            editor->selectSlot(0);
            editor->slotEditor()->setDisplayName(QStringLiteral("新链接"));
        }

        store.handleDeepLink(configureLink(other));
        for (const LeaveAnswer& answer : row.answers) {
            // Checked before every answer, so in the row where both are edited the first discard
            // alone must not let the waiting link through.
            ASSERT_EQ(content.folderEditor(), editor.data()) << "replaced before the answer";
            ASSERT_TRUE(content.waitingRequest());
            if (answer.slotEditor) {
                SlotEditorModel* slotEditor = editor->slotEditor();
                ASSERT_NE(slotEditor, nullptr);
                ASSERT_TRUE(slotEditor->showDiscard());
                // Only one question may be up: while the slot editor asks, the folder editor has
                // to stay quiet even if its name was edited too.
                EXPECT_FALSE(editor->showDiscard());
                answer.discard ? slotEditor->discard() : slotEditor->setShowDiscard(false);
            } else {
                ASSERT_TRUE(editor->showDiscard());
                answer.discard ? editor->discard() : editor->setShowDiscard(false);
            }
        }

        // Nothing waits any longer, whichever way the answers went: the link was either opened or
        // dropped.
        EXPECT_FALSE(content.waitingRequest());
        EXPECT_EQ(content.presentedRequest(), store.configureRequest());
        if (row.replaced) {
            ASSERT_NE(content.folderEditor(), nullptr);
            EXPECT_NE(content.folderEditor(), editor.data());
            EXPECT_EQ(content.folderEditor()->original().id, other.id);
        } else {
            EXPECT_EQ(content.folderEditor(), editor.data());
            // Keeping the edits drops the new link, so the store must hold the request the visible
            // editor was opened for, not the one for the other folder.
            EXPECT_EQ(store.configureRequest(), shown);
            EXPECT_FALSE(editor->showDiscard());
            EXPECT_EQ(editor->name(), row.editsName ? QStringLiteral("工作 2") : QStringLiteral("工作"));
            // The slot's text is checked only if the slot editor's question was the one answered
            // with keep. In the last row the slot edit was already discarded and only the folder's
            // name survives.
            if (row.editsSlot && row.answers.back().slotEditor) {
                EXPECT_EQ(editor->slotEditor()->displayName(), QStringLiteral("新链接"));
            }
            // Kept for good: nothing replaces it later.
            QCoreApplication::processEvents();
            EXPECT_EQ(content.folderEditor(), editor.data());
            // Clears the kept edits, inner editor first, so that they cannot hold up the first
            // link of the next row; all rows share this one fixture.
            if (editor->slotEditor())
                editor->slotEditor()->discard();
            editor->discard();
        }
        content.closeSheet();
        EXPECT_FALSE(store.configureRequest());
    }
}

TEST_F(ContentModelTest, ALinkThatComesWhileTheEditorAsksTakesTheWaitingOnesPlace)
{
    const QuilloModel other = folderWithLink(QStringLiteral("生活"), QStringLiteral("https://example.org"));
    ASSERT_TRUE(store.save(other));
    store.handleDeepLink(configureLink(folder));
    FolderEditorModel* editor = content.folderEditor();
    editor->setName(QStringLiteral("工作 2"));
    store.handleDeepLink(configureLink(other));
    // Only one request can wait. The link to the other folder is already waiting, and this one
    // takes its place, so the discard below opens folder at slot 2 and the other folder never
    // appears.
    store.handleDeepLink(configureLink(folder, QStringLiteral("/2")));
    ASSERT_TRUE(editor->showDiscard());
    EXPECT_EQ(content.folderEditor(), editor);
    editor->discard();
    ASSERT_NE(content.folderEditor(), nullptr);
    EXPECT_NE(content.folderEditor(), editor);
    EXPECT_EQ(content.folderEditor()->original().id, folder.id);
    EXPECT_EQ(content.folderEditor()->initialSlotIndex(), 2);
    // The new editor starts from the stored folder, so the unsaved 工作 2 is gone although both
    // editors are for the same folder.
    EXPECT_EQ(content.folderEditor()->name(), QStringLiteral("工作"));
}

TEST_F(ContentModelTest, TheTabs)
{
    ASSERT_EQ(content.tabs().size(), 2);
    const ContentTab folders = content.tabs()[0];
    const ContentTab help = content.tabs()[1];
    EXPECT_EQ(folders.title, QStringLiteral("文件夹"));
    EXPECT_EQ(folders.symbol, QStringLiteral("folder.fill"));
    EXPECT_EQ(help.title, QStringLiteral("使用帮助"));
    EXPECT_EQ(help.symbol, QStringLiteral("questionmark.circle.fill"));
    EXPECT_EQ(content.currentTab(), 0);
    content.setCurrentTab(1);
    EXPECT_EQ(content.currentTab(), 1);
    // With two tabs the valid indexes are 0 and 1; 2 is ignored and the current tab stays where it
    // was.
    content.setCurrentTab(2);
    EXPECT_EQ(content.currentTab(), 1);
}

namespace {

// The question before a shortcut link from elsewhere runs, over a folders
// file with shortcut slots and a shortcuts folder of the test's own; the
// launcher only records what it is handed.
class ShortcutLinkPromptTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        for (const char* name : {"晨间", "链接", "主屏", "其他", "其他 2", "之后"})
            writeShortcut(QString::fromUtf8(name), environment.root());
        // Present but not executable: a file that nothing can run needs no question.
        writeShortcut(QStringLiteral("只读"), environment.root(), false);
        // The link names this shortcut without its suffix, so the prompt has to show 桌面 as the
        // name and 桌面.desktop as the file.
        writeFile(ShortcutFolder::directory() + QStringLiteral("/桌面.desktop"),
                  "[Desktop Entry]\nType=Application\nName=D\nExec=true\n");
        writeBehindTheStore(environment, {folder});
        store.reload();
    }

    [[nodiscard]] static QString path(const QString& file) { return ShortcutFolder::directory() + '/' + file; }

    // Three kinds of slot that decide whether a link may run unasked. The first has spaces around
    // its name and must still match 晨间, the second holds a whole shortcut link instead of a name,
    // and the third is bound with the system source, which does not count, so 主屏 is asked about.
    const QuilloModel folder = [] {
        QuilloModel made = QuilloModel::blank(QStringLiteral("快捷"));
        made.slots[0] = shortcutSlot(SlotLaunchKind::shortcut, QStringLiteral(" 晨间 "));
        made.slots[1] = shortcutSlot(SlotLaunchKind::url, shortcutLink(QStringLiteral("链接")));
        made.slots[2] = shortcutSlot(SlotLaunchKind::shortcut, QStringLiteral("主屏"), SlotLaunchSource::system);
        return made;
    }();
    SharedStore sharedStore;
    FolderStore store{sharedStore};
    QStringList launched;
    DesktopShortcuts shortcuts;
    // Declared last, since it works on the store and the shortcuts above and its callback appends
    // to launched.
    ShortcutLinkPrompt prompt{store, shortcuts, [this](const QString& url) { launched.append(url); }};
};

struct ShortcutLink {
    const char* name;
    QString url;
    // The shortcut and file asked about; none when it goes to the launcher at once.
    std::optional<std::pair<const char*, const char*>> question;
};

void PrintTo(const ShortcutLink& row, std::ostream* out)
{
    *out << row.name;
}

class ShortcutLinkRouteTest : public ShortcutLinkPromptTest, public ::testing::WithParamInterface<ShortcutLink> {};

} // namespace

TEST_P(ShortcutLinkRouteTest, RunsASlotsShortcutAndAsksForAnyOther)
{
    const ShortcutLink& row = GetParam();
    // receive returns true when the link led to a question and false when it went straight to the
    // launcher.
    EXPECT_EQ(prompt.receive(row.url), row.question.has_value());
    EXPECT_EQ(prompt.shown(), row.question.has_value());
    if (row.question) {
        EXPECT_EQ(prompt.shortcutName(), QString::fromUtf8(row.question->first));
        EXPECT_EQ(prompt.filePath(), path(QString::fromUtf8(row.question->second)));
        EXPECT_TRUE(launched.isEmpty());
    } else {
        // The launcher gets the link exactly as it came: the row with lower-case escapes is
        // matched by its decoded name but not rewritten.
        EXPECT_EQ(launched, QStringList{row.url});
    }
}

// The rows without a question fall into two groups: shortcuts that a slot already names, and names
// that lead to nothing runnable, which are missing, not executable or contain a slash. Everything
// else that could run is asked about.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutLinkRouteTest,
    ::testing::Values(
        ShortcutLink{"ASlotsShortcut", shortcutLink(QStringLiteral("晨间")), std::nullopt},
        ShortcutLink{"ASlotsShortcutEscapedOtherwise",
                     QStringLiteral("shortcuts://run-shortcut?name=%e6%99%a8%e9%97%b4"), std::nullopt},
        ShortcutLink{"ALinkSlotsShortcut", shortcutLink(QStringLiteral("链接")), std::nullopt},
        ShortcutLink{"AnotherShortcut", shortcutLink(QStringLiteral("其他")), std::pair{"其他", "其他"}},
        ShortcutLink{"AnotherDesktopFile", shortcutLink(QStringLiteral("桌面")), std::pair{"桌面", "桌面.desktop"}},
        ShortcutLink{"AShortcutBoundOnTheHomeScreen", shortcutLink(QStringLiteral("主屏")), std::pair{"主屏", "主屏"}},
        // The launcher says it failed; nothing can run.
        ShortcutLink{"NoSuchShortcut", shortcutLink(QStringLiteral("没有")), std::nullopt},
        ShortcutLink{"AFileThatIsNotExecutable", shortcutLink(QStringLiteral("只读")), std::nullopt},
        ShortcutLink{"ANameWithASlash", shortcutLink(QStringLiteral("../晨间")), std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ShortcutLinkPromptTest, AsksOneLinkAtATimeAndRemembersNoAnswer)
{
    const QString other = shortcutLink(QStringLiteral("其他")), second = shortcutLink(QStringLiteral("其他 2"));
    QSignalSpy changed(&prompt, &ShortcutLinkPrompt::questionChanged);
    EXPECT_TRUE(prompt.receive(other));
    EXPECT_TRUE(prompt.receive(second));
    // A slot's shortcut does not wait behind the questions.
    EXPECT_FALSE(prompt.receive(shortcutLink(QStringLiteral("晨间"))));
    EXPECT_EQ(launched, QStringList{shortcutLink(QStringLiteral("晨间"))});
    // The second link joined the queue without a signal, because the question on screen did not
    // change.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(prompt.texts().shortcutLinkTitle, QStringLiteral("运行快捷指令？"));
    EXPECT_EQ(prompt.message(), QStringLiteral("另一个程序请求运行快捷指令“其他”。\n") + path(QStringLiteral("其他")));
    EXPECT_EQ(prompt.texts().shortcutLinkRun, QStringLiteral("运行"));
    EXPECT_EQ(prompt.commonTexts().cancel, QStringLiteral("取消"));

    launched.clear();
    // Launches the link on screen and moves straight on to the waiting one, so the prompt stays up
    // with the next name and file.
    prompt.run();
    EXPECT_EQ(launched, QStringList{other});
    EXPECT_TRUE(prompt.shown());
    EXPECT_EQ(prompt.shortcutName(), QStringLiteral("其他 2"));
    EXPECT_EQ(prompt.filePath(), path(QStringLiteral("其他 2")));
    prompt.cancel();
    EXPECT_EQ(launched, QStringList{other});
    EXPECT_FALSE(prompt.shown());
    EXPECT_EQ(prompt.message(), QString());
    // One signal for the first question, one as run moved to the second, and one as cancel left
    // nothing to ask.
    EXPECT_EQ(changed.size(), 3);

    // Nothing up: no answer does anything.
    prompt.run();
    prompt.cancel();
    EXPECT_EQ(launched, QStringList{other});

    // The same link again asks again, and 取消 leaves it unrun.
    EXPECT_TRUE(prompt.receive(other));
    prompt.cancel();
    EXPECT_TRUE(prompt.receive(other));
    prompt.run();
    EXPECT_EQ(launched, (QStringList{other, other}));
}

TEST_F(ShortcutLinkPromptTest, ReadsTheFoldersFileAsTheLinkArrives)
{
    QuilloModel changed = folder;
    changed.slots[0] = shortcutSlot(SlotLaunchKind::shortcut, QStringLiteral("之后"));
    writeBehindTheStore(environment, {changed});

    // In the file 之后 has taken the slot of 晨间, and the test does not reload the store. So 之后 now
    // runs unasked and 晨间 is asked about, the reverse of the routing rows.
    EXPECT_FALSE(prompt.receive(shortcutLink(QStringLiteral("之后"))));
    EXPECT_TRUE(prompt.receive(shortcutLink(QStringLiteral("晨间"))));
    EXPECT_EQ(launched, QStringList{shortcutLink(QStringLiteral("之后"))});
    // The fresh reading went into the store itself, so the folders it offers elsewhere agree with
    // the prompt's decision.
    ASSERT_EQ(store.folders().size(), 1);
    EXPECT_EQ(store.folders()[0].slots[0].launchValue, QStringLiteral("之后"));
}

namespace {

// What the running app's side of the instance channel makes of raw lines.
class AppInstanceLineTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.listen(AppInstanceChannel::socketPath(), lock, &error)) << error.toStdString();
    }

    // What the server answered before it closed the connection.
    QByteArray send(const QByteArray& bytes)
    {
        // The server lives on this same thread, so the wait must run the event loop for it to read
        // and answer. The closed connection marks the end of the answer, and the last readAll
        // picks up bytes that came in together with the close.
        QLocalSocket socket;
        socket.connectToServer(AppInstanceChannel::socketPath());
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return socket.state() == QLocalSocket::UnconnectedState;
            },
            5000);
        return answer + socket.readAll();
    }

    const SingleInstanceLock lock{QStringLiteral("app")};
    // Declared before the server, whose callback appends to it, so that it is destroyed after the
    // server.
    QList<AppInstanceChannel::Handover> received;
    AppInstanceServer server{[this](const AppInstanceChannel::Handover& handover) { received.append(handover); }};
};

} // namespace

TEST_F(AppInstanceLineTest, AnswersAWholeLineAndEndsAnythingElse)
{
    const AppInstanceChannel::Handover handover{true, {QStringLiteral("quillo://configure/x"), QStringLiteral("链接")}};
    EXPECT_EQ(AppInstanceChannel::decode(AppInstanceChannel::encode(handover)), handover);
    EXPECT_EQ(send(AppInstanceChannel::encode(handover)), QByteArray("{\"ok\":true}\n"));
    EXPECT_EQ(received, QList<AppInstanceChannel::Handover>{handover});

    for (const QByteArray& line :
         {QByteArray("not json\n"), QByteArray("{\"show\":1,\"urls\":[]}\n"), QByteArray("{\"show\":true}\n"),
          QByteArray("{\"show\":true,\"urls\":[1]}\n"), QByteArray("[]\n")})
        EXPECT_EQ(send(line), QByteArray()) << line.toStdString();

    // The longest line is taken; one byte more ends the connection.
    const QByteArray head = "{\"show\":false,\"urls\":[\"";
    const QByteArray tail = "\"]}\n";
    // The tail's newline counts towards the limit. Head is 23 bytes and tail 4, so the filler is
    // the maximum less 27 and the whole line is exactly as long as allowed.
    const QByteArray longest =
        head + QByteArray(AppInstanceChannel::maximumLineLength - head.size() - tail.size(), 'a') + tail;
    EXPECT_EQ(send(longest), QByteArray("{\"ok\":true}\n"));
    EXPECT_EQ(send(head + QByteArray(AppInstanceChannel::maximumLineLength, 'a') + tail), QByteArray());
    // No newline ever comes here, so the limit has to hold for bytes still being gathered, not
    // only for finished lines.
    EXPECT_EQ(send(QByteArray(AppInstanceChannel::maximumLineLength + 1, 'a')), QByteArray());
    // Only the first handover and the longest line were passed on. The lines in between failed on
    // their shape, such as a number for show, missing urls, a number among the urls or an array at
    // the top, and left no trace.
    EXPECT_EQ(received.size(), 2);
}

TEST(AppInstanceHandOverTest, NobodyListeningIsNoHandOver)
{
    TestEnvironment environment;
    // A fresh environment has no server on its socket path. The false result tells a starting app
    // that nobody took its links.
    EXPECT_FALSE(AppInstanceChannel::handOver(AppInstanceChannel::socketPath(), {true, {}}, 500));
}
