/*
 * Checks how the address of a slot (folder, index and widget size) is resolved to an action, and
 * how that action is carried out. SetUp saves a sample folder in the store, from which
 * SlotLauncher::destination and OpenSlotIntents::perform look up the slot. The launcher then works
 * on fakes of the workspace, the URL opener and the shortcuts: a test sets their answers
 * beforehand and reads the recorded requests afterwards. A fixture lasts for a whole table of
 * cases, so what a row compares has to be reset before that row runs.
 */
#include "ApplicationWorkspace.h"
#include "CanonicalUuid.h"
#include "DesktopFakes.h"
#include "FoldersFileWriter.h"
#include "IntentSystemContext.h"
#include "LaunchDiagnostics.h"
#include "OpenSlotIntents.h"
#include "SharedStore.h"
#include "SlotLauncher.h"
#include "TestEnvironment.h"
#include "URLOpener.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

namespace {

using OpenSlotIntents::Failure;
using Result = ApplicationWorkspace::Result;

// Shared by the saved folder and the addresses built in the tests. The id used for the missing
// folder must stay different from it.
const QUuid folderID = QUuid::fromString(QStringLiteral("{7d444840-9dc0-11d1-b245-5ffdce74fad2}"));

// Slot indices of the sample folder.
enum Slot {
    // The first seven lie within the 9 slots of the small layout, so they can be reached without
    // naming a size.
    notesApp = 0,
    webLink = 1,
    boundOnHomeScreen = 2,
    // Left out of sampleFolder on purpose, so it stays as the blank folder has it.
    blankSlot = 3,
    weixinHome = 4,
    badIdentifier = 5,
    serviceNumber = 6,
    // Past the 9 slots shown small but within the 21 shown medium, so whether it resolves depends
    // on the size.
    mediumOnly = 12,
};

// The source defaults to app; system marks a slot bound on the home screen, which resolves
// differently from one system version to another.
SlotConfig slot(SlotLaunchKind kind, const QString& value, SlotLaunchSource source = SlotLaunchSource::app)
{
    SlotConfig config = SlotConfig::blank();
    config.launchKind = kind;
    config.launchValue = value;
    config.launchSource = source;
    return config;
}

// 36 slots: 9 shown small (3 × 3), 21 medium (7 × 3), 36 large.
QuilloModel sampleFolder()
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.id = folderID;
    // The surrounding spaces are deliberate: the identifier must be trimmed before it is used.
    folder.slots[notesApp] = slot(SlotLaunchKind::application, QStringLiteral(" com.example.notes "));
    folder.slots[webLink] = slot(SlotLaunchKind::url, QStringLiteral("https://example.com/a"));
    // Its identifier is well formed, so when resolving fails, the system source is the reason.
    folder.slots[boundOnHomeScreen] =
        slot(SlotLaunchKind::application, QStringLiteral("com.example.bound"), SlotLaunchSource::system);
    folder.slots[weixinHome] = slot(SlotLaunchKind::url, QStringLiteral("weixin://"));
    folder.slots[badIdentifier] = slot(SlotLaunchKind::application, QStringLiteral("not an identifier"));
    folder.slots[serviceNumber] = slot(SlotLaunchKind::url, QStringLiteral("tel://10086"));
    folder.slots[mediumOnly] = slot(SlotLaunchKind::application, QStringLiteral("com.example.medium"));
    return folder;
}

// Plays the system's part in an intent: says whether it runs in the background and whether it may
// continue in front, and counts how often it was asked to. A context changes when continuing, so
// it serves for one launch.
class FakeContext : public IntentSystemContext {
public:
    bool background = true;
    bool canContinue = true;
    std::optional<QString> declined; // the error continuing in the foreground gives
    int continued = 0;

    bool isBackground() const override { return background; }
    bool canContinueInForeground() const override { return canContinue; }
    void continueInForeground(std::function<void(std::optional<QString>)> done) override
    {
        ++continued;
        // Set even if continuing is then declined, so code that asks again later sees the
        // foreground. What must be recorded is the state at the start.
        background = false;
        // Answers from the event loop, not inside the call, so a caller cannot rely on an
        // immediate reply. The error is copied now, so the timer does not need this object any
        // more.
        QTimer::singleShot(0, [done = std::move(done), error = declined] { done(error); });
    }
};

class SlotLauncherTest : public WithTestEnvironment {
protected:
    // Saved anew for each test; the launcher and the intents find the folder through the store.
    void SetUp() override { ASSERT_TRUE(FoldersFileWriter(store).save({sampleFolder()})); }

    // Starts a perform, runs the event loop until it completes and checks
    // that it completed once, and not inside the call.
    std::optional<Failure> run(const std::function<void(OpenSlotIntents::Completion)>& perform)
    {
        // Shared with the callback, so a completion arriving after run has returned still writes
        // to valid memory.
        struct Outcome {
            int calls = 0;
            std::optional<Failure> failure;
        };
        const auto outcome = std::make_shared<Outcome>();
        perform([outcome](std::optional<Failure> failure) {
            ++outcome->calls;
            outcome->failure = std::move(failure);
        });
        // Catches a perform that completes before it returns.
        EXPECT_EQ(outcome->calls, 0);
        // All 100 turns are run even when the completion came early, so that a second call is
        // counted too. Several turns are needed because one step may post the next, as continuing
        // in the foreground does.
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(outcome->calls, 1);
        return outcome->failure;
    }

    // Returns the events in the order recorded. A missing or unreadable file gives an empty array,
    // which then fails the comparison with the expected stages.
    [[nodiscard]] static QJsonArray recordedEvents()
    {
        const auto path = LaunchDiagnostics::filePath();
        if (!path)
            return {};
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("events")).toArray();
    }

    // Members are built in the order they are declared, and the initialiser of the launcher uses
    // the three fakes, so they must stay above it.
    SharedStore store;
    FakeURLOpener opener;
    FakeApplicationWorkspace workspace;
    FakeShortcuts shortcuts;
    // As the app records the stages of a launch: in its diagnostic file.
    SlotLauncher launcher{opener, workspace, shortcuts, SystemVersion{},
                          [](const QString& stage, bool background, bool fallback) {
                              LaunchDiagnostics::record(stage, background, fallback);
                          }};
};

QString folderText()
{
    // The plain form without braces; an id in braces is refused, as one of the cases shows.
    return CanonicalUuid::toString(folderID);
}

} // namespace

TEST_F(SlotLauncherTest, ResolvesAddressesByTheSizesLayout)
{
    using Expected = std::variant<SlotLaunchAction, SlotOpenError>;
    // The expected value is either the action or the error. invalidPosition stands for an address
    // that is malformed or out of range, cannotOpen for a proper address with nothing to open
    // behind it.
    struct Case {
        const char* name;
        QString folder;
        qint64 index;
        std::optional<QString> size;
        const char* version;
        Expected expected;
    };
    const auto app = [](const char* id) { return SlotLaunchAction::application(QLatin1String(id)); };
    // Index 63 passes the range check but lies beyond the 36 slots, hence cannotOpen, while 64 is
    // already invalid. The indices beyond 32 bits would reach the blank slot and the notes app if
    // they were cut. Sizes are matched exactly: "Medium" is unknown and falls back to small, where
    // index 12 is not shown.
    const Case cases[] = {
        {"application, trimmed", folderText(), notesApp, std::nullopt, "27.0", app("com.example.notes")},
        {"lower-case folder id", folderText().toLower(), notesApp, {}, "27.0", app("com.example.notes")},
        {"link", folderText(), webLink, QStringLiteral("large"), "27.0",
         SlotLaunchAction::link(QStringLiteral("https://example.com/a"))},
        {"service number, as written",
         folderText(),
         serviceNumber,
         {},
         "27.0",
         SlotLaunchAction::link(QStringLiteral("tel://10086"))},
        {"folder id not a UUID", QStringLiteral("常用"), notesApp, {}, "27.0", SlotOpenError::invalidPosition},
        {"folder id in braces",
         QStringLiteral("{") + folderText() + QStringLiteral("}"),
         notesApp,
         {},
         "27.0",
         SlotOpenError::invalidPosition},
        {"index -1", folderText(), -1, {}, "27.0", SlotOpenError::invalidPosition},
        {"index 64", folderText(), 64, QStringLiteral("large"), "27.0", SlotOpenError::invalidPosition},
        // Cut to 32 bits, these would be 3 and 0.
        {"index 2^32 + 3", folderText(), 4294967299, {}, "27.0", SlotOpenError::invalidPosition},
        {"index -2^32", folderText(), -4294967296, {}, "27.0", SlotOpenError::invalidPosition},
        {"index 63 passes the range check", folderText(), 63, QStringLiteral("large"), "27.0",
         SlotOpenError::cannotOpen},
        {"index 9 of a small 3 × 3", folderText(), 9, QStringLiteral("small"), "27.0", SlotOpenError::cannotOpen},
        {"medium layout", folderText(), mediumOnly, QStringLiteral("medium"), "27.0", app("com.example.medium")},
        {"no size: small layout", folderText(), mediumOnly, {}, "27.0", SlotOpenError::cannotOpen},
        {"unknown size: small layout", folderText(), mediumOnly, QStringLiteral("Medium"), "27.0",
         SlotOpenError::cannotOpen},
        {"missing folder",
         QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"),
         notesApp,
         {},
         "27.0",
         SlotOpenError::cannotOpen},
        {"bound on the home screen, 27.0", folderText(), boundOnHomeScreen, {}, "27.0", SlotOpenError::cannotOpen},
        {"bound on the home screen, 26.4", folderText(), boundOnHomeScreen, {}, "26.4", app("com.example.bound")},
        {"unconfigured", folderText(), blankSlot, {}, "26.4", SlotOpenError::cannotOpen},
        {"identifier that does not normalise", folderText(), badIdentifier, {}, "27.0", SlotOpenError::cannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passed in as a value, so rules for several system versions can be checked on one
        // machine.
        const SystemVersion system = SystemVersion::parse(QString::fromLatin1(c.version), {});
        EXPECT_EQ(SlotLauncher::destination(store, c.folder, c.index, c.size, system), c.expected);
    }
}

TEST_F(SlotLauncherTest, ShortcutLinksRunTheShortcutsItIsGiven)
{
    shortcuts.shortcuts = {QStringLiteral("晨间")};
    // Optionals, so that an answer of false can be told from no answer yet.
    std::optional<bool> ran, missing;

    launcher.openURL(QStringLiteral("shortcuts://run-shortcut?name=%E6%99%A8%E9%97%B4"),
                     [&](bool opened) { ran = opened; });
    launcher.openURL(QStringLiteral("shortcuts://run-shortcut?name=missing"), [&](bool opened) { missing = opened; });

    // Waits until both have a value, whichever it is. The callbacks write to local variables, so
    // the test must not end before they have run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran && missing; }));
    EXPECT_EQ(ran, true);
    EXPECT_EQ(missing, false);
    // The missing shortcut was asked for as well: whether it exists is decided by the shortcuts,
    // not by the launcher. The first name arrives with its percent encoding decoded.
    EXPECT_EQ(shortcuts.ran, (QStringList{QStringLiteral("晨间"), QStringLiteral("missing")}));
    // Shortcut links must not go to the URL opener as well.
    EXPECT_TRUE(opener.requested.isEmpty());
}

TEST_F(SlotLauncherTest, OpensApplicationsOnlyWithNormalisedIdentifiers)
{
    struct Case {
        const char* identifier;
        Result answer;
        SlotLauncher::ApplicationOpenResult expected;
        QStringList requested;
    };
    using Open = SlotLauncher::ApplicationOpenResult;
    // In the last two rows the workspace would accept, so the refusal comes from the identifier
    // check, and the empty list shows that the workspace was not asked.
    const Case cases[] = {
        {" com.example.notes\n", Result::accepted, Open::accepted, {QStringLiteral("com.example.notes")}},
        {"com.example.notes", Result::rejected, Open::rejected, {QStringLiteral("com.example.notes")}},
        {"notes", Result::accepted, Open::rejected, {}},
        {"com..notes", Result::accepted, Open::rejected, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        workspace.requested.clear();
        workspace.answer = c.answer;
        EXPECT_EQ(launcher.openApplication(QString::fromUtf8(c.identifier)), c.expected);
        EXPECT_EQ(workspace.requested, c.requested);
    }
    // The stages in the diagnostic record end in these names, as in "workspace-notAppHome", so
    // renaming a value would change the record.
    EXPECT_EQ(rawValue(Open::notAppHome), QStringLiteral("notAppHome"));
    EXPECT_EQ(rawValue(Open::accepted), QStringLiteral("accepted"));
}

TEST_F(SlotLauncherTest, ForegroundIntentOpensOrFailsWithTheFixedMessage)
{
    struct Case {
        const char* name;
        qint64 index;
        Result workspaceAnswer;
        QList<bool> openerAnswers;
        std::optional<Failure> expected;
        QStringList opened;
    };
    // The opener's answers are used one per request. A row with none expects that no URL is
    // opened.
    const Case cases[] = {
        {"application accepted", notesApp, Result::accepted, {}, std::nullopt, {}},
        {"application refused", notesApp, Result::rejected, {}, Failure{SlotOpenError::cannotOpen}, {}},
        {"link opened", webLink, Result::accepted, {true}, std::nullopt, {u"https://example.com/a"_qs}},
        {"link refused",
         webLink,
         Result::accepted,
         {false},
         Failure{SlotOpenError::cannotOpen},
         {u"https://example.com/a"_qs}},
        {"service number as written", serviceNumber, Result::accepted, {true}, std::nullopt, {u"tel://10086"_qs}},
        {"position gone", 64, Result::accepted, {}, Failure{SlotOpenError::invalidPosition}, {}},
        {"index 2^32 + 3", 4294967299, Result::accepted, {}, Failure{SlotOpenError::invalidPosition}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.answer = c.workspaceAnswer;
        opener.answers = c.openerAnswers;
        opener.requested.clear();
        // The small size goes with the slots used here, which all lie within its 9.
        const OpenSlotIntent intent(folderID, c.index, FolderWidgetSize::small);
        EXPECT_EQ(run([&](auto done) { OpenSlotIntents::perform(store, intent, launcher, std::move(done)); }),
                  c.expected);
        EXPECT_EQ(opener.requested, c.opened);
    }
    // Only the background intent keeps a diagnostic record.
    EXPECT_FALSE(QFile::exists(*LaunchDiagnostics::filePath()));
    EXPECT_EQ(Failure{SlotOpenError::cannotOpen}.description(),
              QStringLiteral("未能打开。请确认目标 App 已安装，或检查快捷指令名称和链接。"));
}

TEST_F(SlotLauncherTest, BackgroundIntentRecordsEachStageOfTheLaunch)
{
    struct Case {
        const char* name;
        qint64 index;
        Result workspaceAnswer;
        QList<bool> openerAnswers;
        bool background;
        bool canContinue;
        std::optional<QString> declined;
        QStringList stages;
        std::optional<Failure> expected;
        QStringList workspaceRequests;
    };
    const QString weixin = QStringLiteral("com.tencent.xin");
    const QString declined = QStringLiteral("用户拒绝了继续。");
    const Failure cannotOpen{SlotOpenError::cannotOpen};
    // After "started", an application stops at the workspace's answer. A link is first offered to
    // the workspace if it is an app's home URL; otherwise the stage is workspace-notAppHome. It
    // then goes to the opener, and on refusal the intent may continue in front and try once more.
    // A slot that does not resolve ends after "started". Opener answers that must stay unused are
    // there on purpose: a URL opened by mistake would then succeed and show up.
    const Case cases[] = {
        {"application accepted",
         notesApp,
         Result::accepted,
         {},
         true,
         true,
         {},
         {"started", "workspace-accepted"},
         std::nullopt,
         {"com.example.notes"}},
        {"application rejected: no URL, no fallback",
         notesApp,
         Result::rejected,
         {true},
         true,
         true,
         {},
         {"started", "workspace-rejected"},
         cannotOpen,
         {"com.example.notes"}},
        {"app home URL accepted by the workspace",
         weixinHome,
         Result::accepted,
         {true},
         true,
         true,
         {},
         {"started", "workspace-accepted"},
         std::nullopt,
         {weixin}},
        {"app home URL refused, then opened",
         weixinHome,
         Result::rejected,
         {true},
         true,
         true,
         {},
         {"started", "workspace-rejected", "opened"},
         std::nullopt,
         {weixin}},
        {"web link opened",
         webLink,
         Result::accepted,
         {true},
         true,
         true,
         {},
         {"started", "workspace-notAppHome", "opened"},
         std::nullopt,
         {}},
        {"refused in the background, opened in front",
         webLink,
         Result::accepted,
         {false, true},
         true,
         true,
         {},
         {"started", "workspace-notAppHome", "backgroundOpenRejected", "fallbackOpened"},
         std::nullopt,
         {}},
        {"refused twice",
         webLink,
         Result::accepted,
         {false, false},
         true,
         true,
         {},
         {"started", "workspace-notAppHome", "backgroundOpenRejected", "fallbackFailed"},
         cannotOpen,
         {}},
        {"started in front, refused, opened after continuing",
         webLink,
         Result::accepted,
         {false, true},
         false,
         true,
         {},
         {"started", "workspace-notAppHome", "backgroundOpenRejected", "fallbackOpened"},
         std::nullopt,
         {}},
        {"refused and cannot continue",
         webLink,
         Result::accepted,
         {false, true},
         true,
         false,
         {},
         {"started", "workspace-notAppHome", "backgroundOpenRejected"},
         cannotOpen,
         {}},
        {"continuing declined",
         webLink,
         Result::accepted,
         {false, true},
         true,
         true,
         declined,
         {"started", "workspace-notAppHome", "backgroundOpenRejected"},
         Failure{declined},
         {}},
        {"identifier that does not normalise",
         badIdentifier,
         Result::accepted,
         {true},
         true,
         true,
         {},
         {"started"},
         cannotOpen,
         {}},
        {"position gone",
         64,
         Result::accepted,
         {true},
         true,
         true,
         {},
         {"started"},
         Failure{SlotOpenError::invalidPosition},
         {}},
        {"index 2^32 + 3",
         4294967299,
         Result::accepted,
         {true},
         true,
         true,
         {},
         {"started"},
         Failure{SlotOpenError::invalidPosition},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.answer = c.workspaceAnswer;
        workspace.requested.clear();
        opener.answers = c.openerAnswers;
        opener.requested.clear();
        // A new one for every row, because continuing flips background and raises the counter.
        FakeContext context;
        context.background = c.background;
        context.canContinue = c.canContinue;
        context.declined = c.declined;

        const OpenSlotInBackgroundIntent intent(folderID, c.index, FolderWidgetSize::small);
        EXPECT_EQ(run([&](auto done) { OpenSlotIntents::perform(store, intent, context, launcher, std::move(done)); }),
                  c.expected);

        QStringList stages;
        // The record is not cleared between the rows, so the comparison holds only if a launch
        // replaces the events of the one before.
        for (const QJsonValue& value : recordedEvents()) {
            const QJsonObject event = value.toObject();
            const QString stage = event.value(QStringLiteral("stage")).toString();
            stages.append(stage);
            // Must keep the state at the start: after continuing, the context is in front, but
            // events of a launch begun in the background still say true.
            EXPECT_EQ(event.value(QStringLiteral("startedInBackground")).toBool(), c.background) << stage.toStdString();
            // Set for fallbackOpened and fallbackFailed, and for no other stage. A refusal in the
            // background still counts as the first attempt.
            EXPECT_EQ(event.value(QStringLiteral("usedForegroundFallback")).toBool(), stage.startsWith("fallback"))
                << stage.toStdString();
        }
        EXPECT_EQ(stages, c.stages);
        EXPECT_EQ(workspace.requested, c.workspaceRequests);
        // Continuing was asked for once if a second attempt was made, and also if it was declined;
        // in that case no fallback stage follows.
        EXPECT_EQ(context.continued, c.stages.last().startsWith("fallback") || c.declined ? 1 : 0);
        const bool urlTried = c.stages.contains("opened") || c.stages.contains("backgroundOpenRejected");
        // No request if the launch ended before the opener, two if it went on to the fallback,
        // otherwise one. "refused twice" gives 2 and "continuing declined" gives 1.
        EXPECT_EQ(opener.requested.size(), !urlTried ? 0 : c.stages.last().startsWith("fallback") ? 2 : 1);
    }
}

TEST_F(SlotLauncherTest, BackgroundIntentOpensTheLinkAsWrittenBothTimes)
{
    // Refusing the first attempt is what brings about the second.
    opener.answers = {false, true};
    FakeContext context;
    const OpenSlotInBackgroundIntent intent(folderID, serviceNumber, FolderWidgetSize::small);
    EXPECT_EQ(run([&](auto done) { OpenSlotIntents::perform(store, intent, context, launcher, std::move(done)); }),
              std::nullopt);
    EXPECT_EQ(opener.requested, (QStringList{u"tel://10086"_qs, u"tel://10086"_qs}));
    // A telephone link is not an app's home URL, so the workspace is passed over.
    EXPECT_TRUE(workspace.requested.isEmpty());
}
