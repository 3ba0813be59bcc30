// The ".zdl" association in temporary XDG folders: the files written, the
// databases updated, the program the default, checked as the desktop and
// Qt see it.
#include "platform/DesktopIntegration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ask(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), args);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestDesktopIntegration : public QObject
{
    Q_OBJECT
private slots:
    void associatesBooksWithTheProgram();
};

void TestDesktopIntegration::associatesBooksWithTheProgram()
{
    for (const char *tool : {"update-mime-database", "update-desktop-database", "xdg-mime"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const Status s = DesktopIntegration::associate(QStringLiteral("/opt/zandolin/bin/zandolin"));
    QVERIFY2(s.ok, qPrintable(s.message));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/org.zandolin.Zandolin.desktop")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/mime/packages/org.zandolin.Zandolin.xml")));
    QFile book(dir.filePath(QStringLiteral("x.zdl")));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write(QByteArray(5, '\0'));
    book.close();
    // The user's MIME database knows the type (xdg-mime's own filetype query
    // needs a desktop's tools; Qt's database, checked by associate(), and
    // the database files do not).
    QFile globs(data + QStringLiteral("/mime/globs2"));
    QVERIFY(globs.open(QIODevice::ReadOnly));
    QVERIFY(globs.readAll().contains("application/x-zandolin-book:*.zdl"));
    QCOMPARE(ask({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-zandolin-book")}),
             QStringLiteral("org.zandolin.Zandolin.desktop"));
    QVERIFY(DesktopIntegration::desktopEntry(QStringLiteral("/a b/zandolin")).contains("Exec=\"/a b/zandolin\" %f\n"));
}

QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
