/*
 * Starts the address book: names the application, parses an optional book path, finds and prepares
 * the program's folders, then opens the main window and runs the event loop. If the folders cannot
 * be found or prepared, the program ends with exit code 1 before any window opens.
 */
#include "app/TFZandolin.h"
#include "core/AppPaths.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandolin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zandolin"));
    QApplication::setApplicationVersion(QStringLiteral(ZANDOLIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.zandolin.Zandolin"));
    // Every window and dialog shows it, also the help window that has no owner.
    QApplication::setWindowIcon(applicationIcon());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A desktop address book."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("book"), QStringLiteral("The address book (.zdl) to open."),
                                 QStringLiteral("[book]"));
    // process handles --help and --version itself and exits there, before any folder is looked
    // for.
    parser.process(app);
    QString problem;
    const AppPaths paths = AppPaths::forRunningProgram(&problem);
    if (!paths.isValid()) {
        // Half a program would lose what the user typed: say where we looked.
        std::fprintf(stderr, "zandolin: %s\n", qPrintable(problem));
        QMessageBox::critical(nullptr, QStringLiteral("Zandolin"), problem);
        return 1;
    }
    if (const Status s = paths.prepareUserFolders(); !s) {
        QMessageBox::critical(nullptr, QStringLiteral("Zandolin"), s.message);
        return 1;
    }
    // With no book named on the command line, the list passed is empty.
    TFZandolin window(paths, parser.positionalArguments());
    window.show();
    return app.exec();
}
