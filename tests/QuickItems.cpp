/*
 * Searches the visual tree of a Qt Quick scene for the tests, by recursion over childItems().
 * Items are examined through their class names and properties, so no private Qt header is needed.
 * The searches for shown text skip a hidden item with everything below it, while findItem() finds
 * hidden items too.
 */
#include "QuickItems.h"

#include <QQuickItem>

#include <algorithm>

// Depth first, with `root` itself tested before its children; of several items with the same name,
// the first in that order is returned.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

namespace {

// `inPopup` is passed by value, so it holds for everything below a popup's item but not for its
// siblings. The text has to match whole.
bool shows(QQuickItem* under, const QString& text, bool inPopup)
{
    if (!under->isVisible())
        return false;
    inPopup = inPopup || under->inherits("QQuickPopupItem");
    if (inPopup && under->property("text").toString() == text)
        return true;
    const QList<QQuickItem*> children = under->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem* child) { return shows(child, text, inPopup); });
}

} // namespace

bool popupShows(QQuickItem* root, const QString& text)
{
    return root && shows(root, text, false);
}

QStringList textsReadAsMarkup(QQuickItem* root, const QString& marker)
{
    QStringList found;
    if (!root || !root->isVisible())
        return found;
    // Text, Label and the texts inside controls; 0 is Text.PlainText.
    if (root->inherits("QQuickText") && root->property("text").toString().contains(marker) &&
        root->property("textFormat").toInt() != 0)
        found.append(root->property("text").toString());
    for (QQuickItem* child : root->childItems())
        found += textsReadAsMarkup(child, marker);
    return found;
}

bool showsFocusRing(const QQuickItem* control)
{
    const auto* background = control->property("background").value<QQuickItem*>();
    if (!background)
        return false;
    // A child named focusRing decides alone; the border's width counts only where there is none.
    if (const auto* ring = background->findChild<QQuickItem*>(QStringLiteral("focusRing")))
        return ring->isVisible();
    const QObject* border = background->property("border").value<QObject*>();
    return border && border->property("width").toReal() > 0;
}
