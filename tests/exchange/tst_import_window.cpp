/*
 * Drives the import dialog TFImport inside a main window that a Fixture starts, as a user would.
 * Input files are written into the fixture's directory. Setting a path in the dialog's file edit
 * is enough to load the file: each test then reads the preview at once. A header click gives the
 * field combo's current text to that column, and setDelimiter types into the delimiter edit, so
 * both go through the dialog's own signals. Tests that press OK or Cancel answer the modal dialog
 * with a ModalAnswer while the Import action runs, and then check the book, the status bar and the
 * contact list.
 */
#include "support/Window.h"

#include "app/ContactList.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportPreview.h"
#include "exchange/TFImport.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace TestSupport;

namespace {

// The import dialog of a started window as the Import command opens it,
// shown without its modal loop so a test can work it step by step.
TFImport *openDialog(TFZandolin &w)
{
    TFImport *d = w.importCommands().dialog();
    d->FormShow();
    d->show();
    return d;
}

QString writeFile(const Fixture &f, const QString &name, const QByteArray &bytes)
{
    // The file goes where f.book puts it. A failed write only warns, so the test then fails on
    // what the preview shows.
    const QString path = f.book(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qWarning() << "cannot write" << path;
    return path;
}

// Clicks a column header of the preview as the user does.
void clickColumn(TFImport *d, int column)
{
    QHeaderView *h = d->view()->horizontalHeader();
    d->view()->scrollTo(d->preview()->index(0, column));
    // The section is scrolled into view first, since the click point is computed from its viewport
    // position: the middle of the section and half the header's height.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// Picks a field caption in the combo box and gives it to a column.
void assign(TFImport *d, int column, int field)
{
    // The combo lists fields 1 to 48 from index 0, so field n sits at index n-1.
    // headerClickAssignsTheComboText checks this with field 47 at index 46. The combo must be set
    // before the click, because the click copies its current text.
    d->fieldBox()->setCurrentIndex(field - 1);
    clickColumn(d, column);
}

QString cellText(const TFImport *d, int row, int column)
{
    return d->preview()->index(row, column).data().toString();
}

QStringList checkedRows(const TFImport *d)
{
    QStringList out;
    for (int r = 0; r < d->preview()->rowCount(); ++r)
        out << (d->preview()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x" : "-");
    return out;
}

void setDelimiter(TFImport *d, const QString &text)
{
    // Typing over a full selection replaces the whole text. An empty text is made with Delete
    // instead, since keyClicks of nothing would leave the old delimiter.
    d->delimiterEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(d->delimiterEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(d->delimiterEdit(), text);
}

// Has rows of three and two cells and a line with no ';'. The preview has three columns and shows
// that line unchecked.
const QByteArray people = "Ann;Smith;Paris;\r\n"
                          "Bob;Jones;\r\n"
                          "a note without delimiter\r\n"
                          "Cy;Lee;Rome;\r\n";

} // namespace

// Every private slot is a Qt Test case. A _data slot fills the table that the slot of the same
// name reads with QFETCH or QTEST.
class TestImportWindow : public QObject
{
    Q_OBJECT
private slots:
    void previewsAsParsed_data();
    void previewsAsParsed();
    void headerClickAssignsTheComboText();
    void changingTheDelimiterClearsCaptionsAndChecks();
    void cancelChangesNothing();
    void okAppendsTheCheckedRows();
    void okWithoutFileStaysOpen();
    void encryptedBookIsRefused();
    void encodingBoxConvertsAgainAndCountsReplacements();
    void firstLineNamesTheColumns();
    void importsAVCardFile();
    void takesTheTextsOfTheLanguage();
    void guessesAndMapsAnotherProgramsFile();
    void offersTabAndTheUsualDelimiters();
    void showsTheCardsOfAVCardFile();
    void keepsItsShapeAndScrollsToTheLastColumn();
    void keepsEveryScriptInAUtf8Book();
    void modelPassesTheTester();
};

// Each case gives the file bytes, the text typed as delimiter, the expected column count, the
// first row's cells, the check marks and whether the quoted box ends up ticked.
void TestImportWindow::previewsAsParsed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("row0");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<bool>("quoted");

    // A line ending without a delimiter keeps its last cell.
    QTest::newRow("two delimiters at most")
        << QByteArray("a;b;c\r\nd;e\r\n") << ";" << 3 << QStringList{"a", "b", "c"} << QStringList{"x", "x"} << false;
    QTest::newRow("own export, three fields") << QByteArray("Ann;Smith;Paris;\r\n") << ";" << 3
                                              << QStringList{"Ann", "Smith", "Paris"} << QStringList{"x"} << false;
    // The shorter first row is padded with empty cells up to the widest row's four columns.
    QTest::newRow("short line under wider ones") << QByteArray("a;b\r\nw;x;y;z\r\n") << ";" << 4
                                                 << QStringList{"a", "b", "", ""} << QStringList{"x", "x"} << false;
    QTest::newRow("line without delimiter unchecked")
        << QByteArray("just text\r\n\r\nA;B;\r\n") << ";" << 2 << QStringList{"just text", ""}
        << QStringList{"-", "-", "x"} << false;
    QTest::newRow("other delimiter") << QByteArray("a,b;c,\n") << "," << 2 << QStringList{"a", "b;c"}
                                     << QStringList{"x"} << false;
    // The delimiter edit holds ",;" but only ',' splits, so "b;c" stays one cell.
    QTest::newRow("only the first character")
        << QByteArray("a,b;c,\n") << ",;" << 2 << QStringList{"a", "b;c"} << QStringList{"x"} << false;
    QTest::newRow("empty delimiter shows nothing")
        << QByteArray("a;b;\n") << "" << 0 << QStringList{} << QStringList{} << false;
    QTest::newRow("no delimiter anywhere")
        << QByteArray("a\nb\n") << ";" << 0 << QStringList{} << QStringList{} << false;
    // Quoting is guessed from the file, and the quoted box shows the guess.
    QTest::newRow("quoted first line turns quoting on")
        << QByteArray("\"Smith; Ann\";\"Paris\";\r\n") << ";" << 2 << QStringList{"Smith; Ann", "Paris"}
        << QStringList{"x"} << true;
}

void TestImportWindow::previewsAsParsed()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, delimiter);
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    d->fileEdit()->setText(writeFile(f, "in.csv", file));
    setDelimiter(d, delimiter);

    QTEST(d->preview()->columnCount(), "columns");
    QTEST(d->quotedBox()->isChecked(), "quoted");
    QStringList row0;
    for (int c = 0; c < d->preview()->columnCount(); ++c)
        row0 << cellText(d, 0, c);
    QTEST(row0, "row0");
    QTEST(checkedRows(d), "checks");
    // Previewing any of these files, even one with no columns, must not raise a message box.
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestImportWindow::headerClickAssignsTheComboText()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    // One combo item per contact field.
    QCOMPARE(d->fieldBox()->count(), 48);
    QCOMPARE(d->fieldBox()->itemText(46), w.texts().field(47));
    d->fileEdit()->setText(writeFile(f, "in.csv", people));
    QCOMPARE(d->preview()->columnCount(), 3);

    assign(d, 1, 2);
    QCOMPARE(d->view()->model()->headerData(1, Qt::Horizontal).toString(), w.texts().field(2));
    // Whatever the combo's edit part holds, even a text that is no field.
    d->fieldBox()->setEditText(QStringLiteral("whatever"));
    clickColumn(d, 0);
    QCOMPARE(d->preview()->caption(0), QStringLiteral("whatever"));
    // A column that got a text naming no field counts as field 0, even though its caption shows
    // that text.
    QCOMPARE(d->columnFields(), (std::vector<int>{0, 2, 0}));
}

void TestImportWindow::changingTheDelimiterClearsCaptionsAndChecks()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    d->fileEdit()->setText(writeFile(f, "in.csv", people));
    assign(d, 0, 1);
    assign(d, 2, 6);
    // Row 1 is unchecked by hand and row 2, a line without delimiter, is checked by hand, so that
    // the reset is visible afterwards.
    QVERIFY(d->preview()->setData(d->preview()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(d->preview()->setData(d->preview()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(checkedRows(d), (QStringList{"x", "-", "x", "x"}));

    setDelimiter(d, QStringLiteral(","));
    setDelimiter(d, QStringLiteral(";"));
    QCOMPARE(d->preview()->captions(), (QStringList{"", "", ""}));
    // After the delimiter changes away and back, the checks are back to their defaults from the
    // parse. The note line is unchecked again.
    QCOMPARE(checkedRows(d), (QStringList{"x", "x", "-", "x"}));
    // The delimiter stays for the next use.
    setDelimiter(d, QStringLiteral("|"));
    d->hide();
    d->FormShow();
    QCOMPARE(d->delimiterEdit()->text(), QStringLiteral("|"));
    QVERIFY(d->fileEdit()->text().isEmpty());
    QCOMPARE(d->preview()->rowCount(), 0);
}

void TestImportWindow::cancelChangesNothing()
{
    Fixture f;
    TFZandolin &w = f.start({f.writeBook("b.zdl", {contact("Zoe", "Old")})});
    const QString path = writeFile(f, "in.csv", people);
    const ModalAnswer answer([&](QWidget *dialog) {
        auto *d = qobject_cast<TFImport *>(dialog);
        QVERIFY(d);
        d->fileEdit()->setText(path);
        assign(d, 0, 1);
        // CorelButton1 is the button this test uses to leave without importing: the book keeps its
        // single record and stays unmodified.
        click(d, "CorelButton1");
    });
    triggerAction(w.action(Cmd::Import));
    QVERIFY(answer.asked());
    QCOMPARE(w.book().BookCount(), 1);
    QVERIFY(!w.book().BookModified);
}

void TestImportWindow::okAppendsTheCheckedRows()
{
    Fixture f;
    TFZandolin &w = f.start({f.writeBook("b.zdl", {contact("Zoe", "Old")})});
    const QString path = writeFile(f, "in.csv",
                                   "Ann;Smith;Paris;Tom/Lea/;\r\n"
                                   "Bob;Jones;\r\n"
                                   "a note\r\n"
                                   "Cy;Lee;Rome;;\r\n");
    const ModalAnswer answer([&](QWidget *dialog) {
        auto *d = qobject_cast<TFImport *>(dialog);
        QVERIFY(d);
        d->fileEdit()->setText(path);
        assign(d, 0, 1);
        assign(d, 1, 2);
        // In Bob's row column 2 is empty, and that empty cell still overwrites "Jones", so Bob
        // ends up with no surname.
        assign(d, 2, 2); // the right-most of two columns of one field wins
        assign(d, 3, 47);
        // With Cy unchecked by hand and the note line unchecked by default, only Ann and Bob are
        // appended, after the one existing record.
        QVERIFY(d->preview()->setData(d->preview()->index(3, 0), Qt::Unchecked, Qt::CheckStateRole));
        click(d, "CorelButton2");
    });
    triggerAction(w.action(Cmd::Import));
    QVERIFY(answer.asked());

    QCOMPARE(w.book().BookCount(), 3);
    QVERIFY(w.book().BookModified);
    const TEnreg &ann = w.book().Book[1];
    QCOMPARE(ann.text(TEnreg::Name), "Ann");
    QCOMPARE(ann.text(TEnreg::Surname), "Paris");
    // Column 3 "Tom/Lea/" fills field 47 as children split at '/'.
    QCOMPARE(ann.child(0), "Tom");
    QCOMPARE(ann.child(1), "Lea");
    QVERIFY(ann.child(2).isEmpty());
    QCOMPARE(ann.Category, 0);
    const TEnreg &bob = w.book().Book[2];
    QCOMPARE(bob.text(TEnreg::Name), "Bob");
    QVERIFY(bob.text(TEnreg::Surname).isEmpty());
    // The status bar and the list follow the document.
    QVERIFY(w.statusPanel(2)->text().endsWith(QLatin1String("3")));
    std::vector<int> listed;
    for (const ListedRow &r : w.contactList()->listedRows())
        if (r.record >= 0)
            listed.push_back(r.record);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (std::vector<int>{0, 1, 2}));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestImportWindow::okWithoutFileStaysOpen()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QVERIFY(d->isVisible());
    // OK with no file name neither closes nor accepts the dialog.
    QCOMPARE(d->result(), int(QDialog::Rejected));
}

void TestImportWindow::encryptedBookIsRefused()
{
    Fixture f;
    // The third argument to writeBook gives a book that reports BookEncrypted as 1.
    TFZandolin &w = f.start({f.writeBook("secret.zdl", {contact("xx", "yy")}, 1)});
    QCOMPARE(w.book().BookEncrypted, 1);
    const ModalAnswer answer(pressing("CorelButton2"));
    triggerAction(w.action(Cmd::Import));
    QVERIFY(!answer.asked()); // no dialog to fill in for nothing
    // The refusal is exactly one message, taken from the language texts.
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{w.texts().text("Import", "Import.Encrypted")});
    QVERIFY(Dialogs::Test::shownMessages().first().contains(QLatin1String("Decrypt")));
    QCOMPARE(w.book().BookCount(), 1);
    QVERIFY(!w.book().BookModified);
}

void TestImportWindow::encodingBoxConvertsAgainAndCountsReplacements()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    // UTF-8 with a character Windows-1252 has ("é") and one it has not ("Ł").
    d->fileEdit()->setText(writeFile(f, "in.csv", "Ren\xc3\xa9;\xc5\x81\xc3\xb3\x64\xc5\xba;\r\n"));
    // The file has no byte-order mark, yet UTF-8 is picked.
    QCOMPARE(d->encodingBox()->currentText(), QStringLiteral("UTF-8"));
    QCOMPARE(cellText(d, 0, 0), QStringLiteral("Ren\u00e9"));
    QCOMPARE(cellText(d, 0, 1), QStringLiteral("?\u00f3d?"));
    QVERIFY(d->noticeLabel()->isVisibleTo(d));
    // Each character the book cannot hold becomes '?'. The notice starts with how many were
    // replaced, here 2.
    QVERIFY(d->noticeLabel()->text().startsWith(QLatin1String("2 ")));

    assign(d, 0, 1);
    d->encodingBox()->setEditText(QStringLiteral("ISO-8859-1"));
    // Read as ISO-8859-1, the two bytes of "é" become two characters. Converting again also clears
    // the caption that column 0 was given just before.
    QCOMPARE(cellText(d, 0, 0), QStringLiteral("Ren\u00c3\u00a9"));
    QCOMPARE(d->preview()->caption(0), QString());
    // A name being typed changes nothing until the converter knows it.
    d->encodingBox()->setEditText(QStringLiteral("ISO-88"));
    QCOMPARE(cellText(d, 0, 0), QStringLiteral("Ren\u00c3\u00a9"));
}

void TestImportWindow::firstLineNamesTheColumns()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    d->fileEdit()->setText(writeFile(f, "in.csv",
                                     "First Name;Last Name;Notes;E-mail Address;\r\n"
                                     "Ann;Smith;x;ann@example.org;\r\n"));
    // The headings box starts unticked, so the heading line is first a checked data row.
    QVERIFY(!d->headingsBox()->isChecked());
    QCOMPARE(checkedRows(d), (QStringList{"x", "x"}));
    QTest::mouseClick(d->headingsBox(), Qt::LeftButton, {}, QPoint(8, d->headingsBox()->height() / 2));
    // Ticking it unchecks the first row and maps its cells to fields. "E-mail Address" in column 3
    // gets field 17.
    QCOMPARE(checkedRows(d), (QStringList{"-", "x"}));
    QCOMPARE(d->preview()->caption(0), w.texts().field(1));
    QCOMPARE(d->preview()->caption(1), w.texts().field(2));
    QCOMPARE(d->preview()->caption(3), w.texts().field(17));
    // Every assignment stays the user's to change.
    assign(d, 1, 4);
    QCOMPARE(d->columnFields()[1], 4);
}

void TestImportWindow::importsAVCardFile()
{
    Fixture f;
    TFZandolin &w = f.start();
    const QString path = writeFile(f, "cards.vcf",
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\n"
                                   "EMAIL:ann@example.org\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Cy;;;\r\nFN:Cy Lee\r\nEND:VCARD\r\n");
    const ModalAnswer answer([&](QWidget *dialog) {
        auto *d = qobject_cast<TFImport *>(dialog);
        QVERIFY(d);
        // The browse button takes its name from setNextFileName instead of a real file dialog.
        Dialogs::Test::setNextFileName(path);
        QTest::mouseClick(d->browseButton(), Qt::LeftButton);
        QCOMPARE(d->fileEdit()->text(), path);
        // A vCard file has no delimiter to choose, so the edit is disabled and the notice counts
        // the cards.
        QVERIFY(!d->delimiterEdit()->isEnabled());
        QVERIFY(d->noticeLabel()->text().contains(QLatin1String("2")));
        click(d, "CorelButton2");
    });
    triggerAction(w.action(Cmd::Import));
    QVERIFY(answer.asked());
    // The fixture starts with no records here, so the two cards are records 0 and 1.
    QCOMPARE(w.book().BookCount(), 2);
    QCOMPARE(w.book().Book[0].text(TEnreg::Name), "Ann");
    QCOMPARE(w.book().Book[0].text(TEnreg::EMail1), "ann@example.org");
    QVERIFY(w.book().BookModified);
}

void TestImportWindow::takesTheTextsOfTheLanguage()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    w.LoadLanguage(QStringLiteral("French"));
    // Texts are applied in FormShow, so after the language changes it must run again before the
    // French captions show.
    d->FormShow();
    QCOMPARE(d->windowTitle(), QStringLiteral("Importer depuis un autre format"));
    QCOMPARE(d->cancelButton()->text(), w.texts().text("Buttons", "ButtonCancel"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("LabelSourceFile"))->text(), QStringLiteral("Fichier source :"));
    QCOMPARE(d->quotedBox()->text(), QStringLiteral("Champs entre guillemets"));
    QCOMPARE(d->fieldBox()->itemText(0), QStringLiteral("Pr\u00e9nom"));
}

void TestImportWindow::guessesAndMapsAnotherProgramsFile()
{
    // Headings not quoted, data lines quoted, commas, values whose kind a
    // column beside them gives, one value with no free field of its kind.
    Fixture f;
    TFZandolin &w = f.start({f.writeBook("b.zdl", {contact("Zoe", "Old")})});
    const QString path = writeFile(f, "contacts.csv",
                                   "Given Name,Family Name,Birthday,Phone 1 - Type,Phone 1 - Value,"
                                   "Phone 2 - Type,Phone 2 - Value\r\n"
                                   "\"Ann\",\"Lee\",\"1985-03-14\",\"Mobile\",\"111\",\"Mobile\",\"222\"\r\n");
    const ModalAnswer answer([&](QWidget *dialog) {
        auto *d = qobject_cast<TFImport *>(dialog);
        QVERIFY(d);
        d->fileEdit()->setText(path);
        QCOMPARE(d->delimiterEdit()->text(), QStringLiteral(","));
        // Comma and quoting are both guessed from the file, even though the heading line is not
        // quoted.
        QVERIFY(d->quotedBox()->isChecked());
        QCOMPARE(d->preview()->columnCount(), 7);
        d->headingsBox()->setChecked(true);
        QCOMPARE(d->preview()->caption(0), w.texts().field(1));
        QCOMPARE(d->preview()->caption(2), w.texts().field(48));
        // Column 4's caption keeps the file's heading. Its field comes from the type in the column
        // beside it, and the hint label says so.
        QVERIFY(d->preview()->caption(4).contains(QLatin1String("Phone 1 - Value")));
        QVERIFY(d->hintLabel()->isVisibleTo(d));
        QVERIFY(!d->hintLabel()->text().isEmpty());
        click(d, "CorelButton2");
    });
    triggerAction(w.action(Cmd::Import));
    QVERIFY(answer.asked());
    QCOMPARE(w.book().BookCount(), 2);
    const TEnreg &ann = w.book().Book[1];
    // The birthday arrives as year-month-day and is stored as day/month/year.
    QCOMPARE(ann.text(TEnreg::Birthday), "14/03/1985");
    QCOMPARE(ann.text(TEnreg::MobileNumber), "111");
    // The second mobile number finds no free field of its kind and goes into the comment with its
    // type in front. The company mobile stays empty.
    QCOMPARE(ann.text(TEnreg::Comment), "Mobile: 222");
    QVERIFY(ann.text(TEnreg::CompanyMobile).isEmpty());
    // The status bar says what the import did.
    const QString notice = w.statusNotice()->text();
    QVERIFY2(notice.startsWith(QLatin1String("1 ")) && notice.contains(QLatin1String("1 value")), qPrintable(notice));
}

void TestImportWindow::offersTabAndTheUsualDelimiters()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    QStringList offered;
    for (int i = 0; i < d->delimiterBox()->count(); ++i)
        offered << d->delimiterBox()->itemText(i);
    QCOMPARE(offered, (QStringList{"Tab", ";", ",", "|"}));
    d->fileEdit()->setText(writeFile(f, "tabs.tsv", "Ann\tLee\tParis\r\nBob\tRay\tRome\r\n"));
    // The tab in the file is guessed, and the edit shows it by its name "Tab", not as a tab
    // character.
    QCOMPARE(d->delimiterEdit()->text(), QStringLiteral("Tab"));
    QCOMPARE(d->preview()->columnCount(), 3);
    QCOMPARE(cellText(d, 1, 2), QStringLiteral("Rome"));
    // Picking ";" from the list splits at ";"; picking Tab again at tabs.
    d->delimiterBox()->setCurrentIndex(1);
    // The file has no ';', so picking ";" leaves no columns.
    QCOMPARE(d->preview()->columnCount(), 0);
    d->delimiterBox()->setCurrentIndex(0);
    QCOMPARE(d->preview()->columnCount(), 3);
    w.LoadLanguage(QStringLiteral("French"));
    QCOMPARE(d->delimiterBox()->itemText(0), QStringLiteral("Tabulation"));
    // Loading French renames the Tab item and the edit text alike, and the file is still split at
    // tabs.
    QCOMPARE(d->delimiterEdit()->text(), QStringLiteral("Tabulation"));
    QCOMPARE(d->preview()->columnCount(), 3);
}

void TestImportWindow::showsTheCardsOfAVCardFile()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    d->fileEdit()->setText(writeFile(f, "cards.vcf",
                                     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nEMAIL:ann@example.org\r\n"
                                     "TEL;TYPE=cell:555\r\nTEL;TYPE=cell:666\r\nEND:VCARD\r\n"));
    // What zdl says of the same file, the dialog says too.
    QVERIFY2(d->noticeLabel()->text().contains(QLatin1String("1 values had no free field")),
             qPrintable(d->noticeLabel()->text()));
    QAbstractItemModel *m = d->view()->model();
    QCOMPARE(m->rowCount(), 1);
    // The card preview has one row and four columns: first name, surname, e-mail and the first
    // phone.
    QCOMPARE(m->columnCount(), 4);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), w.texts().field(1));
    QCOMPARE((QStringList{m->index(0, 0).data().toString(), m->index(0, 1).data().toString(),
                          m->index(0, 2).data().toString(), m->index(0, 3).data().toString()}),
             (QStringList{"Ann", "Smith", "ann@example.org", "555"}));
    // Back to a delimited file: its own preview again.
    d->fileEdit()->setText(writeFile(f, "in.csv", people));
    // For a vCard the view shows another model, and a delimited file puts the preview model back.
    QCOMPARE(d->view()->model(), static_cast<QAbstractItemModel *>(d->preview()));
}

void TestImportWindow::keepsItsShapeAndScrollsToTheLastColumn()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    // Sizes are read only after the window is exposed, so they are the sizes of the laid-out
    // dialog.
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QSize ok = d->okButton()->size(), cancel = d->cancelButton()->size();
    const int width = d->width();
    QByteArray wide;
    for (int c = 0; c < 40; ++c)
        wide += "column number " + QByteArray::number(c) + ';';
    d->fileEdit()->setText(writeFile(f, "wide.csv", wide + "\r\n" + wide + "\r\n"));
    QCOMPARE(d->preview()->columnCount(), 40);
    d->view()->scrollTo(d->preview()->index(0, 39));
    const QHeaderView *h = d->view()->horizontalHeader();
    QVERIFY(h->sectionViewportPosition(39) >= 0);
    // After scrolling, the fortieth column lies wholly inside the viewport.
    QVERIFY(h->sectionViewportPosition(39) + h->sectionSize(39) <= d->view()->viewport()->width());
    d->fileEdit()->setText(writeFile(f, "c.vcf",
                                     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A very long name indeed "
                                     "to fill the notice and more\r\nEND:VCARD\r\n"));
    // Pending layout events are handled before the sizes are compared, so a long notice has had
    // its chance to widen the dialog or its buttons.
    QCoreApplication::processEvents();
    QCOMPARE(d->width(), width);
    QCOMPARE(d->okButton()->size(), ok);
    QCOMPARE(d->cancelButton()->size(), cancel);
}

void TestImportWindow::keepsEveryScriptInAUtf8Book()
{
    // A new book is UTF-8: the preview and the contacts keep every letter.
    Fixture f;
    TFZandolin &w = f.start();
    // A new book's code page is UTF-8, so no character of the file needs a replacement.
    QCOMPARE(w.document().codec().page(), CodePage::Utf8);
    const QString path = writeFile(f, "names.csv", "\xc5\x81ukasz;\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0;\r\n");
    QString shown;
    const ModalAnswer answer([&](QWidget *dialog) {
        auto *d = qobject_cast<TFImport *>(dialog);
        QVERIFY(d);
        d->fileEdit()->setText(path);
        shown = cellText(d, 0, 0) + u' ' + cellText(d, 0, 1);
        QVERIFY(!d->noticeLabel()->isVisibleTo(d)); // nothing replaced
        assign(d, 0, 1);
        assign(d, 1, 2);
        click(d, "CorelButton2");
    });
    triggerAction(w.action(Cmd::Import));
    QVERIFY(answer.asked());
    QCOMPARE(shown, QStringLiteral("\u0141ukasz \u0410\u043d\u043d\u0430"));
    // The stored texts are the file's UTF-8 bytes unchanged.
    QCOMPARE(w.book().Book[0].text(TEnreg::Name), "\xc5\x81ukasz");
    QCOMPARE(w.book().Book[0].text(TEnreg::Surname), "\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0");
}

void TestImportWindow::modelPassesTheTester()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFImport *d = openDialog(w);
    // The tester checks the preview's model signals through reload, assignment, a delimiter change
    // and the wide file below.
    QAbstractItemModelTester tester(d->preview(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    d->fileEdit()->setText(writeFile(f, "in.csv", people));
    assign(d, 0, 1);
    setDelimiter(d, QStringLiteral(","));
    // A line of nothing but delimiters shows no more columns than the cap.
    d->fileEdit()->setText(writeFile(f, "wide.csv", QByteArray(5000, ',') + "\n"));
    QCOMPARE(d->preview()->columnCount(), ImportPreview::MaxColumns);
    // 5000 commas give 5000 columns in the parsed table, because the last comma opens none. The
    // preview shows only MaxColumns of them.
    QCOMPARE(d->preview()->table().columnCount(), 5000);
}

QTEST_MAIN(TestImportWindow)
#include "tst_import_window.moc"
