#pragma once

#include "IntentValue.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <variant>

// What a view draws, as a value: a small tree of stacks, frames, grids,
// shapes, images, symbols and text that ContentPainter lays out, paints and
// hit-tests. Widgets, the app's cards and its previews all describe
// themselves with it, so they draw alike. Lengths are in points.
namespace Content {

enum class ColorScheme { light, dark };

// The widget families a host can place.
enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge, accessoryCircular };

// Values that flow from a node to everything inside it: the device's, and
// any a view defines for the views inside it, each under a key type with a
// `Value` and a `defaultValue`.
struct Environment {
    double displayScale = 1; // pixels per point of the device painted on
    ColorScheme colorScheme = ColorScheme::light;
    WidgetFamily widgetFamily = WidgetFamily::systemSmall;

    template <typename Key> [[nodiscard]] typename Key::Value value() const
    {
        const auto found = m_values.find(std::type_index(typeid(Key)));
        return found == m_values.end() ? typename Key::Value(Key::defaultValue)
                                       : std::any_cast<typename Key::Value>(found->second);
    }
    template <typename Key> void setValue(typename Key::Value value)
    {
        m_values.insert_or_assign(std::type_index(typeid(Key)), std::any(std::move(value)));
    }

private:
    std::map<std::type_index, std::any> m_values;
};

enum class Alignment {
    center,
    leading,
    trailing,
    top,
    bottom,
    topLeading,
    topTrailing,
    bottomLeading,
    bottomTrailing,
};

enum class HorizontalAlignment { leading, center, trailing };

// Where a colour comes from: fixed, or the foreground style of the scheme.
struct Style {
    enum class Kind { color, primary, secondary, tertiary, material, clear };
    Kind kind = Kind::primary;
    QColor color; // for Kind::color

    [[nodiscard]] static Style fixed(QColor value) { return {Kind::color, value}; }
    [[nodiscard]] static Style primary() { return {Kind::primary, {}}; }
    [[nodiscard]] static Style secondary() { return {Kind::secondary, {}}; }
    [[nodiscard]] static Style tertiary() { return {Kind::tertiary, {}}; }
    // The thin translucent material behind symbols.
    [[nodiscard]] static Style thinMaterial() { return {Kind::material, {}}; }
    [[nodiscard]] static Style clear() { return {Kind::clear, {}}; }

    // The colour the style has under the scheme.
    [[nodiscard]] QColor resolved(ColorScheme scheme) const;
};

// Font weights as the system names them; symbols and text both take one.
enum class Weight { regular, medium, semibold, bold };

// Text sizes of the system's named fonts, in points.
namespace FontSize {
inline constexpr double largeTitle = 34;
inline constexpr double headline = 17;
inline constexpr double body = 17;
inline constexpr double caption = 12;
} // namespace FontSize

class Node;

// Fills what it is offered and draws nothing.
struct Clear {};

// Children one under the other, each offered the stack's width.
struct VStack {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    double spacing = 0;
    QList<Node> children;
};

// A frame of fixed width and/or height (or as wide / high as offered, with
// `fill…`), the child placed inside by `alignment`.
struct Frame {
    std::optional<double> width;
    std::optional<double> height;
    bool fillWidth = false;  // maximum width: all that is offered
    bool fillHeight = false; // maximum height: all that is offered
    Alignment alignment = Alignment::center;
    std::shared_ptr<const Node> child;
};

// Insets the child by the same length on all edges.
struct Padding {
    double length = 0;
    std::shared_ptr<const Node> child;
};

// Rows of cells; each column is as wide as its widest cell, each row as high
// as its highest, with the spacings between them. Cells are centred.
struct Grid {
    double horizontalSpacing = 0;
    double verticalSpacing = 0;
    QList<QList<Node>> rows;
};

// A rectangle filling what it is offered: rounded with continuous corners
// when `cornerRadius` > 0, filled and/or stroked inside its bounds.
struct Shape {
    double cornerRadius = 0;
    std::optional<Style> fill;
    struct Stroke {
        Style style = Style::secondary();
        double lineWidth = 1;
        QList<double> dash; // on, off, … in points; empty: solid
        double miterLimit = 10;
    };
    std::optional<Stroke> stroke; // drawn inside the bounds (a stroke border)
};

// A picture filling what it is offered, scaled to fill with its aspect ratio
// kept and the overflow cropped, then clipped to `clipCornerRadius`.
struct Image {
    QImage image;
    double clipCornerRadius = 0;
};

// A symbol by its system name, at a point size and weight.
struct Symbol {
    QString name;
    double pointSize = 17;
    Weight weight = Weight::regular;
    Style style = Style::primary();
};

// One line of text; when the width offered is short it shrinks, down to
// `minimumScaleFactor` of its size, and is truncated at the end after that.
struct Text {
    QString text;
    double pointSize = 17;
    Weight weight = Weight::regular;
    Style style = Style::primary();
    double minimumScaleFactor = 1;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

// `overlay` laid out in the base's size and placed by `alignment`.
struct Overlay {
    std::shared_ptr<const Node> base;
    std::shared_ptr<const Node> overlay;
    Alignment alignment = Alignment::center;
};

// Tapping the label performs the intent. Drawn as the label (plain style).
struct Button {
    IntentValue intent;
    std::shared_ptr<const Node> label;
};

// What a screen reader is told: a label for the child and everything in it,
// or nothing at all (hidden).
struct Accessibility {
    std::optional<QString> label;
    bool hidden = false;
    std::shared_ptr<const Node> child;
};

// How a widget is tinted on a tinted home screen; drawing is unchanged.
struct RenderingMode {
    enum class Kind { accentable, fullColor };
    Kind kind = Kind::accentable;
    std::shared_ptr<const Node> child;
};

// Changes the environment for the child and everything in it.
struct EnvironmentChange {
    std::function<void(Environment&)> change;
    std::shared_ptr<const Node> child;
};

// Built when laid out, from the environment in force there.
struct EnvironmentReader {
    std::function<Node(const Environment&)> build;
};

// Built when laid out, from the size offered (which it fills).
struct GeometryReader {
    std::function<Node(QSizeF, const Environment&)> build;
};

// One node of the tree. Copies share their (immutable) content.
class Node {
public:
    using Kind = std::variant<Clear, VStack, Frame, Padding, Grid, Shape, Image, Symbol, Text, Overlay, Button,
                              Accessibility, RenderingMode, EnvironmentChange, EnvironmentReader, GeometryReader>;

    Node();
    template <typename T>
    requires std::is_constructible_v<Kind, T&&> Node(T&& kind)
        : m_kind(std::make_shared<const Kind>(std::forward<T>(kind)))
    {
    }

    [[nodiscard]] const Kind& kind() const { return *m_kind; }
    template <typename T> [[nodiscard]] const T* as() const { return std::get_if<T>(m_kind.get()); }

    // The usual modifiers, each wrapping this node.
    [[nodiscard]] Node frame(double width, double height, Alignment alignment = Alignment::center) const;
    [[nodiscard]] Node frameFilling(Alignment alignment = Alignment::center) const;
    [[nodiscard]] Node padding(double length) const;
    [[nodiscard]] Node overlay(Node content, Alignment alignment) const;
    [[nodiscard]] Node accessibilityLabel(QString label) const;
    [[nodiscard]] Node accessibilityHidden() const;
    [[nodiscard]] Node renderingMode(RenderingMode::Kind kind) const;
    [[nodiscard]] Node environment(std::function<void(Environment&)> change) const;
    [[nodiscard]] Node button(IntentValue intent) const;

private:
    std::shared_ptr<const Kind> m_kind;
};

} // namespace Content
