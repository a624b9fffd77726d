// assettool: draws the built-in pictures into the given folder (normally assets/pictures).
//
//   assettool [--theme NAME]... [--list] OUTPUT_FOLDER
//
// Without --theme every registered theme is drawn. Themes register themselves in their
// own draw_<theme>.cpp, so this file never changes when one is added.

#include "AssetKit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing needs no screen; the offscreen platform keeps the tool usable on build machines.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the prize-draw program's pictures."));
    parser.addHelpOption();
    const QCommandLineOption themeOption(QStringLiteral("theme"), QStringLiteral("Draw only this theme (repeatable)."),
                                         QStringLiteral("name"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the registered themes."));
    parser.addOption(themeOption);
    parser.addOption(listOption);
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("Folder the pictures are written into."));
    parser.process(app);

    std::vector<AssetKit::Theme> themes = AssetKit::themes();
    std::sort(themes.begin(), themes.end(), [](const auto &a, const auto &b) { return a.name < b.name; });

    if (parser.isSet(listOption)) {
        for (const auto &theme : themes)
            std::printf("%s\n", qPrintable(theme.name));
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "assettool: give exactly one output folder\n");
        return 2;
    }
    if (!AssetKit::loadFont()) {
        std::fprintf(stderr, "assettool: cannot load the WenQuanYi Micro Hei font\n");
        return 1;
    }

    const QStringList wanted = parser.values(themeOption);
    for (const QString &name : wanted) {
        const bool known = std::any_of(themes.begin(), themes.end(), [&](const auto &t) { return t.name == name; });
        if (!known) {
            std::fprintf(stderr, "assettool: no theme named %s\n", qPrintable(name));
            return 2;
        }
    }

    AssetKit kit(QDir(parser.positionalArguments().first()).absolutePath());
    for (const auto &theme : themes) {
        if (!wanted.isEmpty() && !wanted.contains(theme.name))
            continue;
        const int before = kit.written().size();
        theme.draw(kit);
        std::printf("%-12s %lld pictures\n", qPrintable(theme.name),
                    static_cast<long long>(kit.written().size() - before));
    }
    return kit.failures() == 0 ? 0 : 1;
}
