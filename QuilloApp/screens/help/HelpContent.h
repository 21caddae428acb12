#pragma once

#include "HelpSection.h"

#include <QList>

// The help page as fixed text: its sections in order, each with its
// paragraphs and the style each is drawn in.
namespace HelpContent {

[[nodiscard]] const QList<HelpSection>& sections();

} // namespace HelpContent
