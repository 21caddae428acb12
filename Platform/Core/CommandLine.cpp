/*
 * Gives programs a common command line: the caller's options plus help and version are registered,
 * the arguments parsed, and the outcome turned into output and an exit code. An empty result means
 * the program should carry on and read its values from the parser; a number means it should exit
 * with that code. Errors go to stderr, help and version to stdout.
 */
#include "CommandLine.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这些用法后退出"));
const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本后退出"));

QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Gives "-h, --help", with the value's name after a space when the option takes one.
QString spelling(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append(dashed(name));
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QLatin1Char(' ') + option.valueName();
    return text;
}

// How many terminal columns the text takes: Chinese characters take two.
qsizetype columns(const QString& text)
{
    qsizetype width = 0;
    for (const QChar character : text)
        width += character.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// Qt's reasons, in the programs' language; the argument stays as written.
QString reason(const QCommandLineParser& parser)
{
    // Only the first unknown option is reported; Qt lists the names without dashes, so they are
    // put back.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("未知的选项 %1").arg(dashed(unknown.first()));
    const QString error = parser.errorText();
    // Qt quotes the offending argument, so "Missing value after '--out'" yields --out. Wording
    // that matches neither prefix below, such as a translated message, is passed on as it is.
    const QString argument = QRegularExpression(QStringLiteral("'(.*)'")).match(error).captured(1);
    if (error.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("%1 需要一个值").arg(argument);
    if (error.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("%1 不带值").arg(argument);
    return error;
}

} // namespace

QString CommandLine::helpText(const QString& program, const QList<QCommandLineOption>& options, const Usage& usage)
{
    const QList<QCommandLineOption> all = options + QList<QCommandLineOption>{help, version};
    qsizetype width = 0;
    for (const QCommandLineOption& option : all)
        width = std::max(width, columns(spelling(option)));
    QString text = QStringLiteral("用法：%1 %2\n%3\n\n选项：\n").arg(program, usage.synopsis, usage.description);
    // Padding is counted in columns, not characters, to keep the descriptions aligned: if "-v,
    // --version" (13) is the widest, "-h, --help" (10) gets 3 spaces.
    for (const QCommandLineOption& option : all)
        text += QStringLiteral("  %1%2  %3\n")
                    .arg(spelling(option), QString(width - columns(spelling(option)), QLatin1Char(' ')),
                         option.description());
    return text;
}

std::optional<int> CommandLine::parse(QCommandLineParser& parser, const QStringList& arguments,
                                      const QList<QCommandLineOption>& options, const Usage& usage)
{
    // The caller's options must leave h, help, v and version free, as those are registered next.
    parser.addOptions(options);
    parser.addOption(help);
    parser.addOption(version);
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    // `parse` leaves exiting to the caller, unlike Qt's `process`. A bad option wins over --help:
    // the result is 2 and no help is printed.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\n用 %s --help 查看用法\n", qPrintable(program), qPrintable(reason(parser)),
                     qPrintable(program));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(helpText(program, options, usage)), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(program), QUILLO_VERSION);
        return 0;
    }
    return std::nullopt;
}
