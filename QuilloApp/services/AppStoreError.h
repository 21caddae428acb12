#pragma once

#include <QString>

// Why an App Store operation has no answer. Screens map the kind to one
// state each; the description is English, for the tool and for logs.
struct AppStoreError {
    enum class Kind {
        transport,         // no connection, TLS refused, timeout, connection lost
        cancelled,         // the caller's token was cancelled
        badServerResponse, // a status other than 200, or a body over the limit
        decoding,          // not the search response it should be
        fileRead,          // a shipped icon file could not be read
    };
    Kind kind;
    QString description;

    [[nodiscard]] static AppStoreError cancelled() { return {Kind::cancelled, QStringLiteral("cancelled")}; }
};
