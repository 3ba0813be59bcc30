#include "app/TFZandolin.h"
#include "core/AppPaths.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandolin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zandolin"));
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
    TFZandolin window(paths, QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
