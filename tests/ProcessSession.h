#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <memory>
#include <optional>

// A program run in a session of its own, so that it ends together with
// everything it started (an X server, the widget host) when this goes. Its
// standard output is read line by line; standard error is passed through.
class ProcessSession {
public:
    ProcessSession(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~ProcessSession();
    ProcessSession(const ProcessSession&) = delete;
    ProcessSession& operator=(const ProcessSession&) = delete;

    // The next output line that matches, or no match once the program has
    // ended or `waitMilliseconds` have passed.
    QRegularExpressionMatch next(const QRegularExpression& pattern, int waitMilliseconds = 30000);
    // Writes to the program's standard input.
    void write(const QByteArray& bytes);
    // Sends `signal` to the program alone, not to what it started.
    void signal(int signal);
    // The status the program exited with, once it has ended by itself within
    // `waitMilliseconds`; none while it runs or when a signal ended it.
    [[nodiscard]] std::optional<int> exitCode(int waitMilliseconds);
    // Every line read so far, for failure messages.
    [[nodiscard]] QString transcript() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QProcess m_process;
    qint64 m_group = 0; // outlives the program, for what it started
    QStringList m_lines;
};

// An X server of the test's own (Xvfb) on a free display with one screen
// of `screen` ("1280x900x24"), ready for clients; `environment` gets its
// DISPLAY. Null when none could be started.
[[nodiscard]] std::unique_ptr<ProcessSession> startXServer(QProcessEnvironment& environment, const QString& screen);

// A session bus of the test's own (dbus-daemon), ended with the returned
// session; `address` gets its address. Null when it did not start.
[[nodiscard]] std::unique_ptr<ProcessSession> startSessionBus(const QProcessEnvironment& environment, QString* address);
