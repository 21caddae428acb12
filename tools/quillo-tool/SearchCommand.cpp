/*
 * Searches the App Store for one name and prints each hit as identifier, name and category,
 * separated by tabs. The search answers through a callback, so the command runs a local event loop
 * until that callback has printed the result and set the exit code. Argument errors return 2
 * before the search is started.
 */
#include "ToolCommands.h"

#include "AppStoreApplicationSearch.h"

#include <QEventLoop>
#include <QTextStream>

namespace {

// The switch has no default, so a compiler can warn when a new kind is added; the last return
// covers a value outside the list.
const char* kindName(AppStoreError::Kind kind)
{
    switch (kind) {
    case AppStoreError::Kind::transport:
        return "no connection to the App Store";
    case AppStoreError::Kind::cancelled:
        return "cancelled";
    case AppStoreError::Kind::badServerResponse:
        return "the App Store gave a bad answer";
    case AppStoreError::Kind::decoding:
        return "the App Store's answer cannot be read";
    case AppStoreError::Kind::fileRead:
        return "a file cannot be read";
    }
    return "failed";
}

} // namespace

int ToolCommands::search(const QStringList& arguments)
{
    QStringList rest = arguments;
    QString country = QStringLiteral("cn");
    if (const qsizetype at = rest.indexOf(QStringLiteral("--country")); at >= 0) {
        if (at + 1 >= rest.size()) {
            QTextStream(stderr) << "usage: quillo-tool search NAME [--country cn|us]\n";
            return 2;
        }
        country = rest.at(at + 1);
        // Taking out both the flag and its value lets the option stand before or after the name:
        // "--country us Notes" leaves just "Notes". A name of several words has to arrive as one
        // quoted argument.
        rest.remove(at, 2);
    }
    if (rest.size() != 1 || (country != QLatin1String("cn") && country != QLatin1String("us"))) {
        QTextStream(stderr) << "usage: quillo-tool search NAME [--country cn|us]\n";
        return 2;
    }

    // The command's own client: the tool makes each service where it runs.
    AppStoreApplicationSearch appStore;
    QEventLoop loop;
    // Stays 1 unless a result arrives. A result with no entries prints nothing and still gives 0.
    int code = 1;
    appStore.search(rest.first(), country, &loop, [&](const AppStoreApplicationSearch::SearchResult& result) {
        if (const auto* failure = std::get_if<AppStoreError>(&result)) {
            QTextStream(stderr) << "search failed: " << kindName(failure->kind) << " (" << failure->description
                                << ")\n";
        } else {
            QTextStream out(stdout);
            for (const ApplicationCatalogEntry& entry : std::get<AppStoreApplicationSearch::Entries>(result))
                out << entry.bundleIdentifier << '\t' << entry.name << '\t' << entry.category << '\n';
            code = 0;
        }
        loop.quit();
    });
    loop.exec();
    return code;
}
