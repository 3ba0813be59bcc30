#include "app/Commands.h"
#include "ui/Icons.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// How many pixels of a picture are not transparent.
int drawnPixels(const QPixmap &pm)
{
    const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

QStringList commandIconNames()
{
    QStringList names;
    for (int i = 0; i < int(Cmd::Count); ++i)
        if (const char *name = themeName(Cmd(i)))
            names << QLatin1String(name);
    return names;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT
private slots:
    void everyOwnDrawingIsAValidSvg();
    void withoutThemeEveryCommandShowsOurDrawing();
    void theThemeComesFirst();
};

// Every drawing we ship parses and fills its square; every command with a
// picture has one of ours for desktops whose theme lacks its name.
void TestIcons::everyOwnDrawingIsAValidSvg()
{
    const QString folder = QFileInfo(fallbackIconFile(QStringLiteral("x"))).path();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.svg")});
    QVERIFY(files.size() > commandIconNames().size());
    for (const QString &file : files) {
        QSvgRenderer renderer(folder + QLatin1Char('/') + file);
        QVERIFY2(renderer.isValid(), qPrintable(file));
        QVERIFY2(!renderer.viewBoxF().isEmpty(), qPrintable(file));
    }
    for (const QString &name : commandIconNames())
        QVERIFY2(QFile::exists(fallbackIconFile(name)), qPrintable(name));
    QVERIFY(QFile::exists(fallbackIconFile(QStringLiteral("org.zandolin.Zandolin"))));
}

// A machine with no icon theme: every command with a picture shows ours,
// drawn afresh at twice the size on a screen with a scale factor of 2.
void TestIcons::withoutThemeEveryCommandShowsOurDrawing()
{
    // An empty list would bring back the platform's folders: name one without icons.
    const QTemporaryDir empty;
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({empty.path()});
    auto restore = qScopeGuard([&] { QIcon::setThemeSearchPaths(paths); });
    for (int i = 0; i < int(Cmd::Count); ++i) {
        const char *name = themeName(Cmd(i));
        const QIcon icon = commandIcon(Cmd(i));
        if (!name) {
            QVERIFY(icon.isNull());
            continue;
        }
        QVERIFY2(!icon.isNull(), name);
        const QPixmap normal = icon.pixmap(QSize(16, 16));
        QCOMPARE(normal.deviceIndependentSize(), QSizeF(16, 16));
        QVERIFY2(drawnPixels(normal) > 16, name);
        const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(16, 16));
        QVERIFY2(drawnPixels(sharp) > 3 * drawnPixels(normal), name);
        // A disabled command looks different from an enabled one.
        QVERIFY2(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage() != normal.toImage(), name);
    }
    QVERIFY(!applicationIcon().isNull());
    QVERIFY(themeIcon(QStringLiteral("no-such-picture")).isNull());
}

// With an installed theme, a name it has is its picture; a name it lacks is ours.
void TestIcons::theThemeComesFirst()
{
    // The offscreen platform names no icon folders; a desktop names the system's.
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(paths
                               + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory));
    auto restore = qScopeGuard([&] { QIcon::setThemeSearchPaths(paths); });
    commandIcon(Cmd::New); // sets the fallback theme on a desktop without one
    if (!QIcon::hasThemeIcon(QStringLiteral("document-new")))
        QSKIP("no icon theme with document-new installed");
    QCOMPARE(themeIcon(QStringLiteral("document-new")).name(), QStringLiteral("document-new"));
    const QString ours = QStringLiteral("zoom-fit-width");
    if (QIcon::hasThemeIcon(ours))
        QSKIP("the installed theme has every name we draw");
    const QIcon icon = themeIcon(ours);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.name(), ours);
    QVERIFY(drawnPixels(icon.pixmap(QSize(24, 24))) > 24);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
