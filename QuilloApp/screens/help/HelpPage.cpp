/*
 * Hands the view the fixed help sections by implicitly shared copy.
 */
#include "HelpPage.h"

#include "HelpContent.h"

QList<HelpSection> HelpPage::sections()
{
    return HelpContent::sections();
}
