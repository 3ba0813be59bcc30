// Where the program's files are in each layout.
#include "core/AppPaths.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAppPaths : public QObject
{
    Q_OBJECT
private slots:
    void portableKeepsEverythingBesideTheProgram();
    void installedSplitsSharedConfigAndData();
    void firstUseCopiesTemplatesOnce();
};

// Built from a program folder and name, everything lies below that folder, with books and
// categories in its Files subfolder.
void TestAppPaths::portableKeepsEverythingBesideTheProgram()
{
    const AppPaths p(QStringLiteral("/opt/z"), QStringLiteral("zandolin"));
    QCOMPARE(p.layout(), AppPaths::Layout::Portable);
    QCOMPARE(p.settingsFile(), QStringLiteral("/opt/z/zandolin.ini"));
    QCOMPARE(p.languagesDir(), QStringLiteral("/opt/z/languages"));
    QCOMPARE(p.templateDir(), QStringLiteral("/opt/z/Template"));
    QCOMPARE(p.categoryFile(), QStringLiteral("/opt/z/Files/zandolin.cat"));
    QCOMPARE(p.defaultBookFolder(), QStringLiteral("/opt/z/Files"));
    // Preparing folders is expected to succeed for this portable layout.
    QVERIFY(p.prepareUserFolders());
}

void TestAppPaths::installedSplitsSharedConfigAndData()
{
    // The three folders are shared, config and data: read-only files come from shared, settings
    // from config, and files the user changes from data.
    const AppPaths p = AppPaths::installed(QStringLiteral("/usr/share/zandolin"), QStringLiteral("/h/.config/zandolin"),
                                           QStringLiteral("/h/.local/share/zandolin"));
    QCOMPARE(p.layout(), AppPaths::Layout::Installed);
    QCOMPARE(p.settingsFile(), QStringLiteral("/h/.config/zandolin/zandolin.ini"));
    QCOMPARE(p.languageFile(QStringLiteral("French")), QStringLiteral("/usr/share/zandolin/languages/French.lang"));
    QCOMPARE(p.helpDir(), QStringLiteral("/usr/share/zandolin/help"));
    QCOMPARE(p.templateDir(), QStringLiteral("/h/.local/share/zandolin/Template"));
    QCOMPARE(p.shippedTemplateDir(), QStringLiteral("/usr/share/zandolin/Template"));
    QCOMPARE(p.categoryFile(), QStringLiteral("/h/.local/share/zandolin/Files/zandolin.cat"));
    QCOMPARE(p.imageListFile(), QStringLiteral("/h/.local/share/zandolin/Files/zandolin.til"));
    QCOMPARE(p.sampleBook(), QStringLiteral("/usr/share/zandolin/Files/Sample.zdl"));
}

void TestAppPaths::firstUseCopiesTemplatesOnce()
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("share")), data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(shared + QStringLiteral("/Template")));
    // Both a .frf and a .html file are shipped, so copying is not limited to report templates.
    for (const char *name : {"a.frf", "b.html"}) {
        QFile f(shared + QStringLiteral("/Template/") + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("shipped");
    }
    const AppPaths p = AppPaths::installed(shared, dir.filePath(QStringLiteral("config")), data);
    // The first call creates the config and Files folders and copies the shipped templates into
    // the user's template folder.
    QVERIFY(p.prepareUserFolders());
    QVERIFY(QFileInfo(p.settingsFile()).absoluteDir().exists());
    QVERIFY(QDir(p.filesDir()).exists());
    QFile mine(p.templateDir() + QStringLiteral("/a.frf"));
    QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("mine");
    mine.close();
    QFile::remove(p.templateDir() + QStringLiteral("/b.html"));
    // A second call keeps the user's edited a.frf and copies b.html again because it was deleted.
    QVERIFY(p.prepareUserFolders());
    QFile a(p.templateDir() + QStringLiteral("/a.frf"));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("mine")); // never overwritten
    QVERIFY(QFileInfo::exists(p.templateDir() + QStringLiteral("/b.html")));
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
