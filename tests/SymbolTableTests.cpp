/*
 * Checks that the symbol names in use turn into single glyphs of the icon font, and that the font
 * is loaded from one file only. Two lists hold the names, and the tests follow a name through its
 * stages: SymbolTable maps it to a ligature text, Qt shapes that text into glyphs, and
 * ContentLayout draws it as a picture. Names the table does not know must end at one shared
 * fallback, which the picture test uses as its point of comparison. The last test asks fontconfig
 * directly which files offer the font.
 */
#include "ContentLayout.h"
#include "SymbolFont.h"
#include "SymbolTable.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

using namespace Content;

namespace {

// The simple icons a person picks from in the slot editor, in their order.
const char* const simpleIcons[] = {"message.fill",
                                   "creditcard.fill",
                                   "bag.fill",
                                   "music.note",
                                   "ellipsis.message.fill",
                                   "map.fill",
                                   "photo.fill",
                                   "gearshape.fill",
                                   "safari.fill",
                                   "phone.fill",
                                   "envelope.fill",
                                   "camera.fill",
                                   "clock.fill",
                                   "calendar",
                                   "note.text",
                                   "doc.fill",
                                   "play.fill",
                                   "gamecontroller.fill",
                                   "cart.fill",
                                   "wallet.pass.fill",
                                   "airplane",
                                   "train.side.front.car",
                                   "briefcase.fill",
                                   "house.fill"};

// Every other symbol the screens, widgets and slot views draw.
const char* const otherSymbols[] = {"plus",
                                    "square.dashed",
                                    "app.fill",
                                    "apps.iphone",
                                    "chevron.right",
                                    "clock.arrow.circlepath",
                                    "exclamationmark.circle.fill",
                                    "exclamationmark.triangle.fill",
                                    "folder.badge.gearshape",
                                    "folder.badge.plus",
                                    "folder.badge.questionmark",
                                    "folder.fill",
                                    "questionmark.circle.fill",
                                    "info.circle",
                                    "list.bullet",
                                    "square.grid.2x2",
                                    "magnifyingglass",
                                    "xmark.circle.fill",
                                    "wifi.exclamationmark",
                                    "photo.on.rectangle",
                                    "play.circle"};

// Joins both lists, so a name added to either one is covered by the ligature test without further
// changes.
QStringList allSymbols()
{
    QStringList names;
    for (const char* name : simpleIcons)
        names << QString::fromLatin1(name);
    for (const char* name : otherSymbols)
        names << QString::fromLatin1(name);
    return names;
}

// The glyphs the icon font shapes the text into; a ligature the font has
// becomes exactly one glyph of that font.
QList<QGlyphRun> shaped(const QString& text)
{
    // The family is only a request: where it lacks a character, Qt may take the glyph from another
    // font. The caller therefore has to check which font each run really uses.
    QFont font(QString::fromLatin1(SymbolTable::fontFamily));
    font.setPixelSize(48);
    QTextLayout layout(text, font);
    // glyphRuns returns the glyphs of laid-out lines, so a line must be created between
    // beginLayout and endLayout; without one the result would be empty.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// The frame and the canvas are both 40 by 40 and the style is fixed, so two pictures differ only
// through the symbol drawn.
QImage symbolPicture(const QString& name)
{
    const Node symbol = Symbol{name, 40, Weight::regular, Style::primary()};
    return ContentLayout(symbol.frame(40, 40), {40, 40}, Environment{}).render();
}

// Looks at alpha alone, so a pixel of any colour counts once it is not fully transparent. An image
// without pixels has no ink.
bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// Each check rules out a different failure. More than one run means the text was split, for
// instance between fonts; another family name means a substitute font drew it; and more than one
// glyph means the ligature did not form, so that a text of four letters would typically give four
// glyphs.
TEST(SymbolTableTest, EverySymbolInUseIsKnownAndAFontLigature)
{
    for (const QString& name : allSymbols()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SymbolTable::knows(name));
        const QList<QGlyphRun> runs = shaped(SymbolTable::ligature(name));
        // An ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs.first().rawFont().familyName(), QString::fromLatin1(SymbolTable::fontFamily));
        EXPECT_EQ(runs.first().glyphIndexes().size(), 1);
    }
}

// Unknown names are drawn with this text, so it has to form a single glyph as well; otherwise its
// letters would show in place of an icon.
TEST(SymbolTableTest, TheFallbackIsALigatureToo)
{
    const QList<QGlyphRun> runs = shaped(QString::fromLatin1(SymbolTable::fallbackLigature));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().glyphIndexes().size(), 1);
}

TEST(SymbolTableTest, UnknownNamesDrawTheFallback)
{
    // "Plus" and "plus " differ from the known "plus" only by a capital and a trailing space.
    // Lookup is exact: it neither folds case nor trims.
    for (const char* name : {"", "no.such.symbol", "Plus", "plus "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SymbolTable::knows(QString::fromLatin1(name)));
        EXPECT_EQ(SymbolTable::ligature(QString::fromLatin1(name)), QString::fromLatin1(SymbolTable::fallbackLigature));
    }
}

// The set drops duplicates, so its size matches the list only if no two icons share a ligature:
// with 24 names, one shared pair would leave 23. The other symbols are not held to this.
TEST(SymbolTableTest, SimpleIconsLookDifferentFromEachOther)
{
    QSet<QString> ligatures;
    for (const char* name : simpleIcons)
        ligatures.insert(SymbolTable::ligature(QString::fromLatin1(name)));
    EXPECT_EQ(ligatures.size(), int(std::size(simpleIcons)));
}

TEST(SymbolTableTest, KnownSymbolsDrawTheirOwnPicture)
{
    const QImage fallback = symbolPicture(QStringLiteral("no.such.symbol"));
    // Must hold before the comparisons below mean anything: if the fallback were blank, every
    // symbol with ink would differ from it.
    ASSERT_TRUE(hasInk(fallback));
    for (const char* name : {"plus", "house.fill", "square.dashed", "message.fill"}) {
        SCOPED_TRACE(name);
        const QImage picture = symbolPicture(QString::fromLatin1(name));
        // Needed beside the comparison, since a blank picture would differ from the fallback too.
        EXPECT_TRUE(hasInk(picture));
        EXPECT_NE(picture, fallback);
    }
}

// The app leaves the font's compressed copies out; its TrueType file stays.
TEST(SymbolFontTest, OnlyTheTrueTypeFileOfTheSymbolFontIsLeft)
{
    // Has to come before the query, which lists the fonts of fontconfig's current configuration.
    SymbolFont::preferUncompressed();

    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(SymbolTable::fontFamily));
    // Only the file name is asked for, so each entry in the result stands for a file and not for a
    // style or a language.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QStringList files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        // The string stays owned by the pattern, so it is copied into a QString before the font
        // set is destroyed.
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.append(QString::fromUtf8(reinterpret_cast<const char*>(file)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.first().endsWith(QLatin1String(".ttf"))) << files.first().toStdString();
}
