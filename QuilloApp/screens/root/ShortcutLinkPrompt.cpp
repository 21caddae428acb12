/*
 * Sorts each arriving link into launched at once or queued, and the head of m_questions is the
 * question the getters report. run() and cancel() both take that head off through next(), whose
 * signal lets the view show the following question or none.
 */
#include "ShortcutLinkPrompt.h"

#include "FolderStore.h"
#include "LaunchURLBuilder.h"
#include "ShortcutFolder.h"
#include "Shortcuts.h"

#include <algorithm>
#include <utility>

ShortcutLinkPrompt::ShortcutLinkPrompt(FolderStore& store, const Shortcuts& shortcuts, Launch launch, QObject* parent)
    : QObject(parent), m_store(store), m_shortcuts(shortcuts), m_launch(std::move(launch))
{
}

bool ShortcutLinkPrompt::receive(const QString& url)
{
    const auto name = ShortcutFolder::nameInURL(url);
    const auto path = name ? m_shortcuts.file(*name) : std::nullopt;
    // The path is tested first: it exists only when there is a name, so *name can be read, and the
    // folders file is not read again for a link without one.
    if (!path || isSlotTarget(*name)) {
        m_launch(url);
        return false;
    }
    m_questions.append({url, *name, *path});
    // A question queued behind another changes nothing on screen; next() announces it when it
    // comes up.
    if (m_questions.size() == 1)
        Q_EMIT questionChanged();
    return true;
}

QString ShortcutLinkPrompt::shortcutName() const
{
    return m_questions.isEmpty() ? QString() : m_questions.first().name;
}

QString ShortcutLinkPrompt::filePath() const
{
    return m_questions.isEmpty() ? QString() : m_questions.first().path;
}

QString ShortcutLinkPrompt::message() const
{
    if (m_questions.isEmpty())
        return {};
    return ContentTexts::shortcutLinkMessage(shortcutName(), filePath());
}

void ShortcutLinkPrompt::run()
{
    if (m_questions.isEmpty())
        return;
    // Copied, because next() removes the question that holds it.
    const QString url = m_questions.first().url;
    next();
    m_launch(url);
}

void ShortcutLinkPrompt::cancel()
{
    if (!m_questions.isEmpty())
        next();
}

// What the folders file holds now, not what the store read before: the
// link may come long after the app started.
bool ShortcutLinkPrompt::isSlotTarget(const QString& name)
{
    m_store.reload();
    const QStringList targets = LaunchURLBuilder::configuredTargets(m_store.folders());
    return std::any_of(targets.begin(), targets.end(),
                       [&](const QString& target) { return ShortcutFolder::nameInURL(target) == name; });
}

void ShortcutLinkPrompt::next()
{
    // Needs a question in the list; both callers check.
    m_questions.removeFirst();
    Q_EMIT questionChanged();
}
