// Address copy: the two envelope layouts, the dialog that never empties the
// clipboard for nothing, and Write's empty letter opened in the editor.
#include "support/Window.h"

#include "comm/AddressLayouts.h"
#include "comm/CommCommands.h"
#include "comm/TFPasteCopy.h"
#include "platform/Shell.h"

#include <QClipboard>
#include <QComboBox>
#include <QPushButton>

using namespace TestSupport;

// Registers TEnreg with the meta-type system so it can be a QTest column type in layouts_data.
Q_DECLARE_METATYPE(TEnreg)

namespace {

// Builds a record holding both a private and a company address; the flag fills Title and State,
// which the private layout shows only when set. The street has a CRLF inside, so it must come out
// as two lines.
TEnreg full(bool withTitleAndState)
{
    TEnreg r;
    r.setText(TEnreg::Title, withTitleAndState ? "Dr" : "");
    r.setText(TEnreg::Name, "Ann");
    r.setText(TEnreg::Surname, "Lee");
    r.setText(TEnreg::Street, "1 Main St\r\nFlat 2");
    r.setText(TEnreg::PostalCode, "75001");
    r.setText(TEnreg::City, "Paris");
    r.setText(TEnreg::State, withTitleAndState ? "IDF" : "");
    r.setText(TEnreg::Country, "France");
    r.setText(TEnreg::Company, "Acme");
    r.setText(TEnreg::CompanyStreet, "9 Rue Haute");
    r.setText(TEnreg::CompanyPostCode, "69001");
    r.setText(TEnreg::CompanyCity, "Lyon");
    r.setText(TEnreg::CompanyCountry, "France");
    return r;
}

} // namespace

class TestAddressCopy : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void copiesTheChosenAddress();
    void writeOpensAnEmptyLetter_data();
    void writeOpensAnEmptyLetter();
};

void TestAddressCopy::layouts_data()
{
    QTest::addColumn<TEnreg>("record");
    QTest::addColumn<bool>("business");
    QTest::addColumn<QByteArray>("text");
    // Private layout: name line, street lines, postal code and city, then country, each line ended
    // with CRLF; a set State goes before the country and a Title before the name.
    QTest::newRow("private, no title nor state")
        << full(false) << false << QByteArray("Ann Lee\r\n1 Main St\r\nFlat 2\r\n75001 Paris\r\nFrance\r\n");
    QTest::newRow("private, title and state")
        << full(true) << false << QByteArray("Dr Ann Lee\r\n1 Main St\r\nFlat 2\r\n75001 Paris\r\nIDF France\r\n");
    // The business layout puts Company after the name and takes the company street, post code,
    // city and country instead of the private ones.
    QTest::newRow("business: one line more, the company")
        << full(false) << true << QByteArray("Ann Lee\r\nAcme\r\n9 Rue Haute\r\n69001 Lyon\r\nFrance\r\n");
    // An empty record still gives four lines; the name and city lines keep their joining space.
    QTest::newRow("empty fields still give their lines") << TEnreg() << false << QByteArray(" \r\n\r\n \r\n\r\n");
}

void TestAddressCopy::layouts()
{
    QFETCH(TEnreg, record);
    QFETCH(bool, business);
    QFETCH(QByteArray, text);
    QCOMPARE(business ? AddressLayouts::businessAddress(record) : AddressLayouts::privateAddress(record), text);
}

void TestAddressCopy::copiesTheChosenAddress()
{
    Fixture f;
    TFZandolin &w = f.start({f.writeBook("b.zdl", {full(true)})});
    // Clipboard text seeded beforehand shows whether a later step overwrote it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // Without a contact selected there is nothing to copy.
    QVERIFY(!w.commCommands().TBCopyClick());
    // Unlike the window's own commands, this one is built with a callback that returns 0, so it
    // has a contact to copy.
    CommCommands comm({w.document(), w.texts(), &w, [] { return 0; }});
    {
        // Ok stays off until an address is chosen; closing keeps the clipboard.
        bool okOff = false;
        // The handler gets the modal dialog that TBCopyClick opens, reads the Ok button's state
        // and closes it without choosing.
        const ModalAnswer answer([&](QWidget *d) {
            okOff = !d->findChild<QPushButton *>(QStringLiteral("CorelButton1"))->isEnabled();
            d->close();
        });
        QVERIFY(!comm.TBCopyClick());
        QVERIFY(okOff);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    const ModalAnswer answer([&](QWidget *d) {
        // Index 1 selects the business address; on the clipboard the lines end in LF only, where
        // the layouts above give CRLF.
        d->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
        click(d, "CorelButton1");
    });
    QVERIFY(comm.TBCopyClick());
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Dr Ann Lee\nAcme\n9 Rue Haute\n69001 Lyon\nFrance\n"));
}

void TestAddressCopy::writeOpensAnEmptyLetter_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name"); // how the letter's file name starts
    QTest::newRow("English") << "English"
                             << "Letter 20";
    QTest::newRow("French") << "French"
                            << "Lettre 20";
}

void TestAddressCopy::writeOpensAnEmptyLetter()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    Fixture f;
    TFZandolin &w = f.start({f.writeBook("b.zdl", {full(false)})});
    w.LoadLanguage(language);
    // The documents directory is pointed at the fixture's folder, which is where the letter file
    // is expected to be created.
    qputenv("XDG_DOCUMENTS_DIR", f.book(QString()).toLocal8Bit());
    // Recording is switched on before TBWriteClick and read back before it is switched off, so
    // opened holds only what this write asked the shell to open.
    Shell::Test::record(true);
    CommCommands comm({w.document(), w.texts(), &w, [] { return 0; }});
    const ModalAnswer answer([&](QWidget *d) { d->close(); }); // closed without Ok: the letter comes all the same
    comm.TBWriteClick();
    const QStringList opened = Shell::Test::opened();
    Shell::Test::record(false);
    QVERIFY(QFileInfo(comm.lastDocument()).isFile());
    QVERIFY2(QFileInfo(comm.lastDocument()).fileName().startsWith(name), qPrintable(comm.lastDocument()));
    QVERIFY(comm.lastDocument().endsWith(QStringLiteral(".txt")));
    // The letter is a new empty .txt file, and the one URL opened is its fully encoded file URL.
    QCOMPARE(QFileInfo(comm.lastDocument()).size(), qint64(0));
    QCOMPARE(opened, QStringList{QUrl::fromLocalFile(comm.lastDocument()).toString(QUrl::FullyEncoded)});
    // The file is deleted by hand since it was written into the documents directory set above.
    QFile::remove(comm.lastDocument());
}

QTEST_MAIN(TestAddressCopy)
#include "tst_addresscopy.moc"
