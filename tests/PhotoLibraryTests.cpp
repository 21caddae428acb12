/*
 * Tests the path of a picture from the folder on disk to the picker sheet: finding files, decoding
 * thumbnails, loading bytes, choosing a row and drawing the grid. The fixtures write files with
 * fixed ages into a temporary folder, a PhotoLibrary lists them on a worker thread, and a
 * PhotoPickerModel publishes the rows once the event loop delivers them. Tests therefore wait with
 * listed() or drainWork() before they look at results. GatedLibrary holds a listing at a known
 * point, so that closing and loading can be observed in between. SheetView loads the QML sheet
 * over a model and collects its warnings.
 */
#include "AppQuickEngine.h"
#include "PhotoLibrary.h"
#include "PhotoPickerModel.h"
#include "PhotoThumbnailProvider.h"
#include "TestEnvironment.h"
#include "TestPictures.h"
#include "ViewTeardown.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A fixed moment, so that the order by age depends on the numbers given in a test and not on how
// fast its files are written.
const QDateTime epoch(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Every test's pictures folder is a temporary one, named in the test's own
// user-dirs.dirs, so the person's real pictures are never read.
class PhotoLibraryTest : public WithTestEnvironment {
protected:
    void SetUp() override { pointPicturesAt(picturesFolder()); }

    [[nodiscard]] QString picturesFolder() const { return environment.root() + QStringLiteral("/Pictures"); }

    // May be called again in the middle of a test: it replaces the file, and a library that
    // already exists is expected to follow.
    static void pointPicturesAt(const QString& folder)
    {
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                  "XDG_PICTURES_DIR=\"" + QFile::encodeName(folder) + "\"\n");
    }

    // A file in the pictures folder, last modified `minutesOld` before the epoch.
    QString addFile(const QString& relative, int minutesOld, const QByteArray& bytes = "bytes")
    {
        const QString path = picturesFolder() + QLatin1Char('/') + relative;
        writeFile(path, bytes);
        // For example, 5 minutes old means 11:55 on the epoch's day. Larger numbers are older and
        // so come later in a listing.
        setModified(path, epoch.addSecs(-60 * minutesOld));
        return path;
    }

    // A real picture of one colour, for the views.
    QString addPicture(const QString& relative, int minutesOld, const QColor& colour, QSize size = {64, 48})
    {
        const QString path = picturesFolder() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // No format is passed, so QImage takes it from the suffix: a .jpg name gives a lossy file,
        // a .png name an exact one.
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        // Has to come after the save, which sets the modification time to now.
        setModified(path, epoch.addSecs(-60 * minutesOld));
        return path;
    }

    // A failed ASSERT leaves just this function; the calling helper goes on and the test is marked
    // as failed.
    static void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        // QFile sets times only on an open file. ReadWrite keeps the contents, where WriteOnly
        // alone would empty the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
};

// Where a gated listing stands; it outlives the library and the model.
struct Gates {
    // Gets one permit when a listing has begun on its thread; a test acquires it to know that the
    // listing is running.
    QSemaphore started;
    // The listing takes one permit from here before it returns, so a test decides when it ends.
    QSemaphore proceed;
    std::atomic<bool> returned = false;
    // Whether a stop had been requested by the time the listing was let go. It is written before
    // `returned`, so whoever sees `returned` set can rely on this value.
    std::atomic<bool> stopped = false;
};

// A library whose listing waits until the test lets it go on (or gives up
// after a while, so that a model that waits for it cannot hang the test).
class GatedLibrary : public PhotoLibrary {
public:
    explicit GatedLibrary(Gates& gates) : m_gates(gates) {}

    [[nodiscard]] QString folder() const override { return QStringLiteral("/gated"); }

    [[nodiscard]] PictureListing pictureListing(int, int) const override
    {
        // Captures the gates themselves and not `this`, because the listing may still be running
        // after the library has been destroyed. The gates must outlive it. The empty result makes
        // a model end up with no rows.
        return [&gates = m_gates](const std::stop_token& stop) {
            gates.started.release();
            (void)gates.proceed.tryAcquire(1, 10'000);
            gates.stopped = stop.stop_requested();
            gates.returned = true;
            return QStringList();
        };
    }

private:
    Gates& m_gates;
};

// Brings background work to its end. The order matters: first the pool's threads finish, so that
// their answers are queued, then the queued events are delivered. Deferred deletions need their
// own call, because the general one leaves them for the event loop.
void drainWork()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// -- The folder and its listing

TEST_F(PhotoLibraryTest, FolderFollowsTheUserDirsFileEachTime)
{
    PhotoLibrary library;
    EXPECT_EQ(library.folder(), picturesFolder());
    // A name outside ASCII also shows that the folder survives being written to the file and read
    // back.
    const QString other = environment.root() + QStringLiteral("/图片");
    pointPicturesAt(other);
    EXPECT_EQ(library.folder(), other);
}

TEST_F(PhotoLibraryTest, ListsPictureFilesNewestFirst)
{
    struct File {
        const char* path;
        int minutesOld;
        bool listed;
    };
    // Must stay in order from newest to oldest, since `expected` is filled in row order. The
    // unlisted files have age 0, so one that slipped through would appear at the front.
    const File files[] = {
        {"new.png", 1, true},
        {"2024/trip/beach.JPG", 2, true}, // subfolders, any case of suffix
        {"holiday.2023.jpeg", 3, true},   // only the last suffix counts
        {"old.bmp", 30, true},
        {"notes.txt", 0, false},
        {"scan.png.txt", 0, false},
        {"README", 0, false},
        {".thumbnail.png", 0, false}, // hidden file
        {".cache/a.png", 0, false},   // hidden folder
        {"Albums/.trash/b.png", 0, false},
    };
    QStringList expected;
    for (const File& file : files) {
        const QString path = addFile(QString::fromUtf8(file.path), file.minutesOld);
        if (file.listed)
            expected.append(path);
    }
    // A folder with a picture's suffix must not be taken for a picture.
    QDir().mkpath(picturesFolder() + QStringLiteral("/folder.png"));
    // Links to folders are not entered: one outside, one back inside.
    const QString outside = environment.root() + QStringLiteral("/Elsewhere");
    writeFile(outside + QStringLiteral("/outside.png"), "bytes");
    ASSERT_TRUE(QFile::link(outside, picturesFolder() + QStringLiteral("/linked")));
    // If this link were followed, beach.JPG would be listed a second time under "again".
    ASSERT_TRUE(QFile::link(picturesFolder() + QStringLiteral("/2024"), picturesFolder() + QStringLiteral("/again")));

    EXPECT_EQ(PhotoLibrary().pictures(100), expected);
}

TEST_F(PhotoLibraryTest, ThumbnailsAreReadOnlyFromThePicturesFolder)
{
    const QString inside = addPicture(QStringLiteral("2024/inside.png"), 0, Qt::red);
    const QString outside = environment.root() + QStringLiteral("/Elsewhere/outside.png");
    QDir().mkpath(QFileInfo(outside).absolutePath());
    // A readable copy, so a null image for it can come only from the refusal of its place and not
    // from bad data.
    ASSERT_TRUE(QImage(inside).save(outside));
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), picturesFolder() + QStringLiteral("/linked")));
    const struct {
        const char* name;
        QString path;
        bool read;
    } rows[] = {
        {"a picture of the folder", inside, true},
        {"the same, by a way through its own folder", picturesFolder() + QStringLiteral("/2024/../2024/inside.png"),
         true},
        {"a picture outside", outside, false},
        {"out of the folder by ..", picturesFolder() + QStringLiteral("/../Elsewhere/outside.png"), false},
        {"out of the folder by a linked folder", picturesFolder() + QStringLiteral("/linked/outside.png"), false},
        {"a relative path", QStringLiteral("Elsewhere/outside.png"), false},
        {"the folder itself", picturesFolder(), false},
        {"a missing file", picturesFolder() + QStringLiteral("/2024/gone.png"), false},
    };
    const PhotoLibrary library;
    PhotoThumbnailProvider provider(library);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both ways in are checked against the same expectation: the library's own test of a path
        // and the provider that decodes it.
        EXPECT_EQ(library.holds(row.path), row.read);
        // The provider's id is the URL's path without its leading slash, which is the form the QML
        // engine hands to an image provider. Going through thumbnailURL keeps this test on the
        // same encoding as the model.
        const QString id = PhotoPickerModel::thumbnailURL(row.path).path().mid(1);
        QSize size;
        EXPECT_EQ(!provider.requestImage(id, &size, {32, 32}).isNull(), row.read);
    }
    QSize size;
    // An id that cannot be decoded to a path gives a null image too.
    EXPECT_TRUE(provider.requestImage(QStringLiteral("not base64!"), &size, {32, 32}).isNull());
}

TEST_F(PhotoLibraryTest, KeepsOnlyTheNewestUpToTheLimit)
{
    QStringList newestFirst;
    // Names run against the ages: age 0 is p4.png and age 4 is p0.png. A listing sorted by name,
    // or left in creation order by chance of the names, would not match both ends of the limit.
    for (int age = 0; age < 5; ++age)
        newestFirst.append(addFile(QStringLiteral("p%1.png").arg(4 - age), age));
    const struct {
        int limit;
        // A limit of 0 gives nothing, 2 gives p4 and p3, and a limit above the number of files
        // gives them all.
        QStringList expected;
    } cases[] = {{0, {}}, {2, newestFirst.mid(0, 2)}, {5, newestFirst}, {50, newestFirst}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.limit);
        EXPECT_EQ(PhotoLibrary().pictures(row.limit), row.expected);
    }
}

TEST_F(PhotoLibraryTest, ListingLooksAtABoundedNumberOfEntriesNearestTheTopFirst)
{
    // Two entries on each level ("top.png" and "a", then "mid.png" and "b"),
    // then one.
    const QString top = addFile(QStringLiteral("top.png"), 1);
    const QString mid = addFile(QStringLiteral("a/mid.png"), 2);
    const QString deep = addFile(QStringLiteral("a/b/deep.png"), 3);
    // Folders use up the budget as well as files. With 2 entries the top level is spent and only
    // top.png is found; 4 also cover mid.png and "b"; the fifth is deep.png. The limits fall on
    // the ends of levels, so the order in which a level is read does not matter.
    const struct {
        int entries;
        QStringList expected;
    } cases[] = {
        {0, {}}, {2, {top}}, {4, {top, mid}}, {5, {top, mid, deep}}, {PhotoLibrary::entryLimit, {top, mid, deep}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entries);
        EXPECT_EQ(PhotoLibrary().pictures(100, row.entries), row.expected);
    }
}

TEST_F(PhotoLibraryTest, ListingStoppedGivesNothing)
{
    addFile(QStringLiteral("one.png"), 1);
    std::stop_source stop;
    // The library is a temporary and is gone before the listing runs, so the returned function has
    // to carry what it needs by itself.
    const auto listing = PhotoLibrary().pictureListing(10, PhotoLibrary::entryLimit);
    EXPECT_EQ(listing(stop.get_token()).size(), 1);
    stop.request_stop();
    // The same function gave one picture a moment ago; a token that is already stopped turns the
    // result into an empty list, not a partial one.
    EXPECT_TRUE(listing(stop.get_token()).isEmpty());
}

TEST_F(PhotoLibraryTest, MissingFolderHasNoPictures)
{
    const QString missing = environment.root() + QStringLiteral("/Nowhere");
    pointPicturesAt(missing);
    // The configured path is reported even though nothing exists there; the listing is then simply
    // empty.
    EXPECT_EQ(PhotoLibrary().folder(), missing);
    EXPECT_TRUE(PhotoLibrary().pictures(10).isEmpty());
}

// -- Loading a picture's bytes

namespace {

// The three outcomes of a load: an optional holding bytes, an optional holding nothing, or a
// PhotoLoadError with a description.
enum class Answer { bytes, nothing, error };

struct LoadCase {
    const char* name;
    // Prepares whatever should stand at the path before the load; it may leave the path empty.
    std::function<void(const QString& path)> make;
    Answer answer;
};

// GoogleTest finds this by name and uses it in its messages; without it a row would be printed as
// raw memory.
void PrintTo(const LoadCase& row, std::ostream* out)
{
    *out << row.name;
}

// Begins like a PNG but holds no image, so a load that tried to decode it could not return these
// bytes unchanged.
const QByteArray pictureBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + " and the rest";

class PhotoLoadTest : public PhotoLibraryTest, public ::testing::WithParamInterface<LoadCase> {};

} // namespace

TEST_P(PhotoLoadTest, AnswersOnceLaterOnTheCallersThread)
{
    const QString path = picturesFolder() + QStringLiteral("/picture.png");
    GetParam().make(path);
    PhotoLibrary library;
    QObject context;
    int calls = 0;
    std::optional<PhotoLibrary::LoadResult> answer;
    QThread* answeredOn = nullptr;
    // The callback writes to locals of this test, so it must have run before the test returns;
    // `context` ties the answer to an object that lives here.
    library.loadData(PhotoPickerItem{QUuid::createUuid(), path}, &context, [&](PhotoLibrary::LoadResult result) {
        ++calls;
        answer = std::move(result);
        answeredOn = QThread::currentThread();
    });
    // No event has been processed yet, so an answer seen here would have been given inside
    // loadData, or directly from another thread.
    EXPECT_EQ(calls, 0) << "answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    // Gives a second answer the chance to arrive before the count is checked.
    drainWork();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answeredOn, QThread::currentThread());

    switch (GetParam().answer) {
    case Answer::bytes:
        // std::get throws on the wrong alternative, so the kind is asserted before the value is
        // taken out.
        ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(*answer));
        EXPECT_EQ(std::get<std::optional<QByteArray>>(*answer), std::optional<QByteArray>(pictureBytes));
        break;
    case Answer::nothing:
        ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(*answer));
        EXPECT_FALSE(std::get<std::optional<QByteArray>>(*answer).has_value());
        break;
    case Answer::error:
        ASSERT_TRUE(std::holds_alternative<PhotoLoadError>(*answer));
        EXPECT_FALSE(std::get<PhotoLoadError>(*answer).description.isEmpty());
        break;
    }
}

// An empty file is not an error but a load that yields nothing, while a missing path and a folder
// in the file's place are errors. The last argument names each test after its row, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PhotoLoadTest,
    ::testing::Values(LoadCase{"picture", [](const QString& path) { writeFile(path, pictureBytes); }, Answer::bytes},
                      LoadCase{"empty", [](const QString& path) { writeFile(path, {}); }, Answer::nothing},
                      LoadCase{"missing", [](const QString&) {}, Answer::error},
                      LoadCase{"folder", [](const QString& path) { QDir().mkpath(path); }, Answer::error}),
    [](const auto& load) { return std::string(load.param.name); });

TEST_F(PhotoLibraryTest, LoadForAContextThatIsGoneIsNotAnswered)
{
    const QString path = addFile(QStringLiteral("picture.png"), 0);
    bool called = false;
    auto context = std::make_unique<QObject>();
    PhotoLibrary().loadData(PhotoPickerItem{QUuid::createUuid(), path}, context.get(),
                            [&](const PhotoLibrary::LoadResult&) { called = true; });
    // Destroyed before this thread processes any event, so the answer is still outstanding whether
    // or not the worker has read the file.
    context.reset();
    drainWork();
    EXPECT_FALSE(called);
}

// -- The picker model

namespace {

// What a model reported, in order.
struct Reports {
    QStringList events;
    QList<PhotoPickerItem> items;

    // The connections keep this object's address, so it must stay where it was built for as long
    // as the model emits signals.
    explicit Reports(PhotoPickerModel& model)
    {
        QObject::connect(&model, &PhotoPickerModel::chosen, [this](const PhotoPickerItem& item) {
            events.append(QStringLiteral("chosen"));
            items.append(item);
        });
        QObject::connect(&model, &PhotoPickerModel::dismissRequested,
                         [this] { events.append(QStringLiteral("dismissed")); });
    }
};

bool listed(const PhotoPickerModel& model)
{
    // qWaitFor runs the event loop, which the listing's result needs in order to reach the model.
    // False means that loading had not ended within its default five seconds.
    return QTest::qWaitFor([&] { return !model.loading(); });
}

} // namespace

TEST_F(PhotoLibraryTest, ModelShowsThePicturesOnceListed)
{
    const QString older = addFile(QStringLiteral("older.png"), 5);
    const QString newer = addFile(QStringLiteral("Trips/newer.jpg"), 1);
    PhotoLibrary library;
    PhotoPickerModel model(library);
    int loadingChanges = 0;
    // The row count is checked inside the signal, because a view that reacts to the end of loading
    // must already find the rows, or it would briefly look empty.
    QObject::connect(&model, &PhotoPickerModel::loadingChanged, [&] {
        ++loadingChanges;
        EXPECT_EQ(model.rowCount(), 2) << "rows arrive before loading ends";
    });
    // The listing starts with the constructor, and its result waits for the event loop, so these
    // values hold even if the worker is already done.
    EXPECT_TRUE(model.loading());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.folder(), picturesFolder());

    ASSERT_TRUE(listed(model));
    EXPECT_EQ(loadingChanges, 1);
    ASSERT_EQ(model.rowCount(), 2);
    const auto roles = model.roleNames();
    EXPECT_EQ(roles.value(PhotoPickerModel::urlRole), "url");
    EXPECT_EQ(roles.value(PhotoPickerModel::nameRole), "name");
    EXPECT_EQ(model.data(model.index(0), PhotoPickerModel::urlRole).toUrl(), QUrl::fromLocalFile(newer));
    EXPECT_EQ(model.data(model.index(0), PhotoPickerModel::nameRole).toString(), QStringLiteral("newer.jpg"));
    EXPECT_EQ(model.data(model.index(1), PhotoPickerModel::urlRole).toUrl(), QUrl::fromLocalFile(older));
}

TEST_F(PhotoLibraryTest, ModelReportsOneChoiceWithANewSelectionEachTime)
{
    addFile(QStringLiteral("older.png"), 5);
    const QString newer = addFile(QStringLiteral("newer.png"), 1);
    PhotoLibrary library;
    QList<QUuid> selections;
    // Each round builds a new model over the same files and chooses the same picture, so the
    // selection ids can differ only because each choice gets a fresh one.
    for (int time = 0; time < 2; ++time) {
        PhotoPickerModel model(library);
        Reports reports(model);
        ASSERT_TRUE(listed(model));
        model.choose(0);
        // The first choice settles the model: it reports the item and then asks to be dismissed. A
        // second choice and a cancel after that must add no event.
        model.choose(1);
        model.cancel();
        EXPECT_EQ(reports.events, (QStringList{QStringLiteral("chosen"), QStringLiteral("dismissed")}));
        ASSERT_EQ(reports.items.size(), 1);
        EXPECT_EQ(reports.items.first().path, newer);
        EXPECT_FALSE(reports.items.first().selection.isNull());
        selections.append(reports.items.first().selection);
    }
    EXPECT_NE(selections.at(0), selections.at(1));
}

TEST_F(PhotoLibraryTest, ModelCancelsOnceAndIgnoresRowsItDoesNotHave)
{
    addFile(QStringLiteral("only.png"), 1);
    PhotoLibrary library;
    PhotoPickerModel model(library);
    Reports reports(model);
    model.choose(0); // still listing: no rows yet
    ASSERT_TRUE(listed(model));
    // With one picture the sole valid row is 0, so these lie just outside on either side. They
    // must be ignored without settling the model, as the cancel below still has to work.
    model.choose(-1);
    model.choose(1);
    EXPECT_TRUE(reports.events.isEmpty());

    model.cancel();
    model.cancel();
    // Row 0 exists by now, yet a cancelled model no longer accepts a choice.
    model.choose(0);
    EXPECT_EQ(reports.events, QStringList{QStringLiteral("dismissed")});
}

TEST_F(PhotoLibraryTest, ClosingThePickerStopsItsListingWithoutWaitingForIt)
{
    enum class Close { destroy, cancel, choose };
    for (const Close close : {Close::destroy, Close::cancel, Close::choose}) {
        SCOPED_TRACE(int(close));
        Gates gates;
        auto library = std::make_unique<GatedLibrary>(gates);
        auto model = std::make_unique<PhotoPickerModel>(*library);
        // Waits until the listing is really running; otherwise the model could be closed before
        // there is anything to stop.
        gates.started.acquire();
        if (close == Close::cancel)
            model->cancel();
        // No rows exist while the listing is held, so this choice is ignored and the stop comes
        // from the destruction below.
        if (close == Close::choose)
            model->choose(0);
        // The model goes first, since it was built on a reference to the library. Both are gone
        // while the listing still waits at its gate.
        model.reset();
        library.reset();
        // Had the model waited, the listing would have run into its ten-second limit and set this
        // flag.
        EXPECT_FALSE(gates.returned) << "the model waited for its listing";
        gates.proceed.release();
        // Also keeps the gates valid: the listing is finished before they are destroyed at the end
        // of this round.
        drainWork();
        EXPECT_TRUE(gates.returned);
        EXPECT_TRUE(gates.stopped);
    }
}

// -- The sheet

namespace {

// The sheet as the app shows it, offscreen, its thumbnails of `library`.
class SheetView {
public:
    SheetView(PhotoPickerModel& model, const PhotoLibrary& library)
    {
        // Named explicitly: under the C locale fontconfig would pick the
        // Japanese shapes of the CJK glyphs.
        QFont font = QGuiApplication::font();
        font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
        QGuiApplication::setFont(font);
        // Connected before the source is set, so that warnings raised while the sheet loads are
        // collected as well.
        QObject::connect(view.engine(), &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& more) { warnings += more; });
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // The provider must be known to the engine before the QML asks for its first thumbnail.
        PhotoThumbnailProvider::install(*view.engine(), library);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(390, 640);
        // Takes effect when the root object is created, so it has to precede setSource; the sheet
        // then has its picker from the first binding on.
        view.setInitialProperties({{QStringLiteral("picker"), QVariant::fromValue(&model)}});
        view.setSource(AppQuickEngine::viewURL(QStringLiteral("PhotoPicker"), QStringLiteral("PhotoPickerSheet.qml")));
        // Errors that keep the sheet from loading at all are kept by the view, so they are added
        // here for problems() to report.
        warnings += view.errors();
    }

    // The thumbnails' textures are freed only while the window still draws.
    ~SheetView() { tearDownView(view); }

    // Shown and exposed, when the sheet loaded.
    [[nodiscard]] bool show()
    {
        if (!view.rootObject())
            return false;
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    [[nodiscard]] QString problems() const
    {
        QStringList lines;
        for (const QQmlError& warning : warnings)
            lines.append(warning.toString());
        return lines.join(QLatin1Char('\n'));
    }

    // Needs a loaded sheet, so call it after show() has succeeded. An unknown name gives null.
    [[nodiscard]] QQuickItem* item(const char* name) const
    {
        return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }

    // Delegates have no QObject parent; they are found through the visual tree.
    [[nodiscard]] QList<QQuickItem*> visibleItems(const char* name) const
    {
        QList<QQuickItem*> found;
        // A std::function because the lambda calls itself. It walks the whole tree and tests each
        // item separately; isVisible() is also false for an item whose parent is hidden.
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found.append(item);
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        visit(view.contentItem());
        return found;
    }

    // Matches the delegate's own index, since the order of items in the visual tree need not be
    // the order of rows. Null when no visible cell shows that row.
    [[nodiscard]] QQuickItem* cell(int row) const
    {
        for (QQuickItem* cell : visibleItems("photoCell"))
            if (cell->property("index").toInt() == row)
                return cell;
        return nullptr;
    }

    void save(const QString& name)
    {
        // Without this variable nothing is grabbed or written, so ordinary runs leave no images
        // behind.
        const QString screenshots = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty())
            view.grabWindow().save(screenshots + QLatin1Char('/') + name);
    }

    QQuickView view;
    QList<QQmlError> warnings;
};

class PhotoPickerSheetTest : public PhotoLibraryTest {
protected:
    // Qt requires the graphics API to be chosen before the first window is created, hence once for
    // the suite and not in each test. The software renderer needs no GPU.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void SetUp() override
    {
        // The base class first points the configuration at the temporary folder; the pictures are
        // then added there, in the order in which rows are expected.
        PhotoLibraryTest::SetUp();
        // Newest first: red, green, blue.
        paths = {addPicture(QStringLiteral("red.png"), 1, Qt::red),
                 addPicture(QStringLiteral("Trips/green.jpg"), 2, Qt::darkGreen, {48, 64}),
                 addPicture(QStringLiteral("blue.png"), 3, Qt::blue, {300, 100})};
    }

    QStringList paths;
    PhotoLibrary library;
};

} // namespace

TEST_F(PhotoPickerSheetTest, ShowsEachPictureAndReportsTheClickedOne)
{
    PhotoPickerModel model(library);
    Reports reports(model);
    ASSERT_TRUE(listed(model));
    SheetView sheet(model, library);
    ASSERT_TRUE(sheet.show()) << sheet.problems().toStdString();

    EXPECT_EQ(sheet.item("photoGrid")->property("count").toInt(), 3);
    EXPECT_EQ(sheet.visibleItems("photoCell").size(), 3);
    EXPECT_FALSE(sheet.item("photoLoading")->isVisible());
    EXPECT_FALSE(sheet.item("photoEmptyNote")->isVisible());
    // Thumbnails arrive after the window is shown, so the pixels below are compared only once all
    // three report that they are ready.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto thumbnails = sheet.visibleItems("photoThumbnail");
        return thumbnails.size() == 3 && std::all_of(thumbnails.begin(), thumbnails.end(), [](QQuickItem* image) {
                   return image->property("status").toInt() == 1; // Image.Ready
               });
    }));
    // Three columns: the cells sit side by side, square, two pixels apart.
    const QRectF first = sheet.cell(0)->mapRectToScene(sheet.cell(0)->boundingRect());
    const QRectF third = sheet.cell(2)->mapRectToScene(sheet.cell(2)->boundingRect());
    EXPECT_EQ(first.top(), third.top());
    EXPECT_EQ(first.width(), first.height());
    // Two columns further on means two widths and two gaps: with cells 128 wide, the third starts
    // 260 to the right of the first.
    EXPECT_EQ(third.left() - first.left(), 2 * (first.width() + 2));
    EXPECT_LE(third.right(), sheet.view.width());

    const QImage picture = sheet.view.grabWindow();
    // The grabbed image is in device pixels and the cell in logical ones, hence the factor. The
    // red picture is a PNG, so its colour can be compared exactly.
    EXPECT_EQ(picture.pixelColor((first.center() * sheet.view.devicePixelRatio()).toPoint()), QColor(Qt::red));
    EXPECT_GT(colourCount(picture), 8);
    sheet.save(QStringLiteral("photo-picker.png"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(sheet.cell(1));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The spoken name uses the file's name alone, without its "Trips" folder.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("图片 green.jpg"));

    const QPointF centre = sheet.cell(1)->mapToScene(sheet.cell(1)->boundingRect().center());
    QTest::mouseClick(&sheet.view, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(reports.events, (QStringList{QStringLiteral("chosen"), QStringLiteral("dismissed")}));
    ASSERT_EQ(reports.items.size(), 1);
    EXPECT_EQ(reports.items.first().path, paths.at(1));
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.problems().toStdString();
}

TEST_F(PhotoPickerSheetTest, KeyboardMovesThroughTheGridAndDecides)
{
    const struct {
        const char* name;
        QList<Qt::Key> keys;
        QStringList events;
        // The row expected to be reported, or -1 when the keys end without a choice. The walk
        // starts at row 0: Right, Right, Left passes 1 and 2 and ends at 1, while Enter alone
        // takes 0.
        int chosenRow;
    } cases[] = {
        {"return", {Qt::Key_Right, Qt::Key_Return}, {QStringLiteral("chosen"), QStringLiteral("dismissed")}, 1},
        {"space",
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Space},
         {QStringLiteral("chosen"), QStringLiteral("dismissed")},
         1},
        {"enter", {Qt::Key_Enter}, {QStringLiteral("chosen"), QStringLiteral("dismissed")}, 0},
        {"escape", {Qt::Key_Right, Qt::Key_Escape}, {QStringLiteral("dismissed")}, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        PhotoPickerModel model(library);
        Reports reports(model);
        ASSERT_TRUE(listed(model));
        SheetView sheet(model, library);
        sheet.view.show();
        sheet.view.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet.view));
        // Keys go to the item with active focus, which exists only in an active window. The grid
        // must have it from the start, without a click.
        ASSERT_TRUE(sheet.item("photoGrid")->hasActiveFocus());
        for (Qt::Key key : row.keys)
            QTest::keyClick(&sheet.view, key);
        EXPECT_EQ(reports.events, row.events);
        // Guards first() against an empty list when the comparison of events has already failed.
        if (row.chosenRow >= 0 && !reports.items.isEmpty()) {
            EXPECT_EQ(reports.items.first().path, paths.at(row.chosenRow));
        }
        EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.problems().toStdString();
    }
}

TEST_F(PhotoPickerSheetTest, CancelButtonDismissesWithoutAChoice)
{
    PhotoPickerModel model(library);
    Reports reports(model);
    // The listing is deliberately not awaited here: cancelling has to work whether or not the rows
    // have arrived.
    SheetView sheet(model, library);
    ASSERT_TRUE(sheet.show()) << sheet.problems().toStdString();
    // Emits the button's signal directly, so the test does not depend on where the button is laid
    // out.
    QMetaObject::invokeMethod(sheet.item("photoCancelButton"), "clicked");
    EXPECT_EQ(reports.events, QStringList{QStringLiteral("dismissed")});
}

TEST_F(PhotoPickerSheetTest, EmptyFolderShowsTheNoteWithTheFolder)
{
    const QString empty = environment.root() + QStringLiteral("/Empty Pictures");
    QDir().mkpath(empty);
    // Before the model is built, because its constructor starts the listing. The fixture's library
    // already exists and picks up the new folder.
    pointPicturesAt(empty);
    PhotoPickerModel model(library);
    ASSERT_TRUE(listed(model));
    SheetView sheet(model, library);
    ASSERT_TRUE(sheet.show()) << sheet.problems().toStdString();

    const QQuickItem* note = sheet.item("photoEmptyNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("title").toString(), QStringLiteral("没有图片"));
    // The folder's path stands on its own line after the sentence, so the person sees which folder
    // was searched.
    EXPECT_EQ(note->property("description").toString(), QStringLiteral("“图片”文件夹里还没有可用的图片。\n") + empty);
    EXPECT_FALSE(sheet.item("photoLoading")->isVisible());
    EXPECT_EQ(sheet.item("photoGrid")->property("count").toInt(), 0);
    EXPECT_GT(colourCount(sheet.view.grabWindow()), 4);
    sheet.save(QStringLiteral("photo-picker-empty.png"));
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.problems().toStdString();
}

TEST_F(PhotoPickerSheetTest, ShowsProgressWhileListing)
{
    Gates gates;
    GatedLibrary gated(gates);
    PhotoPickerModel model(gated);
    // Lets the listing end before the model goes, whatever fails here.
    const auto release = qScopeGuard([&] { gates.proceed.release(); });
    SheetView sheet(model, gated);
    ASSERT_TRUE(sheet.show()) << sheet.problems().toStdString();
    EXPECT_TRUE(sheet.item("photoLoading")->isVisible());
    EXPECT_FALSE(sheet.item("photoEmptyNote")->isVisible());
    sheet.save(QStringLiteral("photo-picker-loading.png"));

    // This permit ends the listing. The guard adds another when the test ends, which then goes
    // unused.
    gates.proceed.release();
    ASSERT_TRUE(listed(model));
    EXPECT_FALSE(sheet.item("photoLoading")->isVisible());
    // The gated listing returns no pictures, so the end of loading has to swap the progress sign
    // for the note.
    EXPECT_TRUE(sheet.item("photoEmptyNote")->isVisible());
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.problems().toStdString();
}

TEST_F(PhotoPickerSheetTest, ThumbnailsOfOneBitAndCameraSizePicturesKeepTheirColours)
{
    const QColor orange(255, 165, 0);
    const QString oneBitPath = picturesFolder() + QStringLiteral("/orange.png");
    {
        // The inner block closes the file before its time is set; data written out later would
        // change the time again.
        QFile file(oneBitPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oneBitPalettePng({240, 240}, orange));
    }
    setModified(oneBitPath, epoch);
    // Four bytes for each of 8064 x 6048 pixels make about 195 million bytes when decoded in full,
    // far more than a small cell needs.
    addPicture(QStringLiteral("camera.png"), 0, Qt::darkCyan, {8064, 6048});
    // One second older than the orange picture, which breaks the tie at the epoch. Both are newer
    // than the fixture's three, so they take rows 0 and 1 of five.
    setModified(picturesFolder() + QStringLiteral("/camera.png"), epoch.addSecs(-1));

    PhotoPickerModel model(library);
    ASSERT_TRUE(listed(model));
    SheetView sheet(model, library);
    ASSERT_TRUE(sheet.show()) << sheet.problems().toStdString();
    // Waits for loading to end and not for success, so a thumbnail that fails shows up as a wrong
    // colour below instead of a timeout. Twenty seconds leave time for the large picture.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto thumbnails = sheet.visibleItems("photoThumbnail");
            return thumbnails.size() == 5 && std::all_of(thumbnails.begin(), thumbnails.end(), [](QQuickItem* image) {
                       return image->property("status").toInt() != 2; // not Image.Loading
                   });
        },
        20000));
    const QImage picture = sheet.view.grabWindow();
    const struct {
        int row;
        QColor colour;
    } rows[] = {{0, orange}, {1, QColor(Qt::darkCyan)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const QRectF cell = sheet.cell(row.row)->mapRectToScene(sheet.cell(row.row)->boundingRect());
        // The centre and two points near opposite corners, so a picture that is decoded in part or
        // does not fill its cell is noticed. The points keep a few pixels away from the cell's
        // edges.
        for (const QPointF at : {cell.center(), cell.topLeft() + QPointF(5, 5), cell.bottomRight() - QPointF(9, 9)})
            EXPECT_EQ(picture.pixelColor((at * sheet.view.devicePixelRatio()).toPoint()), row.colour);
    }
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.problems().toStdString();
}
