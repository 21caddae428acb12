/*
 * Sits in front of Qt's process-wide message handler and category filter while a counter lives.
 * The state is global because both hooks are plain functions, so a second live counter would reset
 * the count and overwrite the saved hooks.
 */
#include "FolderDecodeCounter.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstring>

namespace {

constexpr const char* storeCategory = "quillo.store";

// Atomic because Qt runs the handler on whichever thread logs.
std::atomic<int> decodes = 0;
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

bool isStore(const char* category)
{
    return category && std::strcmp(category, storeCategory) == 0;
}

void countDecodes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && isStore(context.category) && message.startsWith(QLatin1String("decoded")))
        ++decodes;
    else if (previousHandler)
        previousHandler(type, context, message);
}

// The store's debug lines on, every other category as before.
void storeDebugOn(QLoggingCategory* category)
{
    // The earlier filter goes first; run afterwards, it could switch the store's debug lines off
    // again.
    if (previousFilter)
        previousFilter(category);
    if (isStore(category->categoryName()))
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

FolderDecodeCounter::FolderDecodeCounter()
{
    decodes = 0;
    previousHandler = qInstallMessageHandler(countDecodes);
    previousFilter = QLoggingCategory::installFilter(storeDebugOn);
}

FolderDecodeCounter::~FolderDecodeCounter()
{
    // Filter before handler, so counting still covers the debug lines until they are turned back.
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
}

int FolderDecodeCounter::count() const
{
    return decodes;
}
