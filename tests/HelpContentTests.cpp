/*
 * Checks the help page's wording against a table of expected paragraphs, and two of its promises
 * against the code that has to keep them. The first test flattens both the page and the table to
 * lines of header, text and style, compares them as one string, then compares the section headers
 * that HelpContent gives. The other two look for a sentence inside the paragraphs and check that
 * QuilloModel's starting layouts and AddWidgetRequest's size names agree with it, so a change on
 * either side fails here.
 */
#include "AddWidgetRequest.h"
#include "HelpContent.h"
#include "HelpPage.h"
#include "QuilloModel.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Readable names for the two values of Row::footnote, so that a table row ends in a word instead
// of true or false.
constexpr bool body = false;
constexpr bool footnote = true;

// The header is repeated on each row of a section; a change of header from one row to the next
// marks where a new section starts.
struct Row {
    const char* header;
    const char* text;
    bool footnote;
};

// The page as it must read, one row per paragraph, in order.
const Row page[] = {
    {"1 · 在 App 内设置打开目标与图标",
     "点首页右上角「+"
     "」新建文件夹，选择排布，再点预览中的格子。在「点击后打开」里点「选择应用」，按名称选择，自动带出名称与图标，无需"
     "填写链接。也可以设置已有快捷指令或自定义链接。",
     body},
    {"1 · 在 App 内设置打开目标与图标",
     "在选择页顶部切换来源：「本机」列出这台电脑已安装的应用；「常用」是随 App "
     "附带的常用应用，可离线查看；「App Store」需输入名称并点「搜索」在线查找。也可搜索应用或切换网格和列表。没有"
     "列出的应用可通过右上角「手动添加」填写应用标识。选好后使用「测试打开」验证。",
     footnote},
    {"1 · 在 App 内设置打开目标与图标",
     "单个位置点「完成」返回，整个文件夹点「保存」才会同步到桌面；取消不会改变原来的配置。", footnote},
    {"2 · 添加到桌面", "点托盘图标菜单的「添加小组件…」，或右键点桌面上的组件 → 添加小组件… → 找到「文件夹」。", body},
    {"2 · 添加到桌面", "选小号、中号或大号加入桌面。默认分别显示 3 行 × 3 列、3 行 × 7 列、6 行 × 6 列。", footnote},
    {"2 · 添加到桌面", "也可以在终端运行 quillo-widget-host --add small（或 medium、large）。", footnote},
    {"3 · 统一在 App 内编辑",
     "右键点组件 → 编辑小组件，只需选择文件夹。修改图标、大小、间距或打开目标时，请打开 App，点首页的文件夹。", body},
    {"3 · 统一在 App 内编辑", "保存后同步到使用该文件夹的所有组件，不需要选择设置方式。", footnote},
    {"3 · 统一在 App 内编辑", "保存后点击桌面图标，确认目标 App 或快捷指令的实际打开效果。", footnote},
    {"3 · 统一在 App 内编辑", "图标上的小叹号表示尚未设置可用的打开目标，请在 App 内设置。", footnote},
    {"更新旧版桌面组件",
     "现在只有一种「文件夹」，系统会自动使用适合当前设备的启动方式。旧版「兼容文件夹」在系统版本 27（默认）"
     "上不再提供，桌面上也不再显示；请再添加新的「文件夹」。",
     body},
    {"更新旧版桌面组件",
     "已有文件夹和图标会保留。旧版已绑定的桌面操作在只修改名称、图标时继续保留；在共用编辑页选择新目标并保存后，引用这"
     "个文件夹的组件会统一改用新设置。",
     footnote},
    {"外观与排布",
     "在文件夹的「组件预览」切换尺寸，再选择图标排布。各尺寸共享图标顺序。缩小排布会暂时隐藏多余位置，放大后可恢复。",
     body},
    {"外观与排布",
     "在「调整图标和边距」中拖动组件边距和图标圆角，预览后保存。组件边距控制四周留白，图标间距控制格子之间的距离。",
     footnote},
    {"外观与排布", "透明背景不需要壁纸图片，也不影响其他桌面图标的颜色。系统版本不支持时会保留系统背景。", footnote},
    {"隐私",
     "文件夹和图标只保存在设备上，没有账号、广告或统计。仅主动搜索更多应用时，将搜索关键词及所选商店地区发送给 "
     "Apple；搜索结果的图标从 Apple 下载。常用列表和已保存图标可离线使用。",
     footnote},

};

// Turns the flag into a word, so that a paragraph in the wrong style shows as a text difference.
QString styleName(bool isFootnote)
{
    return isFootnote ? QStringLiteral("footnote") : QStringLiteral("body");
}

} // namespace

TEST(HelpContentTest, ReadsSectionBySectionInTheirStyles)
{
    // As the view reads it.
    QStringList actual;
    for (const HelpSection& section : HelpPage::sections())
        for (const HelpParagraph& paragraph : section.paragraphs)
            actual.append(section.header + QLatin1Char('|') + paragraph.text + QLatin1Char('|') +
                          styleName(paragraph.footnote()));
    QStringList expected;
    for (const Row& row : page)
        expected.append(QString::fromUtf8(row.header) + QLatin1Char('|') + QString::fromUtf8(row.text) +
                        QLatin1Char('|') + styleName(row.footnote));
    // Compared as one string with a paragraph per line, so that a missing, extra or moved
    // paragraph shows up in its surroundings.
    EXPECT_EQ(actual.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    // Runs of equal headers collapse to one entry: the first three rows give a single header. Two
    // neighbouring sections with the same header would merge here, so neighbours need different
    // headers.
    QStringList headers;
    for (const Row& row : page)
        if (headers.isEmpty() || headers.last() != QString::fromUtf8(row.header))
            headers.append(QString::fromUtf8(row.header));
    // The sizes must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(HelpContent::sections().size(), headers.size());
    for (int i = 0; i < headers.size(); ++i)
        EXPECT_EQ(HelpContent::sections()[i].header, headers[i]);
}

// The page promises what a new folder shows on each widget size.
TEST(HelpContentTest, ANewFolderHasTheLayoutsThePageNames)
{
    const QuilloModel folder = QuilloModel::blank(QStringLiteral("新文件夹"));
    EXPECT_EQ(folder.layout(FolderWidgetSize::small), FolderLayout::grid3x3);
    // The enumerator puts columns first and the label puts rows first, so grid7x3 is 3 rows of 7
    // columns.
    EXPECT_EQ(folder.layout(FolderWidgetSize::medium), FolderLayout::grid7x3);
    EXPECT_EQ(folder.layout(FolderWidgetSize::large), FolderLayout::grid6x6);
    EXPECT_EQ(FolderLayout(FolderLayout::grid3x3).label(), QStringLiteral("3 行 × 3 列"));
    EXPECT_EQ(FolderLayout(FolderLayout::grid7x3).label(), QStringLiteral("3 行 × 7 列"));
    EXPECT_EQ(FolderLayout(FolderLayout::grid6x6).label(), QStringLiteral("6 行 × 6 列"));

    // Built from the folder's own layouts, so a changed default fails here until the page is
    // reworded. With the layouts above it reads 默认分别显示 3 行 × 3 列、3 行 × 7 列、6 行 × 6 列。
    const QString promise =
        QStringLiteral("默认分别显示 %1、%2、%3。")
            .arg(folder.layout(FolderWidgetSize::small).label(), folder.layout(FolderWidgetSize::medium).label(),
                 folder.layout(FolderWidgetSize::large).label());
    bool stated = false;
    for (const HelpSection& section : HelpContent::sections())
        for (const HelpParagraph& paragraph : section.paragraphs)
            stated = stated || paragraph.text.contains(promise);
    EXPECT_TRUE(stated) << promise.toStdString();
}

// The page's command adds a widget of each size it names.
TEST(HelpContentTest, TheHostTakesTheCommandThePageNames)
{
    // Has to match the page character for character, full-width brackets included; it is searched
    // for inside a longer paragraph.
    const QString command = QStringLiteral("quillo-widget-host --add small（或 medium、large）");
    bool stated = false;
    for (const HelpSection& section : HelpContent::sections())
        for (const HelpParagraph& paragraph : section.paragraphs)
            stated = stated || paragraph.text.contains(command);
    EXPECT_TRUE(stated) << command.toStdString();
    // The three words are spelled as in the command above.
    EXPECT_EQ(AddWidgetRequest::familyNamed(QStringLiteral("small")), WidgetKit::WidgetFamily::systemSmall);
    EXPECT_EQ(AddWidgetRequest::familyNamed(QStringLiteral("medium")), WidgetKit::WidgetFamily::systemMedium);
    EXPECT_EQ(AddWidgetRequest::familyNamed(QStringLiteral("large")), WidgetKit::WidgetFamily::systemLarge);
}
