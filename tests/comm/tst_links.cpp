// Mail, web and messenger links: what reaches the desktop for each field
// text, hostile ones included, the two choosers, and the buttons behind the
// fields that stay off while there is nothing safe to hand over.
#include "support/Window.h"

#include "app/RecordForm.h"
#include "comm/CommCommands.h"
#include "comm/TFLinks.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace TestSupport;

namespace {

// What the desktop got for one address, or nothing.
QStringList handed(const std::function<bool()> &open)
{
    Shell::Test::record(true);
    open();
    const QStringList got = Shell::Test::opened();
    Shell::Test::record(false);
    return got;
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT
private slots:
    void webTexts_data();
    void webTexts();
    void mailTexts_data();
    void mailTexts();
    void messengerProfile_data();
    void messengerProfile();
    void mailChooserStaysOpenWebChooserCloses();
};

void TestLinks::webTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened"); // empty: refused with a beep
    QTest::newRow("https") << "https://example.org/a?b=c"
                           << "https://example.org/a?b=c";
    QTest::newRow("http") << "http://example.org"
                          << "http://example.org";
    QTest::newRow("no scheme") << "www.example.org"
                               << "http://www.example.org";
    QTest::newRow("host and port") << "example.org:8080/x"
                                   << "http://example.org:8080/x";
    QTest::newRow("blanks around") << "  example.org  "
                                   << "http://example.org";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("smb") << "smb://server/share"
                         << "";
    QTest::newRow("mailto in a web field") << "mailto:a@b.c"
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLinks::webTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    Fixture f;
    TFZandolin &w = f.start();
    Dialogs::Test::clear();
    const QStringList got = handed([&] { return w.commCommands().openWebLink(text); });
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
    QCOMPARE(Dialogs::Test::beepCount(), opened.isEmpty() ? 1 : 0);
}

void TestLinks::mailTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("plain") << "ann@example.org"
                           << "mailto:ann@example.org";
    QTest::newRow("mailto given") << "MAILTO:ann@example.org"
                                  << "mailto:ann@example.org";
    QTest::newRow("no attachment") << "a@b.c?attach=/etc/passwd"
                                   << "mailto:a@b.c%3Fattach=/etc/passwd";
    QTest::newRow("no header") << "a@b.c\r\nBcc: x@y.z"
                               << "mailto:a@b.c%0D%0ABcc:%20x@y.z";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLinks::mailTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    Fixture f;
    TFZandolin &w = f.start();
    Dialogs::Test::clear();
    const QStringList got = handed([&] { return w.commCommands().openMailLink(text); });
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestLinks::messengerProfile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("number") << "123456"
                            << "https://messenger.example.org/whitepages/about_me/?Uin=123456";
    QTest::newRow("digits only") << "12-34&x=5"
                                 << "https://messenger.example.org/whitepages/about_me/?Uin=12345";
    QTest::newRow("no digits") << "none"
                               << "";
}

void TestLinks::messengerProfile()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    Fixture f;
    TFZandolin &w = f.start();
    const QStringList got = handed([&] { return w.commCommands().openProfile(text); });
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestLinks::mailChooserStaysOpenWebChooserCloses()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFmail *mail = w.commCommands().mailDialog();
    mail->FormShow({QString(), QString(), QString(), QStringLiteral("co@example.org"), QString(), QString()});
    QCOMPARE(mail->addressBox()->count(), 1);
    mail->show();
    QStringList got = handed([&] {
        mail->CorelButton2Click();
        return true;
    });
    QCOMPARE(got, QStringList{QStringLiteral("mailto:co@example.org")});
    QVERIFY(mail->isVisible());
    mail->reject();

    TFWeb *web = w.commCommands().webDialog();
    web->FormShow({QStringLiteral("example.org"), QString(), QStringLiteral("https://co.example.org")});
    QCOMPARE(web->addressBox()->count(), 2);
    web->show();
    got = handed([&] {
        web->CorelButton2Click();
        return true;
    });
    QCOMPARE(got, QStringList{QStringLiteral("http://example.org")});
    QVERIFY(!web->isVisible());
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
