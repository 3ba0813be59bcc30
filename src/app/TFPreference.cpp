/*
 * Edits the program's preferences in a modal dialog whose pages are chosen from a tree. On OK it
 * copies the fields into the shared Settings, applies each group through the Context's callbacks
 * and writes each value to the settings file, stopping at the first write that fails. FormShow
 * must run before exec, and execPreferences does both. FormShow fills every page under m_filling,
 * so the row and item change handlers do not take the filling for user choices. Leaving a page
 * through showPage or done runs pageLeft. The Files and List fields are applied only once their
 * pages have been shown.
 */
#include "app/TFPreference.h"

#include "app/ContactList.h"
#include "book/BookDocument.h"
#include "comm/CallLog.h"
#include "core/WholeFile.h"
#include "platform/DesktopIntegration.h"
#include "platform/Dialogs.h"
#include "platform/HelpContexts.h"
#include "settings/IniFile.h"
#include "settings/LanguageFiles.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "settings/Texts.h"
#include "ui/HotKeyEdit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The language file's section that holds this dialog's texts; text() and applyTexts() look keys up
// under it.
const char *const kSection = "Preferences";

// The tree's labels, node by node; node 1 sits under node 0.
constexpr std::array<const char *, TFPreference::PageCount> kNodeKeys =
    {"FPreferences.TVDisplay", "FPreferences.TVToolBar", "FPreferences.TVFiles",
     "FPreferences.TVList",    "FPreferences.TVFolders", "FPreferences.TVLanguage",
     "FPreferences.TVExport",  "FPreferences.TVModem",   "BirthdayTitle"};

// The style list: the desktop's own style and our two toolbar looks, stored
// as the indexes of the settings (0 and 3 both leave the desktop's style
// alone, 1 and 2 are our looks).
constexpr int kSkinFlat = 1, kSkinShaded = 2, kSkinNative = 3;

// Drops the '&' accelerator markers from a label, so "Ne&xt" becomes "Next" in the refusal note.
QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The language whose English name a language file bears, in its own words
// ("Français" for "French"); empty when Qt does not know the name.
QString localName(const QString &name)
{
    // Walks every language Qt knows, from the first one after AnyLanguage to LastLanguage, and
    // compares English names without regard to case; the first match wins.
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0) {
            // Qt names English by its American variant.
            if (language == QLocale::English)
                return QStringLiteral("English");
            QString native = QLocale(language).nativeLanguageName();
            // Only the first letter is raised, so the list reads uniformly; the check keeps an
            // empty name from being indexed.
            if (!native.isEmpty())
                native[0] = native[0].toUpper();
            return native;
        }
    }
    return {};
}

} // namespace

TFPreference::TFPreference(Context context, QWidget *parent) : QDialog(parent), m(std::move(context))
{
    setObjectName(QStringLiteral("FPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false); // the tree cannot be collapsed
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setMinimumWidth(180);
    m_tree->setAccessibleName(QStringLiteral("Pages"));
    QTreeWidgetItem *display = nullptr;
    // Each node keeps its page number as user data, which is also its index in m_pages. Toolbar is
    // made a child of the Display item, so Display has to be reached earlier in this loop.
    for (int p = 0; p < PageCount; ++p) {
        auto *item = p == Toolbar ? new QTreeWidgetItem(display) : new QTreeWidgetItem(m_tree);
        item->setData(0, Qt::UserRole, p);
        if (p == Display)
            display = item;
    }
    m_tree->expandAll();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The pages go into the stack in the order m_ui.pages holds them, and currentPage() reads the
    // stack index back as a page number.
    for (QWidget *page : m_ui.pages)
        m_pages->addWidget(page);
    connectPages();

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("BOk"));
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("BCancel"));
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    m_help->setObjectName(QStringLiteral("BHelp"));
    // OK closes the dialog only when every setting was applied and written. After a failed write,
    // the error has been shown and the dialog stays open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (BOkClick())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &TFPreference::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { m.showHelp(HelpContext::Preferences); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            showPage(Page(current->data(0, Qt::UserRole).toInt()));
    });
    // Any collapse is undone at once, which keeps the Toolbar node visible under Display.
    connect(m_tree, &QTreeWidget::itemCollapsed, m_tree, &QTreeWidget::expandItem);
    // The built-in texts until a language file is read.
    applyTexts(IniFile::fromContent({}));
    resize(720, 480);
}

void TFPreference::connectPages()
{
    // Unticking automatic loading empties the start-up book field before the file controls are
    // enabled anew.
    connect(m_ui.autoLoad, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            m_ui.loadFile->clear();
        updateFileControls();
    });
    connect(m_ui.lastUsed, &QCheckBox::clicked, this, [this] { updateFileControls(); });
    connect(m_ui.browseFile, &QPushButton::clicked, this, [this] {
        // The file dialog starts in the folder of the book named in the field, or in the last load
        // folder when the field is empty.
        const QString dir = m_ui.loadFile->text().isEmpty() ? m.settings.loadDir
                                                            : QFileInfo(m_ui.loadFile->text()).path();
        const QString name = Dialogs::getOpenFileName(this, text("FPreferences.ChooseFile"), dir,
                                                      text("FPreferences.FileFilter") + QStringLiteral(";;*"));
        if (!name.isEmpty())
            m_ui.loadFile->setText(name);
    });
    connect(m_ui.associate, &QPushButton::clicked, this, &TFPreference::BassociateClick);
    // Each key field refuses the keys of the other commands and of its sibling.
    const auto usedBy = [this](HotKeyEdit *other, QLabel *otherLabel) {
        return [this, other, otherLabel](QKeyCombination key) {
            if (other->key() == key)
                return plain(otherLabel->text());
            return m.commandUsing(key);
        };
    };
    m_ui.previousKey->setUsedBy(usedBy(m_ui.nextKey, m_ui.nextLabel));
    m_ui.nextKey->setUsedBy(usedBy(m_ui.previousKey, m_ui.previousLabel));
    for (HotKeyEdit *e : {m_ui.previousKey, m_ui.nextKey}) {
        // Only keys the settings file can hold.
        e->setAccepts([](QKeyCombination key) { return shortcutCodeFromQtKey(key.toCombined()) != 0; });
        connect(e, &HotKeyEdit::refused, this, &TFPreference::shortcutRefused);
        // A new key clears any earlier refusal note.
        connect(e, &HotKeyEdit::keyChanged, m_ui.shortcutNote, &QLabel::clear);
    }
    connect(m_ui.sameFolder, &QCheckBox::clicked, this, [this](bool on) {
        // m_workSame is only a working value; applyFolders copies it into Settings on OK.
        m_workSame = on;
        // One choice for every action: the books' one is the choice edited.
        if (on && m_ui.actions->currentRow() != 0)
            m_ui.actions->setCurrentRow(0);
        m_ui.actions->setEnabled(!on);
    });
    connect(m_ui.actions, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes made while FormShow fills the page are skipped, and FormShow shows row 0
        // itself.
        if (m_filling)
            return;
        // The choice shown so far is kept before the next one shows.
        storeFolderChoice(m_ui.actions->property("shownRow").toInt());
        showFolderChoice(row);
    });
    // Option 2 is the fixed folder, and only it enables the field and its browse button. Every
    // option click empties the field, so coming back to option 2 starts with no folder.
    connect(m_ui.folderOptions, &QButtonGroup::idClicked, this, [this](int id) {
        m_ui.folder->clear();
        m_ui.folder->setEnabled(id == 2);
        m_ui.browseFolder->setEnabled(id == 2);
    });
    connect(m_ui.browseFolder, &QPushButton::clicked, this, [this] {
        const QString dir = Dialogs::getExistingDirectory(this, text("FPreferences.ChooseFolder"), m_ui.folder->text());
        // The chosen folder is stored as an absolute path.
        if (!dir.isEmpty())
            m_ui.folder->setText(QFileInfo(dir).absoluteFilePath());
    });
    // Choosing is the user's doing: a click, or the keys that move along
    // the list; building the list selects its first entry without choosing.
    connect(m_ui.languages, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { m_chosenLanguage = item->text(0); });
    // m_chosenLanguage keeps the text of column 0, the language file's name, which BOkClick
    // applies.
    connect(m_ui.languages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_filling)
            m_chosenLanguage = item->text(0);
    });
    connect(m_ui.clearHistory, &QPushButton::clicked, this, &TFPreference::BClearHistoryClick);
}

// ---------------------------------------------------------------- texts

QString TFPreference::text(const char *key) const
{
    // Only a null value, as for a key missing from m_texts, falls back to the built-in default
    // text.
    const QString v = m_texts.value(QString::fromLatin1(key));
    return v.isNull() ? LanguageKeys::defaultText(kSection, key) : v;
}

void TFPreference::readTexts()
{
    // The language named in the settings file, read anew at every opening.
    const IniFile ini(m.paths.settingsFile());
    // The value in m.settings serves only as the fallback when the settings file has no Language
    // entry.
    const QString language = ini.readString(QStringLiteral("Preferences"), QStringLiteral("Language"),
                                            m.settings.Language);
    const QString path = LanguageFiles::find(m.paths, language);
    if (path.isEmpty()) {
        // A fixed text, the same in every language; the texts stay.
        Dialogs::error(this, QStringLiteral("Fichier langue inexistant"));
        return;
    }
    applyTexts(IniFile(path));
}

void TFPreference::applyTexts(const IniFile &lang)
{
    // Every key of this dialog's section is looked up with its built-in text as the default, so
    // m_texts ends up holding each key of the section.
    m_texts.clear();
    for (const LanguageKey &k : LanguageKeys::all())
        if (QLatin1String(k.section) == QLatin1String(kSection))
            m_texts.insert(QString::fromLatin1(k.key),
                           lang.readString(QString::fromLatin1(kSection), QString::fromLatin1(k.key),
                                           QString::fromLatin1(k.def)));
    // Some labels use texts from the main window's section; this reader uses that section's
    // defaults and is passed to m_ui together with text().
    const auto mainWindow = [&lang](const QString &key) {
        return lang.readString(QStringLiteral("Main Window"), key, LanguageKeys::defaultText("Main Window", key));
    };

    setWindowTitle(text("FPreferences.WindowsTitle"));
    // Each node's label is chosen by the page number it carries, so the nested Toolbar node is
    // labelled too.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int p = (*it)->data(0, Qt::UserRole).toInt();
        (*it)->setText(0, text(kNodeKeys[size_t(p)]));
    }
    m_tree->setAccessibleName(text("FPreferences.Pages"));
    m_help->setText(lang.readString(QStringLiteral("Buttons"), QStringLiteral("ButtonHelp"),
                                    LanguageKeys::defaultText("Buttons", "ButtonHelp")));
    m_ui.applyTexts([this](const char *key) { return text(key); }, mainWindow);
}

// ---------------------------------------------------------------- opening

int TFPreference::execPreferences()
{
    FormShow();
    return exec();
}

void TFPreference::FormShow()
{
    const Settings &s = m.settings;
    // m_filling stays set until every page is filled, so the row and item change handlers ignore
    // the changes made here.
    m_filling = true;
    // Display
    m_desktopSkin = s.Skin == kSkinNative ? kSkinNative : 0;
    m_ui.skin->setCurrentIndex(s.Skin == kSkinFlat ? 1 : s.Skin == kSkinShaded ? 2 : 0);
    // Clamped to the combo's three rows, 0 to 2.
    m_ui.popUp->setCurrentIndex(qBound(0, s.PopUpGradient, 2));
    m_ui.imageInMenu->setChecked(s.ImageInMenu);
    // Toolbar: what the toolbar shows now.
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        QListWidgetItem *item = m_ui.toolbarList->item(i);
        item->setCheckState(m.toolbarButtonShown(i) ? Qt::Checked : Qt::Unchecked);
        // Each entry's user data is a command number, and that command's action lends the entry
        // its icon.
        item->setIcon(m.action(Cmd(item->data(Qt::UserRole).toInt()))->icon());
    }
    // Files. A new book has no path: the start-up book then stays the one
    // the settings name, rather than becoming none.
    m_ui.backup->setChecked(s.Backup);
    m_ui.autoLoad->setChecked(s.AutoLoad);
    m_ui.lastUsed->setChecked(s.LastUsed);
    const QString book = m.doc.fileName();
    m_ui.loadFile->setText(book.isEmpty() ? s.LoadFile : book);
    m_ui.recent->setValue(m.recentMaximum());
    updateFileControls();
    // Contacts list
    m_ui.icons->setChecked(s.Checkbox);
    m_ui.hotTrack->setChecked(s.Hottrack);
    m_ui.indexColumn->setChecked(s.Index);
    m_ui.groupByLetter->setChecked(s.Group);
    m_ui.checkBoxes->setChecked(s.CheckBoxes);
    m_ui.scrollBars->setChecked(s.AdvScrollBars);
    m_ui.confirmDelete->setChecked(s.ConfirmDelete);
    m_ui.confirmUndo->setChecked(s.ConfirmUndo);
    // The keys Next and Previous answer to now (none when their setting
    // names a key another command has).
    const auto keyOf = [this](Cmd c) {
        const QKeySequence k = m.action(c)->shortcut();
        // Only the first key of a multi-key sequence is shown.
        return k.isEmpty() ? QKeyCombination() : k[0];
    };
    m_ui.previousKey->setKey(keyOf(Cmd::FindPrevious));
    m_ui.nextKey->setKey(keyOf(Cmd::FindNext));
    // Marks the loaded keys as not the user's edits.
    m_ui.previousKey->setEdited(false);
    m_ui.nextKey->setEdited(false);
    m_ui.shortcutNote->clear();
    // Folders: a working copy, the books' choice shown.
    m_workSame = s.SameFolder;
    // Holds the load, export and import choices in the order of the actions list's rows. Edits
    // land here and reach Settings only through applyFolders.
    m_work = {FolderChoice{s.FolderOptionLoad, s.loadDir}, FolderChoice{s.FolderOptionExport, s.exportDir},
              FolderChoice{s.FolderOptionImport, s.importDir}};
    m_ui.sameFolder->setChecked(m_workSame);
    m_ui.actions->setEnabled(!m_workSame);
    m_ui.actions->setCurrentRow(0);
    showFolderChoice(0);
    // Modem
    const QStringList devices{s.Com1, s.Com2, s.Com3, s.Com4};
    m_ui.port->clear();
    // Four ports, Com 1 to Com 4, each with its device text. A Port outside 0 to 3 shows no
    // selection, and OK then keeps the stored Port.
    for (int i = 0; i < 4; ++i)
        m_ui.port->addItem(QStringLiteral("Com %1 (%2)").arg(i + 1).arg(devices[i]));
    m_ui.port->setCurrentIndex(s.Port >= 0 && s.Port < 4 ? s.Port : -1);
    for (auto [group, value] :
         {std::pair{m_ui.dialingMode, s.DialingMode}, std::pair{m_ui.dialingMethod, s.DialingMethod}}) {
        // Exclusivity is lifted so every button can be unchecked when the stored value matches no
        // id. It is restored afterwards, which keeps the group single-choice for the user.
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(group->id(b) == value);
        group->setExclusive(true);
    }
    // History, Birthday
    m_ui.storage->setValue(qRound(s.Storage));
    m_storageShown = m_ui.storage->value();
    m_ui.showBirthday->setChecked(s.ShowBirthday);
    m_ui.reminder->setValue(s.Reminder);
    m_filling = false;

    // The Display page, its node selected and expanded.
    m_tree->expandAll();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    showPage(Display);
    m_cancel->setText(m.texts.ButtonCancel.isEmpty() ? QStringLiteral("Annuler") : m.texts.ButtonCancel);
    readTexts();
}

void TFPreference::updateFileControls()
{
    // The last-used box depends on automatic loading alone. The book field and its browse button
    // are enabled only when automatic loading is on and last-used is off.
    const bool autoLoad = m_ui.autoLoad->isChecked();
    m_ui.lastUsed->setEnabled(autoLoad);
    const bool field = autoLoad && !m_ui.lastUsed->isChecked();
    m_ui.loadFile->setEnabled(field);
    m_ui.browseFile->setEnabled(field);
}

// ---------------------------------------------------------------- pages shown

TFPreference::Page TFPreference::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void TFPreference::showPage(Page page)
{
    // The leave and enter hooks run only on a real change of page, or on the first showing after
    // done() has cleared m_pageActive. Selecting the shown page again only brings the tree back in
    // step.
    if (!m_pageActive || m_shown != page) {
        if (m_pageActive)
            pageLeft(m_shown);
        m_shown = page;
        m_pageActive = true;
        m_pages->setCurrentIndex(int(page));
        pageEntered(page);
    }
    // Only a node that differs is made current, because setting it emits currentItemChanged, which
    // calls showPage again. With the page already shown, that second call changes nothing.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == int(page) && m_tree->currentItem() != *it)
            m_tree->setCurrentItem(*it);
}

void TFPreference::done(int result)
{
    // Closing leaves the page shown: the next opening starts afresh.
    if (m_pageActive)
        pageLeft(m_shown);
    m_pageActive = false;
    QDialog::done(result);
}

void TFPreference::pageLeft(Page page)
{
    // Leaving Folders stores the shown action's choice into m_work. Leaving Language empties the
    // list, which fillLanguages refills on the next visit.
    if (page == Folders)
        storeFolderChoice(m_ui.actions->property("shownRow").toInt());
    else if (page == Language)
        m_ui.languages->clear();
}

void TFPreference::pageEntered(Page page)
{
    switch (page) {
    // These flags tell BOkClick that the page's fields were shown; a page never shown is not
    // applied.
    case Files: m_filesShown = true; break;
    case List: m_listShown = true; break;
    case Folders: showFolderChoice(qMax(0, m_ui.actions->currentRow())); break;
    case Language: fillLanguages(); break;
    default: break;
    }
}

void TFPreference::showFolderChoice(int action)
{
    // Clamped to the three actions: load, export and import.
    action = qBound(0, action, 2);
    m_ui.actions->setProperty("shownRow", action);
    const FolderChoice &c = m_work[size_t(action)];
    // A stored option with no button leaves every radio button unchecked. Exclusivity is dropped
    // briefly because an exclusive group will not uncheck its checked button.
    if (QAbstractButton *b = m_ui.folderOptions->button(c.option)) {
        b->setChecked(true);
    } else {
        m_ui.folderOptions->setExclusive(false);
        for (QAbstractButton *r : m_ui.folderOptions->buttons())
            r->setChecked(false);
        m_ui.folderOptions->setExclusive(true);
    }
    const bool fixed = c.option == 2;
    m_ui.folder->setText(fixed ? c.folder : QString());
    m_ui.folder->setEnabled(fixed);
    m_ui.browseFolder->setEnabled(fixed);
}

void TFPreference::storeFolderChoice(int action)
{
    action = qBound(0, action, 2);
    FolderChoice &c = m_work[size_t(action)];
    // With no radio button checked, the stored option stays. The folder is taken from the field
    // only for option 2, so other options keep their last fixed folder in m_work.
    if (m_ui.folderOptions->checkedId() >= 0)
        c.option = m_ui.folderOptions->checkedId();
    if (c.option == 2)
        c.folder = m_ui.folder->text();
}

void TFPreference::fillLanguages()
{
    m_filling = true;
    m_ui.languages->clear();
    // Each row shows the file's language name and, beside it, that language's own name, or nothing
    // when Qt does not know it.
    for (const QString &name : LanguageFiles::list(m.paths))
        new QTreeWidgetItem(m_ui.languages, {name, localName(name)});
    if (QTreeWidgetItem *first = m_ui.languages->topLevelItem(0)) {
        m_ui.languages->setCurrentItem(first);
        m_ui.languages->setFocus();
    }
    m_filling = false;
}

void TFPreference::shortcutRefused(QKeyCombination key, const QString &command)
{
    Dialogs::beep();
    if (command.isEmpty())
        return; // a key the settings cannot hold
    // The note fills the ShortcutUsed text's %1 with the key in the platform's notation and %2
    // with the command already using it.
    m_ui.shortcutNote->setText(
        text("FPreferences.ShortcutUsed").arg(QKeySequence(key).toString(QKeySequence::NativeText), command));
}

// ---------------------------------------------------------------- acting at once

void TFPreference::BassociateClick()
{
    QString step;
    // associate reports through step how far it got, and the error message includes that step
    // along with the status message.
    const Status s = DesktopIntegration::associate(m.programPath, &step);
    if (!s)
        Dialogs::error(this, text("FPreferences.AssociateFailed").arg(step) + QStringLiteral("\n\n") + s.message);
}

void TFPreference::BClearHistoryClick()
{
    // Only a book that was read from its file (or written to it) has a log
    // of its own; the log's name never is the book's.
    const QString book = m.doc.fileName();
    if (book.isEmpty() || !m.doc.state().BookStamp.exists())
        return;
    // The log path may be empty, and only an existing regular file is emptied.
    const QString log = CallLog::pathFor(book);
    if (log.isEmpty() || !QFileInfo(log).isFile())
        return;
    // The log is emptied by writing zero bytes over it, not removed.
    if (const Status s = WholeFile::save(log, QByteArray()); !s)
        Dialogs::error(this, text("FPreferences.ClearFailed") + QStringLiteral("\n\n") + s.message);
}

// ---------------------------------------------------------------- OK, Cancel

void TFPreference::reject()
{
    // The toolbar boxes show the toolbar again; nothing else was applied.
    for (int i = 0; i < ToolbarButtonCount; ++i)
        m_ui.toolbarList->item(i)->setCheckState(m.toolbarButtonShown(i) ? Qt::Checked : Qt::Unchecked);
    QDialog::reject();
}

void TFPreference::BCancelClick()
{
    reject();
}

bool TFPreference::written(const Status &s)
{
    // Shows the failure's message and passes the result on, so each write in BOkClick can end OK
    // at the first failure with one error shown.
    if (!s)
        Dialogs::error(this, s.message);
    return s.ok;
}

bool TFPreference::BOkClick()
{
    // Each group is set, applied and then written. A failed write ends OK there with the dialog
    // open, and the later groups are left as they were.
    Settings &s = m.settings;
    IniFile ini(m.paths.settingsFile());
    // A language chosen once in this run is applied by every OK.
    if (!m_chosenLanguage.isEmpty()) {
        m.applyLanguage(m_chosenLanguage);
        s.Language = m_chosenLanguage;
        if (!written(s.write(ini, &Settings::Language)))
            return false;
    }
    // Display
    const int skinRow = m_ui.skin->currentIndex();
    // Rows 1 and 2 are the two toolbar looks; row 0 writes back the desktop value FormShow kept, 0
    // or 3.
    s.Skin = skinRow == 1 ? kSkinFlat : skinRow == 2 ? kSkinShaded : m_desktopSkin;
    // An unselected combo (-1) is stored as 0.
    s.PopUpGradient = qMax(0, m_ui.popUp->currentIndex());
    s.ImageInMenu = m_ui.imageInMenu->isChecked();
    m.applyDisplay();
    if (!written(s.write(ini, &Settings::Skin)) || !written(s.write(ini, &Settings::PopUpGradient))
        || !written(s.write(ini, &Settings::ImageInMenu)))
        return false;
    // Toolbar
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const bool shown = m_ui.toolbarList->item(i)->checkState() == Qt::Checked;
        s.Icones[size_t(i)] = shown;
        m.showToolbarButton(i, shown);
    }
    // One boolean per toolbar button, under the "Icones" section and that button's key.
    for (int i = 0; i < ToolbarButtonCount; ++i)
        if (!written(ini.writeBool(QStringLiteral("Icones"), QLatin1String(ToolbarButtonKeys[size_t(i)].key),
                                   s.Icones[size_t(i)])))
            return false;
    if (!applyFolders(ini))
        return false;
    if (m_filesShown && !applyFiles(ini))
        return false;
    if (m_listShown && !applyList(ini))
        return false;
    // Modem, when the dialing mode has a choice.
    if (m_ui.dialingMode->checkedId() >= 0) {
        if (m_ui.port->currentIndex() >= 0)
            s.Port = m_ui.port->currentIndex();
        s.DialingMode = m_ui.dialingMode->checkedId();
        if (m_ui.dialingMethod->checkedId() >= 0)
            s.DialingMethod = m_ui.dialingMethod->checkedId();
        if (!written(s.write(ini, &Settings::Port)) || !written(s.write(ini, &Settings::DialingMode))
            || !written(s.write(ini, &Settings::DialingMethod)))
            return false;
    }
    if (!s.Group)
        m.sortList();
    // Next and Previous: a field the user did not change keeps its setting.
    if (m_ui.previousKey->isEdited())
        s.ShortcutPrevious = shortcutCodeFromQtKey(m_ui.previousKey->key().toCombined());
    if (m_ui.nextKey->isEdited())
        s.ShortcutNext = shortcutCodeFromQtKey(m_ui.nextKey->key().toCombined());
    // Both actions take their shortcuts from the settings codes, whether edited or not.
    setNextPreviousShortcuts(m.action, s.ShortcutNext, s.ShortcutPrevious);
    if (!written(s.write(ini, &Settings::ShortcutPrevious)) || !written(s.write(ini, &Settings::ShortcutNext)))
        return false;
    // Birthday
    s.Reminder = m_ui.reminder->value();
    s.ShowBirthday = m_ui.showBirthday->isChecked();
    if (!written(s.write(ini, &Settings::Reminder)) || !written(s.write(ini, &Settings::ShowBirthday)))
        return false;
    // History: months as a number, kept as stored while the field shows it.
    if (m_ui.storage->value() != m_storageShown)
        s.Storage = m_ui.storage->value();
    if (!written(s.write(ini, &Settings::Storage)))
        return false;
    m.refreshStatusBar();
    return true;
}

bool TFPreference::applyFolders(IniFile &ini)
{
    Settings &s = m.settings;
    // The choice still on screen is stored first, because otherwise it reaches m_work only when
    // the Folders page is left.
    storeFolderChoice(m_ui.actions->property("shownRow").toInt());
    s.SameFolder = m_workSame;
    const std::array<int Settings::*, 3> options{&Settings::FolderOptionLoad, &Settings::FolderOptionExport,
                                                 &Settings::FolderOptionImport};
    const std::array<QString Settings::*, 3> folders{&Settings::LoadFolder, &Settings::ExportFolder,
                                                     &Settings::ImportFolder};
    const std::array<QString Settings::*, 3> dirs{&Settings::loadDir, &Settings::exportDir, &Settings::importDir};
    for (size_t a = 0; a < 3; ++a) {
        const FolderChoice &c = m_work[a];
        s.*options[a] = c.option;
        // The last used folder stays the one in use now.
        s.*folders[a] = c.option == 2 ? c.folder : c.option == 0 ? m.paths.defaultBookFolder() : s.*dirs[a];
        s.*dirs[a] = s.*folders[a];
    }
    // With one folder for every action, the export and import folders in use follow the load
    // folder, while their folder settings keep the values set above.
    if (s.SameFolder)
        s.exportDir = s.importDir = s.loadDir;
    for (int Settings::*o : options)
        if (!written(s.write(ini, o)))
            return false;
    for (QString Settings::*f : folders)
        if (!written(s.write(ini, f)))
            return false;
    return written(s.write(ini, &Settings::SameFolder));
}

bool TFPreference::applyFiles(IniFile &ini)
{
    Settings &s = m.settings;
    s.AutoLoad = m_ui.autoLoad->isChecked();
    s.Backup = m_ui.backup->isChecked();
    s.LastUsed = m_ui.lastUsed->isChecked();
    // Written as "Autoload": the settings file has always spelt it so.
    if (!written(ini.writeBool(QStringLiteral("Preferences"), QStringLiteral("Autoload"), s.AutoLoad))
        || !written(s.write(ini, &Settings::Backup)) || !written(s.write(ini, &Settings::LastUsed)))
        return false;
    // The start-up book: the current one when the last used book reopens
    // (or the one already named, for a book without a file yet), the field's
    // when a fixed book opens, none when nothing opens.
    const QString current = m.doc.fileName().isEmpty() ? s.LoadFile : m.doc.fileName();
    // Auto on with last-used gives the current book; auto on alone gives the field's text; auto
    // off with last-used gives none; auto off alone keeps the current book.
    if (s.AutoLoad)
        s.LoadFile = s.LastUsed ? current : m_ui.loadFile->text();
    else
        s.LoadFile = s.LastUsed ? QString() : current;
    if (!written(s.write(ini, &Settings::LoadFile)))
        return false;
    s.MRUNumber = m_ui.recent->value();
    m.setRecentMaximum(s.MRUNumber);
    return written(s.write(ini, &Settings::MRUNumber));
}

bool TFPreference::applyList(IniFile &ini)
{
    Settings &s = m.settings;
    ContactList *list = m.list;
    s.Checkbox = m_ui.icons->isChecked();
    s.Hottrack = m_ui.hotTrack->isChecked();
    s.ConfirmUndo = m_ui.confirmUndo->isChecked();
    s.ConfirmDelete = m_ui.confirmDelete->isChecked();
    s.Group = m_ui.groupByLetter->isChecked();
    list->setShowCategoryIcons(s.Checkbox);
    list->setHotTrack(s.Hottrack);
    list->setGroupByLetter(s.Group);
    for (bool Settings::*k :
         {&Settings::Checkbox, &Settings::Hottrack, &Settings::ConfirmUndo, &Settings::ConfirmDelete, &Settings::Group})
        if (!written(s.write(ini, k)))
            return false;
    const auto width = [list](int column) { return list->columnWidth(column); };
    const auto setWidth = [list](int column, int w) { list->setColumnWidth(column, qMax(0, w)); };
    // The record-number column takes its room from the name columns.
    if (m_ui.indexColumn->isChecked() != s.Index) {
        s.Index = m_ui.indexColumn->isChecked();
        if (!written(s.write(ini, &Settings::Index)))
            return false;
        // The index column gets 60, and Col3 records that width. The 60 comes from the second
        // column, or from the first when the second is under 41 and the first over 40: widths 200
        // and 30 leave the first at 140. No width goes below 0.
        if (s.Index) {
            list->setShowIndexColumn(true);
            setWidth(2, 60);
            s.Col3 = 60;
            if (width(1) < 41) {
                if (width(0) > 40)
                    setWidth(0, width(0) - 60);
            } else {
                setWidth(1, width(1) - 60);
            }
        } else {
            // Hiding the index column gives its 60 back to the second column.
            list->setShowIndexColumn(false);
            setWidth(1, width(1) + 60);
        }
    }
    // A check box in front of each name needs room in the first column.
    if (m_ui.checkBoxes->isChecked() != s.CheckBoxes) {
        // Turning check boxes on moves 20 from the second column to the first; turning them off
        // moves the 20 back.
        const int d = m_ui.checkBoxes->isChecked() ? 20 : -20;
        setWidth(0, width(0) + d);
        setWidth(1, width(1) - d);
    }
    s.CheckBoxes = m_ui.checkBoxes->isChecked();
    list->setCheckBoxes(s.CheckBoxes);
    if (!written(s.write(ini, &Settings::CheckBoxes)))
        return false;
    s.AdvScrollBars = m_ui.scrollBars->isChecked();
    if (!written(s.write(ini, &Settings::AdvScrollBars)))
        return false;
    list->setAdvancedScrollBars(s.AdvScrollBars);
    // The list is rebuilt once, after all the list settings have changed.
    m.rebuildList();
    return true;
}
