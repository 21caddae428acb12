#pragma once

#include "WidgetKit.h"

#include <QString>
#include <QStringList>

#include <optional>

// `quillo-widget-host render`: one entry of the plug-in's widget, drawn to a PNG
// file without a desktop, for scripts and tests.
namespace RenderCommand {

struct Options {
    QString folder; // a folders file, or the id of a stored folder
    WidgetKit::WidgetFamily family = WidgetKit::WidgetFamily::systemSmall;
    QString version; // "26" or "27"; empty: the system's version
    QString storage; // where a folder given by id is stored; empty: the real storage
    double scale = 2;
    bool dark = false;
    bool background = false;
    QString out;
    QString bundle; // the app bundle; the program's main() fills in its own when not given
};

// UTF-8.
inline constexpr const char* usage =
    "用法：quillo-widget-host render --folder 文件或文件夹ID --family small|medium|large [--version 26|27] "
    "[--storage 目录] [--scale N] [--dark] [--background] --out 文件.png [--bundle 目录]";

// The options after "render"; nothing, with the reason, when they are wrong.
[[nodiscard]] std::optional<Options> parse(const QStringList& arguments, QString* error);

// Draws the picture; needs a QGuiApplication. The exit status, with any
// message on standard error.
[[nodiscard]] int run(const Options& options);

} // namespace RenderCommand
