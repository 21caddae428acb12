/*
 * Lays out a tree of Content nodes once, in the constructor, and answers painting, hit tests,
 * accessibility and comparison from the result. layout() dispatches to the measure() overload for
 * the node's kind, which offers sizes to its children, places them and returns its own size. Rects
 * are relative to the parent until makeAbsolute() has run, so the item, button and accessibility
 * lists are collected after it. Painting walks the same tree: shapes and images go through
 * PaintSprites, texts and symbols are drawn as scaled glyphs. Fonts are kept per thread, while the
 * line width cache and each layout's sprite list are shared under a mutex.
 */
#include "ContentLayout.h"

#include "ContinuousCorners.h"
#include "PaintSprites.h"
#include "SymbolTable.h"

#include <QCache>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace Content;

namespace {

// Fonts are shaped and measured at one large pixel size and drawn scaled, so
// a text can take any fractional size and its measured width is the width
// it is drawn at.
constexpr int referencePixelSize = 256;

// A node with what layout decided for it. It holds its own Node, so content that a reader built
// during layout stays available to painting after the builder's local variable is gone.
struct LaidNode {
    Node node;
    // Recorded per node because an EnvironmentChange can alter the scheme for one subtree, and
    // painting has no environment to ask.
    ColorScheme scheme = ColorScheme::light;
    QRectF rect; // relative to the parent while laying out, then absolute
    // The size to draw at, after any shrinking; it stays 0 for kinds other than texts and symbols.
    double pointSize = 0;
    QStringList lines; // a text's lines as drawn
    // In painting order: a later child covers an earlier one.
    std::vector<LaidNode> children;
};

// What a node that fills its proposal takes: an open (infinite) component
// counts as nothing, and so does a negative one.
double taken(double proposed)
{
    // std::isfinite rejects NaN as well: 40 stays 40, while infinity, NaN and -3 all give 0.
    return std::isfinite(proposed) ? std::max(0.0, proposed) : 0;
}

// A grid offers its cells an open size both ways, so a bare shape in a cell comes out 0 by 0 and
// needs a Frame to be seen.
QSizeF taken(QSizeF proposal)
{
    return {taken(proposal.width()), taken(proposal.height())};
}

QFont::Weight fontWeight(Weight weight)
{
    switch (weight) {
    case Weight::regular:
        return QFont::Normal;
    case Weight::medium:
        return QFont::Medium;
    case Weight::semibold:
        return QFont::DemiBold;
    case Weight::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

// A font and its metrics at the reference size. Making them is costly next
// to measuring one label, and a grid has dozens; each thread keeps its own
// (fonts are not shared between threads).
struct ReferenceFont {
    QFont font;
    QFontMetricsF metrics;
    QString name; // the same for this font on every thread
};

// The reference returned points into this thread's map. Inserting into a std::map moves no entry,
// so it holds until the thread ends, but it must not be passed to another thread.
const ReferenceFont& referenceFont(const QStringList& families, Weight weight)
{
    thread_local std::map<std::pair<QStringList, Weight>, ReferenceFont> fonts;
    const auto key = std::make_pair(families, weight);
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        QFont font;
        font.setFamilies(families);
        font.setPixelSize(referencePixelSize);
        font.setWeight(fontWeight(weight));
        // Hinting would fit the outlines to the 256 pixel grid, which means nothing once the
        // painter scales them down.
        font.setHintingPreference(QFont::PreferNoHinting);
        // Families and weight are all that differ between these fonts, so together they identify
        // one; semibold, for instance, ends in "/2".
        const QString name = families.join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(int(weight));
        found = fonts.emplace(key, ReferenceFont{font, QFontMetricsF(font), name}).first;
    }
    return found->second;
}

// The width of a line at the reference size. Shaping is the costly part of
// laying out a label, and widgets show the same names reload after reload.
// One cache for all drawing threads: each would otherwise hold every name
// of every widget, and grow with every renamed slot up to the bound.
double advance(const ReferenceFont& reference, const QString& line)
{
    // Entries go in at QCache's default cost of 1, so this is a number of lines; the least
    // recently used are dropped first.
    constexpr int remembered = 4096;
    static QMutex lock;
    static QCache<std::pair<QString, QString>, double> widths(remembered);
    // Keyed by the font's name, not the font, because the cache is shared and each thread has its
    // own font objects.
    const auto key = std::make_pair(reference.name, line);
    {
        // The width is copied out while the lock is held, since another thread's insert may delete
        // the entry.
        const QMutexLocker locker(&lock);
        if (const double* known = widths.object(key))
            return *known;
    }
    // Measured without the lock, so slow shaping holds up no other thread. Two threads may then
    // measure the same line, and the second insert replaces the first with an equal width.
    const double width = reference.metrics.horizontalAdvance(line);
    const QMutexLocker locker(&lock);
    // The cache owns the new double and may delete it at a later insert, so the local value is
    // what gets returned.
    widths.insert(key, new double(width));
    return width;
}

const ReferenceFont& textFont(const Text& text)
{
    // Names may hold emoji, which the CJK font has no glyphs for.
    static const QStringList families{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Color Emoji")};
    return referenceFont(families, text.weight);
}

// Symbols are drawn as text too, through the ligature SymbolTable gives for their name, so they
// share paintLines() with texts.
const ReferenceFont& symbolFont(const Symbol& symbol)
{
    static const QStringList families{QString::fromLatin1(SymbolTable::fontFamily)};
    return referenceFont(families, symbol.weight);
}

// Where a child of `inner` size sits in a box of `outer` size.
QPointF aligned(Alignment alignment, QSizeF outer, QSizeF inner)
{
    // The offsets go negative when the child is larger than the box: 14 centred in 10 starts at -2
    // and hangs out by 2 on both sides.
    const double left = 0;
    const double centerX = (outer.width() - inner.width()) / 2;
    const double right = outer.width() - inner.width();
    const double top = 0;
    const double centerY = (outer.height() - inner.height()) / 2;
    const double bottom = outer.height() - inner.height();
    switch (alignment) {
    case Alignment::center:
        return {centerX, centerY};
    case Alignment::leading:
        return {left, centerY};
    case Alignment::trailing:
        return {right, centerY};
    case Alignment::top:
        return {centerX, top};
    case Alignment::bottom:
        return {centerX, bottom};
    case Alignment::topLeading:
        return {left, top};
    case Alignment::topTrailing:
        return {right, top};
    case Alignment::bottomLeading:
        return {left, bottom};
    case Alignment::bottomTrailing:
        return {right, bottom};
    }
    return {centerX, centerY};
}

// The horizontal part alone, for stacks: a child 40 wide in 100 starts at 0, 30 or 60.
double alignedX(HorizontalAlignment alignment, double outer, double inner)
{
    switch (alignment) {
    case HorizontalAlignment::leading:
        return 0;
    case HorizontalAlignment::center:
        return (outer - inner) / 2;
    case HorizontalAlignment::trailing:
        return outer - inner;
    }
    return 0;
}

// Declared ahead because the measure() overloads call it for their children and it calls them in
// turn.
LaidNode layout(const Node& node, QSizeF proposal, const Environment& environment);

// Sets the child's origin relative to the parent and hands the child over. The reference returned
// is good only until the next place() on the same parent, which may move the vector's storage.
LaidNode& place(LaidNode& parent, LaidNode child, QPointF origin)
{
    child.rect.moveTopLeft(origin);
    parent.children.push_back(std::move(child));
    return parent.children.back();
}

// A missing child is drawn as nothing.
LaidNode layoutChild(const std::shared_ptr<const Node>& child, QSizeF proposal, const Environment& environment)
{
    return layout(child ? *child : Node(), proposal, environment);
}

// Clear, shapes and images fill what they are offered.
QSizeF measure(const Clear&, LaidNode&, QSizeF proposal, const Environment&)
{
    return taken(proposal);
}
QSizeF measure(const Shape&, LaidNode&, QSizeF proposal, const Environment&)
{
    return taken(proposal);
}
QSizeF measure(const Image&, LaidNode&, QSizeF proposal, const Environment&)
{
    return taken(proposal);
}

// Works in two passes, since aligning a child needs the widest width, known only after all are
// laid out. The stack is as wide as its widest child, not as wide as the offer.
QSizeF measure(const VStack& stack, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    std::vector<LaidNode> children;
    double width = 0;
    for (const Node& child : stack.children) {
        // The height offered is open, so a shape directly in a stack gets height 0, and a frame
        // with `fillHeight` falls back to its child's height.
        children.push_back(layout(child, QSizeF(proposal.width(), qInf()), environment));
        width = std::max(width, children.back().rect.width());
    }
    double y = 0;
    for (LaidNode& child : children) {
        const QPointF origin(alignedX(stack.alignment, width, child.rect.width()), y);
        y += child.rect.height() + stack.spacing;
        place(laid, std::move(child), origin);
    }
    // Each child added a spacing below itself, so the last one is taken off: heights 20 and 30
    // with spacing 5 bring y to 60, and the stack is 55 high.
    return {width, children.empty() ? 0 : y - stack.spacing};
}

// Each side is settled on its own: a fixed length wins, then filling a finite offer, then the
// child's length.
QSizeF measure(const Frame& frame, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    // Negative lengths become 0 here, before they are offered to the child or used as the frame's
    // size.
    const std::optional<double> width = frame.width ? std::optional(std::max(0.0, *frame.width)) : std::nullopt;
    const std::optional<double> height = frame.height ? std::optional(std::max(0.0, *frame.height)) : std::nullopt;
    // A side without a fixed length passes the proposal on as it came, which may be infinite.
    const QSizeF offered(width.value_or(proposal.width()), height.value_or(proposal.height()));
    LaidNode child = layoutChild(frame.child, offered, environment);
    const auto side = [](std::optional<double> fixed, bool fill, double proposed, double childSide) {
        if (fixed)
            return *fixed;
        if (fill && std::isfinite(proposed))
            return std::max(0.0, proposed);
        // Also reached by a filling side when the offer is open, since there is no finite length
        // to fill.
        return childSide;
    };
    const QSizeF size(side(width, frame.fillWidth, proposal.width(), child.rect.width()),
                      side(height, frame.fillHeight, proposal.height(), child.rect.height()));
    // A child larger than the frame is neither shrunk nor clipped; it sticks out as the alignment
    // directs.
    const QPointF origin = aligned(frame.alignment, size, child.rect.size());
    place(laid, std::move(child), origin);
    return size;
}

// The offer stops at 0 but the insets are still added in full, so the result can exceed the
// proposal: length 8 in a width of 10 offers the child 0, and with a filling child the padding is
// 16 wide. An open proposal stays open.
QSizeF measure(const Padding& padding, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    const double inset = 2 * padding.length;
    const QSizeF offered(std::max(0.0, proposal.width() - inset), std::max(0.0, proposal.height() - inset));
    LaidNode child = layoutChild(padding.child, offered, environment);
    const QSizeF size = child.rect.size() + QSizeF(inset, inset);
    place(laid, std::move(child), QPointF(padding.length, padding.length));
    return size;
}

double sumWithSpacing(const std::vector<double>& lengths, double spacing)
{
    // Must return before the subtraction below: size() is unsigned, so 0 - 1 would wrap to a huge
    // count.
    if (lengths.empty())
        return 0;
    // Spacings lie only between lengths: 10, 20 and 30 with spacing 4 make 60 + 8 = 68.
    double sum = spacing * double(lengths.size() - 1);
    for (double length : lengths)
        sum += length;
    return sum;
}

// Ignores the proposal and lets every cell take its own size. Placing waits for a second pass,
// because a later row can still widen an earlier column.
QSizeF measure(const Grid& grid, LaidNode& laid, QSizeF, const Environment& environment)
{
    std::vector<std::vector<LaidNode>> cells;
    std::vector<double> columnWidths;
    std::vector<double> rowHeights;
    for (const QList<Node>& row : grid.rows) {
        cells.emplace_back();
        rowHeights.push_back(0);
        for (const Node& cell : row) {
            LaidNode laidCell = layout(cell, QSizeF(qInf(), qInf()), environment);
            const std::size_t column = cells.back().size();
            // Cells arrive from left to right, so a column is at most one past the known ones and
            // a single push is enough. Rows may differ in length.
            if (columnWidths.size() <= column)
                columnWidths.push_back(0);
            columnWidths[column] = std::max(columnWidths[column], laidCell.rect.width());
            rowHeights.back() = std::max(rowHeights.back(), laidCell.rect.height());
            cells.back().push_back(std::move(laidCell));
        }
    }
    double y = 0;
    for (std::size_t row = 0; row < cells.size(); ++row) {
        double x = 0;
        for (std::size_t column = 0; column < cells[row].size(); ++column) {
            LaidNode& cell = cells[row][column];
            const QSizeF box(columnWidths[column], rowHeights[row]);
            const QPointF origin = QPointF(x, y) + aligned(Alignment::center, box, cell.rect.size());
            // Cells become children row by row, which is also the order in which they are painted
            // and read out.
            place(laid, std::move(cell), origin);
            x += columnWidths[column] + grid.horizontalSpacing;
        }
        y += rowHeights[row] + grid.verticalSpacing;
    }
    // An empty row has height 0 but still counts for the vertical spacing, as it did when y was
    // advanced above.
    return {sumWithSpacing(columnWidths, grid.horizontalSpacing), sumWithSpacing(rowHeights, grid.verticalSpacing)};
}

// A symbol takes a square of its point size, whatever is offered and however wide its glyph is.
QSizeF measure(const Symbol& symbol, LaidNode& laid, QSizeF, const Environment&)
{
    laid.pointSize = symbol.pointSize;
    return {symbol.pointSize, symbol.pointSize};
}

QSizeF measure(const Text& text, LaidNode& laid, QSizeF proposal, const Environment&)
{
    const QFontMetricsF& metrics = textFont(text).metrics;
    // An empty text still gives one empty line, so it is as high as one line.
    const QStringList lines = text.text.split(QLatin1Char('\n'));
    const double toPoints = text.pointSize / referencePixelSize;
    double idealWidth = 0;
    for (const QString& line : lines)
        idealWidth = std::max(idealWidth, advance(textFont(text), line) * toPoints);

    double scale = 1;
    const double offered = std::max(0.0, proposal.width());
    // Being below the ideal width, with the offer at least 0, means the divisor is greater than 0.
    if (offered < idealWidth)
        scale = std::max(text.minimumScaleFactor, offered / idealWidth);
    laid.pointSize = text.pointSize * scale;
    const double usedToPoints = toPoints * scale;
    const double width = std::min(idealWidth * scale, offered);

    // Tolerate rounding: a text shrunk to exactly the width offered fits.
    const bool truncated = idealWidth * scale > offered * (1 + 1e-9);
    // Eliding works in reference pixels, so the offer is converted back: 85 points for a 17 point
    // text at scale 1 are 85 * 256 / 17 = 1280. Lines that fit in that width come back unchanged.
    for (const QString& line : lines)
        laid.lines.append(truncated ? metrics.elidedText(line, Qt::ElideRight, offered / usedToPoints) : line);
    // Lines are metrics.height() apart; paintLines() steps by the same amount, and the two must
    // agree for the text to stay in its rect.
    return {width, double(lines.size()) * metrics.height() * usedToPoints};
}

// The base alone decides the size. The overlay is offered that size and may stick out of it
// without enlarging the result.
QSizeF measure(const Overlay& overlay, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    LaidNode base = layoutChild(overlay.base, proposal, environment);
    const QSizeF size = base.rect.size();
    LaidNode top = layoutChild(overlay.overlay, size, environment);
    const QPointF origin = aligned(overlay.alignment, size, top.rect.size());
    // Base before overlay: this order puts the overlay on top when painting and lets its buttons
    // win in hitTest().
    place(laid, std::move(base), QPointF(0, 0));
    place(laid, std::move(top), origin);
    return size;
}

// Gives the wrapping node exactly its child's size, so the collectors can use the wrapper's own
// rect as the area of everything inside it.
QSizeF wrap(const std::shared_ptr<const Node>& child, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    return place(laid, layoutChild(child, proposal, environment), QPointF(0, 0)).rect.size();
}

// The area that can be tapped is therefore the label's rect.
QSizeF measure(const Button& button, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    return wrap(button.label, laid, proposal, environment);
}

QSizeF measure(const Accessibility& accessibility, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    return wrap(accessibility.child, laid, proposal, environment);
}

QSizeF measure(const RenderingMode& mode, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    return wrap(mode.child, laid, proposal, environment);
}

// Works on a copy, so the change reaches the child's subtree and neither the siblings nor the
// parent.
QSizeF measure(const EnvironmentChange& change, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    Environment changed = environment;
    if (change.change)
        change.change(changed);
    return wrap(change.child, laid, proposal, changed);
}

// The builder runs during layout and sees the changes made by the nodes around it; the reader then
// takes the size of what was built.
QSizeF measure(const EnvironmentReader& reader, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    const Node built = reader.build ? reader.build(environment) : Node();
    return place(laid, layout(built, proposal, environment), QPointF(0, 0)).rect.size();
}

// Reports the offered size even if the built node is smaller or larger, with that node at the top
// left. An open side counts as 0, so directly in a stack the builder is given height 0.
QSizeF measure(const GeometryReader& reader, LaidNode& laid, QSizeF proposal, const Environment& environment)
{
    const QSizeF size = taken(proposal);
    const Node built = reader.build ? reader.build(size, environment) : Node();
    place(laid, layout(built, size, environment), QPointF(0, 0));
    return size;
}

// std::visit picks the measure() overload by the type the node holds, so a new kind in Node::Kind
// needs an overload of its own.
LaidNode layout(const Node& node, QSizeF proposal, const Environment& environment)
{
    LaidNode laid{node, environment.colorScheme, {}, 0, {}, {}};
    const QSizeF size =
        std::visit([&](const auto& kind) { return measure(kind, laid, proposal, environment); }, node.kind());
    // The origin is provisional: the parent's place() moves it, and only the root keeps (0, 0).
    laid.rect = QRectF(QPointF(0, 0), size);
    return laid;
}

// Must run exactly once per tree, since a second run would add the offsets again. The node moves
// before its children use its corner: with a parent at (10, 5), a child at (3, 2) ends at (13, 7).
void makeAbsolute(LaidNode& laid, QPointF parentOrigin)
{
    laid.rect.translate(parentOrigin);
    for (LaidNode& child : laid.children)
        makeAbsolute(child, laid.rect.topLeft());
}

// The colour a shape's item reports: its fill, or its stroke's when unfilled.
QColor shapeColor(const Shape& shape, ColorScheme scheme)
{
    const bool filled = shape.fill && shape.fill->kind != Style::Kind::clear;
    if (filled || !shape.stroke)
        return shape.fill ? shape.fill->resolved(scheme) : QColor();
    return shape.stroke->style.resolved(scheme);
}

// Goes by whether a stroke is set, not by its width.
bool drawsNothing(const Shape& shape)
{
    return !shape.stroke && (!shape.fill || shape.fill->kind == Style::Kind::clear);
}

// Lists each node before its children, so the items come in painting order. A text's item holds
// the lines as drawn, shortened ones included.
void collectItems(const LaidNode& laid, QList<ContentLayout::Item>& items)
{
    using Item = ContentLayout::Item;
    if (const auto* shape = laid.node.as<Shape>(); shape && !drawsNothing(*shape)) {
        const bool dashed = shape->stroke && !shape->stroke->dash.isEmpty();
        items.append(Item{Item::Kind::shape, laid.rect, {}, 0, shapeColor(*shape, laid.scheme), dashed});
    } else if (laid.node.as<Image>()) {
        items.append(Item{Item::Kind::image, laid.rect, {}, 0, {}, false});
    } else if (const auto* symbol = laid.node.as<Symbol>()) {
        items.append(Item{Item::Kind::symbol, laid.rect, symbol->name, laid.pointSize,
                          symbol->style.resolved(laid.scheme), false});
    } else if (const auto* text = laid.node.as<Text>()) {
        items.append(Item{Item::Kind::text, laid.rect, laid.lines.join(QLatin1Char('\n')), laid.pointSize,
                          text->style.resolved(laid.scheme), false});
    }
    for (const LaidNode& child : laid.children)
        collectItems(child, items);
}

// Decides which nodes changedAreas() compares. A new kind that draws must be added here, in
// drawnAlike() and in paintNode().
bool drawsLeaf(const LaidNode& laid)
{
    const auto* shape = laid.node.as<Shape>();
    return (shape && !drawsNothing(*shape)) || laid.node.as<Image>() || laid.node.as<Symbol>() || laid.node.as<Text>();
}

// The pointers lead into the laid tree and hold only as long as it does. The walk order is fixed,
// so the leaves of two layouts can be paired by index.
void collectLeaves(const LaidNode& laid, std::vector<const LaidNode*>& leaves)
{
    if (drawsLeaf(laid))
        leaves.push_back(&laid);
    for (const LaidNode& child : laid.children)
        collectLeaves(child, leaves);
}

// No fill and a clear fill both give the invalid colour, so they compare as equal.
QColor resolved(const std::optional<Style>& style, ColorScheme scheme)
{
    return style && style->kind != Style::Kind::clear ? style->resolved(scheme) : QColor();
}

// Compares resolved colours, not styles: a primary fill and a fixed one count as alike when they
// come out the same, and a change of scheme matters only where it changes a colour.
bool drawnAlike(const Shape& a, ColorScheme aScheme, const Shape& b, ColorScheme bScheme)
{
    if (a.cornerRadius != b.cornerRadius || resolved(a.fill, aScheme) != resolved(b.fill, bScheme) ||
        a.stroke.has_value() != b.stroke.has_value())
        return false;
    if (!a.stroke)
        return true;
    return a.stroke->style.resolved(aScheme) == b.stroke->style.resolved(bScheme) &&
           a.stroke->lineWidth == b.stroke->lineWidth && a.stroke->dash == b.stroke->dash &&
           a.stroke->miterLimit == b.stroke->miterLimit;
}

// Whether two leaves put the same pixels in the same place.
bool drawnAlike(const LaidNode& a, const LaidNode& b)
{
    // The equal kind indices are what allow b's pointers to be dereferenced below without a check.
    if (a.rect != b.rect || a.pointSize != b.pointSize || a.lines != b.lines ||
        a.node.kind().index() != b.node.kind().index())
        return false;
    if (const auto* shape = a.node.as<Shape>())
        return drawnAlike(*shape, a.scheme, *b.node.as<Shape>(), b.scheme);
    if (const auto* image = a.node.as<Image>()) {
        const Image& other = *b.node.as<Image>();
        // Comparing cache keys avoids comparing pixels. The same picture loaded twice has two keys
        // and counts as changed, which costs a repaint but misses no change.
        return image->image.cacheKey() == other.image.cacheKey() && image->clipCornerRadius == other.clipCornerRadius;
    }
    if (const auto* symbol = a.node.as<Symbol>()) {
        const Symbol& other = *b.node.as<Symbol>();
        return symbol->name == other.name && symbol->weight == other.weight &&
               symbol->style.resolved(a.scheme) == other.style.resolved(b.scheme);
    }
    // Only texts are left here, as collectLeaves() takes no other kinds. The full string and the
    // minimum scale need no comparison, because their effect is already in the lines and point
    // size compared above.
    const Text& text = *a.node.as<Text>();
    const Text& other = *b.node.as<Text>();
    return text.weight == other.weight && text.style.resolved(a.scheme) == other.style.resolved(b.scheme) &&
           (text.alignment & Qt::AlignHorizontal_Mask) == (other.alignment & Qt::AlignHorizontal_Mask);
}

// An outer button is listed before the ones inside it, the order hitTest() relies on.
// Accessibility nodes play no part: a hidden button can still be tapped.
void collectButtons(const LaidNode& laid, QList<ContentLayout::ButtonArea>& buttons)
{
    if (const auto* button = laid.node.as<Button>())
        buttons.append({laid.rect, button->intent});
    for (const LaidNode& child : laid.children)
        collectButtons(child, buttons);
}

// A button's spoken name: the first label inside it, else its texts.
void collectButtonLabel(const LaidNode& laid, std::optional<QString>& label, QStringList& texts)
{
    // The first label found ends the search; texts gathered before it then go unused.
    if (label)
        return;
    if (const auto* accessibility = laid.node.as<Accessibility>()) {
        if (accessibility->hidden)
            return;
        if (accessibility->label) {
            label = accessibility->label;
            return;
        }
    }
    // Takes the whole text, not the drawn lines, so a truncated name is still spoken in full.
    if (const auto* text = laid.node.as<Text>())
        texts.append(text->text);
    for (const LaidNode& child : laid.children)
        collectButtonLabel(child, label, texts);
}

// A hidden node ends the walk with no element, and a labelled node or a button ends it with a
// single one, so the texts inside are not read a second time.
void collectAccessibility(const LaidNode& laid, QList<ContentLayout::AccessibilityElement>& elements)
{
    if (const auto* accessibility = laid.node.as<Accessibility>()) {
        if (accessibility->hidden)
            return;
        if (accessibility->label) {
            elements.append({laid.rect, *accessibility->label, false});
            return;
        }
    }
    if (laid.node.as<Button>()) {
        std::optional<QString> label;
        QStringList texts;
        collectButtonLabel(laid, label, texts);
        // Without a label the texts are joined by spaces: "Mon" and "12" are read as "Mon 12".
        elements.append({laid.rect, label.value_or(texts.join(QLatin1Char(' '))), true});
        return;
    }
    if (const auto* text = laid.node.as<Text>())
        elements.append({laid.rect, text->text, false});
    for (const LaidNode& child : laid.children)
        collectAccessibility(child, elements);
}

// Flat caps keep each dash at the length given; other caps would lengthen it at both ends.
QPen strokePen(const Shape::Stroke& stroke, ColorScheme scheme)
{
    QPen pen(stroke.style.resolved(scheme), stroke.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(stroke.miterLimit);
    if (!stroke.dash.isEmpty() && stroke.lineWidth > 0) {
        // QPen counts dashes in pen widths; an odd list repeats to pair up.
        QList<qreal> pattern;
        // At line width 2, dashes of 6, 3 and 4 points become 3, 1.5 and 2, and that odd list is
        // then doubled to six entries. The width check above keeps this from dividing by zero.
        for (double length : stroke.dash)
            pattern.append(length / stroke.lineWidth);
        if (pattern.size() % 2 != 0)
            pattern.append(pattern);
        pen.setDashPattern(pattern);
    }
    return pen;
}

void paintShapeAt(QPainter& painter, const Shape& shape, ColorScheme scheme, const QRectF& rect)
{
    const QPainterPath outline = ContinuousCorners::roundedRect(rect, shape.cornerRadius);
    if (shape.fill && shape.fill->kind != Style::Kind::clear)
        painter.fillPath(outline, shape.fill->resolved(scheme));
    if (!shape.stroke || shape.stroke->lineWidth <= 0)
        return;
    // A pen inks half its width on either side of its path, so the path is moved in by that half:
    // in a shape from 0 to 10 with line width 2 it runs from 1 to 9, and the ink reaches exactly 0
    // and 10.
    const double half = shape.stroke->lineWidth / 2;
    const QRectF inset = rect.adjusted(half, half, -half, -half);
    // A border as wide as half the shape covers all of it.
    if (inset.width() <= 0 || inset.height() <= 0) {
        painter.fillPath(outline, shape.stroke->style.resolved(scheme));
        return;
    }
    // The path lies `half` further in than the outline, so its corner radius is smaller by as
    // much, which keeps the border's outer edge in step with the fill's corners.
    painter.strokePath(ContinuousCorners::roundedRect(inset, std::max(0.0, shape.cornerRadius - half)),
                       strokePen(*shape.stroke, scheme));
}

// Has to name everything paintShapeAt() reads except the rect, which is passed to PaintSprites
// beside it. A property left out would give two different shapes the same key.
QByteArray shapeKey(const Shape& shape, ColorScheme scheme)
{
    QByteArray key = "shape|" + QByteArray::number(shape.cornerRadius, 'g', 12);
    if (shape.fill)
        key += "|fill " + QByteArray::number(shape.fill->resolved(scheme).rgba64(), 16);
    if (shape.stroke) {
        const Shape::Stroke& stroke = *shape.stroke;
        key += "|stroke " + QByteArray::number(stroke.style.resolved(scheme).rgba64(), 16) + ' ' +
               QByteArray::number(stroke.lineWidth, 'g', 12) + ' ' + QByteArray::number(stroke.miterLimit, 'g', 12);
        // The dashes come last because their number varies; in the middle they could be mistaken
        // for the values after them.
        for (double length : stroke.dash)
            key += ' ' + QByteArray::number(length, 'g', 12);
    }
    return key;
}

// Returns the sprite for the caller to hold, or a null image when there is no area to paint.
QImage paintShape(QPainter& painter, const Shape& shape, const LaidNode& laid)
{
    if (laid.rect.isEmpty())
        return {};
    const ColorScheme scheme = laid.scheme;
    // The callback draws with the painter and rect it is handed, which need not be the ones passed
    // in here.
    return PaintSprites::draw(painter, laid.rect, shapeKey(shape, scheme),
                              [&](QPainter& target, const QRectF& rect) { paintShapeAt(target, shape, scheme, rect); });
}

QImage paintImage(QPainter& painter, const Image& image, const QRectF& rect)
{
    // A null picture has no size, and the scale below divides by it.
    if (image.image.isNull() || rect.isEmpty())
        return {};
    // Scaled to fill: the overflow of the longer side is cropped equally.
    const QSizeF source = image.image.size();
    // The larger ratio covers the whole rect: a 200 by 200 picture in 100 by 50 has ratios 0.5 and
    // 0.25, takes 0.5, and shows the 200 by 100 part that starts 50 down.
    const double scale = std::max(rect.width() / source.width(), rect.height() / source.height());
    const QSizeF shown = rect.size() / scale;
    const QRectF sourceRect(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2),
                            shown);
    // The picture's cache key names these pixels for as long as they exist.
    const QByteArray key = "image|" + QByteArray::number(image.image.cacheKey()) + '|' +
                           QByteArray::number(image.clipCornerRadius, 'g', 12);
    // The crop is not in the key because it follows from the picture and the rect, and draw() is
    // given the rect as well.
    return PaintSprites::draw(painter, rect, key, [&](QPainter& target, const QRectF& local) {
        target.setClipPath(ContinuousCorners::roundedRect(local, image.clipCornerRadius), Qt::IntersectClip);
        target.drawImage(local, image.image, sourceRect);
    });
}

// `point` moved to the nearest whole device pixel: small text whose
// baseline falls between two pixel rows is smeared over both.
QPointF snapped(const QTransform& toDevice, QPointF point)
{
    // Under a rotation or shear the text does not run along pixel rows, and without an inverse
    // there is no way back, so the point is left alone.
    if (!toDevice.isInvertible() || toDevice.isRotating())
        return point;
    // At scale 2 the point (10.3, 5.2) is (20.6, 10.4) on the device, rounds to (21, 10) and comes
    // back as (10.5, 5).
    const QPointF device = toDevice.map(point);
    return toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
}

// Draws lines of a reference-sized font scaled to `pointSize`, each
// starting on a whole device pixel.
void paintLines(QPainter& painter, const ReferenceFont& reference, const QStringList& lines, double pointSize,
                const QRectF& rect, Qt::Alignment alignment, const QColor& color)
{
    if (pointSize <= 0)
        return;
    const double toPoints = pointSize / referencePixelSize;
    const QFontMetricsF& metrics = reference.metrics;
    painter.save();
    painter.setFont(reference.font);
    painter.setPen(color);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The same cached width that layout used, so a line sits where its measurement said. An
        // alignment with neither flag tested below starts at the left.
        const double width = advance(reference, lines[i]) * toPoints;
        double x = 0;
        if (alignment & Qt::AlignHCenter)
            x = (rect.width() - width) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.width() - width;
        const QPointF baseline =
            rect.topLeft() + QPointF(x, (double(i) * metrics.height() + metrics.ascent()) * toPoints);
        // Saved for each line, as the translation and scale would otherwise add up from one line
        // to the next.
        painter.save();
        // Move first, then scale: the baseline is in points, and snapping has to see the transform
        // before the reference size is scaled down.
        painter.translate(snapped(painter.transform(), baseline));
        painter.scale(toPoints, toPoints);
        painter.drawText(QPointF(), lines[i]);
        painter.restore();
    }
    painter.restore();
}

// `glyphs` paints texts and symbols and leaves out shapes and images.
enum class Layer { all, glyphs };

// How far a leaf's pixels may reach outside its rect: antialiased edges, a
// sprite's extra pixel, glyphs' side bearings.
constexpr double inkReach = 4;

// What one walk over the tree should paint. The area is in the layout's points, like the rects;
// without one, nothing is skipped. A null `sprites` means the caller keeps none.
struct Painting {
    Layer layer = Layer::all;
    std::optional<QRectF> area; // only the leaves that may cover part of it
    QList<QImage>* sprites = nullptr;
};

// Skips only nodes without children, because children may stick out of their parent's rect. With
// the margin of 4, a leaf that ends at 20 is still painted for an area that starts at 23.
bool isOutside(const LaidNode& laid, const Painting& painting)
{
    return painting.area && laid.children.empty() &&
           !laid.rect.adjusted(-inkReach, -inkReach, inkReach, inkReach).intersects(*painting.area);
}

// Paints the node and its children; the sprites it copied go to the painting's.
void paintNode(QPainter& painter, const LaidNode& laid, const Painting& painting)
{
    const Layer layer = painting.layer;
    if (isOutside(laid, painting))
        return;
    // Takes the sprites when the caller wants none, and drops them on return.
    QList<QImage> none;
    QList<QImage>& sprites = painting.sprites ? *painting.sprites : none;
    if (const auto* shape = laid.node.as<Shape>()) {
        if (layer == Layer::all)
            sprites.append(paintShape(painter, *shape, laid));
    } else if (const auto* image = laid.node.as<Image>()) {
        if (layer == Layer::all)
            sprites.append(paintImage(painter, *image, laid.rect));
    } else if (const auto* symbol = laid.node.as<Symbol>()) {
        paintLines(painter, symbolFont(*symbol), {SymbolTable::ligature(symbol->name)}, laid.pointSize, laid.rect,
                   Qt::AlignHCenter, symbol->style.resolved(laid.scheme));
    } else if (const auto* text = laid.node.as<Text>()) {
        paintLines(painter, textFont(*text), laid.lines, laid.pointSize, laid.rect,
                   text->alignment & Qt::AlignHorizontal_Mask, text->style.resolved(laid.scheme));
    }
    // After the node itself, so children are painted over their parent and later siblings over
    // earlier ones.
    for (const LaidNode& child : laid.children)
        paintNode(painter, child, painting);
}

// Saves and restores around the walk, so the caller's painter gets its render hints back.
void paintLayer(QPainter& painter, const LaidNode& root, const Painting& painting)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintNode(painter, root, painting);
    painter.restore();
}

} // namespace

// The tree is filled in by the constructor and only read from then on. The sprite list changes
// with each full painting, even in const methods, which is why it is mutable and has a lock.
struct ContentLayout::Laid {
    LaidNode root;
    // The sprites of the last painting, held so that they stay cached for as
    // long as this layout is shown.
    mutable QMutex spritesLock;
    mutable QList<QImage> sprites;
};

ContentLayout::ContentLayout(const Content::Node& root, QSizeF size, const Content::Environment& environment)
    : m_size(size), m_environment(environment)
{
    LaidNode laid = layout(root, size, environment);
    // Has to come before the collectors, which copy the rects into lists used by hit tests and
    // screen readers.
    makeAbsolute(laid, QPointF(0, 0));
    collectItems(laid, m_items);
    collectButtons(laid, m_buttons);
    collectAccessibility(laid, m_accessibility);
    auto laidRoot = std::make_shared<Laid>();
    // Moved only now, when the collectors have finished reading; their lists hold copies and no
    // pointers into `laid`.
    laidRoot->root = std::move(laid);
    m_root = std::move(laidRoot);
}

// Pairs the leaves of both layouts by position. An empty list means they draw alike; a difference
// adds both rects, since the old place has to be cleared and the new one drawn. Changes to buttons
// or spoken labels alone are not reported.
std::optional<QList<QRectF>> ContentLayout::changedAreas(const ContentLayout& other) const
{
    std::vector<const LaidNode*> mine;
    std::vector<const LaidNode*> theirs;
    collectLeaves(m_root->root, mine);
    collectLeaves(other.m_root->root, theirs);
    // With different numbers of leaves the pairs would not match, so no areas can be given.
    if (mine.size() != theirs.size())
        return std::nullopt;
    QList<QRectF> areas;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (!drawnAlike(*mine[i], *theirs[i]))
            areas << mine[i]->rect << theirs[i]->rect;
    return areas;
}

// Searches backwards: with a button from 0 to 100 and another inside it from 20 to 40, a tap at 30
// finds the inner one first.
std::optional<IntentValue> ContentLayout::hitTest(QPointF point) const
{
    // Later buttons are inner or painted above the earlier ones.
    for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
        if (it->rect.contains(point))
            return it->intent;
    }
    return std::nullopt;
}

void ContentLayout::paint(QPainter& painter) const
{
    // Gathered in a local list, so the lock is held for the exchange and not while painting. The
    // previous sprites are released only after the new painting is done, so those used again never
    // go without a holder.
    QList<QImage> sprites;
    paintLayer(painter, m_root->root, Painting{Layer::all, std::nullopt, &sprites});
    // Empty shapes and missing pictures return null images, which are not worth holding.
    sprites.removeIf([](const QImage& sprite) { return sprite.isNull(); });
    const QMutexLocker locker(&m_root->spritesLock);
    m_root->sprites = std::move(sprites);
}

void ContentLayout::paint(QPainter& painter, const QRectF& area) const
{
    // The sprites stay with the layout that painted them all.
    paintLayer(painter, m_root->root, Painting{Layer::all, area, nullptr});
}

void ContentLayout::paintGlyphs(QPainter& painter, const std::optional<QRectF>& area) const
{
    paintLayer(painter, m_root->root, Painting{Layer::glyphs, area, nullptr});
}

QImage ContentLayout::render() const
{
    // A scale of zero or less would leave no pixels, so it counts as 1.
    const double scale = m_environment.displayScale > 0 ? m_environment.displayScale : 1;
    // Rounded up so that a partly covered last pixel is kept: 33.5 points at scale 1.5 are 50.25,
    // hence 51 pixels.
    const QSize pixels(int(std::ceil(m_size.width() * scale)), int(std::ceil(m_size.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the content need not cover all of them.
    image.fill(Qt::transparent);
    {
        // Scaled by hand: a painter on an image that already has the ratio
        // would scale once more.
        QPainter painter(&image);
        painter.scale(scale, scale);
        paint(painter);
    }
    // Set once the block above has ended the painter, so the image is no longer being painted on.
    image.setDevicePixelRatio(scale);
    return image;
}
