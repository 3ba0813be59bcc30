// The call log beside a book: where it is, what it holds, that an append
// never costs the earlier entries, and the history's date groups.
#include "comm/CallLog.h"
#include "support/FileSizeLimit.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Start and Duration are in days, so the default 65/86400 is a 65-second call. Number holds a
// label padded before the number, the form the dial list shows.
TLog call(const QByteArray &name, double start, double duration = 65.0 / 86400.0)
{
    TLog e;
    e.Name = name;
    e.Surname = "Lee";
    e.Number = "Mobile:         06 11 22 33 44";
    e.Start = start;
    e.Duration = duration;
    return e;
}

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCallLog : public QObject
{
    Q_OBJECT
private slots:
    void pathBesideTheBook_data();
    void pathBesideTheBook();
    void daysSince1899();
    void readsWhatItWrites();
    void readerTrustsNoLength_data();
    void readerTrustsNoLength();
    void appendsAndNeverLosesEarlierEntries();
    void groups_data();
    void groups();
    void keepsOnlyTheStoragePeriod();
};

void TestCallLog::pathBesideTheBook_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("log");
    // A .zdl extension, in any case, is replaced by .log; any other name gets .log appended.
    QTest::newRow("zdl") << "/b/friends.zdl"
                         << "/b/friends.log";
    QTest::newRow("any case") << "/b/F.ZDL"
                              << "/b/F.log";
    QTest::newRow("another name gets .log added") << "/b/book"
                                                  << "/b/book.log";
    // A book already ending in .log gets a second .log, so writing the log never overwrites the
    // book.
    QTest::newRow("a book named like a log is never its own log") << "/b/calls.log"
                                                                  << "/b/calls.log.log";
    // An unsaved book, with an empty path, has no log path.
    QTest::newRow("no file, no log") << ""
                                     << "";
}

void TestCallLog::pathBesideTheBook()
{
    QFETCH(QString, book);
    QFETCH(QString, log);
    QCOMPARE(CallLog::pathFor(book), log);
}

void TestCallLog::daysSince1899()
{
    // Days are counted from 30 December 1899 at midnight: 1 January 1900 at noon is 2 whole days
    // plus half a day, 2.5.
    QCOMPARE(CallLog::toDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(CallLog::toDays(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    const QDateTime t(QDate(2026, 12, 13), QTime(10, 30, 15));
    // A time to the second survives toDays and fromDays unchanged.
    QCOMPARE(CallLog::fromDays(CallLog::toDays(t)), t);
    // A NaN or an absurdly large day count gives an invalid QDateTime instead of some wrapped
    // date.
    QVERIFY(!CallLog::fromDays(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!CallLog::fromDays(1e300).isValid());
}

void TestCallLog::readsWhatItWrites()
{
    // The second entry has a zero duration and a non-ASCII name in UTF-8 bytes, so both are
    // checked to read back exactly.
    const std::vector<TLog> entries{call("Ann", 46000.5), call("Jos\xc3\xa9", 46001.25, 0)};
    QByteArray bytes;
    for (const TLog &e : entries)
        bytes += CallLog::encode(e);
    // Lengths and doubles little-endian, no header.
    QCOMPARE(bytes.left(7), QByteArray("\x03\x00\x00\x00"
                                       "Ann",
                                       7));
    const CallLog::Content c = CallLog::parse(bytes);
    // whole holds when the bytes end exactly at an entry boundary.
    QVERIFY(c.whole);
    QVERIFY(c.entries == entries);
}

void TestCallLog::readerTrustsNoLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("whole");
    // One encoded entry, reused below to build cut and damaged inputs.
    const QByteArray one = CallLog::encode(call("Ann", 46000.5));
    QTest::newRow("empty") << QByteArray() << 0 << true;
    QTest::newRow("one whole entry") << one << 1 << true;
    // Nine bytes are the name's 7 plus two bytes of the next length; the first entry is still
    // returned but the read is not whole.
    QTest::newRow("second entry cut in its texts") << one + one.left(9) << 1 << false;
    QTest::newRow("second entry cut in its doubles") << one + one.left(one.size() - 3) << 1 << false;
    // A length larger than the bytes left must stop the read after the first entry, not be
    // trusted.
    QTest::newRow("a length far past the end") << one
                                                      + QByteArray("\xf0\xff\xff\x7f"
                                                                   "abc",
                                                                   7)
                                               << 1 << false;
    // Four bytes of negative length for Name, eight zero bytes as two empty lengths and sixteen as
    // the two doubles make one whole entry.
    QTest::newRow("a negative length reads as empty")
        << QByteArray("\xff\xff\xff\xff", 4) + QByteArray(8, '\0') + QByteArray(16, '\0') << 1 << true;
    // Three bytes cannot hold even a length: no entries and not whole.
    QTest::newRow("three bytes") << QByteArray("abc") << 0 << false;
}

void TestCallLog::readerTrustsNoLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(bool, whole);
    const CallLog::Content c = CallLog::parse(bytes);
    QCOMPARE(int(c.entries.size()), entries);
    QCOMPARE(c.whole, whole);
}

void TestCallLog::appendsAndNeverLosesEarlierEntries()
{
    QTemporaryDir dir;
    const QString path = CallLog::pathFor(dir.filePath(QStringLiteral("friends.zdl")));
    // Reading a log that does not exist yet gives no entries and no error.
    QVERIFY(CallLog::read(path).value.entries.empty()); // no log yet: nothing, no error
    QVERIFY(CallLog::append(path, call("Ann", 46000.5)));
    QVERIFY(CallLog::append(path, call("Bob", 46000.75)));
    const QByteArray two = fileBytes(path);
    QCOMPARE(CallLog::read(path).value.entries.size(), size_t(2));
    {
        // A full disk: the third entry does not fit.
        TestSupport::FileSizeLimit limit(rlim_t(two.size() + 10));
        const Status s = CallLog::append(path, call("Cy", 46001.0));
        QVERIFY(!s);
        QVERIFY(!s.message.isEmpty());
    }
    // The failed append leaves no partial entry: the file is byte for byte what it was.
    QCOMPARE(fileBytes(path), two);
    // Rewriting keeps what it is given, through the checked save.
    QVERIFY(CallLog::rewrite(path, {call("Bob", 46000.75)}));
    QCOMPARE(CallLog::read(path).value.entries.size(), size_t(1));
    QVERIFY(CallLog::rewrite(path, {}));
    QCOMPARE(QFileInfo(path).size(), qint64(0));

    // A log as large as the reader takes grows no more: it could never be
    // read again. A pipe of the log's name is refused, not waited on.
    {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The log is resized to 8 bytes under MaxFileBytes; any encoded entry is longer, so
        // appending would pass the limit and is refused with the size unchanged.
        QVERIFY(big.resize(CallLog::MaxFileBytes - 8));
    }
    QVERIFY(!CallLog::append(path, call("Dee", 46002.0)));
    QCOMPARE(QFileInfo(path).size(), CallLog::MaxFileBytes - 8);
    const QString pipe = CallLog::pathFor(dir.filePath(QStringLiteral("piped.zdl")));
    // A named pipe at the log's path; append must return false rather than block waiting for a
    // reader.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!CallLog::append(pipe, call("Eve", 46002.0)));
}

void TestCallLog::groups_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("call");
    QTest::addColumn<int>("group");
    // Rows show the group numbers: 14 today, days earlier this week from 7 for Monday to 12 for
    // Saturday, 6 last week, 5 and 4 two and three weeks ago, 3 last month, 2 two months ago, 1
    // three months ago.
    const QDate tue(2026, 3, 17); // a Tuesday
    QTest::newRow("today") << tue << tue << 14;
    // A call dated after today, as from a clock set back, still counts as today.
    QTest::newRow("a clock set back: today") << tue << tue.addDays(2) << 14;
    QTest::newRow("yesterday, Monday") << tue << QDate(2026, 3, 16) << 7;
    // Weeks start on Monday: the Sunday before Tuesday 17 March is last week, not this one.
    QTest::newRow("Sunday is last week") << tue << QDate(2026, 3, 15) << 6;
    QTest::newRow("last week's Monday") << tue << QDate(2026, 3, 9) << 6;
    QTest::newRow("2 weeks ago") << tue << QDate(2026, 3, 4) << 5;
    QTest::newRow("3 weeks ago") << tue << QDate(2026, 2, 24) << 4;
    // Today 15 March: 20 February is 3 weeks ago, not "Last week"; 10
    // January is 2 months ago, not "2 weeks ago".
    QTest::newRow("20 February from 15 March") << QDate(2026, 3, 15) << QDate(2026, 2, 20) << 4;
    // 10 January is 64 days before 15 March, past the week groups, and two calendar months back,
    // so group 2.
    QTest::newRow("10 January from 15 March") << QDate(2026, 3, 15) << QDate(2026, 1, 10) << 2;
    QTest::newRow("last month") << tue << QDate(2026, 2, 5) << 3;
    // 2 March is 29 days before 31 March: week counting wins over the same month, giving 4.
    QTest::newRow("earlier this month, 4 weeks ago") << QDate(2026, 3, 31) << QDate(2026, 3, 2) << 4;
    // In January, December is last month: months wrap the year.
    QTest::newRow("December from January") << QDate(2027, 1, 27) << QDate(2026, 12, 20) << 3;
    QTest::newRow("November from January") << QDate(2027, 1, 27) << QDate(2026, 11, 20) << 2;
    // October from January is three months back, group 1.
    QTest::newRow("3 months ago") << QDate(2027, 1, 27) << QDate(2026, 10, 30) << 1;
    // Today Sunday 22 March, Saturday 21 falls in the same Monday-started week and gets its
    // weekday group 12.
    QTest::newRow("a Sunday in this week") << QDate(2026, 3, 22) << QDate(2026, 3, 21) << 12;
}

void TestCallLog::groups()
{
    QFETCH(QDate, today);
    QFETCH(QDate, call);
    QFETCH(int, group);
    QCOMPARE(CallHistory::groupOf(call, today), group);
}

void TestCallLog::keepsOnlyTheStoragePeriod()
{
    const QDateTime now(QDate(2026, 3, 17), QTime(12, 0));
    const double today = CallLog::toDays(now);
    const std::vector<TLog> all{call("old", today - 31), call("edge", today - 30), call("new", today - 29),
                                call("now", today - 0.1)};
    // With period 1 the cut drops the calls 31 and exactly 30 days old and keeps the 29-day and
    // today's calls; kept also sets each entry's Group.
    const std::vector<TLog> kept = CallHistory::kept(all, now, 1);
    QCOMPARE(kept.size(), size_t(2));
    QCOMPARE(kept[0].Name, QByteArray("new"));
    QCOMPARE(kept[1].Group, 14);
    // Period 3 reaches back far enough to keep all four.
    QCOMPARE(CallHistory::kept(all, now, 3).size(), size_t(4));
}

QTEST_GUILESS_MAIN(TestCallLog)
#include "tst_calllog.moc"
