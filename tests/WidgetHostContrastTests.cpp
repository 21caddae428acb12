#include "ContentLayout.h"
#include "RowName.h"
#include "WidgetAppearance.h"
#include "WidgetViews.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// How well the names of a small widget without background read on the
// desktop at 1×: the widget drawn as the host draws it (scheme chosen from
// the wallpaper under it, text shadow on) over a wallpaper.
//
// The contrast of one name is the WCAG 2 contrast ratio, (L1 + 0.05) /
// (L2 + 0.05), of the mean relative luminance of its text pixels (where the
// name's glyphs alone cover at least three quarters of the pixel) against
// the mean luminance of the pixels around them (no glyph coverage, two to
// four pixels from a text pixel, inside the name's line), both taken from
// the finished screen.

namespace {

using namespace Content;

constexpr QSize widgetPixels(170, 170);

QImage solid(QColor colour)
{
    QImage image(widgetPixels, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Blocks of every lightness, as a photo's detail is: no one text colour
// stands out on all of them.
QImage busy()
{
    QImage image(widgetPixels, QImage::Format_RGB32);
    QRandomGenerator random(7);
    constexpr int block = 5;
    for (int y = 0; y < image.height(); y += block)
        for (int x = 0; x < image.width(); x += block) {
            const QColor colour(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
            for (int dy = 0; dy < block && y + dy < image.height(); ++dy)
                for (int dx = 0; dx < block && x + dx < image.width(); ++dx)
                    image.setPixelColor(x + dx, y + dy, colour);
        }
    return image;
}

QuilloModel namedFolder()
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.showNames = true;
    folder.smallLayout = FolderLayout::grid3x3;
    const QStringList names{QStringLiteral("计算器"), QStringLiteral("日历表"), QStringLiteral("浏览器"),
                            QStringLiteral("终端机"), QStringLiteral("文件夹"), QStringLiteral("音乐盒"),
                            QStringLiteral("照相机"), QStringLiteral("记事本"), QStringLiteral("设置项")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        SlotConfig& slot = folder.slots[size_t(i)];
        slot.displayName = names[i];
        slot.symbolName = QStringLiteral("star.fill");
        slot.launchKind = SlotLaunchKind::application;
        slot.launchValue = QStringLiteral("org.example.App%1").arg(i);
    }
    return folder;
}

double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

double contrastOfName(const QImage& glyphs, const QImage& screen, const QRect& line)
{
    const auto isText = [&](int x, int y) { return line.contains(x, y) && qAlpha(glyphs.pixel(x, y)) >= 192; };
    const auto nearText = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (isText(x + dx, y + dy))
                    return true;
        return false;
    };
    double text = 0, around = 0;
    int texts = 0, arounds = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) {
            if (isText(x, y)) {
                text += luminance(screen.pixel(x, y));
                ++texts;
            } else if (qAlpha(glyphs.pixel(x, y)) == 0 && nearText(x, y, 4) && !nearText(x, y, 1)) {
                around += luminance(screen.pixel(x, y));
                ++arounds;
            }
        }
    if (texts == 0 || arounds == 0)
        return 1;
    const double ofText = text / texts;
    const double ofAround = around / arounds;
    return (std::max(ofText, ofAround) + 0.05) / (std::min(ofText, ofAround) + 0.05);
}

// The contrast of each name of the widget drawn over `wallpaper`.
std::vector<double> contrasts(const QImage& wallpaper, ColorScheme desktop)
{
    const ColorScheme scheme = WidgetAppearance::schemeOn(wallpaper, desktop);
    const Node content = FolderWidgetView{FolderEntry{{}, {}, namedFolder()}}.body();
    const ContentLayout layout(content, WidgetKit::displaySize(WidgetFamily::systemSmall),
                               WidgetAppearance::environment(WidgetFamily::systemSmall, 1, scheme));
    QImage screen = wallpaper.copy();
    {
        QPainter painter(&screen);
        painter.drawImage(QPoint(), WidgetAppearance::picture(layout, 1, scheme, false, true));
    }
    QImage glyphs(widgetPixels, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        layout.paintGlyphs(painter);
    }
    std::vector<double> result;
    for (const ContentLayout::Item& item : layout.items())
        if (item.kind == ContentLayout::Item::Kind::text)
            result.push_back(contrastOfName(glyphs, screen, item.rect.toAlignedRect() & screen.rect()));
    return result;
}

struct Desktop {
    const char* name;
    QImage wallpaper;
    ColorScheme scheme;
    bool solid;
};

class NamesOnTheDesktop : public ::testing::TestWithParam<Desktop> {};

} // namespace

TEST_P(NamesOnTheDesktop, ReadAtOneTimesTheScale)
{
    std::vector<double> measured = contrasts(GetParam().wallpaper, GetParam().scheme);
    ASSERT_EQ(measured.size(), 9u);
    std::sort(measured.begin(), measured.end());
    const double minimum = measured.front();
    const double median = measured[measured.size() / 2];
    RecordProperty("minimum", QString::number(minimum, 'f', 2).toStdString());
    RecordProperty("median", QString::number(median, 'f', 2).toStdString());

    if (GetParam().solid) {
        EXPECT_GE(median, 4.5);
        EXPECT_GE(minimum, 3.0);
    } else {
        // A busy wallpaper has no colour every name reads on; the shadow
        // still sets them apart.
        EXPECT_GE(median, 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WidgetHostContrast, NamesOnTheDesktop,
    ::testing::Values(Desktop{"lightSchemeOnDark", solid(QColor(0x20, 0x24, 0x2a)), ColorScheme::light, true},
                      Desktop{"darkSchemeOnDark", solid(QColor(0x20, 0x24, 0x2a)), ColorScheme::dark, true},
                      Desktop{"lightSchemeOnLight", solid(QColor(0xee, 0xec, 0xe6)), ColorScheme::light, true},
                      Desktop{"darkSchemeOnLight", solid(QColor(0xee, 0xec, 0xe6)), ColorScheme::dark, true},
                      Desktop{"lightSchemeOnBusy", busy(), ColorScheme::light, false},
                      Desktop{"darkSchemeOnBusy", busy(), ColorScheme::dark, false}),
    RowNamed{});
