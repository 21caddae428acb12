/*
 * Counts decodes by listening to the log: the constructor zeroes a process-wide counter, installs
 * a message handler and turns on the store's debug category, and the destructor turns the category
 * off and restores the earlier handler.
 */
#include "FolderDecodeCounter.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> decodes = 0;
QtMessageHandler previousHandler = nullptr;

void countDecodes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A counted message is swallowed; the others go on to the earlier handler, if there is one.
    if (type == QtDebugMsg && context.category && std::strcmp(context.category, "quillo.store") == 0 &&
        message.startsWith(QLatin1String("decoded")))
        ++decodes;
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

FolderDecodeCounter::FolderDecodeCounter()
{
    decodes = 0;
    previousHandler = qInstallMessageHandler(countDecodes);
    QLoggingCategory::setFilterRules(QStringLiteral("quillo.store.debug=true"));
}

FolderDecodeCounter::~FolderDecodeCounter()
{
    QLoggingCategory::setFilterRules(QStringLiteral("quillo.store.debug=false"));
    qInstallMessageHandler(previousHandler);
}

int FolderDecodeCounter::count() const
{
    return decodes;
}
