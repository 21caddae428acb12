/*
 * Hands the help text to QML, converted anew on each read.
 */
#include "HelpPage.h"

#include "HelpContent.h"

QVariantList HelpPage::sections() const
{
    return HelpContent::variantSections();
}
