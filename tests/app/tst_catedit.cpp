// The category editor on the real main window: what it writes on closing,
// how moving and deleting renumber the contacts of the book, and what
// renaming and adding leave alone.
#include "support/Window.h"

#include "app/RecordEditing.h"
#include "app/RecordForm.h"
#include "app/TFCatEdit.h"
#include "book/CategoryImages.h"
#include "book/CategoryTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace TestSupport;

namespace {

// One contact in each category 0 to 7, and a second one in 3.
std::vector<TEnreg> oneInEach()
{
    std::vector<TEnreg> book;
    for (int c = 0; c < 8; ++c)
        book.push_back(contact("N" + QByteArray::number(c), "S", c));
    book.push_back(contact("Extra", "S", 3));
    return book;
}

std::vector<int> categoriesOf(TFZandolin &w)
{
    std::vector<int> out;
    for (int n = 0; n < w.document().count(); ++n)
        out.push_back(w.document().record(n).Category);
    return out;
}

TFCatEdit &openEditor(Fixture &f)
{
    f.trigger(Cmd::EditCategories);
    TFCatEdit *e = f.window().categoryEditor();
    if (!e)
        qFatal("no category editor");
    return *e;
}

QStringList listed(const TFCatEdit &e)
{
    QStringList names;
    for (int i = 0; i < e.list()->count(); ++i)
        names << e.list()->item(i)->text();
    return names;
}

void pick(TFCatEdit &e, int position)
{
    e.list()->setCurrentRow(position - 1);
}

} // namespace

class TestCatEdit : public QObject
{
    Q_OBJECT
private slots:
    // A fresh installation shows the eight built-in categories; closing
    // without a change writes both files and the flag, and saves the book.
    void closingWritesTheFilesAndSavesTheBook()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        TFCatEdit &e = openEditor(f);
        QVERIFY(e.isVisible());
        QVERIFY(!e.isModal());
        QCOMPARE(listed(e),
                 QStringList({"Personal", "Family", "Web", "International", "Emergency", "Business", "Companies"}));
        QCOMPARE(e.windowTitle(), QStringLiteral("Edit categories"));
        QSignalSpy saved(&w.fileCommands(), &FileCommands::bookSaved);
        QTest::mouseClick(e.button(4), Qt::LeftButton);
        QVERIFY(!e.isVisible());
        QCOMPARE(saved.count(), 1);
        const IniFile cat(f.programDir() + QStringLiteral("/Files/zandolin.cat"));
        QCOMPARE(cat.readInteger(QStringLiteral("NumberOfCategories"), QStringLiteral("Number"), 0), 8);
        QCOMPARE(cat.readString(QStringLiteral("Category 0"), QStringLiteral("Name"), QString()),
                 QStringLiteral("None"));
        QVERIFY(!cat.hasKey(QStringLiteral("Category 1"), QStringLiteral("Name")));
        QCOMPARE(cat.readString(QStringLiteral("Category 8"), QStringLiteral("Name"), QString()),
                 QStringLiteral("Companies"));
        QCOMPARE(cat.readInteger(QStringLiteral("Category 8"), QStringLiteral("IconIndex"), 0), 7);
        const Result<QList<QImage>> images = CategoryImages::readFile(f.programDir()
                                                                      + QStringLiteral("/Files/zandolin.til"));
        QVERIFY(images.ok);
        QCOMPARE(images.value.size(), 8);
        // The flag is in the settings file at once, not only when the window closes.
        QVERIFY(f.ini().readBool(QStringLiteral("Preferences"), QStringLiteral("CategoriesModified"), false));
    }

    // Deleting position 3 of 8 sends its contacts to "None", moves 4 to 7
    // down by one and leaves 1 and 2; the file then holds seven.
    void deleteRenumbersTheBook()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        TFCatEdit &e = openEditor(f);
        Dialogs::Test::clear();
        pick(e, 3);
        QTest::mouseClick(e.button(2), Qt::LeftButton);
        QCOMPARE(categoriesOf(w), std::vector<int>({0, 1, 2, 0, 3, 4, 5, 6, 0}));
        QCOMPARE(listed(e), QStringList({"Personal", "Family", "International", "Emergency", "Business", "Companies"}));
        QCOMPARE(w.categoryFilter()->count(), 7);
        QCOMPARE(w.categoryFilter()->itemText(3), QStringLiteral("International"));
        QVERIFY(e.nameBox()->text().isEmpty());
        // The first user category cannot go.
        pick(e, 1);
        QTest::mouseClick(e.button(2), Qt::LeftButton);
        QCOMPARE(e.workingCopy().count(), 7);
        // Said once that other books keep their numbers.
        pick(e, 4);
        QTest::mouseClick(e.button(2), Qt::LeftButton);
        QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
        QCOMPARE(categoriesOf(w), std::vector<int>({0, 1, 2, 0, 3, 0, 4, 5, 0}));
        e.close();
        const IniFile cat(f.programDir() + QStringLiteral("/Files/zandolin.cat"));
        QCOMPARE(cat.readInteger(QStringLiteral("NumberOfCategories"), QStringLiteral("Number"), 0), 6);
        std::vector<int> stored;
        for (const TEnreg &r : readBook(f.book(QStringLiteral("b.zdl"))))
            stored.push_back(r.Category);
        QCOMPARE(stored, categoriesOf(w));
    }

    // Up then down is no change at all; the ends do nothing.
    void movesKeepTheContactsWithTheirCategory()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        TFCatEdit &e = openEditor(f);
        const std::vector<int> before = categoriesOf(w);
        const QStringList names = listed(e);
        pick(e, 1);
        QTest::mouseClick(e.upButton(), Qt::LeftButton);
        QCOMPARE(categoriesOf(w), before);
        pick(e, 7);
        QTest::mouseClick(e.downButton(), Qt::LeftButton);
        QCOMPARE(categoriesOf(w), before);
        e.list()->clearSelection();
        QTest::mouseClick(e.downButton(), Qt::LeftButton);
        QCOMPARE(categoriesOf(w), before);

        pick(e, 3);
        QTest::mouseClick(e.upButton(), Qt::LeftButton);
        QCOMPARE(listed(e).mid(0, 3), QStringList({"Personal", "Web", "Family"}));
        QCOMPARE(e.list()->currentRow(), 1);
        QCOMPARE(categoriesOf(w), std::vector<int>({0, 1, 3, 2, 4, 5, 6, 7, 2}));
        QTest::mouseClick(e.downButton(), Qt::LeftButton);
        QCOMPARE(categoriesOf(w), before);
        QCOMPARE(listed(e), names);
        e.close();
    }

    // Renaming touches no contact and does not modify the book.
    void renameChangesNoContact()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        TFCatEdit &e = openEditor(f);
        const std::vector<int> before = categoriesOf(w);
        pick(e, 2);
        QCOMPARE(e.nameBox()->text(), QStringLiteral("Family"));
        QVERIFY(e.nameBox()->isReadOnly());
        QTest::mouseClick(e.button(1), Qt::LeftButton);
        QVERIFY(!e.nameBox()->isReadOnly());
        QTest::keyClicks(e.nameBox(), QStringLiteral("Kin"));
        QTest::keyClick(e.nameBox(), Qt::Key_Return);
        QVERIFY(e.nameBox()->isReadOnly());
        QCOMPARE(e.list()->item(1)->text(), QStringLiteral("Kin"));
        QCOMPARE(w.categoryFilter()->itemText(2), QStringLiteral("Kin"));
        QCOMPARE(w.recordForm()->categoryPicker()->itemText(2), QStringLiteral("Kin"));
        QCOMPARE(categoriesOf(w), before);
        QVERIFY(!w.document().isModified());
        Dialogs::Test::setNextAnswer(QMessageBox::Discard);
        e.close();
    }

    // A picture of another size becomes a 16 x 16 icon; a name never
    // confirmed is written empty; another kind of file adds nothing.
    void addTakesABitmapOrAnIcon()
    {
        Fixture f;
        f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::red);
        const QString bmp = f.book(QStringLiteral("wide.bmp"));
        QVERIFY(wide.save(bmp, "BMP"));
        const QString png = f.book(QStringLiteral("pic.png"));
        QVERIFY(wide.save(png, "PNG"));
        TFCatEdit &e = openEditor(f);
        pick(e, 2);
        Dialogs::Test::setNextFileName(png);
        QTest::mouseClick(e.button(3), Qt::LeftButton);
        QCOMPARE(e.workingCopy().count(), 8);
        Dialogs::Test::setNextFileName(bmp);
        QTest::mouseClick(e.button(3), Qt::LeftButton);
        QCOMPARE(e.workingCopy().count(), 9);
        QCOMPARE(e.images().size(), 9);
        const QImage icon = e.images().last();
        QCOMPARE(icon.size(), QSize(16, 16));
        QCOMPARE(icon.pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(icon.pixelColor(8, 1).alpha(), 0); // fitted, not stretched
        QCOMPARE(e.list()->currentRow(), 7);
        // The box still shows the name it showed, all selected, to be renamed.
        QCOMPARE(e.nameBox()->text(), QStringLiteral("Family"));
        QVERIFY(!e.nameBox()->isReadOnly());
        e.close();
        const IniFile cat(f.programDir() + QStringLiteral("/Files/zandolin.cat"));
        QCOMPARE(cat.readInteger(QStringLiteral("NumberOfCategories"), QStringLiteral("Number"), 0), 9);
        QCOMPARE(cat.readString(QStringLiteral("Category 9"), QStringLiteral("Name"), QStringLiteral("x")), QString());
        QCOMPARE(cat.readInteger(QStringLiteral("Category 9"), QStringLiteral("IconIndex"), 0), 8);
    }

    // A category file that cannot be written is reported, and the book is
    // not saved.
    void refusedWriteKeepsTheBookUnsaved()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        QVERIFY(QDir().mkpath(f.programDir() + QStringLiteral("/Files/zandolin.cat")));
        TFCatEdit &e = openEditor(f);
        pick(e, 4);
        QTest::mouseClick(e.button(2), Qt::LeftButton);
        QVERIFY(w.document().isModified());
        Dialogs::Test::clear();
        QSignalSpy saved(&w.fileCommands(), &FileCommands::bookSaved);
        e.close();
        QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
        QCOMPARE(saved.count(), 0);
        QVERIFY(w.document().isModified());
        std::vector<int> stored;
        for (const TEnreg &r : readBook(f.book(QStringLiteral("b.zdl"))))
            stored.push_back(r.Category);
        QCOMPARE(stored, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 3}));
        w.document().setModified(false);
    }

    // The contact in the form keeps the category it was moved to: its next
    // edit stores that one, not the position the picker showed before.
    void theShownContactFollowsAMove()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), oneInEach())});
        QVERIFY(w.contactList()->selectRecord(3));
        w.editing().showRecord(3);
        QCOMPARE(w.recordForm()->categoryPicker()->currentIndex(), 3);
        TFCatEdit &e = openEditor(f);
        pick(e, 3);
        QTest::mouseClick(e.upButton(), Qt::LeftButton);
        QCOMPARE(w.document().record(3).Category, 2);
        QCOMPARE(w.recordForm()->categoryPicker()->currentIndex(), 2);
        // An edit of the shown contact keeps the new number.
        QCOMPARE(w.selectedRecord(), 3);
        auto *first = w.recordForm()->findChild<QLineEdit *>(QStringLiteral("FlatEdit1"));
        QVERIFY(first);
        QTest::keyClicks(first, QStringLiteral("x"));
        QCOMPARE(w.document().record(3).text(TEnreg::Name), QByteArray("xN3"));
        QCOMPARE(w.document().record(3).Category, 2);
        e.close();
    }

    // Numbers from the files are held to what the program can show.
    void filesAreBoundsChecked()
    {
        Fixture f;
        f.writeSettings("[Preferences]\r\nCategoriesModified=1\r\n");
        QByteArray twelve = "[NumberOfCategories]\r\nNumber=12\r\n";
        for (int k = 2; k <= 12; ++k)
            twelve += "[Category " + QByteArray::number(k) + "]\r\nName=C" + QByteArray::number(k - 1)
                      + "\r\nIconIndex=" + QByteArray::number(k - 1) + "\r\n";
        f.writeProgramFile(QStringLiteral("Files/zandolin.cat"), twelve);
        // No image-list file: the start says so and keeps the built-in eight.
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), {contact("A", "B", 200)})});
        QCOMPARE(w.categoryFilter()->count(), 8);
        QCOMPARE(w.recordForm()->categoryPicker()->count(), 8);
        QVERIFY(w.contactList()->selectRecord(0));
        QCOMPARE(w.recordForm()->categoryPicker()->currentIndex(), 0); // shown as "None"
        TFCatEdit &e = openEditor(f);
        QCOMPARE(e.list()->count(), 11);
        pick(e, 9); // beyond the eight images
        QCOMPARE(e.nameBox()->text(), QStringLiteral("C9"));
        QTest::mouseClick(e.upButton(), Qt::LeftButton);
        pick(e, 11);
        QTest::mouseClick(e.button(2), Qt::LeftButton);
        QCOMPARE(e.workingCopy().count(), 11);
        QCOMPARE(w.document().record(0).Category, 199);
        e.close();

        f.writeProgramFile(QStringLiteral("Files/zandolin.cat"), "[NumberOfCategories]\r\nNumber=2000000000\r\n");
        QCOMPARE(CategoryTable::readFile(f.programDir() + QStringLiteral("/Files/zandolin.cat")).count(),
                 CategoryTable::MaxCount);
    }
};

QTEST_MAIN(TestCatEdit)
#include "tst_catedit.moc"
