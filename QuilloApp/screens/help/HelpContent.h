#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// The help page as fixed text: its sections in order, each with its
// paragraphs and the style each is drawn in.
namespace HelpContent {

enum class ParagraphStyle { body, footnoteSecondary };

struct Paragraph {
    QString text;
    ParagraphStyle style = ParagraphStyle::body;

    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct Section {
    QString header;
    QList<Paragraph> paragraphs;

    friend bool operator==(const Section&, const Section&) = default;
};

[[nodiscard]] const QList<Section>& sections();
// For the view: [{header, paragraphs: [{text, footnote}]}].
[[nodiscard]] QVariantList variantSections();

} // namespace HelpContent
