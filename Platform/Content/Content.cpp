/*
 * Resolves styles to colours and builds the content tree through modifiers. Each modifier returns
 * a new node that wraps a copy of this one, so the original is untouched and the order of calls is
 * the nesting: padding(4).frame(20, 20) is a frame around a padded node. Copying is cheap because
 * nodes share their immutable content.
 */
#include "Content.h"

namespace Content {

QColor Style::resolved(ColorScheme scheme) const
{
    const bool dark = scheme == ColorScheme::dark;
    switch (kind) {
    case Kind::color:
        return color;
    case Kind::primary:
        return dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    case Kind::secondary:
        return dark ? QColor::fromRgbF(235 / 255.0f, 235 / 255.0f, 245 / 255.0f, 0.6f)
                    : QColor::fromRgbF(60 / 255.0f, 60 / 255.0f, 67 / 255.0f, 0.6f);
    case Kind::tertiary:
        return dark ? QColor::fromRgbF(235 / 255.0f, 235 / 255.0f, 245 / 255.0f, 0.3f)
                    : QColor::fromRgbF(60 / 255.0f, 60 / 255.0f, 67 / 255.0f, 0.3f);
    case Kind::material:
        return dark ? QColor::fromRgbF(44 / 255.0f, 44 / 255.0f, 46 / 255.0f, 0.55f)
                    : QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.55f);
    case Kind::clear:
        return Qt::transparent;
    }
    // Reached only by a value outside the enum; gives an invalid colour.
    return {};
}

// Holds Clear rather than a null pointer, since kind() dereferences without a check.
Node::Node() : m_kind(std::make_shared<const Kind>(Clear{})) {}

Node Node::frame(double width, double height, Alignment alignment) const
{
    return Frame{width, height, false, false, alignment, std::make_shared<const Node>(*this)};
}

Node Node::frameFilling(Alignment alignment) const
{
    return Frame{std::nullopt, std::nullopt, true, true, alignment, std::make_shared<const Node>(*this)};
}

Node Node::padding(double length) const
{
    return Padding{length, std::make_shared<const Node>(*this)};
}

Node Node::overlay(Node content, Alignment alignment) const
{
    return Overlay{std::make_shared<const Node>(*this), std::make_shared<const Node>(std::move(content)), alignment};
}

Node Node::accessibilityLabel(QString label) const
{
    return Accessibility{std::move(label), false, std::make_shared<const Node>(*this)};
}

Node Node::accessibilityHidden() const
{
    return Accessibility{std::nullopt, true, std::make_shared<const Node>(*this)};
}

Node Node::renderingMode(RenderingMode::Kind kind) const
{
    return RenderingMode{kind, std::make_shared<const Node>(*this)};
}

Node Node::environment(std::function<void(Environment&)> change) const
{
    return EnvironmentChange{std::move(change), std::make_shared<const Node>(*this)};
}

Node Node::button(IntentValue intent) const
{
    return Button{std::move(intent), std::make_shared<const Node>(*this)};
}

} // namespace Content
