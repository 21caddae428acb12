/*
 * Builds the content tree for one slot: an icon in a square frame, with an optional name line
 * below. Nothing is drawn when body is called; it returns a reader whose closure picks the icon
 * once the environment is known. StandardSlotCell only adds the icon size from the environment and
 * hands over to SlotIconView.
 */
#include "SlotIconView.h"

#include "SlotIconImage.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Content;

namespace {

Node pictureIcon(const QImage& image, double radius)
{
    return Node(Image{image, radius}).renderingMode(RenderingMode::Kind::fullColor);
}

Node symbolIcon(const QString& symbolName, double size, double radius)
{
    const Node background = Shape{radius, Style::thinMaterial(), std::nullopt};
    const Node symbol = Symbol{symbolName, 0.44 * size, Weight::semibold, Style::primary()};
    return background.overlay(symbol, Alignment::center).renderingMode(RenderingMode::Kind::accentable);
}

Node placeholderIcon(double size, double radius)
{
    const Node outline = Shape{radius, std::nullopt, Shape::Stroke{Style::secondary(), 1.5, {4, 4}, 10}};
    const Node plus = Symbol{QStringLiteral("plus"), 0.32 * size, Weight::medium, Style::secondary()};
    return outline.overlay(plus, Alignment::center).renderingMode(RenderingMode::Kind::accentable);
}

double nameFontSize(double labelHeight)
{
    // A label height of 10 gives 6.9; the default 16 gives 11.04, held to 11.
    return std::clamp(labelHeight * 0.69, 1.0, 11.0);
}

// The name on its one line: a line break in it reads as a space.
QString oneLine(const QString& name)
{
    // The pair \r\n comes first in the pattern, so a Windows line break becomes one space and not
    // two.
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    return QString(name).replace(lineBreaks, QStringLiteral(" "));
}

Node nameLine(const SlotConfig& slot, double width, double labelHeight)
{
    const QString name = slot.displayName.isEmpty() ? QStringLiteral("未命名") : oneLine(slot.displayName);
    Text text{name, nameFontSize(labelHeight)};
    text.minimumScaleFactor = 0.6;
    return Node(text).frame(width, labelHeight);
}

} // namespace

Node SlotIconView::body() const
{
    // The closure keeps its own copy, as it can run after this view is gone.
    const SlotIconView view = *this;
    return EnvironmentReader{[view](const Environment& environment) -> Node {
        const double size = view.iconSize;
        const double radius = size * environment.slotIconCornerRatio;
        // Rounded up so the picture is not decoded smaller than it is drawn: 52 at scale 1.2 is
        // 62.4, so 63 pixels.
        const int pixels = int(std::ceil(size * environment.displayScale));
        Node icon;
        // A slot whose picture file does not load is still not empty, so it falls back to its
        // symbol and not to the dashed placeholder.
        if (const std::optional<QImage> image = loadSlotIconImage(view.slot.iconFileName, pixels))
            icon = pictureIcon(*image, radius);
        else if (!view.slot.isEmpty())
            icon = symbolIcon(view.slot.symbolName, size, radius);
        else
            icon = placeholderIcon(size, radius);

        VStack stack{HorizontalAlignment::center, 0, {icon.frame(size, size)}};
        if (view.showName && environment.slotLabelHeight > 0)
            stack.children.append(nameLine(view.slot, size, environment.slotLabelHeight));
        return stack;
    }};
}

Node StandardSlotCell::body() const
{
    const StandardSlotCell cell = *this;
    return EnvironmentReader{[cell](const Environment& environment) -> Node {
        return SlotIconView{cell.slot, cell.showName, environment.slotIconSize}.body();
    }};
}
