/*
 * Drives a full main window, its dialogs and a hand-built record form through language changes and
 * checks what the user sees. Each test runs in a fresh QTemporaryDir that init fills with the
 * program data. makeWindow writes the language into zandolin.ini there before building a
 * TFZandolin, so a start-up language has to be chosen before the window exists; LoadLanguage
 * switches it afterwards. Dialogs::Test records messages and Shell::Test records opened links,
 * both cleared around every test, so tests compare what was reported. FixtureForm lays out labels
 * both ways a form may, so FormTexts::apply and its lookups are checked on each, and with a page
 * left out.
 */
#include "app/ContactList.h"
#include "app/FormTexts.h"
#include "app/HelpCommands.h"
#include "app/RecordForm.h"
#include "app/TFAbout.h"
#include "app/TFZandolin.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/Shell.h"
#include "settings/IniFile.h"
#include "settings/Texts.h"
#include "support/Window.h"
#include "tools/TFFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {

// The exact messages expected when a language file or a help file cannot be found, compared with
// what Dialogs::Test records.
const QString kNoLanguage = QStringLiteral("Fichier langue inexistant");
const QString kNoHelp = QStringLiteral("Le fichier d'aide est introuvable !");

// Writes the bytes unchanged and makes missing parent folders first, so a test decides encoding
// and line ends itself.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Finds the menu by object name; a missing menu gives a text no expected title matches, so the
// comparison fails instead of dereferencing null.
QString menuTitle(TFZandolin &w, const char *name)
{
    auto *menu = w.findChild<QMenu *>(QLatin1String(name));
    return menu ? menu->title() : QStringLiteral("<no menu>");
}

// A record form with the controls the language texts reach, laid out the
// two ways a form may give its fields labels: a label with the field as
// buddy, or a QFormLayout row.
struct FixtureForm
{
    QTabWidget tabs;
    // Pages in order general, business, personal; group() places its boxes by this index.
    QWidget *page[3]{};

    // Every control gets the object name its texts are keyed to and starts with the caption
    // "built-in", so a test sees whether apply replaced it. With withBusinessPage false the
    // business page gets neither groups nor a tab, so the personal page becomes tab 1.
    explicit FixtureForm(bool withBusinessPage = true)
    {
        tabs.setObjectName(QStringLiteral("JvPageControl1"));
        const char *pages[] = {"TSGeneral", "TSBuisness", "TSPersonal"};
        for (int i = 0; i < 3; ++i) {
            page[i] = new QWidget;
            page[i]->setObjectName(QLatin1String(pages[i]));
            new QVBoxLayout(page[i]);
            if (i != 1 || withBusinessPage)
                tabs.addTab(page[i], QStringLiteral("tab%1").arg(i));
        }
        group(0, "address",
              {"FlatEdit1", "FlatEdit2", "FlatEdit3", "FlatEdit14", "FlatMemo1", "FlatEdit4", "FlatEdit5", "FlatEdit6",
               "FlatEdit7"});
        // The phone groups alone use QFormLayout rows; the other groups use labels with buddies.
        group(0, "phones",
              {"FlatEdit8", "FlatEdit9", "FlatEdit40", "FlatEdit10", "FlatEdit11", "FlatEdit12", "FlatEdit13"}, true);
        group(0, "elec", {"FlatEdit15", "FlatEdit18", "FlatEdit19", "FlatEdit16", "FlatEdit17", "JvDateEdit1"});
        if (withBusinessPage) {
            group(1, "business",
                  {"FlatEdit27", "FlatMemo3", "FlatEdit29", "FlatEdit30", "FlatEdit31", "FlatEdit32", "FlatEdit22",
                   "FlatEdit28", "FlatEdit37", "FlatEdit38"});
            group(1, "cphones",
                  {"FlatEdit33", "FlatEdit34", "FlatEdit20", "FlatEdit21", "FlatEdit23", "FlatEdit24", "FlatEdit25",
                   "FlatEdit26"},
                  true);
            group(1, "celec", {"FlatEdit35", "FlatEdit42", "FlatEdit43", "FlatEdit36"});
        }
        // The family group also holds the two buttons; the misc group holds only the comments
        // memo, with no label.
        QGroupBox *family = group(2, "family", {"FlatEdit39", "ListView1"});
        for (const char *b : {"CorelButton1", "CorelButton3"}) {
            auto *button = new QPushButton(QStringLiteral("button"), family);
            button->setObjectName(QLatin1String(b));
            family->layout()->addWidget(button);
        }
        QGroupBox *misc = group(2, "misc", {});
        auto *memo = new QPlainTextEdit(misc);
        memo->setObjectName(QStringLiteral("FlatMemoComments"));
        misc->layout()->addWidget(memo);
    }

    // Names starting with FlatMemo get a QPlainTextEdit, all others a QLineEdit. The group is
    // returned so the caller can add widgets to the layout made here.
    QGroupBox *group(int p, const char *title, std::initializer_list<const char *> fields, bool formLayout = false)
    {
        auto *g = new QGroupBox(QLatin1String(title), page[p]);
        page[p]->layout()->addWidget(g);
        QFormLayout *form = formLayout ? new QFormLayout(g) : nullptr;
        QVBoxLayout *box = formLayout ? nullptr : new QVBoxLayout(g);
        for (const char *name : fields) {
            QWidget *field = QByteArray(name).startsWith("FlatMemo") ? static_cast<QWidget *>(new QPlainTextEdit(g))
                                                                     : new QLineEdit(g);
            field->setObjectName(QLatin1String(name));
            if (form) {
                form->addRow(QStringLiteral("built-in"), field);
            } else {
                auto *label = new QLabel(QStringLiteral("built-in"), g);
                label->setBuddy(field);
                box->addWidget(label);
                box->addWidget(field);
            }
        }
        return g;
    }

    QString label(const char *field) const
    {
        // Uses FormTexts' own lookup, so a label is found the same way for both layouts; a missing
        // label gives a text no expected caption matches.
        QLabel *l = FormTexts::labelFor(const_cast<QTabWidget *>(&tabs), QLatin1String(field));
        return l ? l->text() : QStringLiteral("<no label>");
    }
    QString groupTitle(const char *field) const
    {
        QGroupBox *g = FormTexts::groupOf(const_cast<QTabWidget *>(&tabs), QLatin1String(field));
        return g ? g->title() : QStringLiteral("<no group>");
    }
    QString button(const char *name) const
    {
        auto *b = tabs.findChild<QPushButton *>(QLatin1String(name));
        return b ? b->text() : QStringLiteral("<no button>");
    }
};

} // namespace

class TestLanguageGui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchesRunningProgramToFrenchAndBack();
    void realFormAndListTakeTheTexts();
    void missingLanguageAtStartUpKeepsBuiltInCaptions();
    void missingLanguageLaterChangesNothing();
    void fileWithOnlyTheEncryptedStateText();
    void toolWindowsTakeTheTexts();
    void otherLanguageUsesEnglishHelp();
    void frenchHelpAndSupportPage();
    void missingHelpFile();
    void categoryPickers_data();
    void categoryPickers();
    void recordFormTexts_data();
    void recordFormTexts();
    void recordFormWithMissingParts();
    void menuAccessKeysAreNoCommandKeys_data();
    void menuAccessKeysAreNoCommandKeys();

private:
    std::unique_ptr<TFZandolin> makeWindow(const QByteArray &language = {});
    Texts textsFrom(const QByteArray &content);
    // Reset in each init, so every test starts on freshly installed program data; the folder
    // before it is removed when the old QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLanguageGui::init()
{
    // Every text the program asks for must be in the key table.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("is not a language key")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(installProgramData(m_dir->path()));
    Dialogs::Test::clear();
    // Shell notes what it is asked to open from here on; frenchHelpAndSupportPage reads the list
    // back with Shell::Test::opened().
    Shell::Test::record(true);
}

void TestLanguageGui::cleanup()
{
    Dialogs::Test::clear();
    // Recording is turned off again so nothing carries over into the next test.
    Shell::Test::record(false);
}

// An empty language writes no zandolin.ini, and the window then comes up in English with no
// message, as switchesRunningProgramToFrenchAndBack expects. A given language is written as the
// Preferences entry before construction, because the window applies it while it is built. Showing
// the window lets visibility checks and key events work.
std::unique_ptr<TFZandolin> TestLanguageGui::makeWindow(const QByteArray &language)
{
    if (!language.isEmpty())
        writeBytes(m_dir->filePath(QStringLiteral("zandolin.ini")), "[Preferences]\r\nLanguage=" + language + "\r\n");
    auto w = std::make_unique<TFZandolin>(AppPaths(m_dir->path(), QStringLiteral("zandolin")), QStringList{});
    w->show();
    return w;
}

// Every call overwrites the same fixture.lang; the returned Texts keeps the values it read, so the
// next call may rewrite the file.
Texts TestLanguageGui::textsFrom(const QByteArray &content)
{
    const QString path = m_dir->filePath(QStringLiteral("fixture.lang"));
    writeBytes(path, content);
    Texts t;
    t.read(IniFile(path));
    return t;
}

void TestLanguageGui::switchesRunningProgramToFrenchAndBack()
{
    auto w = makeWindow();
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&File"));
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("Contacts: 0"));

    // Every caption of the menus and every toolbar hint, in English.
    QHash<Cmd, QString> english, englishHints;
    // Keeps every command's caption and hint so the later loops can show French changes each one
    // and English restores each exactly.
    for (int i = 0; i < int(Cmd::Count); ++i) {
        english[Cmd(i)] = w->action(Cmd(i))->text();
        englishHints[Cmd(i)] = w->action(Cmd(i))->toolTip();
    }

    w->LoadLanguage(QStringLiteral("French"));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&Fichier"));
    QCOMPARE(menuTitle(*w, "ActionEdit"), QStringLiteral("&\u00c9dition"));
    QCOMPARE(menuTitle(*w, "ActionTools"), QStringLiteral("&Outils"));
    QCOMPARE(menuTitle(*w, "ActionHelp"), QStringLiteral("&Aide"));
    QCOMPARE(w->menuBar()->actions().first()->text(), QStringLiteral("&Fichier"));
    QCOMPARE(w->action(Cmd::New)->text(), QStringLiteral("Nouveau"));
    QCOMPARE(w->action(Cmd::Birthdays)->text(), QStringLiteral("Afficher les &anniversaires"));
    QCOMPARE(w->action(Cmd::ExpandAll)->text(), QStringLiteral("Tout d\u00e9velopper"));
    // The hint ends in the command's key in the platform's own notation, so the expected text is
    // built the same way.
    QCOMPARE(w->action(Cmd::SaveAs)->toolTip(),
             QStringLiteral("Enregistrer sous (%1)")
                 .arg(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S).toString(QKeySequence::NativeText)));
    QCOMPARE(w->toolbar()->windowTitle(), QStringLiteral("Barre d'outils principale"));
    QCOMPARE(w->pages()->tabText(0), QStringLiteral("G\u00e9n\u00e9ral"));
    QCOMPARE(w->pages()->tabText(1), QStringLiteral("Professionnel"));
    QCOMPARE(w->recordForm()->speedButton(6)->accessibleName(), QStringLiteral("Composer \u2013 Portable"));
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("Contacts : 0"));
    QCOMPARE(w->aboutBox()->windowTitle(), QStringLiteral("\u00c0 propos"));
    QCOMPARE(w->aboutBox()->findChild<QPushButton *>(QStringLiteral("ButtonCredits"))->text(),
             QStringLiteral("Remerciements"));
    // The toolkit's own buttons and dialogs too, and the form's category label.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nom de fichier :"));
    const auto *category = w->findChild<QComboBox *>(QStringLiteral("ICBCat"));
    QString categoryLabel;
    // The category picker's caption is found as the label whose buddy it is.
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->buddy() == category)
            categoryLabel = l->text();
    QCOMPARE(categoryLabel, QStringLiteral("Cat\u00e9gorie :"));
    // Nothing left in English: every command the user can see changed.
    for (int i = 0; i < int(Cmd::Count); ++i) {
        const Cmd c = Cmd(i);
        if (c == Cmd::FindNext || c == Cmd::FindPrevious)
            continue; // hidden entries
        QVERIFY2(w->action(c)->text() != english[c], qPrintable(english[c]));
        // Hints are compared only for commands with a toolbar button.
        if (w->toolbarButton(c))
            QVERIFY2(w->action(c)->toolTip() != englishHints[c], qPrintable(englishHints[c]));
    }

    // The exit prompt is built from the text variables when it opens.
    w->document().setModified(true);
    QCOMPARE(w->statusPanel(1)->text(), QStringLiteral("Modifi\u00e9"));
    QString title, yes;
    // Exit asks first because the document is modified. The answer reads the prompt's title and
    // Yes caption, then presses Cancel, so the window must still be visible afterwards.
    const ModalAnswer exitPrompt([&](QWidget *prompt) {
        title = prompt->windowTitle();
        yes = prompt->findChild<QPushButton *>(QStringLiteral("ButtonYes"))->text();
        prompt->findChild<QPushButton *>(QStringLiteral("ButtonCancel"))->click();
    });
    triggerAction(w->action(Cmd::Exit));
    QCOMPARE(title, QStringLiteral("Quitter"));
    QCOMPARE(yes, QStringLiteral("Oui"));
    QVERIFY(w->isVisible());

    // Going back must restore the exact captions and hints saved at start-up, not merely change
    // them again.
    w->LoadLanguage(QStringLiteral("English"));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&File"));
    for (int i = 0; i < int(Cmd::Count); ++i) {
        QCOMPARE(w->action(Cmd(i))->text(), english[Cmd(i)]);
        QCOMPARE(w->action(Cmd(i))->toolTip(), englishHints[Cmd(i)]);
    }
    QCOMPARE(w->pages()->tabText(0), QStringLiteral("General"));
    QCOMPARE(w->statusPanel(1)->text(), QStringLiteral("Modified"));
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("Contacts: 0"));
    QCOMPARE(w->aboutBox()->windowTitle(), QStringLiteral("About"));
    // Texts members follow the switch too, not only the controls.
    QCOMPARE(w->texts().ButtonYes, QStringLiteral("Yes"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    w->document().setModified(false);
}

// Checks the window's own record form and contact list in French, then checks that switching to
// English updates both while the list's column order is kept.
void TestLanguageGui::realFormAndListTakeTheTexts()
{
    auto w = makeWindow("French");
    QWidget *form = w->recordForm();
    // Same lookups as FixtureForm, but on the window's real record form.
    const auto label = [form](const char *field) {
        QLabel *l = FormTexts::labelFor(form, QLatin1String(field));
        return l ? l->text() : QStringLiteral("<no label>");
    };
    const auto group = [form](const char *field) {
        QGroupBox *g = FormTexts::groupOf(form, QLatin1String(field));
        return g ? g->title() : QStringLiteral("<no group>");
    };
    QCOMPARE(label("FlatEdit1"), QStringLiteral("Pr\u00e9nom :"));
    QCOMPARE(label("JvDateEdit1"), QStringLiteral("Anniversaire :"));
    QCOMPARE(label("ListView1"), QStringLiteral("Enfants :"));
    QCOMPARE(group("FlatEdit1"), QStringLiteral("Adresse personnelle"));
    QCOMPARE(group("FlatEdit27"), QStringLiteral("Adresse de la soci\u00e9t\u00e9"));
    QCOMPARE(group("FlatMemoComments"), QStringLiteral("Divers"));
    QCOMPARE(group("FlatEdit39"), QStringLiteral("Famille"));
    // The business page repeats the general page's address and e-mail labels.
    QCOMPARE(label("FlatMemo3"), QStringLiteral("Rue :"));
    QCOMPARE(label("FlatEdit32"), QStringLiteral("Pays :"));
    QCOMPARE(label("FlatEdit43"), QStringLiteral("Courriel 3 :"));
    QCOMPARE(label("FlatEdit36"), QStringLiteral("Site web 1 :"));
    QCOMPARE(w->recordForm()->addChildButton()->text(), QStringLiteral("Ajouter"));
    // Every label and group of the form that has a key got its text: none
    // still shows an English built-in caption.
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->buddy())
            QVERIFY2(!l->text().contains(QLatin1String("Mail")) && !l->text().contains(QLatin1String("Street"))
                         && !l->text().contains(QLatin1String("Phone"), Qt::CaseInsensitive),
                     qPrintable(l->text()));

    QAbstractItemModel *list = w->contactList()->model();
    QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pr\u00e9nom"));
    QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    // Listed surname first, the captions stay over their own names when the
    // language changes.
    clickHeader(*w, 1);
    // Clicking the second column header lists surname first, and the column captions move with the
    // names.
    QVERIFY(w->contactList()->surnameFirst());
    // The language changes while surname-first is on, so the headers must come back as Surname,
    // then First name.
    w->LoadLanguage(QStringLiteral("English"));
    QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Surname"));
    QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("First name"));
    // A second click restores first name first.
    clickHeader(*w, 1);
    QVERIFY(!w->contactList()->surnameFirst());
    QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("First name"));
    QCOMPARE(label("FlatEdit1"), QStringLiteral("First name:"));
    QCOMPARE(group("FlatEdit27"), QStringLiteral("Company address"));
}

// The unknown language is reported once, and Texts stays unloaded with empty members, unlike a
// file with missing keys, which gets defaults. The count panel, whose prefix is now empty, shows
// the bare count, while the controls keep the captions they were built with.
void TestLanguageGui::missingLanguageAtStartUpKeepsBuiltInCaptions()
{
    auto w = makeWindow("Klingon");
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{kNoLanguage});
    QVERIFY(!w->texts().loaded);
    QVERIFY(w->texts().ButtonYes.isEmpty());
    // The count panel shows the number alone; the controls keep the
    // captions they were built with.
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("0"));
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&File"));
    QCOMPARE(w->action(Cmd::New)->text(), QStringLiteral("New"));
    QCOMPARE(w->aboutBox()->windowTitle(), QStringLiteral("About"));
    QCOMPARE(FormTexts::labelFor(w->recordForm(), QStringLiteral("FlatEdit1"))->text(), QStringLiteral("Fisrt Name:"));
    // The category pickers' first entries stay as built as well.
    QCOMPARE(w->categoryFilter()->itemText(0), QStringLiteral("All"));
    QCOMPARE(w->recordForm()->categoryPicker()->itemText(0), QStringLiteral("None"));
    // Any other language still has English help.
    QCOMPARE(w->help().helpLanguage(), QStringLiteral("English"));
}

// A failed later load leaves everything from the previous language in place: menus, Texts members
// and the count panel stay French.
void TestLanguageGui::missingLanguageLaterChangesNothing()
{
    auto w = makeWindow("French");
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    // Deleting the English file after start-up makes the later switch fail.
    QFile::remove(m_dir->filePath(QStringLiteral("languages/English.lang")));
    w->LoadLanguage(QStringLiteral("English"));
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{kNoLanguage});
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&Fichier"));
    QCOMPARE(w->texts().ButtonYes, QStringLiteral("Oui"));
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("Contacts : 0"));
}

// Mini.lang sets only the encrypted-state text, so every other text takes its key default. The
// count prefix is then "Contact" with no blank, which is why panel 2 reads "Contact0", unlike the
// bare "0" of an unknown language.
void TestLanguageGui::fileWithOnlyTheEncryptedStateText()
{
    writeBytes(m_dir->filePath(QStringLiteral("languages/Mini.lang")), "[StatusBar]\r\nCrypted=Sous cl\xE9\r\n");
    auto w = makeWindow("Mini");
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&File"));
    QCOMPARE(w->action(Cmd::HelpIndex)->toolTip(), QStringLiteral("Help Index (F1)"));
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("Contact0"));
    // Loading the book's own records again through replaceAll makes panel 0 show the file's
    // encrypted-state text, read from a single code-page byte.
    w->document().replaceAll(std::vector<TEnreg>(w->book().Book), 1);
    QCOMPARE(w->statusPanel(0)->text(), QStringLiteral("Sous cl\u00e9"));
}

void TestLanguageGui::toolWindowsTakeTheTexts()
{
    auto w = makeWindow("French");
    // The passphrase dialog, as Encrypt opens it.
    QString title, prompt, run, cancel;
    // The callback gets the dialog Encrypt opens, reads its captions and presses Cancel so the
    // action can return.
    const ModalAnswer passphrase([&](QWidget *d) {
        title = d->windowTitle();
        prompt = d->findChild<QLabel *>(QStringLiteral("LbCrypt"))->text();
        run = d->findChild<QPushButton *>(QStringLiteral("BCrypt"))->text();
        cancel = d->findChild<QPushButton *>(QStringLiteral("BCancel"))->text();
        d->findChild<QPushButton *>(QStringLiteral("BCancel"))->click();
    });
    triggerAction(w->action(Cmd::Encrypt));
    QCOMPARE(title, QStringLiteral("Chiffrer"));
    QCOMPARE(prompt, QStringLiteral("Choisissez un mot de passe"));
    QCOMPARE(run, QStringLiteral("Chiffrer"));
    QCOMPARE(cancel, QStringLiteral("Annuler"));

    // The find window and its field picker.
    triggerAction(w->action(Cmd::Find));
    auto *find = w->findChild<TFFind *>(QStringLiteral("FFind"));
    QVERIFY(find && find->isVisible());
    QCOMPARE(find->windowTitle(), QStringLiteral("Rechercher"));
    QCOMPARE(find->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Rechercher : "));
    QCOMPARE(find->wholeFieldOption()->text(), QStringLiteral("Champ entier uniquement"));
    // The field picker lists 48 fields, first name first and birthday last.
    QCOMPARE(find->fieldPicker()->count(), 48);
    QCOMPARE(find->fieldPicker()->itemText(0), QStringLiteral("Pr\u00e9nom"));
    QCOMPARE(find->fieldPicker()->itemText(47), QStringLiteral("Anniversaire"));
    find->hide();

    // The birthday window.
    auto *birthday = w->findChild<QDialog *>(QStringLiteral("FBirthday"));
    // The birthday dialog exists as a child of the window before it is ever shown.
    QVERIFY(birthday);
    QCOMPARE(birthday->windowTitle(), QStringLiteral("Anniversaires"));
    QCOMPARE(birthday->findChild<QTreeWidget *>()->headerItem()->text(2), QStringLiteral("\u00c2ge"));

    // Back to English: every one of them follows.
    w->LoadLanguage(QStringLiteral("English"));
    // The same find window and birthday dialog objects are checked again, so the switch must reach
    // windows that already exist.
    triggerAction(w->action(Cmd::Find));
    QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(find->fieldPicker()->itemText(0), QStringLiteral("First name"));
    find->hide();
    QCOMPARE(birthday->windowTitle(), QStringLiteral("Birthdays"));
    // The longer column titles fit: none is cut, no scroll bar is needed.
    auto *rows = birthday->findChild<QTreeWidget *>();
    birthday->show();
    for (int c = 0; c < 3; ++c)
        QVERIFY(rows->columnWidth(c) >= rows->header()->sectionSizeHint(c));
    // Polls because the scroll range settles only after the shown dialog's layout has run.
    QTRY_COMPARE(rows->horizontalScrollBar()->maximum(), 0);
    birthday->hide();
}

void TestLanguageGui::otherLanguageUsesEnglishHelp()
{
    // The German file sets two texts. Every other caption keeps its English default, and help
    // falls back to English.
    writeBytes(m_dir->filePath(QStringLiteral("languages/German.lang")),
               "[Main Window]\r\nFZandolin.ActionFile=&Datei\r\n[StatusBar]\r\nContactText=\"Kontakte: \"\r\n");
    auto w = makeWindow("German");
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&Datei"));
    QCOMPARE(menuTitle(*w, "ActionEdit"), QStringLiteral("&Edit"));
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("Kontakte: 0"));
    // The help file path is absolute, under the test's data folder.
    QCOMPARE(w->help().helpLanguage(), QStringLiteral("English"));
    QCOMPARE(w->help().helpFile(),
             QFileInfo(m_dir->filePath(QStringLiteral("help/zandolinEnglish.chm"))).absoluteFilePath());

    // The help viewer opens on its index page, in a top-level window of its own.
    triggerAction(w->action(Cmd::HelpIndex));
    HelpViewer *help = w->help().helpViewer();
    QVERIFY(help->isVisible());
    QVERIFY(!help->parentWidget()); // no owner window
    QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Zandolin Help"));
    QCOMPARE(help->findChild<QWidget *>(QStringLiteral("HelpBack"))->accessibleName(), QStringLiteral("Back"));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("address book")));
    // A context number with a page of its own opens that page and selects it in the contents list,
    // whose items carry page names under Qt::UserRole.
    w->help().showHelpContext(1009);
    QCOMPARE(help->currentPage(), QStringLiteral("preferences.html"));
    auto *contents = help->findChild<QListWidget *>(QStringLiteral("HelpContents"));
    QCOMPARE(contents->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("preferences.html"));
    // A link inside the help leads to its page, and the contents follow.
    help->browser()->setSource(QUrl(QStringLiteral("zhelp:/list.html")));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Category filter")));
    QCOMPARE(contents->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("list.html"));
    w->help().showHelpContext(4242); // no page for it: the index
    QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
}

void TestLanguageGui::frenchHelpAndSupportPage()
{
    {
        // Each window lives in its own scope and is destroyed before the next one rewrites
        // zandolin.ini in the same folder.
        auto w = makeWindow("French");
        QCOMPARE(w->help().helpLanguage(), QStringLiteral("French"));
        triggerAction(w->action(Cmd::HelpIndex));
        QCOMPARE(w->help().helpViewer()->windowTitle(), QStringLiteral("Aide de Zandolin"));
        // Every control of the help window is named, in the help file's language.
        for (const char *name : {"HelpBack", "HelpForward", "HelpHome", "HelpContents", "HelpBrowser"})
            QVERIFY2(!w->help().helpViewer()->findChild<QWidget *>(QLatin1String(name))->accessibleName().isEmpty(),
                     name);
        QCOMPARE(w->help().helpViewer()->findChild<QWidget *>(QStringLiteral("HelpBack"))->accessibleName(),
                 QStringLiteral("Précédent"));
        QVERIFY(w->help().helpViewer()->browser()->toPlainText().contains(QStringLiteral("carnet d'adresses")));
        triggerAction(w->action(Cmd::Support));
    }
    {
        auto w = makeWindow("English");
        triggerAction(w->action(Cmd::Support));
    }
    // One link per Support click, in order: the French one has a /fr/ part, the English one is an
    // https link without it.
    const QStringList opened = Shell::Test::opened();
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].contains(QStringLiteral("/fr/")));
    QVERIFY(!opened[1].contains(QStringLiteral("/fr/")));
    QVERIFY(opened[1].startsWith(QStringLiteral("https://")));
}

void TestLanguageGui::missingHelpFile()
{
    // With the French help file gone, the window reports it while starting, and the French texts
    // still load.
    QFile::remove(m_dir->filePath(QStringLiteral("help/zandolinFrench.chm")));
    auto w = makeWindow("French");
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{kNoHelp});
    QCOMPARE(menuTitle(*w, "ActionFile"), QStringLiteral("&Fichier"));
    // The help command then shows nothing, and says nothing more.
    triggerAction(w->action(Cmd::HelpIndex));
    // The message is given at start-up only; the help command neither opens the viewer nor repeats
    // it.
    QVERIFY(!w->help().helpViewer()->isVisible());
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{kNoHelp});
}

void TestLanguageGui::categoryPickers_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("more than eight") << 11;
    QTest::newRow("eight") << 8;
    QTest::newRow("fewer than eight") << 3;
    QTest::newRow("empty") << 0;
}

// Both the filter and the record form's picker are filled with custom entries, then French is
// applied twice.
void TestLanguageGui::categoryPickers()
{
    QFETCH(int, entries);
    auto w = makeWindow();
    QComboBox *filter = w->categoryFilter();
    QComboBox *record = w->recordForm()->categoryPicker();
    // The record form's picker is ICBCat, the control whose French label
    // switchesRunningProgramToFrenchAndBack checks.
    QCOMPARE(record->objectName(), QStringLiteral("ICBCat"));
    const QStringList french = {QStringLiteral("Aucune"),        QStringLiteral("Personnel"),
                                QStringLiteral("Famille"),       QStringLiteral("Web"),
                                QStringLiteral("International"), QStringLiteral("Urgence"),
                                QStringLiteral("Affaires"),      QStringLiteral("Soci\u00e9t\u00e9s")};
    for (QComboBox *picker : {filter, record}) {
        picker->clear();
        for (int i = 0; i < entries; ++i)
            picker->addItem(QStringLiteral("custom %1").arg(i));
        // Selects the middle entry, or the last when entries/2 is 0: for 11 that is index 5, for 3
        // index 1, and for 0 index -1, no selection.
        picker->setCurrentIndex(entries / 2 > 0 ? entries / 2 : entries - 1);
    }
    // The filter's selection is kept so each round can check it survives.
    const int picked = filter->currentIndex();

    // Applying the same language twice: custom names of entries 0 to 7 are
    // replaced each time, entries past 7 keep theirs.
    for (int round = 0; round < 2; ++round) {
        // Renaming entry 3 before each load shows that a replaced name is replaced again in the
        // second round, not kept from the first.
        if (entries > 3) {
            filter->setItemText(3, QStringLiteral("Golf"));
            record->setItemText(3, QStringLiteral("Golf"));
        }
        w->LoadLanguage(QStringLiteral("French"));
        for (QComboBox *picker : {filter, record}) {
            QCOMPARE(picker->count(), entries);
            for (int i = 0; i < entries; ++i)
                QCOMPARE(picker->itemText(i), i < 8 ? french[i] : QStringLiteral("custom %1").arg(i));
        }
        // The filter keeps its selection through the renaming.
        QCOMPARE(filter->currentIndex(), picked);
    }
}

void TestLanguageGui::recordFormTexts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected"); // "kind:control=text"

    // A file with only an empty section gives every control its key default.
    QTest::newRow("defaults") << QByteArray("[StatusBar]\r\n")
                              << QStringList{"tab:0=General",
                                             "tab:1=Buisness",
                                             "tab:2=Personal",
                                             "label:FlatEdit1=First Name:",
                                             "label:FlatEdit8=Personnal:",
                                             "label:JvDateEdit1=Birthday:",
                                             "label:ListView1=Children:",
                                             "group:FlatEdit1=Civil address",
                                             "group:FlatEdit8=Phone numbers",
                                             "group:FlatEdit27=Company adress",
                                             "group:FlatMemoComments=Miscellaneous",
                                             "group:FlatEdit39=Family",
                                             "button:CorelButton1=Add",
                                             "button:CorelButton3=Delete",
                                             "label:FlatMemo3=Street:",
                                             "label:FlatEdit35=E Mail:",
                                             "label:FlatEdit36=Web site 1:"};
    // The later key of a group wins; a file with only the earlier one
    // still shows the later one's text.
    QTest::newRow("only the earlier business key")
        << QByteArray("[Main Window]\r\nFZandolin.BusinessGB=Earlier\r\nFZandolin.MiscGroupBox=Earlier\r\n")
        << QStringList{"group:FlatEdit27=Company adress", "group:FlatMemoComments=Miscellaneous"};
    // With both keys present, the later one's value is shown and the earlier one is ignored.
    QTest::newRow("both business keys") << QByteArray(
        "[Main Window]\r\nFZandolinCompAddressGB=Later\r\nFZandolin.BusinessGB=Earlier\r\n"
        "FZandolinMiscGB=Later misc\r\n")
                                        << QStringList{"group:FlatEdit27=Later", "group:FlatMemoComments=Later misc"};
    // The business address, e-mail and web labels repeat the general ones.
    QTest::newRow("copied labels")
        << QByteArray("[Main Window]\r\nFZandolinStreet=Rue :\r\nFZandolinCity=Ville :\r\n"
                      "FZandolinPostCode=CP :\r\nFZandolinProv=R\xE9gion :\r\nFZandolinCountry=Pays :\r\n"
                      "FZandolinEmail=Courriel :\r\nFZandolinEmail2=Courriel 2 :\r\nFZandolinEmail3=Courriel 3 :\r\n"
                      "FZandolinWeb1=Site 1 :\r\nFZandolinCompany=Soci\xE9t\xE9 :\r\n")
        << QStringList{"label:FlatMemo3=Rue :",           "label:FlatEdit29=Ville :",
                       "label:FlatEdit30=CP :",           "label:FlatEdit31=R\u00e9gion :",
                       "label:FlatEdit32=Pays :",         "label:FlatEdit35=Courriel :",
                       "label:FlatEdit42=Courriel 2 :",   "label:FlatEdit43=Courriel 3 :",
                       "label:FlatEdit36=Site 1 :",       "label:FlatEdit27=Soci\u00e9t\u00e9 :",
                       "label:FlatEdit33=Company phone:", "label:FlatEdit34=Company fax:"};
}

void TestLanguageGui::recordFormTexts()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    // Each row gets a fresh form, so texts from one row cannot carry into the next.
    FixtureForm form;
    FormTexts::apply(&form.tabs, textsFrom(file));
    for (const QString &e : expected) {
        // Splits an entry such as "label:FlatMemo3=Rue :" into kind "label", control "FlatMemo3"
        // and text "Rue :". The kind ends at the first colon and the control at the first "=", so
        // the text may hold both signs. Any kind other than tab, label or group is read as a
        // button.
        const QString kind = e.section(QLatin1Char(':'), 0, 0);
        const QString control = e.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0);
        const QString text = e.section(QLatin1Char('='), 1);
        const QByteArray c = control.toLatin1();
        QString actual;
        if (kind == QLatin1String("tab"))
            actual = form.tabs.tabText(control.toInt());
        else if (kind == QLatin1String("label"))
            actual = form.label(c.constData());
        else if (kind == QLatin1String("group"))
            actual = form.groupTitle(c.constData());
        else
            actual = form.button(c.constData());
        // The failure message shows the entry and what the control really shows.
        QVERIFY2(actual == text, qPrintable(e + " but shows " + actual));
    }
}

void TestLanguageGui::recordFormWithMissingParts()
{
    // A form without its business page takes the texts for what it has.
    FixtureForm form(false);
    // Only the personal tab's text is given. It must land on tab 1, because the business page has
    // no tab, and the city label keeps its default.
    FormTexts::apply(&form.tabs, textsFrom("[Main Window]\r\nFZandolinTSPersonal=Perso\r\n"));
    QCOMPARE(form.tabs.count(), 2);
    QCOMPARE(form.tabs.tabText(1), QStringLiteral("Perso"));
    QCOMPARE(form.label("FlatEdit4"), QStringLiteral("City:"));
    // apply with a null tab widget must return quietly; the test only needs the call to get
    // through.
    FormTexts::apply(nullptr, textsFrom("[StatusBar]\r\n"));
}

void TestLanguageGui::menuAccessKeysAreNoCommandKeys_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("English") << QByteArray("English");
    QTest::newRow("French") << QByteArray("French");
}

// The menu bar's Alt keys go into the same table as every command shortcut, so one table catches
// both a command on a menu's key and two commands on one key.
void TestLanguageGui::menuAccessKeysAreNoCommandKeys()
{
    QFETCH(QByteArray, language);
    auto w = makeWindow(language);
    // Alt and a menu's access key opens that menu; a command on the same key
    // would make both go deaf. No two commands share a key either.
    QHash<QKeySequence, QString> taken;
    for (QAction *menu : w->menuBar()->actions()) {
        // mnemonic turns "&File" into Alt+F; a title without "&" gives an empty sequence and
        // fails.
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        QVERIFY2(!key.isEmpty(), qPrintable(menu->text()));
        QVERIFY2(!taken.contains(key), qPrintable(menu->text() + " and " + taken.value(key)));
        taken.insert(key, menu->text());
    }
    for (int c = 0; c < int(Cmd::Count); ++c) {
        QAction *a = w->action(Cmd(c));
        // Every shortcut of a command is checked, not only its first.
        for (const QKeySequence &key : a->shortcuts()) {
            QVERIFY2(!taken.contains(key), qPrintable(key.toString() + ": " + a->text() + " and " + taken.value(key)));
            taken.insert(key, a->text());
        }
        // The toolbar hint names the key the menu shows.
        if (!a->shortcut().isEmpty() && commandInfo(Cmd(c)).hintKey)
            QVERIFY2(a->toolTip().endsWith(
                         QStringLiteral(" (%1)").arg(a->shortcut().toString(QKeySequence::NativeText))),
                     qPrintable(a->toolTip()));
    }

    // The keys given to the call history and to writing a document work.
    QVERIFY(w->findChild<QMenu *>(QStringLiteral("ActionTools"))->actions().contains(w->action(Cmd::History)));
    // The window must be active for Ctrl+H to reach its action.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QSignalSpy history(w->action(Cmd::History), &QAction::triggered);
    {
        // The dialog Ctrl+H opens is rejected at once; QTRY_VERIFY waits until the answer has been
        // given before the scope ends.
        const ModalAnswer answer([](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
        QTest::keyClick(w.get(), Qt::Key_H, Qt::ControlModifier);
        QTRY_VERIFY(answer.asked());
    }
    // Exactly one trigger shows the key reached the history command and nothing fired it twice.
    QCOMPARE(history.size(), 1);
    QCOMPARE(w->action(Cmd::Write)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
}

// Creates a full QApplication, which the windows and dialogs need.
QTEST_MAIN(TestLanguageGui)
#include "tst_language_gui.moc"
