#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

// The command line of each of Quillo's programs: the options it declares,
// with --help and --version for all of them, parsed and explained alike.
namespace CommandLine {

// What --help shows above the options: what follows the program's name
// ("[选项] [链接…]") and what the program does.
struct Usage {
    QString synopsis;
    QString description;
};

// Adds `options`, --help (-h) and --version (-v) to `parser` and parses
// `arguments` (the program's path first; before the application object
// exists too). Nothing when the program goes on; else the exit code, after
// printing the help or the version (0) or saying on standard error which
// argument is wrong (2).
[[nodiscard]] std::optional<int> parse(QCommandLineParser& parser, const QStringList& arguments,
                                       const QList<QCommandLineOption>& options, const Usage& usage);

// The help text of a program named `program`.
[[nodiscard]] QString helpText(const QString& program, const QList<QCommandLineOption>& options, const Usage& usage);

} // namespace CommandLine
