// The call history window: groups in the order they first occur, the last
// one selected, retention, and a Close that prunes the log without ever
// losing a call or rewriting a log it could not read whole.
#include "support/Window.h"

#include "comm/CallLog.h"
#include "comm/CommCommands.h"
#include "comm/TFHistory.h"
#include "comm/TFdial.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

// Tuesday 17 March 2026, noon.
const QDateTime kNow(QDate(2026, 3, 17), QTime(12, 0));

// Builds one entry for a fixed surname and number, so a test only has to choose the name, the
// start and the length.
TLog call(const char *name, const QDateTime &start, int seconds = 65)
{
    TLog e;
    e.Name = name;
    e.Surname = "Lee";
    e.Number = "Mobile:         0611";
    // The start is stored as a day count from CallLog::toDays, not as a QDateTime.
    e.Start = CallLog::toDays(start);
    // The duration is stored in days: the default 65 seconds becomes 65 / 86400, and the list
    // shows it back as 0:01:05.
    e.Duration = seconds / 86400.0;
    return e;
}

// Collects the captions of the group nodes from top to bottom, so one comparison checks both the
// grouping and its order.
QStringList nodes(const TFHistory &h)
{
    QStringList out;
    for (int i = 0; i < h.tree()->topLevelItemCount(); ++i)
        out << h.tree()->topLevelItem(i)->text(0);
    return out;
}

// A log that cannot be read comes back as an empty vector, so tests compare counts without
// checking the result.
std::vector<TLog> entries(const QString &path)
{
    const Result<CallLog::Content> c = CallLog::read(path);
    return c ? c.value.entries : std::vector<TLog>{};
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void bookNeverSavedShowsNothing();
    void groupsInFirstOccurrenceOrder();
    void storageOneMonth();
    void closeWithoutLogCreatesAnEmptyOne();
    void closeKeepsACallLoggedMeanwhile();
    void closeNeverRewritesALogCutShort();
    void dialAgainFromTheWindow();

private:
    // Each test writes under its own file name in this one directory, so no test reads another
    // test's log.
    QTemporaryDir m_dir;
    QString log(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
};

void TestHistory::bookNeverSavedShowsNothing()
{
    TFHistory h;
    // An empty path stands for a book without a file, so there is no log to read and neither view
    // may get a row.
    h.FormShow(QString(), 3);
    QCOMPARE(h.tree()->topLevelItemCount(), 0);
    QCOMPARE(h.list()->topLevelItemCount(), 0);
}

void TestHistory::groupsInFirstOccurrenceOrder()
{
    const QString path = log("groups.log");
    // Five calls from fifteen days back to one minute back, appended oldest first.
    for (const TLog &e : {call("a", kNow.addDays(-15)), call("b", kNow.addDays(-8)), call("c", kNow.addDays(-1)),
                          call("d", kNow.addSecs(-3600)), call("e", kNow.addSecs(-60))})
        QVERIFY(CallLog::append(path, e));
    TFHistory h;
    // The window takes its clock from this, so the group captions depend on the fixed time and not
    // on when the test runs.
    h.now = [] { return kNow; };
    h.FormShow(path, 3);
    // The two calls in the last hour share the Today group, so five calls give four groups, and
    // the call one day back is grouped under its weekday.
    QCOMPARE(nodes(h), (QStringList{QStringLiteral("2 weeks ago"), QStringLiteral("Last week"),
                                    QStringLiteral("Monday"), QStringLiteral("Today")}));
    // The last group is current on opening, and its two calls fill the list.
    QCOMPARE(h.tree()->currentItem(), h.tree()->topLevelItem(3));
    QCOMPARE(h.list()->topLevelItemCount(), 2);
    QCOMPARE(h.list()->columnCount(), 4);
    QTreeWidgetItem *row = h.list()->topLevelItem(0);
    // The first row is the call one hour back, with first name and surname joined by a blank.
    QCOMPARE(row->text(0), QStringLiteral("d Lee"));
    QCOMPARE(row->text(1), QStringLiteral("Mobile:         0611"));
    QVERIFY(row->text(2).endsWith(QStringLiteral("11:00:00")));
    QCOMPARE(row->text(3), QStringLiteral("0:01:05"));
    // Dial again waits for a row.
    auto *dial = h.findChild<QPushButton *>(QStringLiteral("CBDial"));
    QVERIFY(!dial->isEnabled());
    h.list()->setCurrentItem(row);
    QVERIFY(dial->isEnabled());
    // Picking the oldest group refills the list with its one call and leaves no current row, so
    // Dial goes off again.
    h.tree()->setCurrentItem(h.tree()->topLevelItem(0));
    QCOMPARE(h.list()->topLevelItemCount(), 1);
    QVERIFY(!dial->isEnabled());
}

void TestHistory::storageOneMonth()
{
    const QString path = log("storage.log");
    QVERIFY(CallLog::append(path, call("old", kNow.addDays(-30))));
    QVERIFY(CallLog::append(path, call("young", kNow.addDays(-29))));
    TFHistory h;
    h.now = [] { return kNow; };
    // With 1 as the second argument, the call thirty days back falls outside the kept period and
    // the one twenty-nine days back stays.
    h.FormShow(path, 1);
    QCOMPARE(int(h.entries().size()), 1);
    QCOMPARE(h.entries()[0].Name, QByteArray("young"));
    // Close writes the pruned log back, so the file also loses the old call.
    h.CBCloseClick();
    const std::vector<TLog> left = entries(path);
    QCOMPARE(int(left.size()), 1);
    QCOMPARE(left[0].Name, QByteArray("young"));
}

void TestHistory::closeWithoutLogCreatesAnEmptyOne()
{
    const QString path = log("none.log");
    TFHistory h;
    h.FormShow(path, 3);
    QCOMPARE(h.tree()->topLevelItemCount(), 0);
    // Closing creates the missing log as an empty file rather than leaving it absent.
    h.CBCloseClick();
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), qint64(0));
}

void TestHistory::closeKeepsACallLoggedMeanwhile()
{
    const QString path = log("meanwhile.log");
    QVERIFY(CallLog::append(path, call("first", kNow.addDays(-2))));
    TFHistory h;
    h.now = [] { return kNow; };
    h.FormShow(path, 3);
    // This entry reaches the file after FormShow loaded the log, so the window's own list does not
    // hold it.
    QVERIFY(CallLog::append(path, call("second", kNow))); // as Hang on of a call dialled from here
    // Close must not write back only what it loaded, or the second call would be lost.
    h.CBCloseClick();
    QCOMPARE(int(entries(path).size()), 2);
}

void TestHistory::closeNeverRewritesALogCutShort()
{
    const QString path = log("cut.log");
    // This call is two hundred days old, outside the period kept with 3, so a normal prune on
    // Close would remove it.
    QVERIFY(CallLog::append(path, call("whole", kNow.addDays(-200))));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray("\x05\x00\x00\x00Ann", 7)); // an entry cut short
    }
    // The whole file is captured, so the final comparison also covers the bytes that were cut
    // short.
    const QByteArray before = fileBytes(path);
    TFHistory h;
    h.now = [] { return kNow; };
    h.FormShow(path, 3);
    // A log that cannot be read whole shows no groups at all, not even its readable part.
    QCOMPARE(h.tree()->topLevelItemCount(), 0);
    h.CBCloseClick();
    QCOMPARE(fileBytes(path), before);
}

void TestHistory::dialAgainFromTheWindow()
{
    Fixture f;
    // This runs the real main window with one book, and the log path is derived from that book's
    // file.
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), {contact("Bob")})});
    const QString path = CallLog::pathFor(f.book(QStringLiteral("b.zdl")));
    // The call starts a minute before the real clock, since this window is not given the fixed
    // clock.
    QVERIFY(CallLog::append(path, call("Ann", QDateTime::currentDateTime().addSecs(-60))));
    QString offered;
    bool dialModal = false;
    // The answer runs when the history window shows itself modally: it picks the first row, arms a
    // second answer for the dial dialog, then clicks Dial and Close in that order.
    const ModalAnswer answer([&](QWidget *history) {
        auto *list = history->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        list->setCurrentItem(list->topLevelItem(0));
        // The dial dialog's answer records the number it offers and whether it is modal, then
        // leaves it through CorelButton2.
        const ModalAnswer dial([&](QWidget *d) {
            offered = d->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText();
            dialModal = d->isModal();
            click(d, "CorelButton2");
        });
        click(history, "CBDial");
        click(history, "CBClose");
    });
    triggerAction(w.action(Cmd::History));
    QVERIFY(answer.asked());
    QVERIFY(dialModal);
    QCOMPARE(offered, QStringLiteral("Mobile:         0611"));
    // After the dial dialog and the history window are both closed, the log still holds exactly
    // its one entry.
    QCOMPARE(int(entries(path).size()), 1);
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
