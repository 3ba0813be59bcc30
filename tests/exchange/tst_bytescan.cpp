#include "core/ByteScan.h"

#include <QTest>

// Every scanner of the exchange formats finds its special bytes through
// ByteScan: a special byte at any offset of a word, after a long clean run,
// must be found, and the first of two must win.
class TestByteScan : public QObject
{
    Q_OBJECT
private slots:
    void findsEveryStopAtEveryOffset_data();
    void findsEveryStopAtEveryOffset();
    void findsTheFirstOfTwo();
};

void TestByteScan::findsEveryStopAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("stops");
    QTest::addColumn<bool>("high");
    QTest::addColumn<QByteArray>("clean"); // bytes that are never stops
    // The sets the writers and readers use.
    QTest::newRow("csv export ;") << QByteArray("\r\n;") << false << QByteArray("abc,\"\\ ~");
    QTest::newRow("csv export tab") << QByteArray("\r\n\t") << false << QByteArray("abc;,\" ");
    QTest::newRow("vcard text") << QByteArray("\\,;\r\n") << true << QByteArray("aZ09:=\" ");
    QTest::newRow("ascii run") << QByteArray() << true << QByteArray("a;\r\n\\\x7f");
    QTest::newRow("one byte") << QByteArray("\"") << false << QByteArray("a;\r\n\xc3\xa9");
    QTest::newRow("nul") << QByteArray(1, '\0') << false << QByteArray("\x01\xff\x80 a");
}

void TestByteScan::findsEveryStopAtEveryOffset()
{
    QFETCH(QByteArray, stops);
    QFETCH(bool, high);
    QFETCH(QByteArray, clean);
    ByteScan::Stops s({}, high);
    switch (stops.size()) { // Stops takes its bytes as a list
    case 0: s = ByteScan::Stops({}, high); break;
    case 1: s = ByteScan::Stops({uchar(stops[0])}, high); break;
    case 3: s = ByteScan::Stops({uchar(stops[0]), uchar(stops[1]), uchar(stops[2])}, high); break;
    case 5:
        s = ByteScan::Stops({uchar(stops[0]), uchar(stops[1]), uchar(stops[2]), uchar(stops[3]), uchar(stops[4])},
                            high);
        break;
    default: QFAIL("a row of this size is not handled");
    }
    QByteArray special = stops;
    if (high)
        special += QByteArray("\x80\xc3\xff");
    // A clean run of every length up to 40, then a special byte at each
    // offset of a 16-byte window, then more clean bytes.
    for (int run = 0; run <= 40; ++run) {
        for (int at = 0; at < 16; ++at) {
            for (const char c : special) {
                QByteArray text;
                for (int i = 0; i < run + at; ++i)
                    text += clean[i % clean.size()];
                text += c;
                for (int i = 0; i < 9; ++i)
                    text += clean[i % clean.size()];
                const qsizetype want = run + at;
                const qsizetype got = ByteScan::firstStop(text.constData(), text.size(), s);
                if (got != want)
                    QFAIL(qPrintable(QStringLiteral("byte 0x%1 after %2 clean bytes: found at %3")
                                         .arg(uchar(c), 2, 16, QLatin1Char('0'))
                                         .arg(want)
                                         .arg(got)));
                // Cut right after the stop, and before it: nothing found.
                QCOMPARE(ByteScan::firstStop(text.constData(), want + 1, s), want);
                QCOMPARE(ByteScan::firstStop(text.constData(), want, s), want);
            }
        }
    }
}

void TestByteScan::findsTheFirstOfTwo()
{
    const ByteScan::Stops s({uchar(';'), uchar('\n')});
    for (int first = 0; first < 20; ++first)
        for (int second = first + 1; second < 24; ++second) {
            QByteArray text(30, 'x');
            text[first] = ';';
            text[second] = '\n';
            QCOMPARE(ByteScan::firstStop(text.constData(), text.size(), s), qsizetype(first));
            text[first] = '\n';
            text[second] = ';';
            QCOMPARE(ByteScan::firstStop(text.constData(), text.size(), s), qsizetype(first));
        }
}

QTEST_GUILESS_MAIN(TestByteScan)
#include "tst_bytescan.moc"
