/*
 * Drives the shared window fixture the way a user would. open writes a book file and a language
 * file, starts the window on the book and waits until it is shown. The other helpers find items by
 * record or group letter and send mouse and key events to the list, its header or the filter box.
 * Clicks first expand the parent group and scroll to the item, because the click lands at the
 * centre of the item's visual rectangle in the viewport.
 */
#include "ListWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

bool ListWindow::open(const std::vector<TEnreg> &book, const QByteArray &ini, int encrypted)
{
    bookPath = dir.filePath(QStringLiteral("book.zdl"));
    if (!BookFile::save(bookPath, book, encrypted))
        return false;
    if (!ini.isEmpty())
        fixture.writeSettings(ini);
    // The shipped help file and a language file of English texts whose
    // count text ends in a blank, so counts read "Contact 3".
    fixture.writeProgramFile(QStringLiteral("languages/English.lang"), "[StatusBar]\r\nContactText=\"Contact \"\r\n");
    w = &fixture.start({bookPath});
    return QTest::qWaitForWindowExposed(w);
}

bool ListWindow::activate()
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

QModelIndex ListWindow::group(const QString &letter) const
{
    // Group 0 is "@". A letter maps to its place in the alphabet, so "A" is 1 and "C" is 'C' - 'A'
    // + 1 = 3. Only the first character of letter is read.
    const int g = letter == QLatin1String("@") ? 0 : letter.at(0).unicode() - 'A' + 1;
    return model()->groupIndex(g);
}

QString ListWindow::text(const QModelIndex &index, int column) const
{
    return index.siblingAtColumn(column).data().toString();
}

QStringList ListWindow::groupNames(const QString &letter) const
{
    QStringList out;
    const QModelIndex g = group(letter);
    for (int r = 0; r < model()->rowCount(g); ++r)
        out << model()->index(r, 0, g).data().toString();
    return out;
}

void ListWindow::click(const QModelIndex &index, Qt::MouseButton button)
{
    if (index.parent().isValid())
        list()->expand(index.parent());
    list()->scrollTo(index);
    const QRect r = list()->visualRect(index);
    QTest::mouseClick(list()->viewport(), button, {}, r.center());
}

void ListWindow::clickRecord(int record)
{
    QModelIndex idx = item(record);
    if (idx.parent().isValid() && !list()->isExpanded(idx.parent())) {
        list()->expand(idx.parent());
        idx = item(record); // expanding sorts the group
    }
    click(idx);
}

void ListWindow::clickHeader(int section)
{
    QHeaderView *h = list()->header();
    // The point is the middle of the section in the header viewport's coordinates, so the click
    // still hits the section when the header is scrolled.
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

void ListWindow::key(Qt::Key k)
{
    QTest::keyClick(list(), k);
}

void ListWindow::chooseFilter(int position)
{
    QComboBox *f = w->categoryFilter();
    // The user picks from the closed box with the keyboard.
    while (f->currentIndex() < position)
        QTest::keyClick(f, Qt::Key_Down);
    while (f->currentIndex() > position)
        QTest::keyClick(f, Qt::Key_Up);
}
