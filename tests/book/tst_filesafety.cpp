// Writers on a real full disk, readers on files that are not regular files.
#include "book/BookFile.h"
#include "book/CategoryTable.h"
#include "book/ImageListFile.h"
#include "core/AppPaths.h"
#include "core/WholeFile.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/Contacts.h"
#include "support/SmallDisk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using TestSupport::SmallDisk;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file never equals old
// content that has bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Checks both the open and the byte count, so a short setup write fails the test instead of
// leaving a smaller old file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestFileSafety : public QObject
{
    Q_OBJECT
private slots:
    void writersOnAFullDisk_data();
    void writersOnAFullDisk();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void readersTakeNoMoreThanTheirLimit();
    void settingsOnAFifoReadAsMissing();
    void recentListNumberIsClamped();
    void stampSeesAnotherWriter();
};

void TestFileSafety::writersOnAFullDisk_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("message");
    // A book under the 16 KiB that a buffered writer would keep to the end.
    QTest::newRow("small book") << "small book"
                                << "Disk full";
    QTest::newRow("large book") << "large book"
                                << "Disk full";
    // The settings writer reports a message that starts with this prefix rather than Disk full,
    // hence the startsWith check at the end.
    QTest::newRow("settings file") << "settings"
                                   << "Unable to write to ";
    QTest::newRow("category file") << "categories"
                                   << "Disk full";
    QTest::newRow("image list") << "image list"
                                << "Disk full";
    QTest::newRow("any file") << "whole file"
                              << "Disk full";
}

void TestFileSafety::writersOnAFullDisk()
{
    QFETCH(QString, writer);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    // SmallDisk mounts a small filesystem at the temporary folder, and the test is skipped when
    // that mount is not possible.
    SmallDisk disk(tmp.path(), 96);
    if (!disk.mounted())
        QSKIP("mounting a small tmpfs needs root; the full-disk writers were not tried");

    const QString path = tmp.path() + QStringLiteral("/target");
    // The old file, then a disk with no byte left.
    QByteArray old;
    // The old file is settings text for the settings writer, a 60-contact book for the large book,
    // and a 2-contact book for every other writer.
    if (writer == QLatin1String("settings")) {
        old = "[Preferences]\r\nLanguage=English\r\n";
    } else if (writer == QLatin1String("large book")) {
        old = BookFile::serialize(TestSupport::contacts(60, "o"), 0);
    } else {
        old = BookFile::serialize(TestSupport::contacts(2, "o"), 0);
    }
    writeBytes(path, old);
    // Once the disk is filled, every writer below has to fail, whatever the size of what it
    // writes.
    disk.fill();

    Status s;
    if (writer == QLatin1String("small book")) {
        s = BookFile::save(path, TestSupport::contacts(20, "n"), 0);
        QVERIFY(BookFile::serialize(TestSupport::contacts(20, "n"), 0).size() < 16 * 1024);
    } else if (writer == QLatin1String("large book")) {
        s = BookFile::save(path, TestSupport::contacts(200, "n"), 0);
    } else if (writer == QLatin1String("settings")) {
        IniFile ini(path);
        s = ini.writeString(QStringLiteral("Preferences"), QStringLiteral("LoadFile"), QString(3000, QLatin1Char('x')));
    } else if (writer == QLatin1String("categories")) {
        CategoryTable table = CategoryTable::builtIn();
        s = table.writeFile(path, QStringLiteral("All"));
    } else if (writer == QLatin1String("image list")) {
        ImageListData list;
        list.images.assign(8, QByteArray(2000, 'p'));
        s = ImageListFile::save(path, list);
    } else {
        s = WholeFile::save(path, QByteArray(5000, 'w'));
    }
    QVERIFY(!s);
    QVERIFY2(s.message.startsWith(message), qPrintable(s.message));
    // The old bytes must read back unchanged, so a failed write leaves the earlier version in
    // place.
    QCOMPARE(fileBytes(path), old);
}

void TestFileSafety::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("device") << "device"
                            << "Not a regular file";
    QTest::newRow("fifo") << "fifo"
                          << "Not a regular file";
    // A folder yields a different message from the device and FIFO rows.
    QTest::newRow("folder") << "folder"
                            << "File access denied";
    QTest::newRow("missing") << "missing"
                             << "File not found";
}

void TestFileSafety::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QString path = tmp.path() + QStringLiteral("/book.zdl");
    // /dev/zero is a character device with endless content, so a reader that read it through would
    // never finish.
    if (kind == QLatin1String("device"))
        path = QStringLiteral("/dev/zero");
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        path = tmp.path();

    // A FIFO with no writer would hold a blocking reader forever.
    QElapsedTimer t;
    t.start();
    const Result<BookContent> book = BookFile::read(path);
    QVERIFY(!book);
    QCOMPARE(book.message, message);
    // The time bound shows that the reader refused the device or FIFO without blocking on it or
    // reading it through.
    QVERIFY(t.elapsed() < 2000);
}

void TestFileSafety::readersTakeNoMoreThanTheirLimit()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/big.ini");
    // The file holds 32 bytes of header lines, then MaxFileSize semicolons, so a valid Language
    // key sits at the top of a file past the limit.
    writeBytes(path, "[Preferences]\r\nLanguage=French\r\n" + QByteArray(IniFile::MaxFileSize, ';'));
    // A file over the limit is ignored entirely, so even the key at the top is not found and the
    // default d comes back.
    QCOMPARE(IniFile(path).readString(QStringLiteral("Preferences"), QStringLiteral("Language"), QStringLiteral("d")),
             QStringLiteral("d"));
    const Result<QByteArray> r = WholeFile::read(path, 1000);
    QVERIFY(!r);
    QCOMPARE(r.message, QStringLiteral("File too large"));
    // With no limit argument, WholeFile::read takes the whole file: MaxFileSize plus the 32 header
    // bytes.
    QCOMPARE(WholeFile::read(path).value.size(), IniFile::MaxFileSize + 32);
}

void TestFileSafety::settingsOnAFifoReadAsMissing()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/zandolin.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QElapsedTimer t;
    t.start();
    const IniFile ini(path);
    // Opening a FIFO as a settings file must not block. It reads as missing, so the default 4
    // comes back within two seconds.
    QCOMPARE(ini.readInteger(QStringLiteral("MRUList"), QStringLiteral("Number"), 4), 4);
    QVERIFY(t.elapsed() < 2000);
}

void TestFileSafety::recentListNumberIsClamped()
{
    // The count is the largest 32-bit value, and only MRU1 and MRU5 exist.
    const IniFile ini = IniFile::fromContent("[MRUList]\r\nNumber=2147483647\r\nMRU1=/a.zdl\r\nMRU5=/e.zdl\r\n");
    Settings settings;
    QTemporaryDir tmp;
    settings.read(ini, AppPaths(tmp.path(), QStringLiteral("zandolin")));
    // Settings clamps the count to 4, and RecentList clamps its constructor argument the same way.
    QCOMPARE(settings.MRUNumber, 4);
    RecentList list(2147483647);
    QCOMPARE(list.max(), 4);
    QElapsedTimer t;
    t.start();
    list.load(ini, QStringLiteral("MRUList"));
    // Only the first four slots are read: MRU1 is kept, the missing MRU2 to MRU4 add nothing, and
    // MRU5 lies past the maximum.
    QCOMPARE(list.items(), QStringList{QStringLiteral("/a.zdl")});
    // The time bound checks that loading stops at the clamped maximum instead of walking the
    // stored count.
    QVERIFY(t.elapsed() < 1000);
    // A negative maximum is raised to 0.
    list.setMax(-3);
    QCOMPARE(list.max(), 0);
}

void TestFileSafety::stampSeesAnotherWriter()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/b.zdl");
    // The stamp of a missing file reports that it does not exist, and two stamps of an unchanged
    // file compare equal.
    QVERIFY(!WholeFile::stamp(path).exists());
    QVERIFY(WholeFile::save(path, QByteArray("one")));
    const WholeFile::Stamp first = WholeFile::stamp(path);
    QVERIFY(first.exists());
    QCOMPARE(WholeFile::stamp(path), first);
    // Same size, written again: another inode and another time.
    QVERIFY(WholeFile::save(path, QByteArray("two")));
    QVERIFY(WholeFile::stamp(path) != first);
}

QTEST_GUILESS_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
