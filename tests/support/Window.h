#pragma once

// The real main window in a temporary program folder: one fixture for every
// GUI test of the window, and the way tests give commands.

#include "Contacts.h"
#include "Modal.h"
#include "ProgramData.h"

#include "app/ContactList.h"
#include "app/FileCommands.h"
#include "app/TFZandolin.h"
#include "core/AppPaths.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace TestSupport {

// Gives a command as the user does, through its action; a command that is
// switched off cannot be given, and that is a failure of the test.
inline void triggerAction(QAction *action)
{
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    action->trigger();
}

// Clicks a header section of the contact list.
inline void clickHeader(TFZandolin &w, int section)
{
    QHeaderView *h = w.contactList()->header();
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// Save or Save as through its action: true when the book was written.
inline bool saveBy(TFZandolin &w, Cmd c)
{
    QSignalSpy saved(&w.fileCommands(), &FileCommands::bookSaved);
    triggerAction(w.action(c));
    return saved.count() == 1;
}

// Opens a book of the File menu's recent list as the user does: true when
// it was loaded.
inline bool openRecent(TFZandolin &w, const QString &fileName)
{
    QSignalSpy loaded(&w.fileCommands(), &FileCommands::bookLoaded);
    for (QAction *a : w.recentFileActions())
        if (a->data().toString() == fileName) {
            triggerAction(a);
            return loaded.count() == 1;
        }
    qWarning() << "not in the recent list:" << fileName;
    return false;
}

// Selects a contact as the user does, with a click in the list.
inline void clickRecord(TFZandolin &w, int record)
{
    ContactList *list = w.contactList();
    QModelIndex idx = list->itemForRecord(record);
    if (idx.parent().isValid()) {
        list->expand(idx.parent());
        idx = list->itemForRecord(record);
    }
    list->scrollTo(idx);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(idx).center());
}

class Fixture
{
public:
    // `data`: the shipped folders copied into the program folder.
    explicit Fixture(const QStringList &data = {QStringLiteral("languages"), QStringLiteral("help")})
    {
        Dialogs::Test::clear();
        QDir().mkpath(programDir());
        QDir().mkpath(booksDir());
        if (!installProgramData(programDir(), data))
            qWarning("cannot install the language and help files");
    }
    ~Fixture()
    {
        m_window.reset();
        Dialogs::Test::clear();
    }

    QString programDir() const { return m_dir.path() + QStringLiteral("/prog"); }
    QString booksDir() const { return m_dir.path() + QStringLiteral("/books"); }
    QString book(const QString &name) const { return booksDir() + QLatin1Char('/') + name; }
    QString settingsFile() const { return programDir() + QStringLiteral("/zandolin.ini"); }
    IniFile ini() const { return IniFile(settingsFile()); }

    void writeSettings(const QByteArray &text) { writeProgramFile(QStringLiteral("zandolin.ini"), text); }
    // Any file of the program folder ("languages/English.lang").
    void writeProgramFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = programDir() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString writeBook(const QString &name, const std::vector<TEnreg> &records, int encrypted = 0)
    {
        const QString path = book(name);
        const Status s = BookFile::save(path, records, encrypted);
        if (!s)
            qWarning() << "cannot write" << path << s.message;
        return path;
    }

    TFZandolin &start(const QStringList &args = {})
    {
        m_window = std::make_unique<TFZandolin>(AppPaths(programDir(), QStringLiteral("zandolin")), args);
        m_window->show();
        return *m_window;
    }
    TFZandolin &window() { return *m_window; }
    std::unique_ptr<TFZandolin> &windowPointer() { return m_window; }

    // Gives a command of the window.
    void trigger(Cmd c) { triggerAction(m_window->action(c)); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TFZandolin> m_window;
};

} // namespace TestSupport
