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
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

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

QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The language whose English name a language file bears, in its own words
// ("Français" for "French"); empty when Qt does not know the name.
QString localName(const QString &name)
{
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0) {
            // Qt names English by its American variant.
            if (language == QLocale::English)
                return QStringLiteral("English");
            QString native = QLocale(language).nativeLanguageName();
            if (!native.isEmpty())
                native[0] = native[0].toUpper();
            return native;
        }
    }
    return {};
}

QCheckBox *checkBox(QWidget *parent, const char *name)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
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
    for (int p = 0; p < PageCount; ++p) {
        auto *item = p == Toolbar ? new QTreeWidgetItem(display) : new QTreeWidgetItem(m_tree);
        item->setData(0, Qt::UserRole, p);
        if (p == Display)
            display = item;
    }
    m_tree->expandAll();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    for (QWidget *page : {buildDisplayPage(), buildToolbarPage(), buildFilesPage(), buildListPage(), buildFoldersPage(),
                          buildLanguagePage(), buildHistoryPage(), buildModemPage(), buildBirthdayPage()})
        m_pages->addWidget(page);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("BOk"));
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("BCancel"));
    m_help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    m_help->setObjectName(QStringLiteral("BHelp"));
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
    connect(m_tree, &QTreeWidget::itemCollapsed, m_tree, &QTreeWidget::expandItem);
    // The built-in texts until a language file is read.
    applyTexts(IniFile::fromContent({}));
    resize(720, 480);
}

QLabel *TFPreference::pageTitle(QWidget *page, const char *name)
{
    auto *title = new QLabel(page);
    title->setObjectName(QLatin1String(name));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setWordWrap(true);
    return title;
}

// ---------------------------------------------------------------- pages

QWidget *TFPreference::buildDisplayPage()
{
    auto *page = new QWidget;
    m_displayTitle = pageTitle(page, "LabelDisplay");
    m_skin = new QComboBox(page);
    m_skin->setObjectName(QStringLiteral("CBSkin"));
    m_skin->addItems({QStringLiteral("Desktop style"), QStringLiteral("Flat"), QStringLiteral("Shaded")});
    m_popUp = new QComboBox(page);
    m_popUp->setObjectName(QStringLiteral("CBPopUp"));
    m_popUp->addItems(
        {QStringLiteral("None"), QStringLiteral("Vertical gradient"), QStringLiteral("Orizontal gradient")});
    m_imageInMenu = checkBox(page, "CBDisplay");
    m_skinLabel = new QLabel(QStringLiteral("Skin : "), page);
    m_skinLabel->setBuddy(m_skin);
    m_popUpLabel = new QLabel(QStringLiteral("PopUp gradient : "), page);
    m_popUpLabel->setBuddy(m_popUp);
    auto *form = new QFormLayout;
    form->addRow(m_skinLabel, m_skin);
    form->addRow(m_popUpLabel, m_popUp);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_displayTitle);
    l->addLayout(form);
    l->addWidget(m_imageInMenu);
    l->addStretch(1);
    return page;
}

QWidget *TFPreference::buildToolbarPage()
{
    auto *page = new QWidget;
    m_toolbarTitle = pageTitle(page, "LToolBarTitle");
    m_toolbarList = new QListWidget(page);
    m_toolbarList->setObjectName(QStringLiteral("ToolbarList"));
    m_toolbarList->setIconSize(QSize(24, 24));
    m_toolbarTitle->setBuddy(m_toolbarList);
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        auto *item = new QListWidgetItem(m_toolbarList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        for (int c = 0; c < int(Cmd::Count); ++c)
            if (commandInfo(Cmd(c)).toolbarIndex == i)
                item->setData(Qt::UserRole, c);
    }
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_toolbarTitle);
    l->addWidget(m_toolbarList, 1);
    return page;
}

QWidget *TFPreference::buildFilesPage()
{
    auto *page = new QWidget;
    m_filesTitle = pageTitle(page, "LFileTitle");
    m_backup = checkBox(page, "CBBackup");
    m_autoLoad = checkBox(page, "CBStartup");
    m_lastUsed = checkBox(page, "CBReopen");
    m_loadFile = new QLineEdit(page);
    m_loadFile->setObjectName(QStringLiteral("EFile"));
    m_browseFile = new QPushButton(page);
    m_browseFile->setObjectName(QStringLiteral("BBrowseFile"));
    m_recent = spinBox(page, "SENumber", 0, RecentList::MaxItems);
    m_recentLabel = new QLabel(page);
    m_recentLabel->setBuddy(m_recent);
    m_associate = new QPushButton(page);
    m_associate->setObjectName(QStringLiteral("Bassociate"));
    m_autoLoad->setText(QStringLiteral("At start up"));
    for (QCheckBox *c : {m_backup, m_autoLoad, m_lastUsed})
        c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_autoLoad, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            m_loadFile->clear();
        updateFileControls();
    });
    connect(m_lastUsed, &QCheckBox::clicked, this, [this] { updateFileControls(); });
    connect(m_browseFile, &QPushButton::clicked, this, [this] {
        const QString dir = m_loadFile->text().isEmpty() ? m.settings.loadDir : QFileInfo(m_loadFile->text()).path();
        const QString name = Dialogs::getOpenFileName(this, text("FPreferences.ChooseFile"), dir,
                                                      text("FPreferences.FileFilter") + QStringLiteral(";;*"));
        if (!name.isEmpty())
            m_loadFile->setText(name);
    });
    connect(m_associate, &QPushButton::clicked, this, &TFPreference::BassociateClick);

    auto *fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(24, 0, 0, 0);
    fileRow->addWidget(m_loadFile, 1);
    fileRow->addWidget(m_browseFile);
    auto *recentRow = new QHBoxLayout;
    recentRow->addWidget(m_recentLabel);
    recentRow->addWidget(m_recent);
    recentRow->addStretch(1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_filesTitle);
    l->addWidget(m_backup);
    l->addWidget(m_autoLoad);
    l->addLayout(fileRow);
    auto *reopen = new QHBoxLayout;
    reopen->setContentsMargins(24, 0, 0, 0);
    reopen->addWidget(m_lastUsed);
    l->addLayout(reopen);
    l->addLayout(recentRow);
    l->addSpacing(12);
    l->addWidget(m_associate, 0, Qt::AlignLeft);
    l->addStretch(1);
    return page;
}

QWidget *TFPreference::buildListPage()
{
    auto *page = new QWidget;
    m_listDisplay = new QGroupBox(page);
    m_listDisplay->setObjectName(QStringLiteral("GBDisplay"));
    m_icons = checkBox(m_listDisplay, "CBCheckbox");
    m_hotTrack = checkBox(m_listDisplay, "CBHottrack");
    m_index = checkBox(m_listDisplay, "CBIndex");
    m_group = checkBox(m_listDisplay, "CBGroup");
    m_checkBoxes = checkBox(m_listDisplay, "CBCheckBoxes");
    m_scrollBars = checkBox(m_listDisplay, "CBScrollbar");
    auto *d = new QGridLayout(m_listDisplay);
    d->addWidget(m_icons, 0, 0);
    d->addWidget(m_hotTrack, 0, 1);
    d->addWidget(m_index, 1, 0);
    d->addWidget(m_group, 1, 1);
    d->addWidget(m_checkBoxes, 2, 0);
    d->addWidget(m_scrollBars, 2, 1);

    m_listOperation = new QGroupBox(page);
    m_listOperation->setObjectName(QStringLiteral("GBOperation"));
    m_confirmDelete = checkBox(m_listOperation, "CBConfirmDelete");
    m_confirmUndo = checkBox(m_listOperation, "CBConfirmUndo");
    auto *o = new QHBoxLayout(m_listOperation);
    o->addWidget(m_confirmDelete);
    o->addWidget(m_confirmUndo);

    m_listShortcuts = new QGroupBox(page);
    m_listShortcuts->setObjectName(QStringLiteral("GBShortcuts"));
    m_previous = new HotKeyEdit(m_listShortcuts);
    m_previous->setObjectName(QStringLiteral("HKPrevious"));
    m_next = new HotKeyEdit(m_listShortcuts);
    m_next->setObjectName(QStringLiteral("HKNext"));
    m_previousLabel = new QLabel(m_listShortcuts);
    m_previousLabel->setBuddy(m_previous);
    m_nextLabel = new QLabel(m_listShortcuts);
    m_nextLabel->setBuddy(m_next);
    m_shortcutNote = new QLabel(m_listShortcuts);
    m_shortcutNote->setObjectName(QStringLiteral("LShortcutNote"));
    m_shortcutNote->setWordWrap(true);
    // Each field refuses the keys of the other commands and of its sibling.
    const auto usedBy = [this](HotKeyEdit *other, QLabel *otherLabel) {
        return [this, other, otherLabel](QKeyCombination key) {
            if (other->key() == key)
                return plain(otherLabel->text());
            return m.commandUsing(key);
        };
    };
    m_previous->setUsedBy(usedBy(m_next, m_nextLabel));
    m_next->setUsedBy(usedBy(m_previous, m_previousLabel));
    for (HotKeyEdit *e : {m_previous, m_next}) {
        // Only keys the settings file can hold.
        e->setAccepts([](QKeyCombination key) { return shortcutCodeFromQtKey(key.toCombined()) != 0; });
        connect(e, &HotKeyEdit::refused, this, &TFPreference::shortcutRefused);
        connect(e, &HotKeyEdit::keyChanged, m_shortcutNote, &QLabel::clear);
    }
    auto *s = new QFormLayout(m_listShortcuts);
    s->addRow(m_previousLabel, m_previous);
    s->addRow(m_nextLabel, m_next);
    s->addRow(m_shortcutNote);

    auto *l = new QVBoxLayout(page);
    l->addWidget(m_listDisplay);
    l->addWidget(m_listOperation);
    l->addWidget(m_listShortcuts);
    l->addStretch(1);
    return page;
}

QWidget *TFPreference::buildFoldersPage()
{
    auto *page = new QWidget;
    m_foldersTitle = pageTitle(page, "LFolderTitle");
    m_sameFolder = checkBox(page, "CBSameFolder");
    m_actions = new QListWidget(page);
    m_actions->setObjectName(QStringLiteral("LBActions"));
    for (int i = 0; i < 3; ++i)
        new QListWidgetItem(m_actions);
    m_actions->setMaximumHeight(m_actions->sizeHintForRow(0) * 3 + 2 * m_actions->frameWidth() + 6);
    m_folderGroup = new QGroupBox(page);
    m_folderGroup->setObjectName(QStringLiteral("RGFolder"));
    m_folderOptions = new QButtonGroup(this);
    auto *g = new QVBoxLayout(m_folderGroup);
    for (int i = 0; i < 3; ++i) {
        m_folderRadios[size_t(i)] = new QRadioButton(m_folderGroup);
        m_folderRadios[size_t(i)]->setObjectName(QStringLiteral("RBFolder%1").arg(i));
        m_folderOptions->addButton(m_folderRadios[size_t(i)], i);
        g->addWidget(m_folderRadios[size_t(i)]);
    }
    m_folder = new QLineEdit(m_folderGroup);
    m_folder->setObjectName(QStringLiteral("EFolder"));
    m_browseFolder = new QPushButton(m_folderGroup);
    m_browseFolder->setObjectName(QStringLiteral("BBrowseFolder"));
    auto *folderRow = new QHBoxLayout;
    folderRow->setContentsMargins(24, 0, 0, 0);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browseFolder);
    g->addLayout(folderRow);

    connect(m_sameFolder, &QCheckBox::clicked, this, [this](bool on) {
        m_workSame = on;
        // One choice for every action: the books' one is the choice edited.
        if (on && m_actions->currentRow() != 0)
            m_actions->setCurrentRow(0);
        m_actions->setEnabled(!on);
    });
    connect(m_actions, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling)
            return;
        // The choice shown so far is kept before the next one shows.
        storeFolderChoice(m_actions->property("shownRow").toInt());
        showFolderChoice(row);
    });
    connect(m_folderOptions, &QButtonGroup::idClicked, this, [this](int id) {
        m_folder->clear();
        m_folder->setEnabled(id == 2);
        m_browseFolder->setEnabled(id == 2);
    });
    connect(m_browseFolder, &QPushButton::clicked, this, [this] {
        const QString dir = Dialogs::getExistingDirectory(this, text("FPreferences.ChooseFolder"), m_folder->text());
        if (!dir.isEmpty())
            m_folder->setText(QFileInfo(dir).absoluteFilePath());
    });

    auto *l = new QVBoxLayout(page);
    l->addWidget(m_foldersTitle);
    l->addWidget(m_sameFolder);
    l->addWidget(m_actions);
    l->addWidget(m_folderGroup);
    l->addStretch(1);
    return page;
}

QWidget *TFPreference::buildLanguagePage()
{
    auto *page = new QWidget;
    m_languageTitle = pageTitle(page, "LLanguagesTitle");
    m_languages = new QTreeWidget(page);
    m_languages->setObjectName(QStringLiteral("LVLanguages"));
    m_languages->setColumnCount(2);
    m_languages->setRootIsDecorated(false);
    m_languages->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_languageTitle->setBuddy(m_languages);
    // Choosing is the user's doing: a click, or the keys that move along
    // the list; building the list selects its first entry without choosing.
    connect(m_languages, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { m_chosenLanguage = item->text(0); });
    connect(m_languages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_filling)
            m_chosenLanguage = item->text(0);
    });
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_languageTitle);
    l->addWidget(m_languages, 1);
    return page;
}

QWidget *TFPreference::buildHistoryPage()
{
    auto *page = new QWidget;
    m_storage = spinBox(page, "SEStorage", 1, 3);
    m_storageLabel = new QLabel(page);
    m_storageLabel->setBuddy(m_storage);
    m_clearHistory = new QPushButton(page);
    m_clearHistory->setObjectName(QStringLiteral("BClearHistory"));
    connect(m_clearHistory, &QPushButton::clicked, this, &TFPreference::BClearHistoryClick);
    m_historyTitle = pageTitle(page, "LHistoryTitle");
    auto *row = new QHBoxLayout;
    row->addWidget(m_storageLabel);
    row->addWidget(m_storage);
    row->addStretch(1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_historyTitle);
    l->addLayout(row);
    l->addWidget(m_clearHistory, 0, Qt::AlignLeft);
    l->addStretch(1);
    return page;
}

QWidget *TFPreference::buildModemPage()
{
    auto *page = new QWidget;
    m_modemTitle = pageTitle(page, "LModemLabel");
    m_port = new QComboBox(page);
    m_port->setObjectName(QStringLiteral("CBPort"));
    m_portLabel = new QLabel(page);
    m_portLabel->setBuddy(m_port);
    const auto radioGroup = [this, page](const char *name, QButtonGroup *&group, int first) {
        auto *box = new QGroupBox(page);
        box->setObjectName(QLatin1String(name));
        group = new QButtonGroup(this);
        auto *v = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto *r = new QRadioButton(box);
            r->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
            group->addButton(r, i);
            v->addWidget(r);
            m_modemRadios[size_t(first + i)] = r;
        }
        return box;
    };
    m_modeGroup = radioGroup("RGMode", m_mode, 0);
    m_methodGroup = radioGroup("RGMethod", m_method, 2);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(m_portLabel);
    portRow->addWidget(m_port, 1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_modemTitle);
    l->addLayout(portRow);
    l->addWidget(m_modeGroup);
    l->addWidget(m_methodGroup);
    l->addStretch(1);
    return page;
}

QWidget *TFPreference::buildBirthdayPage()
{
    auto *page = new QWidget;
    m_birthdayTitle = pageTitle(page, "BirthdayTitle");
    m_showBirthday = checkBox(page, "CBShowBirthday");
    m_reminder = spinBox(page, "SEReminder", 0, 365);
    m_reminderBefore = new QLabel(page);
    m_reminderBefore->setBuddy(m_reminder);
    m_reminderAfter = new QLabel(page);
    auto *row = new QHBoxLayout;
    row->addWidget(m_reminderBefore);
    row->addWidget(m_reminder);
    row->addWidget(m_reminderAfter, 1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_birthdayTitle);
    l->addWidget(m_showBirthday);
    l->addLayout(row);
    l->addStretch(1);
    return page;
}

// ---------------------------------------------------------------- texts

QString TFPreference::text(const char *key) const
{
    const QString v = m_texts.value(QString::fromLatin1(key));
    return v.isNull() ? LanguageKeys::defaultText(kSection, key) : v;
}

void TFPreference::readTexts()
{
    // The language named in the settings file, read anew at every opening.
    const IniFile ini(m.paths.settingsFile());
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
    m_texts.clear();
    for (const LanguageKey &k : LanguageKeys::all())
        if (QLatin1String(k.section) == QLatin1String(kSection))
            m_texts.insert(QString::fromLatin1(k.key),
                           lang.readString(QString::fromLatin1(kSection), QString::fromLatin1(k.key),
                                           QString::fromLatin1(k.def)));
    const auto mainWindow = [&lang](const QString &key) {
        return lang.readString(QStringLiteral("Main Window"), key, LanguageKeys::defaultText("Main Window", key));
    };

    setWindowTitle(text("FPreferences.WindowsTitle"));
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int p = (*it)->data(0, Qt::UserRole).toInt();
        (*it)->setText(0, text(kNodeKeys[size_t(p)]));
    }
    m_tree->setAccessibleName(text("FPreferences.Pages"));
    m_help->setText(lang.readString(QStringLiteral("Buttons"), QStringLiteral("ButtonHelp"),
                                    LanguageKeys::defaultText("Buttons", "ButtonHelp")));
    // Display
    m_displayTitle->setText(text("LabelDisplay"));
    m_skinLabel->setText(text("FPreferences.LSkin"));
    m_skin->setItemText(0, text("FPreferences.SkinDesktop"));
    m_skin->setItemText(1, text("FPreferences.SkinFlat"));
    m_skin->setItemText(2, text("FPreferences.SkinShaded"));
    m_popUpLabel->setText(text("FPreferences.LPopUpGradient"));
    for (int i = 0; i < 3; ++i)
        m_popUp->setItemText(i, text(QStringLiteral("FPreferences.Gradient%1").arg(i + 1).toLatin1().constData()));
    m_imageInMenu->setText(text("CBDisplay"));
    // Toolbar: the buttons by their hints ("Stat" names the call history).
    m_toolbarTitle->setText(text("FPreferences.LToolBarTitle"));
    m_toolbarList->setAccessibleName(text("FPreferences.LToolBarTitle"));
    for (int i = 0; i < ToolbarButtonCount; ++i)
        m_toolbarList->item(i)->setText(
            mainWindow(QStringLiteral("FZandolin.BHint.") + QLatin1String(ToolbarButtonKeys[size_t(i)].key)));
    // Files
    m_filesTitle->setText(text("FPreferences.LFileTitle"));
    m_backup->setText(text("FPreferences.LFileBackup"));
    m_autoLoad->setText(text("FPreferences.LFileStartup"));
    m_lastUsed->setText(text("FPreferences.LFileReopen"));
    m_loadFile->setAccessibleName(text("FPreferences.LFileStartup"));
    m_browseFile->setText(text("FPreferences.Browse"));
    m_browseFile->setAccessibleName(text("FPreferences.ChooseFile"));
    m_recentLabel->setText(text("FPreferences.LFileNumber"));
    m_associate->setText(text("FPreferences.LFileAssociate"));
    // Contacts list
    m_listDisplay->setTitle(text("FPreferences.LContactDisplay"));
    m_listOperation->setTitle(text("FPreferences.LContactOperation"));
    m_listShortcuts->setTitle(text("FPreferences.LContactShortcut"));
    m_icons->setText(text("FPreferences.LContactCheckboxes"));
    m_hotTrack->setText(text("FPreferences.LContactHottrack"));
    m_index->setText(text("FPreferences.LContactIndex"));
    m_group->setText(text("FPreferences.LContactGroup"));
    m_checkBoxes->setText(text("FPreferences.Checkbox"));
    m_scrollBars->setText(text("FPreferences.Scrollbar"));
    m_confirmDelete->setText(text("FPreferences.LContactConfirmDelete"));
    m_confirmUndo->setText(text("FPreferences.LContactConfirmUndo"));
    m_previousLabel->setText(text("FPreferences.LContactPrevious"));
    m_nextLabel->setText(text("FPreferences.LContactNext"));
    m_previous->setPlaceholderText(text("FPreferences.ShortcutNone"));
    m_next->setPlaceholderText(text("FPreferences.ShortcutNone"));
    // Folders
    m_foldersTitle->setText(text("FPreferences.LFolderTitle"));
    m_sameFolder->setText(text("FPreferences.LFolderSameOption"));
    m_actions->item(0)->setText(text("FPreferences.LFolderLoad"));
    m_actions->item(1)->setText(text("FPreferences.LFolderExport"));
    m_actions->item(2)->setText(text("FPreferences.LFolderImport"));
    m_actions->setAccessibleName(text("FPreferences.LFolderTitle"));
    m_folderGroup->setTitle(text("FPreferences.LFolderFolderToUse"));
    m_folderRadios[0]->setText(text("FPreferences.LFolderDefault"));
    m_folderRadios[1]->setText(text("FPreferences.LFolderLastUsed"));
    m_folderRadios[2]->setText(text("FPreferences.LFolderFolder"));
    m_folder->setAccessibleName(text("FPreferences.LFolderFolder"));
    m_browseFolder->setText(text("FPreferences.Browse"));
    m_browseFolder->setAccessibleName(text("FPreferences.ChooseFolder"));
    // Language
    m_languageTitle->setText(text("FPreferences.LLanguagesTitle"));
    m_languages->setAccessibleName(text("FPreferences.LLanguagesTitle"));
    m_languages->setHeaderLabels({text("FPreferences.LLanguageName"), text("FPreferences.LLanguageLocalName")});
    // History
    m_historyTitle->setText(text("FPreferences.TVExport"));
    m_storageLabel->setText(text("FPreferences.History.Label"));
    m_clearHistory->setText(text("FPreferences.History.Button"));
    // Modem
    m_modemTitle->setText(text("FPreferences.LModemLabel"));
    m_portLabel->setText(text("FPreferences.LModemCom"));
    m_modeGroup->setTitle(text("FPreferences.LModemRg1Caption"));
    m_modemRadios[0]->setText(text("FPreferences.LModemRb1"));
    m_modemRadios[1]->setText(text("FPreferences.LModemRb2"));
    m_methodGroup->setTitle(text("FPreferences.LModemRg2Caption"));
    m_modemRadios[2]->setText(text("FPreferences.LModemRb3"));
    m_modemRadios[3]->setText(text("FPreferences.LModemRb4"));
    // Birthday
    m_birthdayTitle->setText(text("BirthdayTitle"));
    m_showBirthday->setText(text("BirthdayRemind"));
    m_reminderBefore->setText(text("Birthday1"));
    m_reminderAfter->setText(text("Birthday2"));
    m_reminder->setAccessibleName(text("Birthday1") + QLatin1Char(' ') + text("Birthday2"));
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
    m_filling = true;
    // Display
    m_desktopSkin = s.Skin == kSkinNative ? kSkinNative : 0;
    m_skin->setCurrentIndex(s.Skin == kSkinFlat ? 1 : s.Skin == kSkinShaded ? 2 : 0);
    m_popUp->setCurrentIndex(qBound(0, s.PopUpGradient, 2));
    m_imageInMenu->setChecked(s.ImageInMenu);
    // Toolbar: what the toolbar shows now.
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        QListWidgetItem *item = m_toolbarList->item(i);
        item->setCheckState(m.toolbarButtonShown(i) ? Qt::Checked : Qt::Unchecked);
        item->setIcon(m.action(Cmd(item->data(Qt::UserRole).toInt()))->icon());
    }
    // Files. A new book has no path: the start-up book then stays the one
    // the settings name, rather than becoming none.
    m_backup->setChecked(s.Backup);
    m_autoLoad->setChecked(s.AutoLoad);
    m_lastUsed->setChecked(s.LastUsed);
    const QString book = m.doc.fileName();
    m_loadFile->setText(book.isEmpty() ? s.LoadFile : book);
    m_recent->setValue(m.recentMaximum());
    updateFileControls();
    // Contacts list
    m_icons->setChecked(s.Checkbox);
    m_hotTrack->setChecked(s.Hottrack);
    m_index->setChecked(s.Index);
    m_group->setChecked(s.Group);
    m_checkBoxes->setChecked(s.CheckBoxes);
    m_scrollBars->setChecked(s.AdvScrollBars);
    m_confirmDelete->setChecked(s.ConfirmDelete);
    m_confirmUndo->setChecked(s.ConfirmUndo);
    // The keys Next and Previous answer to now (none when their setting
    // names a key another command has).
    const auto keyOf = [this](Cmd c) {
        const QKeySequence k = m.action(c)->shortcut();
        return k.isEmpty() ? QKeyCombination() : k[0];
    };
    m_previous->setKey(keyOf(Cmd::FindPrevious));
    m_next->setKey(keyOf(Cmd::FindNext));
    m_previous->setEdited(false);
    m_next->setEdited(false);
    m_shortcutNote->clear();
    // Folders: a working copy, the books' choice shown.
    m_workSame = s.SameFolder;
    m_work = {FolderChoice{s.FolderOptionLoad, s.loadDir}, FolderChoice{s.FolderOptionExport, s.exportDir},
              FolderChoice{s.FolderOptionImport, s.importDir}};
    m_sameFolder->setChecked(m_workSame);
    m_actions->setEnabled(!m_workSame);
    m_actions->setCurrentRow(0);
    showFolderChoice(0);
    // Modem
    const QStringList devices{s.Com1, s.Com2, s.Com3, s.Com4};
    m_port->clear();
    for (int i = 0; i < 4; ++i)
        m_port->addItem(QStringLiteral("Com %1 (%2)").arg(i + 1).arg(devices[i]));
    m_port->setCurrentIndex(s.Port >= 0 && s.Port < 4 ? s.Port : -1);
    for (auto [group, value] : {std::pair{m_mode, s.DialingMode}, std::pair{m_method, s.DialingMethod}}) {
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(group->id(b) == value);
        group->setExclusive(true);
    }
    // History, Birthday
    m_storage->setValue(qRound(s.Storage));
    m_storageShown = m_storage->value();
    m_showBirthday->setChecked(s.ShowBirthday);
    m_reminder->setValue(s.Reminder);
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
    const bool autoLoad = m_autoLoad->isChecked();
    m_lastUsed->setEnabled(autoLoad);
    const bool field = autoLoad && !m_lastUsed->isChecked();
    m_loadFile->setEnabled(field);
    m_browseFile->setEnabled(field);
}

// ---------------------------------------------------------------- pages shown

TFPreference::Page TFPreference::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void TFPreference::showPage(Page page)
{
    if (!m_pageActive || m_shown != page) {
        if (m_pageActive)
            pageLeft(m_shown);
        m_shown = page;
        m_pageActive = true;
        m_pages->setCurrentIndex(int(page));
        pageEntered(page);
    }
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
    if (page == Folders)
        storeFolderChoice(m_actions->property("shownRow").toInt());
    else if (page == Language)
        m_languages->clear();
}

void TFPreference::pageEntered(Page page)
{
    switch (page) {
    case Files: m_filesShown = true; break;
    case List: m_listShown = true; break;
    case Folders: showFolderChoice(qMax(0, m_actions->currentRow())); break;
    case Language: fillLanguages(); break;
    default: break;
    }
}

void TFPreference::showFolderChoice(int action)
{
    action = qBound(0, action, 2);
    m_actions->setProperty("shownRow", action);
    const FolderChoice &c = m_work[size_t(action)];
    if (QAbstractButton *b = m_folderOptions->button(c.option)) {
        b->setChecked(true);
    } else {
        m_folderOptions->setExclusive(false);
        for (QAbstractButton *r : m_folderOptions->buttons())
            r->setChecked(false);
        m_folderOptions->setExclusive(true);
    }
    const bool fixed = c.option == 2;
    m_folder->setText(fixed ? c.folder : QString());
    m_folder->setEnabled(fixed);
    m_browseFolder->setEnabled(fixed);
}

void TFPreference::storeFolderChoice(int action)
{
    action = qBound(0, action, 2);
    FolderChoice &c = m_work[size_t(action)];
    if (m_folderOptions->checkedId() >= 0)
        c.option = m_folderOptions->checkedId();
    if (c.option == 2)
        c.folder = m_folder->text();
}

void TFPreference::fillLanguages()
{
    m_filling = true;
    m_languages->clear();
    for (const QString &name : LanguageFiles::list(m.paths))
        new QTreeWidgetItem(m_languages, {name, localName(name)});
    if (QTreeWidgetItem *first = m_languages->topLevelItem(0)) {
        m_languages->setCurrentItem(first);
        m_languages->setFocus();
    }
    m_filling = false;
}

void TFPreference::shortcutRefused(QKeyCombination key, const QString &command)
{
    Dialogs::beep();
    if (command.isEmpty())
        return; // a key the settings cannot hold
    m_shortcutNote->setText(
        text("FPreferences.ShortcutUsed").arg(QKeySequence(key).toString(QKeySequence::NativeText), command));
}

// ---------------------------------------------------------------- acting at once

void TFPreference::BassociateClick()
{
    QString step;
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
    const QString log = CallLog::pathFor(book);
    if (log.isEmpty() || !QFileInfo(log).isFile())
        return;
    if (const Status s = WholeFile::save(log, QByteArray()); !s)
        Dialogs::error(this, text("FPreferences.ClearFailed") + QStringLiteral("\n\n") + s.message);
}

// ---------------------------------------------------------------- OK, Cancel

void TFPreference::reject()
{
    // The toolbar boxes show the toolbar again; nothing else was applied.
    for (int i = 0; i < ToolbarButtonCount; ++i)
        m_toolbarList->item(i)->setCheckState(m.toolbarButtonShown(i) ? Qt::Checked : Qt::Unchecked);
    QDialog::reject();
}

void TFPreference::BCancelClick()
{
    reject();
}

bool TFPreference::written(const Status &s)
{
    if (!s)
        Dialogs::error(this, s.message);
    return s.ok;
}

bool TFPreference::BOkClick()
{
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
    const int skinRow = m_skin->currentIndex();
    s.Skin = skinRow == 1 ? kSkinFlat : skinRow == 2 ? kSkinShaded : m_desktopSkin;
    s.PopUpGradient = qMax(0, m_popUp->currentIndex());
    s.ImageInMenu = m_imageInMenu->isChecked();
    m.applyDisplay();
    if (!written(s.write(ini, &Settings::Skin)) || !written(s.write(ini, &Settings::PopUpGradient))
        || !written(s.write(ini, &Settings::ImageInMenu)))
        return false;
    // Toolbar
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const bool shown = m_toolbarList->item(i)->checkState() == Qt::Checked;
        s.Icones[size_t(i)] = shown;
        m.showToolbarButton(i, shown);
    }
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
    if (m_mode->checkedId() >= 0) {
        if (m_port->currentIndex() >= 0)
            s.Port = m_port->currentIndex();
        s.DialingMode = m_mode->checkedId();
        if (m_method->checkedId() >= 0)
            s.DialingMethod = m_method->checkedId();
        if (!written(s.write(ini, &Settings::Port)) || !written(s.write(ini, &Settings::DialingMode))
            || !written(s.write(ini, &Settings::DialingMethod)))
            return false;
    }
    if (!s.Group)
        m.sortList();
    // Next and Previous: a field the user did not change keeps its setting.
    if (m_previous->isEdited())
        s.ShortcutPrevious = shortcutCodeFromQtKey(m_previous->key().toCombined());
    if (m_next->isEdited())
        s.ShortcutNext = shortcutCodeFromQtKey(m_next->key().toCombined());
    setNextPreviousShortcuts(m.action, s.ShortcutNext, s.ShortcutPrevious);
    if (!written(s.write(ini, &Settings::ShortcutPrevious)) || !written(s.write(ini, &Settings::ShortcutNext)))
        return false;
    // Birthday
    s.Reminder = m_reminder->value();
    s.ShowBirthday = m_showBirthday->isChecked();
    if (!written(s.write(ini, &Settings::Reminder)) || !written(s.write(ini, &Settings::ShowBirthday)))
        return false;
    // History: months as a number, kept as stored while the field shows it.
    if (m_storage->value() != m_storageShown)
        s.Storage = m_storage->value();
    if (!written(s.write(ini, &Settings::Storage)))
        return false;
    m.refreshStatusBar();
    return true;
}

bool TFPreference::applyFolders(IniFile &ini)
{
    Settings &s = m.settings;
    storeFolderChoice(m_actions->property("shownRow").toInt());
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
    s.AutoLoad = m_autoLoad->isChecked();
    s.Backup = m_backup->isChecked();
    s.LastUsed = m_lastUsed->isChecked();
    // Written as "Autoload": the settings file has always spelt it so.
    if (!written(ini.writeBool(QStringLiteral("Preferences"), QStringLiteral("Autoload"), s.AutoLoad))
        || !written(s.write(ini, &Settings::Backup)) || !written(s.write(ini, &Settings::LastUsed)))
        return false;
    // The start-up book: the current one when the last used book reopens
    // (or the one already named, for a book without a file yet), the field's
    // when a fixed book opens, none when nothing opens.
    const QString current = m.doc.fileName().isEmpty() ? s.LoadFile : m.doc.fileName();
    if (s.AutoLoad)
        s.LoadFile = s.LastUsed ? current : m_loadFile->text();
    else
        s.LoadFile = s.LastUsed ? QString() : current;
    if (!written(s.write(ini, &Settings::LoadFile)))
        return false;
    s.MRUNumber = m_recent->value();
    m.setRecentMaximum(s.MRUNumber);
    return written(s.write(ini, &Settings::MRUNumber));
}

bool TFPreference::applyList(IniFile &ini)
{
    Settings &s = m.settings;
    ContactList *list = m.list;
    s.Checkbox = m_icons->isChecked();
    s.Hottrack = m_hotTrack->isChecked();
    s.ConfirmUndo = m_confirmUndo->isChecked();
    s.ConfirmDelete = m_confirmDelete->isChecked();
    s.Group = m_group->isChecked();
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
    if (m_index->isChecked() != s.Index) {
        s.Index = m_index->isChecked();
        if (!written(s.write(ini, &Settings::Index)))
            return false;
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
            list->setShowIndexColumn(false);
            setWidth(1, width(1) + 60);
        }
    }
    // A check box in front of each name needs room in the first column.
    if (m_checkBoxes->isChecked() != s.CheckBoxes) {
        const int d = m_checkBoxes->isChecked() ? 20 : -20;
        setWidth(0, width(0) + d);
        setWidth(1, width(1) - d);
    }
    s.CheckBoxes = m_checkBoxes->isChecked();
    list->setCheckBoxes(s.CheckBoxes);
    if (!written(s.write(ini, &Settings::CheckBoxes)))
        return false;
    s.AdvScrollBars = m_scrollBars->isChecked();
    if (!written(s.write(ini, &Settings::AdvScrollBars)))
        return false;
    list->setAdvancedScrollBars(s.AdvScrollBars);
    m.rebuildList();
    return true;
}
