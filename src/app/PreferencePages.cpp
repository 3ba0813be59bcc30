/*
 * Builds the nine pages of a preferences dialog as plain widgets and keeps a pointer to every
 * control that later needs text or a value. The constructor calls each build method once and
 * collects the pages in a fixed order. Each build method creates its controls with object names,
 * ties labels to controls as buddies and lays them out. Visible text is mostly left empty at build
 * time. applyTexts fills it in later from two lookup functions, writing to list items, combo items
 * and radio buttons by index, so it must run after construction and relies on the item counts the
 * build methods create.
 */
#include "app/PreferencePages.h"

#include "app/Commands.h"
#include "settings/Settings.h"
#include "ui/HotKeyEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates an unlabelled check box owned by parent; its caption comes from applyTexts.
QCheckBox *checkBox(QWidget *parent, const char *name)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The range is inclusive at both ends. A QSpinBox starts at zero, so setRange moves its value up
// to min when min is above zero.
QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

} // namespace

// The page order here is the order callers see in pages; each build call also fills the member
// pointers that applyTexts uses.
PreferencePages::PreferencePages()
{
    pages = {buildDisplayPage(),  buildToolbarPage(), buildFilesPage(), buildListPage(),    buildFoldersPage(),
             buildLanguagePage(), buildHistoryPage(), buildModemPage(), buildBirthdayPage()};
}

// Makes a bold, word-wrapped heading owned by the page, which the caller places in its layout. The
// font is copied from the label, so only the weight changes.
QLabel *PreferencePages::pageTitle(QWidget *page, const char *name)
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

QWidget *PreferencePages::buildDisplayPage()
{
    auto *page = new QWidget;
    displayTitle = pageTitle(page, "LabelDisplay");
    skin = new QComboBox(page);
    skin->setObjectName(QStringLiteral("CBSkin"));
    // Placeholder items; applyTexts replaces them by index 0 to 2, so this order must match the
    // SkinDesktop, SkinFlat and SkinShaded keys there.
    skin->addItems({QStringLiteral("Desktop style"), QStringLiteral("Flat"), QStringLiteral("Shaded")});
    popUp = new QComboBox(page);
    popUp->setObjectName(QStringLiteral("CBPopUp"));
    // Three items again, renamed by applyTexts through the keys Gradient1 to Gradient3.
    popUp->addItems(
        {QStringLiteral("None"), QStringLiteral("Vertical gradient"), QStringLiteral("Orizontal gradient")});
    imageInMenu = checkBox(page, "CBDisplay");
    skinLabel = new QLabel(QStringLiteral("Skin : "), page);
    // The buddy link gives the label's mnemonic to the combo box.
    skinLabel->setBuddy(skin);
    popUpLabel = new QLabel(QStringLiteral("PopUp gradient : "), page);
    popUpLabel->setBuddy(popUp);
    // Created without a parent; addLayout below makes it a child of the page's layout.
    auto *form = new QFormLayout;
    form->addRow(skinLabel, skin);
    form->addRow(popUpLabel, popUp);
    auto *l = new QVBoxLayout(page);
    l->addWidget(displayTitle);
    l->addLayout(form);
    l->addWidget(imageInMenu);
    l->addStretch(1);
    return page;
}

QWidget *PreferencePages::buildToolbarPage()
{
    auto *page = new QWidget;
    toolbarTitle = pageTitle(page, "LToolBarTitle");
    toolbarList = new QListWidget(page);
    toolbarList->setObjectName(QStringLiteral("ToolbarList"));
    toolbarList->setIconSize(QSize(24, 24));
    toolbarTitle->setBuddy(toolbarList);
    // Adds one checkable item per toolbar slot, all unchecked here; their captions are set in
    // applyTexts.
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        auto *item = new QListWidgetItem(toolbarList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        // Stores in Qt::UserRole the index of the command whose toolbarIndex equals this slot;
        // e.g. if command 4 has toolbarIndex 0, item 0 holds 4. A slot that no command claims gets
        // no data. If several commands claim a slot, the highest index wins, because later writes
        // replace earlier ones.
        for (int c = 0; c < int(Cmd::Count); ++c)
            if (commandInfo(Cmd(c)).toolbarIndex == i)
                item->setData(Qt::UserRole, c);
    }
    auto *l = new QVBoxLayout(page);
    l->addWidget(toolbarTitle);
    l->addWidget(toolbarList, 1);
    return page;
}

QWidget *PreferencePages::buildFilesPage()
{
    auto *page = new QWidget;
    filesTitle = pageTitle(page, "LFileTitle");
    backup = checkBox(page, "CBBackup");
    autoLoad = checkBox(page, "CBStartup");
    lastUsed = checkBox(page, "CBReopen");
    loadFile = new QLineEdit(page);
    loadFile->setObjectName(QStringLiteral("EFile"));
    browseFile = new QPushButton(page);
    browseFile->setObjectName(QStringLiteral("BBrowseFile"));
    recent = spinBox(page, "SENumber", 0, RecentList::MaxItems);
    recentLabel = new QLabel(page);
    recentLabel->setBuddy(recent);
    associate = new QPushButton(page);
    associate->setObjectName(QStringLiteral("Bassociate"));
    // Only a starting caption; applyTexts replaces it with the FPreferences.LFileStartup text.
    autoLoad->setText(QStringLiteral("At start up"));
    // A fixed vertical policy keeps these check boxes from growing taller when the page has spare
    // height.
    for (QCheckBox *c : {backup, autoLoad, lastUsed})
        c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *fileRow = new QHBoxLayout;
    // The 24-pixel left margin indents the file row under the start-up check box it belongs to.
    fileRow->setContentsMargins(24, 0, 0, 0);
    fileRow->addWidget(loadFile, 1);
    fileRow->addWidget(browseFile);
    auto *recentRow = new QHBoxLayout;
    recentRow->addWidget(recentLabel);
    recentRow->addWidget(recent);
    recentRow->addStretch(1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(filesTitle);
    l->addWidget(backup);
    l->addWidget(autoLoad);
    l->addLayout(fileRow);
    auto *reopen = new QHBoxLayout;
    // The same 24-pixel indent places the reopen check box under the start-up option.
    reopen->setContentsMargins(24, 0, 0, 0);
    reopen->addWidget(lastUsed);
    l->addLayout(reopen);
    l->addLayout(recentRow);
    l->addSpacing(12);
    // Left alignment keeps the button at its natural width instead of spanning the page.
    l->addWidget(associate, 0, Qt::AlignLeft);
    l->addStretch(1);
    return page;
}

QWidget *PreferencePages::buildListPage()
{
    auto *page = new QWidget;
    listDisplay = new QGroupBox(page);
    listDisplay->setObjectName(QStringLiteral("GBDisplay"));
    // These check boxes are children of the group box, whose grid lays them out in three rows of
    // two columns.
    icons = checkBox(listDisplay, "CBCheckbox");
    hotTrack = checkBox(listDisplay, "CBHottrack");
    indexColumn = checkBox(listDisplay, "CBIndex");
    groupByLetter = checkBox(listDisplay, "CBGroup");
    checkBoxes = checkBox(listDisplay, "CBCheckBoxes");
    scrollBars = checkBox(listDisplay, "CBScrollbar");
    auto *d = new QGridLayout(listDisplay);
    d->addWidget(icons, 0, 0);
    d->addWidget(hotTrack, 0, 1);
    d->addWidget(indexColumn, 1, 0);
    d->addWidget(groupByLetter, 1, 1);
    d->addWidget(checkBoxes, 2, 0);
    d->addWidget(scrollBars, 2, 1);

    listOperation = new QGroupBox(page);
    listOperation->setObjectName(QStringLiteral("GBOperation"));
    confirmDelete = checkBox(listOperation, "CBConfirmDelete");
    confirmUndo = checkBox(listOperation, "CBConfirmUndo");
    auto *o = new QHBoxLayout(listOperation);
    o->addWidget(confirmDelete);
    o->addWidget(confirmUndo);

    listShortcuts = new QGroupBox(page);
    listShortcuts->setObjectName(QStringLiteral("GBShortcuts"));
    previousKey = new HotKeyEdit(listShortcuts);
    previousKey->setObjectName(QStringLiteral("HKPrevious"));
    nextKey = new HotKeyEdit(listShortcuts);
    nextKey->setObjectName(QStringLiteral("HKNext"));
    previousLabel = new QLabel(listShortcuts);
    previousLabel->setBuddy(previousKey);
    nextLabel = new QLabel(listShortcuts);
    nextLabel->setBuddy(nextKey);
    shortcutNote = new QLabel(listShortcuts);
    shortcutNote->setObjectName(QStringLiteral("LShortcutNote"));
    shortcutNote->setWordWrap(true);
    auto *s = new QFormLayout(listShortcuts);
    s->addRow(previousLabel, previousKey);
    s->addRow(nextLabel, nextKey);
    // A single-widget row spans both columns, so the note wraps beneath both key editors.
    s->addRow(shortcutNote);

    auto *l = new QVBoxLayout(page);
    l->addWidget(listDisplay);
    l->addWidget(listOperation);
    l->addWidget(listShortcuts);
    l->addStretch(1);
    return page;
}

QWidget *PreferencePages::buildFoldersPage()
{
    auto *page = new QWidget;
    foldersTitle = pageTitle(page, "LFolderTitle");
    sameFolder = checkBox(page, "CBSameFolder");
    actions = new QListWidget(page);
    actions->setObjectName(QStringLiteral("LBActions"));
    // Three items, for load, export and import; applyTexts names them by index 0 to 2.
    for (int i = 0; i < 3; ++i)
        new QListWidgetItem(actions);
    // Caps the list at three rows, plus both frame edges, plus 6 pixels; e.g. 18-pixel rows and a
    // 1-pixel frame give 54 + 2 + 6 = 62 pixels.
    actions->setMaximumHeight(actions->sizeHintForRow(0) * 3 + 2 * actions->frameWidth() + 6);
    folderGroup = new QGroupBox(page);
    folderGroup->setObjectName(QStringLiteral("RGFolder"));
    // QButtonGroup is exclusive by default. Button ids 0 to 2 equal the radio positions, so
    // checkedId gives the chosen folder option.
    folderOptions = new QButtonGroup(page);
    auto *g = new QVBoxLayout(folderGroup);
    for (int i = 0; i < 3; ++i) {
        folderRadios[size_t(i)] = new QRadioButton(folderGroup);
        // The object names RBFolder0 to RBFolder2 follow the same index.
        folderRadios[size_t(i)]->setObjectName(QStringLiteral("RBFolder%1").arg(i));
        folderOptions->addButton(folderRadios[size_t(i)], i);
        g->addWidget(folderRadios[size_t(i)]);
    }
    folder = new QLineEdit(folderGroup);
    folder->setObjectName(QStringLiteral("EFolder"));
    browseFolder = new QPushButton(folderGroup);
    browseFolder->setObjectName(QStringLiteral("BBrowseFolder"));
    auto *folderRow = new QHBoxLayout;
    folderRow->setContentsMargins(24, 0, 0, 0);
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browseFolder);
    g->addLayout(folderRow);

    auto *l = new QVBoxLayout(page);
    l->addWidget(foldersTitle);
    l->addWidget(sameFolder);
    l->addWidget(actions);
    l->addWidget(folderGroup);
    l->addStretch(1);
    return page;
}

QWidget *PreferencePages::buildLanguagePage()
{
    auto *page = new QWidget;
    languageTitle = pageTitle(page, "LLanguagesTitle");
    languages = new QTreeWidget(page);
    languages->setObjectName(QStringLiteral("LVLanguages"));
    // Two columns, headed in applyTexts with the name and local-name captions; the sections
    // stretch to share the width.
    languages->setColumnCount(2);
    languages->setRootIsDecorated(false);
    languages->header()->setSectionResizeMode(QHeaderView::Stretch);
    languageTitle->setBuddy(languages);
    auto *l = new QVBoxLayout(page);
    l->addWidget(languageTitle);
    l->addWidget(languages, 1);
    return page;
}

QWidget *PreferencePages::buildHistoryPage()
{
    auto *page = new QWidget;
    // Storage runs from 1 to 3, so the spin box's starting zero is raised to 1.
    storage = spinBox(page, "SEStorage", 1, 3);
    storageLabel = new QLabel(page);
    storageLabel->setBuddy(storage);
    clearHistory = new QPushButton(page);
    clearHistory->setObjectName(QStringLiteral("BClearHistory"));
    // Created after the other controls but added first to the layout, which alone decides the
    // on-screen order.
    historyTitle = pageTitle(page, "LHistoryTitle");
    auto *row = new QHBoxLayout;
    row->addWidget(storageLabel);
    row->addWidget(storage);
    row->addStretch(1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(historyTitle);
    l->addLayout(row);
    l->addWidget(clearHistory, 0, Qt::AlignLeft);
    l->addStretch(1);
    return page;
}

QWidget *PreferencePages::buildModemPage()
{
    auto *page = new QWidget;
    modemTitle = pageTitle(page, "LModemLabel");
    port = new QComboBox(page);
    port->setObjectName(QStringLiteral("CBPort"));
    portLabel = new QLabel(page);
    portLabel->setBuddy(port);
    // Makes a box with two radio buttons, ids 0 and 1, in a new button group that is written back
    // through the reference. The buttons are also stored in modemRadios at first and first + 1.
    const auto radioGroup = [this, page](const char *name, QButtonGroup *&group, int first) {
        auto *box = new QGroupBox(page);
        box->setObjectName(QLatin1String(name));
        group = new QButtonGroup(page);
        auto *v = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto *r = new QRadioButton(box);
            // Object names join the box name and the index, e.g. RGMode0 and RGMode1.
            r->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
            group->addButton(r, i);
            v->addWidget(r);
            modemRadios[size_t(first + i)] = r;
        }
        return box;
    };
    modeGroup = radioGroup("RGMode", dialingMode, 0);
    // Starting at 2 puts the method radios in modemRadios slots 2 and 3, after the mode radios in
    // 0 and 1; applyTexts uses that order.
    methodGroup = radioGroup("RGMethod", dialingMethod, 2);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(port, 1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(modemTitle);
    l->addLayout(portRow);
    l->addWidget(modeGroup);
    l->addWidget(methodGroup);
    l->addStretch(1);
    return page;
}

QWidget *PreferencePages::buildBirthdayPage()
{
    auto *page = new QWidget;
    birthdayTitle = pageTitle(page, "BirthdayTitle");
    showBirthday = checkBox(page, "CBShowBirthday");
    reminder = spinBox(page, "SEReminder", 0, 365);
    reminderBefore = new QLabel(page);
    reminderBefore->setBuddy(reminder);
    reminderAfter = new QLabel(page);
    auto *row = new QHBoxLayout;
    row->addWidget(reminderBefore);
    row->addWidget(reminder);
    // The stretch factor gives all spare width to the trailing label, keeping the spin box beside
    // the leading one.
    row->addWidget(reminderAfter, 1);
    auto *l = new QVBoxLayout(page);
    l->addWidget(birthdayTitle);
    l->addWidget(showBirthday);
    l->addLayout(row);
    l->addStretch(1);
    return page;
}

// text looks up preferences keys given as C strings, and mainWindow looks up main-window keys
// given as QString. Every member pointer and list item made by the build methods is dereferenced
// without a check, so this must run after the constructor.
void PreferencePages::applyTexts(const std::function<QString(const char *)> &text,
                                 const std::function<QString(const QString &)> &mainWindow)
{
    // Display
    displayTitle->setText(text("LabelDisplay"));
    skinLabel->setText(text("FPreferences.LSkin"));
    skin->setItemText(0, text("FPreferences.SkinDesktop"));
    skin->setItemText(1, text("FPreferences.SkinFlat"));
    skin->setItemText(2, text("FPreferences.SkinShaded"));
    popUpLabel->setText(text("FPreferences.LPopUpGradient"));
    for (int i = 0; i < 3; ++i)
        popUp->setItemText(i, text(QStringLiteral("FPreferences.Gradient%1").arg(i + 1).toLatin1().constData()));
    imageInMenu->setText(text("CBDisplay"));
    // Toolbar: the buttons by their hints ("Stat" names the call history).
    toolbarTitle->setText(text("FPreferences.LToolBarTitle"));
    toolbarList->setAccessibleName(text("FPreferences.LToolBarTitle"));
    // Item i takes the main-window hint text keyed by ToolbarButtonKeys[i], the same index the
    // toolbar page used to create it.
    for (int i = 0; i < ToolbarButtonCount; ++i)
        toolbarList->item(i)->setText(
            mainWindow(QStringLiteral("FZandolin.BHint.") + QLatin1String(ToolbarButtonKeys[size_t(i)].key)));
    // Files
    filesTitle->setText(text("FPreferences.LFileTitle"));
    backup->setText(text("FPreferences.LFileBackup"));
    autoLoad->setText(text("FPreferences.LFileStartup"));
    lastUsed->setText(text("FPreferences.LFileReopen"));
    // The line edit has no label of its own, so assistive tools get the start-up caption as its
    // name.
    loadFile->setAccessibleName(text("FPreferences.LFileStartup"));
    browseFile->setText(text("FPreferences.Browse"));
    browseFile->setAccessibleName(text("FPreferences.ChooseFile"));
    recentLabel->setText(text("FPreferences.LFileNumber"));
    associate->setText(text("FPreferences.LFileAssociate"));
    // Contacts list
    listDisplay->setTitle(text("FPreferences.LContactDisplay"));
    listOperation->setTitle(text("FPreferences.LContactOperation"));
    listShortcuts->setTitle(text("FPreferences.LContactShortcut"));
    icons->setText(text("FPreferences.LContactCheckboxes"));
    hotTrack->setText(text("FPreferences.LContactHottrack"));
    indexColumn->setText(text("FPreferences.LContactIndex"));
    groupByLetter->setText(text("FPreferences.LContactGroup"));
    checkBoxes->setText(text("FPreferences.Checkbox"));
    scrollBars->setText(text("FPreferences.Scrollbar"));
    confirmDelete->setText(text("FPreferences.LContactConfirmDelete"));
    confirmUndo->setText(text("FPreferences.LContactConfirmUndo"));
    previousLabel->setText(text("FPreferences.LContactPrevious"));
    nextLabel->setText(text("FPreferences.LContactNext"));
    previousKey->setPlaceholderText(text("FPreferences.ShortcutNone"));
    nextKey->setPlaceholderText(text("FPreferences.ShortcutNone"));
    // Folders
    foldersTitle->setText(text("FPreferences.LFolderTitle"));
    sameFolder->setText(text("FPreferences.LFolderSameOption"));
    // Indices 0 to 2 match the three items the folders page created, in load, export, import
    // order.
    actions->item(0)->setText(text("FPreferences.LFolderLoad"));
    actions->item(1)->setText(text("FPreferences.LFolderExport"));
    actions->item(2)->setText(text("FPreferences.LFolderImport"));
    actions->setAccessibleName(text("FPreferences.LFolderTitle"));
    folderGroup->setTitle(text("FPreferences.LFolderFolderToUse"));
    // The radio order follows button ids 0 to 2: default folder, last used folder, then a chosen
    // folder.
    folderRadios[0]->setText(text("FPreferences.LFolderDefault"));
    folderRadios[1]->setText(text("FPreferences.LFolderLastUsed"));
    folderRadios[2]->setText(text("FPreferences.LFolderFolder"));
    folder->setAccessibleName(text("FPreferences.LFolderFolder"));
    browseFolder->setText(text("FPreferences.Browse"));
    browseFolder->setAccessibleName(text("FPreferences.ChooseFolder"));
    // Language
    languageTitle->setText(text("FPreferences.LLanguagesTitle"));
    languages->setAccessibleName(text("FPreferences.LLanguagesTitle"));
    languages->setHeaderLabels({text("FPreferences.LLanguageName"), text("FPreferences.LLanguageLocalName")});
    // History
    historyTitle->setText(text("FPreferences.TVExport"));
    storageLabel->setText(text("FPreferences.History.Label"));
    clearHistory->setText(text("FPreferences.History.Button"));
    // Modem
    modemTitle->setText(text("FPreferences.LModemLabel"));
    portLabel->setText(text("FPreferences.LModemCom"));
    modeGroup->setTitle(text("FPreferences.LModemRg1Caption"));
    modemRadios[0]->setText(text("FPreferences.LModemRb1"));
    modemRadios[1]->setText(text("FPreferences.LModemRb2"));
    methodGroup->setTitle(text("FPreferences.LModemRg2Caption"));
    modemRadios[2]->setText(text("FPreferences.LModemRb3"));
    modemRadios[3]->setText(text("FPreferences.LModemRb4"));
    // Birthday
    birthdayTitle->setText(text("BirthdayTitle"));
    showBirthday->setText(text("BirthdayRemind"));
    reminderBefore->setText(text("Birthday1"));
    reminderAfter->setText(text("Birthday2"));
    // The spin box's accessible name is the text before it and the text after it, joined by a
    // space; e.g. "A" and "B" give "A B".
    reminder->setAccessibleName(text("Birthday1") + QLatin1Char(' ') + text("Birthday2"));
}
