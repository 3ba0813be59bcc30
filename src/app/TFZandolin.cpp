#include "app/TFZandolin.h"

#include "app/FileCommands.h"
#include "app/HelpCommands.h"
#include "app/MainWindowTexts.h"
#include "app/QuickSearch.h"
#include "app/RecordCommands.h"
#include "app/RecordEditing.h"
#include "app/RecordForm.h"
#include "app/TFAbout.h"
#include "app/TFCatEdit.h"
#include "app/TFConfirmUndo.h"
#include "app/TFDeleteConfirmation.h"
#include "app/TFExit.h"
#include "app/TFPreference.h"
#include "app/TFProperties.h"
#include "app/WindowSettings.h"
#include "comm/CommCommands.h"
#include "crypt/TFCrypt.h"
#include "exchange/ExportCommands.h"
#include "exchange/ImportCommands.h"
#include "platform/Dialogs.h"
#include "platform/QtTranslations.h"
#include "print/PrintCommands.h"
#include "settings/IniFile.h"
#include "settings/LanguageFiles.h"
#include "settings/LanguageKeys.h"
#include "tools/TFFind.h"
#include "tools/ToolCommands.h"
#include "ui/Icons.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFZandolin::TFZandolin(const AppPaths &paths, const QStringList &args, QWidget *parent)
    : QMainWindow(parent), m_paths(paths), m_args(args)
{
    setObjectName(QStringLiteral("FZandolin"));
    setWindowTitle(QStringLiteral("Zandolin"));
    setMinimumSize(800, 600);
    createActions();
    createMenus();
    createToolbar();
    createCentre();
    // The dialogs live as long as the window and keep their state between uses.
    m_deleteConfirmation = new TFDeleteConfirmation(m_settings.ConfirmDelete, this);
    m_properties = new TFProperties(this);
    m_exit = new TFExit(this);
    m_confirmUndo = new TFConfirmUndo(m_settings.ConfirmUndo, this);
    m_about = new TFAbout(this);
    m_crypt = new TFCrypt(m_doc, this);
    createControllers();
    connectDocument();
}

TFZandolin::~TFZandolin()
{
    // Closing the window takes the focus from an open editor, whose change
    // events must not reach a book that is already going away.
    m_doc.setEditsLive(false);
    disconnect(m_form, nullptr, nullptr, nullptr);
    disconnect(m_list, nullptr, nullptr, nullptr);
    disconnect(&m_doc, nullptr, nullptr, nullptr);
    // The list reads the book whenever it lays itself out, which hiding the
    // window still does after our members are gone: leave it no rows.
    m_list->clearRows();
}

// ---------------------------------------------------------------- layout

void TFZandolin::createActions()
{
    for (int i = 0; i < int(Cmd::Count); ++i) {
        const CommandInfo &info = commandInfo(Cmd(i));
        auto *a = new QAction(commandIcon(Cmd(i)), QString::fromLatin1(info.caption), this);
        a->setObjectName(QString::fromLatin1(info.objectName));
        if (info.shortcut != QKeyCombination())
            a->setShortcut(QKeySequence(info.shortcut));
        if (*info.hint)
            a->setToolTip(hintWithShortcut(QString::fromLatin1(info.hint), info.shortcut));
        // Images show in the menus only when the settings ask for it.
        a->setIconVisibleInMenu(false);
        m_actions[size_t(i)] = a;
        addAction(a); // shortcuts work even for entries that are not on screen
    }
}

void TFZandolin::createMenus()
{
    auto menu = [this](const char *name, const QString &title, std::initializer_list<int> cmds) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        // -1 is a separator.
        for (int c : cmds)
            c < 0 ? void(m->addSeparator()) : m->addAction(action(Cmd(c)));
        return m;
    };
    using C = Cmd;
    m_fileMenu = menu("ActionFile", tr("&File"),
                      {int(C::New), int(C::Open), int(C::Save), int(C::SaveAs), int(C::Import), int(C::Export), -1,
                       int(C::Lock), int(C::Unlock), int(C::Encrypt), int(C::Decrypt), -1, int(C::Preview),
                       int(C::Setup), -1});
    // The recent books go between the last separator and this one.
    m_fileMenu->addSeparator()->setObjectName(QStringLiteral("RecentFilesEnd"));
    m_fileMenu->addAction(action(C::Properties));
    m_fileMenu->addAction(action(C::Exit));
    // Next and Previous have no menu entry: they live on the window only, so
    // their keys work. (A hidden action would ignore its key as well.)
    menu("ActionEdit", tr("&Edit"),
         {int(C::Add), int(C::Delete), int(C::Duplicate), -1, int(C::Undo), -1, int(C::Find)});
    menu("ActionTools", tr("&Tools"),
         {int(C::Dial), int(C::Mail), int(C::Web), int(C::Copy), int(C::Write), int(C::Birthdays),
          int(C::FindDuplicates), -1, int(C::History), int(C::Preferences), -1, int(C::EditCategories)});
    menu("ActionHelp", tr("&Help"), {int(C::HelpIndex), int(C::About), int(C::Support)});
}

void TFZandolin::createToolbar()
{
    m_toolbar = new QToolBar(tr("Main Toolbar?"), this);
    m_toolbar->setObjectName(QStringLiteral("TBToolbar"));
    m_toolbar->setIconSize(QSize(24, 24));
    std::array<Cmd, ToolbarButtonCount> order{};
    for (int i = 0; i < int(Cmd::Count); ++i)
        if (commandInfo(Cmd(i)).toolbarIndex >= 0)
            order[size_t(commandInfo(Cmd(i)).toolbarIndex)] = Cmd(i);
    // Each button sits in an action of its own, so the "Icones" settings can
    // hide a button without hiding the command in the menus.
    for (size_t i = 0; i < order.size(); ++i) {
        auto *button = new QToolButton(m_toolbar);
        button->setDefaultAction(action(order[i]));
        button->setObjectName(QStringLiteral("TB") + QLatin1String(ToolbarButtonKeys[i].key));
        button->setAutoRaise(true);
        button->setIconSize(m_toolbar->iconSize());
        m_toolbarSlots[i] = m_toolbar->addWidget(button);
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

QWidget *TFZandolin::toolbarButton(Cmd c) const
{
    const int pos = commandInfo(c).toolbarIndex;
    return pos < 0 ? nullptr : m_toolbar->widgetForAction(m_toolbarSlots[size_t(pos)]);
}

void TFZandolin::createCentre()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_filter = new QComboBox(m_panel);
    m_filter->setObjectName(QStringLiteral("ICBChoise"));
    m_filter->setIconSize(QSize(16, 16));
    m_searchBox = new QLineEdit(m_panel);
    m_searchBox->setObjectName(QStringLiteral("SearchBox"));
    m_list = new ContactList(m_doc.state(), m_panel);
    m_form = new RecordForm(this);
    fillListPopup();
    m_categories.showIn(m_filter, m_form->categoryPicker(),
                        [this](const QList<QIcon> &icons) { m_list->contactModel()->setCategoryImages(icons); });

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(m_searchBox);
    panelLayout->addWidget(m_list, 1);
    panelLayout->addWidget(m_filter);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("JvSplitter1"));
    m_splitter->addWidget(m_panel);
    m_splitter->addWidget(m_form);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { resizeLayout(); });
    setCentralWidget(m_splitter);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i) {
        m_panels[size_t(i)] = new QLabel(bar);
        m_panels[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[size_t(i)]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(m_panels[size_t(i)], i == 0 ? 1 : 0);
    }
    // What the last import or export did, at the right of the first panel
    // (which shows only a short lock state at its left); it goes after a
    // while.
    m_notice = new QLabel(m_panels[0]);
    m_notice->setObjectName(QStringLiteral("StatusNotice"));
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *noticeLayout = new QHBoxLayout(m_panels[0]);
    noticeLayout->setContentsMargins(96, 0, 4, 0);
    noticeLayout->addWidget(m_notice);
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(20000);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QLabel::clear);
    setStatusBar(bar);
}

void TFZandolin::showStatusNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setToolTip(text);
    m_noticeTimer->start();
}

QTabWidget *TFZandolin::pages() const
{
    return m_form;
}

void TFZandolin::fillListPopup()
{
    QMenu *m = m_list->popupMenu();
    for (int c : {int(Cmd::Add), int(Cmd::Delete), int(Cmd::Duplicate), -1, int(Cmd::Refresh), int(Cmd::Lock),
                  int(Cmd::Unlock), -1, int(Cmd::ExpandAll), int(Cmd::CollapseAll)})
        c < 0 ? void(m->addSeparator()) : m->addAction(action(Cmd(c)));
}

void TFZandolin::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    resizeLayout();
}

void TFZandolin::resizeLayout()
{
    m_panels[0]->setFixedWidth(qMax(0, width() - 275));
    m_panels[1]->setFixedWidth(75);
    m_panels[2]->setFixedWidth(200);
}

// ---------------------------------------------------------------- wiring

void TFZandolin::createControllers()
{
    m_editing = new RecordEditing(m_doc, m_list, m_form, m_filter, this);
    connect(m_editing, &RecordEditing::stateChanged, this, &TFZandolin::refreshState);
    m_search = new QuickSearch(
        m_doc, m_list, m_searchBox,
        [this] {
            m_editing->rebuildList();
            m_editing->clearForm();
            refreshState();
        },
        this);
    connect(m_search, &QuickSearch::changed, this, &TFZandolin::refreshStatusBar);
    // The filter picked again: the search counts what the new filter lists.
    connect(m_filter, &QComboBox::activated, m_search, &QuickSearch::refresh);
    auto *toSearch = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    connect(toSearch, &QShortcut::activated, this, [this] {
        if (!m_searchBox->isEnabled())
            return;
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
        m_searchBox->selectAll();
    });
    applySearchTexts();
    // Whatever selects a contact (the user, a command, find), the commands
    // and the status bar follow.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFZandolin::refreshState);

    m_records = new RecordCommands({m_doc, m_settings, m_texts, *m_editing, m_list, m_form, m_filter,
                                    m_deleteConfirmation, m_confirmUndo},
                                   this);
    connect(action(Cmd::Add), &QAction::triggered, m_records, &RecordCommands::TBAddClick);
    connect(action(Cmd::Delete), &QAction::triggered, m_records, &RecordCommands::TBDeleteClick);
    connect(action(Cmd::Duplicate), &QAction::triggered, m_records, &RecordCommands::TBDuplicateClick);
    connect(action(Cmd::Lock), &QAction::triggered, m_records, [this] { m_records->setSelectedLock(true); });
    connect(action(Cmd::Unlock), &QAction::triggered, m_records, [this] { m_records->setSelectedLock(false); });
    connect(action(Cmd::Undo), &QAction::triggered, m_records, &RecordCommands::TBUndoClick);
    connect(action(Cmd::Refresh), &QAction::triggered, m_editing, &RecordEditing::refresh);
    connect(action(Cmd::ExpandAll), &QAction::triggered, m_list, &ContactList::expandAllGroups);
    connect(action(Cmd::CollapseAll), &QAction::triggered, m_list, &ContactList::collapseAllGroups);

    FileCommands::Context files{m_doc,
                                m_settings,
                                m_texts,
                                m_paths,
                                this,
                                m_fileMenu,
                                m_exit,
                                m_properties,
                                [this](Cmd c) { return action(c); },
                                [this] {
                                    if (m_filter->count() > 0)
                                        m_filter->setCurrentIndex(0);
                                }};
    m_files = new FileCommands(std::move(files), this);
    connect(action(Cmd::New), &QAction::triggered, m_files, &FileCommands::TBNewClick);
    connect(action(Cmd::Open), &QAction::triggered, m_files, &FileCommands::TBOpenClick);
    connect(action(Cmd::Save), &QAction::triggered, m_files, [this] { m_files->TBSaveClick(); });
    connect(action(Cmd::SaveAs), &QAction::triggered, m_files, [this] { m_files->TBSaveAsClick(); });
    connect(action(Cmd::Setup), &QAction::triggered, m_files, &FileCommands::TBSetupClick);
    connect(action(Cmd::Properties), &QAction::triggered, m_files, &FileCommands::TBPropertiesClick);
    connect(action(Cmd::Exit), &QAction::triggered, this, [this] {
        if (!m_files->confirmLeave())
            return;
        m_exiting = true;
        close();
    });
    connect(action(Cmd::Encrypt), &QAction::triggered, m_crypt, &TFCrypt::run);
    connect(action(Cmd::Decrypt), &QAction::triggered, m_crypt, &TFCrypt::run);
    connect(action(Cmd::About), &QAction::triggered, m_about, &QDialog::exec);
    connect(action(Cmd::EditCategories), &QAction::triggered, this, &TFZandolin::showCategoryEditor);
    connect(action(Cmd::Preferences), &QAction::triggered, this, &TFZandolin::showPreferences);

    ToolCommands::Context tools{m_doc,
                                m_settings,
                                this,
                                [this] { return selectedRecord(); },
                                [this] { return qMax(0, m_filter->currentIndex()); },
                                [this] {
                                    // Equal names in groups not yet shown take their order first.
                                    m_list->sortAllLevels();
                                    return m_list->recordsInItemOrder();
                                },
                                [this](int n) {
                                    // Selecting from here is the program's doing, so the list's
                                    // own selection handling does not run: the contact is shown
                                    // explicitly.
                                    if (!m_doc.isValid(n) || !m_list->selectRecord(n))
                                        return false;
                                    refreshState();
                                    m_editing->showRecord(n);
                                    return true;
                                }};
    m_tools = new ToolCommands(std::move(tools), this);
    connect(action(Cmd::Find), &QAction::triggered, m_tools, &ToolCommands::showFind);
    connect(action(Cmd::FindNext), &QAction::triggered, m_tools, &ToolCommands::findNext);
    connect(action(Cmd::FindPrevious), &QAction::triggered, m_tools, &ToolCommands::findPrevious);
    connect(action(Cmd::Birthdays), &QAction::triggered, m_tools, &ToolCommands::showBirthdays);
    connect(action(Cmd::FindDuplicates), &QAction::triggered, m_tools, &ToolCommands::showDuplicates);
    // Every load builds the reminders anew; a new book has none.
    connect(m_files, &FileCommands::bookLoaded, m_tools, &ToolCommands::scanBirthdays);
    connect(m_files, &FileCommands::bookOpened, m_tools, &ToolCommands::showBirthdaysIfAny);
    connect(m_files, &FileCommands::bookCleared, m_tools, &ToolCommands::clearBirthdays);

    m_export = new ExportCommands({m_doc, m_settings, m_texts, m_paths, m_output, this,
                                   [this] { return m_list->listedRows(); },
                                   [this] { m_editing->putInFirstNameOrder(); },
                                   // A passing message: the panels come back after it.
                                   [this](const QString &message) { showStatusNotice(message); }},
                                  this);
    connect(action(Cmd::Export), &QAction::triggered, m_export, &ExportCommands::TBExportClick);
    // Preview takes its contacts as export does, and prints on the printer of Printer setup.
    m_print = new PrintCommands({m_doc, m_settings, m_texts, m_paths, m_output, this,
                                 [this] { return m_list->listedRows(); }, [this] { m_editing->putInFirstNameOrder(); },
                                 [this]() -> QPrinter & { return m_files->printer(); }},
                                this);
    connect(action(Cmd::Preview), &QAction::triggered, m_print, &PrintCommands::TBPreviewClick);
    m_import = new ImportCommands({m_doc, m_texts, this, [this](const QString &t) { showStatusNotice(t); }}, this);
    connect(action(Cmd::Import), &QAction::triggered, m_import, &ImportCommands::TBImportClick);

    m_comm = new CommCommands({m_doc, m_texts, this, [this] { return selectedRecord(); }, m_form, &m_settings}, this);
    connect(action(Cmd::Copy), &QAction::triggered, m_comm, &CommCommands::TBCopyClick);
    connect(action(Cmd::Write), &QAction::triggered, m_comm, &CommCommands::TBWriteClick);
    connect(action(Cmd::Dial), &QAction::triggered, m_comm, [this] { m_comm->dial(0); });
    connect(action(Cmd::History), &QAction::triggered, m_comm, &CommCommands::TBHistoryClick);
    connect(action(Cmd::Mail), &QAction::triggered, m_comm, &CommCommands::TBMailClick);
    connect(action(Cmd::Web), &QAction::triggered, m_comm, &CommCommands::TBWebClick);
    // The buttons behind the phone, e-mail, web and messenger edits dial or
    // open their field; each is usable only while its field holds a text.
    connect(m_form, &RecordForm::speedButtonClicked, m_comm, &CommCommands::speedButtonClicked);
    connect(m_form, &RecordForm::fieldChanged, m_comm, [this](int slot) { m_comm->refreshFieldButtons(slot); });

    m_help = new HelpCommands(m_paths, this, this);
    connect(action(Cmd::HelpIndex), &QAction::triggered, m_help, &HelpCommands::TBHelpClick);
    connect(action(Cmd::Support), &QAction::triggered, m_help, &HelpCommands::TBSupportClick);
}

void TFZandolin::applyNewBookCodePage()
{
    CodePage page = CodePage::Utf8;
    if (!BookCodec::fromName(m_settings.NewBookCodePage, page))
        page = CodePage::Utf8;
    m_doc.setNewBookCodePage(page);
    m_form->setCodec(m_doc.codec());
}

bool TFZandolin::askToConvert(const QString &characters)
{
    const auto word = [this](const char *key) {
        const QString t = m_texts.text("CodePage", key);
        return t.isEmpty() ? LanguageKeys::defaultText("CodePage", key) : t;
    };
    const QString question = word("ConvertQuestion").arg(characters);
    if (Dialogs::question(this, word("ConvertTitle"), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    return checked(m_doc.convertTo(CodePage::Utf8));
}

void TFZandolin::connectDocument()
{
    // The form reads and writes texts in the book's code page; a character
    // the book cannot hold asks to convert it.
    m_form->setCodec(m_doc.codec());
    m_form->setConvertHook([this](const QString &characters) { return askToConvert(characters); });
    connect(&m_doc, &BookDocument::codePageChanged, this, [this] {
        m_form->setCodec(m_doc.codec());
        if (const int sel = selectedRecord(); sel >= 0)
            m_form->rebase(m_doc.record(sel));
        m_list->viewport()->update();
        refreshState();
    });
    // Whoever shows a record lets go of it before every record changes.
    connect(&m_doc, &BookDocument::aboutToReset, m_editing, &RecordEditing::clearForm);
    connect(&m_doc, &BookDocument::reset, this, [this] {
        m_form->setCodec(m_doc.codec());
        m_editing->rebuildList();
        refreshState();
    });
    connect(&m_doc, &BookDocument::recordsInserted, this, [this](int first, int count) {
        // One new contact at the end waits at the end of the list until the
        // next rebuild puts it in its place; many are listed by a rebuild,
        // and so is one put back among the others, which moves the numbers
        // every row after it carries.
        if (count == 1 && first == m_doc.count() - 1)
            m_list->addTopLevelItem(first);
        else
            m_editing->rebuildList();
        refreshState();
    });
    connect(&m_doc, &BookDocument::recordsRemoved, this, [this] {
        m_editing->rebuildList();
        refreshState();
    });
    connect(&m_doc, &BookDocument::recordChanged, this, [this](int n) {
        m_list->recordChanged(n);
        refreshState();
    });
    connect(&m_doc, &BookDocument::modifiedChanged, this, &TFZandolin::refreshStatusBar);
    connect(&m_doc, &BookDocument::encryptionChanged, this, &TFZandolin::refreshState);
}

int TFZandolin::selectedRecord() const
{
    return m_editing->selectedRecord();
}

void TFZandolin::refreshState()
{
    refreshCommands();
    refreshStatusBar();
}

void TFZandolin::refreshCommands()
{
    const int sel = selectedRecord();
    const bool encrypted = m_doc.isEncrypted();
    const bool contact = !encrypted && sel >= 0;
    const bool locked = contact && m_doc.record(sel).Locked;
    for (Cmd c : {Cmd::Delete, Cmd::Duplicate, Cmd::Copy, Cmd::Mail, Cmd::Web, Cmd::Write, Cmd::Dial})
        action(c)->setEnabled(contact);
    action(Cmd::Add)->setEnabled(!encrypted);
    action(Cmd::Encrypt)->setEnabled(!encrypted);
    action(Cmd::Decrypt)->setEnabled(encrypted);
    action(Cmd::Lock)->setEnabled(contact && !locked);
    action(Cmd::Unlock)->setEnabled(contact && locked);
    m_form->setEditable(contact && !locked);
    if (m_comm)
        m_comm->refreshFieldButtons();
}

void TFZandolin::refreshStatusBar()
{
    const int sel = selectedRecord();
    QString state;
    if (m_doc.isEncrypted())
        state = m_texts.Crypted;
    else if (sel >= 0)
        state = m_doc.record(sel).Locked ? m_texts.LockCaption : m_texts.UnLockCaption;
    m_panels[0]->setText(state);
    m_panels[1]->setText(m_doc.isModified() ? m_texts.Modified : QString());
    if (m_search && m_search->shownCount() >= 0)
        m_panels[2]->setText(searchText("Count").arg(m_search->shownCount()).arg(m_doc.count()));
    else
        m_panels[2]->setText(m_texts.ContactText + QString::number(m_doc.count()));
}

// ---------------------------------------------------------------- the controllers' windows

TFFind *TFZandolin::findWindow() const
{
    return m_tools->findWindow();
}

TFBirthday *TFZandolin::birthdayWindow() const
{
    return m_tools->birthdayWindow();
}

const BirthdayList &TFZandolin::birthdays() const
{
    return m_tools->birthdays();
}

const RecentList &TFZandolin::recentFiles() const
{
    return m_files->recentFiles();
}

QList<QAction *> TFZandolin::recentFileActions() const
{
    return m_files->recentFileActions();
}

QPrinter &TFZandolin::printer()
{
    return m_files->printer();
}

// ---------------------------------------------------------------- language

void TFZandolin::LoadLanguage(const QString &language)
{
    const QString path = LanguageFiles::find(m_paths, language);
    if (path.isEmpty()) {
        // A fixed text, the same in every language.
        Dialogs::error(this, QStringLiteral("Fichier langue inexistant"));
        return; // every text stays as it was
    }
    m_texts.read(IniFile(path));
    // The toolkit's own buttons and dialogs speak the same language.
    QtTranslations::use(QFileInfo(path).completeBaseName());
    // This window first, then every window that shows texts of its own.
    applyLanguage(m_texts);
    for (QWidget *w : findChildren<QWidget *>())
        if (auto *target = dynamic_cast<LanguageTarget *>(w))
            target->applyLanguage(m_texts);
    refreshStatusBar();
}

void TFZandolin::applyLanguage(const Texts &texts)
{
    MainWindowTexts::apply({this, m_toolbar, [this](Cmd c) { return action(c); }, m_list, m_form, m_filter}, texts);
    applySearchTexts();
}

QString TFZandolin::searchText(const char *key) const
{
    const QString t = m_texts.loaded ? m_texts.text("Search", key) : QString();
    return t.isEmpty() ? LanguageKeys::defaultText("Search", key) : t;
}

void TFZandolin::applySearchTexts()
{
    if (!m_search)
        return;
    m_search->setTexts({searchText("Placeholder"), searchText("Name"), searchText("Encrypted"), searchText("Empty")});
    if (m_search->active())
        m_search->refresh();
}

// ---------------------------------------------------------------- show, close

void TFZandolin::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFZandolin::applyToolbarVisibility()
{
    for (size_t i = 0; i < m_toolbarSlots.size(); ++i)
        m_toolbarSlots[i]->setVisible(m_settings.Icones[i]);
}

void TFZandolin::FormShow()
{
    m_shown = true;
    const IniFile ini(m_paths.settingsFile());
    // The first argument is the book to open, whatever AutoLoad says.
    const QString argBook = m_args.isEmpty() ? QString() : m_args.first();
    // Language, folders, list and confirmation settings; the language file
    // sets every caption and message text.
    m_settings.read(ini, m_paths);
    applyNewBookCodePage();
    m_help->setHelpLanguage(m_settings.Language);
    LoadLanguage(m_settings.Language);
    refreshStatusBar();
    // The recent books, read before the start-up book: a book that fails
    // to load must not leave the list empty for the next Open to store over
    // the entries kept in the settings file.
    m_files->loadRecentFiles(ini);
    applyToolbarVisibility();
    // Nothing is selected yet: delete off, form read-only.
    action(Cmd::Delete)->setEnabled(false);
    m_form->setEditable(false);
    // Grouping, first names first, the (empty) list, the filter on "All".
    m_list->applySettings(m_settings);
    if (m_filter->count() > 0)
        m_filter->setCurrentIndex(0);
    m_editing->rebuildList();
    // The start-up book.
    const QString startBook = !argBook.isEmpty() ? argBook : (m_settings.AutoLoad ? m_settings.LoadFile : QString());
    if (!startBook.isEmpty())
        m_doc.setFileName(QFileInfo(startBook).absoluteFilePath());
    if (!startBook.isEmpty() && QFileInfo(startBook).isFile()) {
        if (!m_files->loadBook(startBook))
            return; // the rest of the start-up settings are not applied after a failed load
    }
    const WindowSettings::Widgets widgets{this, m_toolbar, m_splitter, m_list};
    WindowSettings::restoreToolbarPosition(widgets, ini);
    // Count panel, display settings, find shortcuts.
    WindowSettings::applyDisplay(widgets, m_settings, QList<QAction *>(m_actions.begin(), m_actions.end()));
    setNextPreviousShortcuts([this](Cmd c) { return action(c); }, m_settings.ShortcutNext, m_settings.ShortcutPrevious);
    refreshState();
    // Birthdays of the start-up book.
    m_tools->showBirthdaysIfAny();
    WindowSettings::applyGeometry(widgets, m_settings);
    resizeLayout();
    // Help requests go to the help file of the language.
    m_help->checkHelpFile();
    // The user's categories; when their images cannot be read the user is
    // told and the built-in ones stay.
    if (m_settings.CategoriesModified) {
        if (checked(m_categories.loadUserFiles(m_paths)))
            m_filter->setCurrentIndex(0);
    }
}

void TFZandolin::showCategoryEditor()
{
    if (!m_catEdit) {
        TFCatEdit::Context c{m_paths,
                             m_categories,
                             m_doc,
                             m_settings,
                             [this] { m_list->collapseAllGroups(); },
                             [this] {
                                 if (m_filter->count() > 0)
                                     m_filter->setCurrentIndex(0);
                                 m_editing->rebuildList();
                                 m_editing->clearForm();
                                 refreshState();
                             },
                             [this](int p) {
                                 return p < m_filter->count() ? m_filter->itemText(p)
                                                              : QString::fromLatin1(CategoryTable::builtInName(p));
                             },
                             [this] {
                                 if (const int n = selectedRecord(); n >= 0)
                                     m_editing->showRecord(n, false);
                             },
                             [this] { return m_files->TBSaveClick(); }};
        m_catEdit = new TFCatEdit(std::move(c), this);
        if (m_texts.loaded)
            m_catEdit->applyLanguage(m_texts);
    }
    m_catEdit->FormShow();
    m_catEdit->show();
    m_catEdit->raise();
    m_catEdit->activateWindow();
}

QString TFZandolin::commandUsing(QKeyCombination key) const
{
    const QKeySequence seq(key);
    const auto plain = [](QString caption) { return caption.remove(QLatin1Char('&')); };
    for (int c = 0; c < int(Cmd::Count); ++c)
        if (Cmd(c) != Cmd::FindNext && Cmd(c) != Cmd::FindPrevious && action(Cmd(c))->shortcuts().contains(seq))
            return plain(action(Cmd(c))->text());
    // Ctrl+K goes to the search box.
    if (seq == QKeySequence(Qt::CTRL | Qt::Key_K))
        return plain(searchText("Name"));
    // Alt and a menu's access key opens that menu.
    for (QAction *menu : menuBar()->actions())
        if (!menu->text().isEmpty() && QKeySequence::mnemonic(menu->text()) == seq)
            return plain(menu->text());
    return {};
}

void TFZandolin::showPreferences()
{
    if (!m_preferences) {
        const WindowSettings::Widgets widgets{this, m_toolbar, m_splitter, m_list};
        TFPreference::Context c{m_paths,
                                m_settings,
                                m_texts,
                                m_doc,
                                m_list,
                                [this](Cmd c) { return action(c); },
                                [this](QKeyCombination key) { return commandUsing(key); },
                                [this](int i) { return m_toolbarSlots[size_t(i)]->isVisible(); },
                                [this](int i, bool on) { m_toolbarSlots[size_t(i)]->setVisible(on); },
                                [this](const QString &language) {
                                    m_help->setHelpLanguage(language);
                                    m_help->checkHelpFile();
                                    LoadLanguage(language);
                                    // The find window takes the new texts as it shows again.
                                    if (TFFind *find = findWindow(); find && find->isVisible()) {
                                        find->hide();
                                        find->show();
                                    }
                                },
                                [this, widgets] {
                                    WindowSettings::applyDisplay(widgets, m_settings,
                                                                 QList<QAction *>(m_actions.begin(), m_actions.end()));
                                },
                                [this] { return m_files->recentFiles().max(); },
                                [this](int max) { m_files->setRecentMaximum(max); },
                                [this] {
                                    m_editing->rebuildList();
                                    refreshState();
                                },
                                [this] { m_list->sortAllLevels(); },
                                [this] { refreshState(); },
                                [this](int context) { m_help->showHelpContext(context); },
                                QCoreApplication::applicationFilePath()};
        m_preferences = new TFPreference(std::move(c), this);
    }
    // The letter groups open before stay open.
    const ContactList::ExpandedState expanded = m_list->saveExpandedState();
    m_preferences->execPreferences();
    m_list->restoreExpandedState(expanded);
}

bool TFZandolin::checked(const Status &s)
{
    if (s)
        return true;
    Dialogs::error(this, s.message);
    return false;
}

void TFZandolin::closeEvent(QCloseEvent *e)
{
    if (m_exiting) {
        // Leaving through Exit writes neither the geometry nor the toolbar layout.
        e->accept();
        return;
    }
    const WindowSettings::Widgets widgets{this, m_toolbar, m_splitter, m_list};
    IniFile ini(m_paths.settingsFile());
    checked(WindowSettings::saveToolbarPosition(widgets, ini));
    if (!m_files->confirmLeave()) {
        e->ignore();
        return;
    }
    IniFile after(m_paths.settingsFile());
    checked(WindowSettings::writeGeometry(widgets, m_settings, after));
    e->accept();
}
