/*
 * The HTML page of the export dialog: a toolbar of New, Open with a drop-down of recent templates,
 * Save, Save as, a tag menu that puts macros into the editor, and a label naming the current file.
 * Open and the recent menu go through load, which decodes a file into the editor. Save and Save as
 * go through write, which encodes the editor's text with fileBytes. m_current is the file Save
 * writes to, and setCurrent keeps it and the label in step. remember adds a file to the recent
 * list, rebuilds the menu and stores the list in the settings file.
 */
#include "exchange/TemplatePage.h"

#include "core/AppPaths.h"
#include "core/Codec.h"
#include "core/WholeFile.h"
#include "exchange/TagMenu.h"
#include "exchange/TemplateEditor.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/Texts.h"
#include "ui/Icons.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The settings section that remember stores the recent list under and loadRecentList reads it
// from.
const QString kRecentSection = QStringLiteral("MRUExport");

// A template as a file: every line ended by CR LF, in the book's code page
// when it holds every character, else in UTF-8 with a byte order mark (which
// the template reader recognises), so no character is ever lost.
QByteArray fileBytes(const QString &text)
{
    QString lines = text;
    // A non-empty text gets a final break so its last line also ends in CR LF: "a\nb" is written
    // as "a\r\nb\r\n". An empty text gets none.
    if (!lines.isEmpty() && !lines.endsWith(QLatin1Char('\n')))
        lines += QLatin1Char('\n');
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The line breaks are changed before encoding, so both branches carry CR LF. UTF-8 is used
    // only when some character does not fit the book's code page.
    if (Codec::canEncode(lines))
        return Codec::encode(lines);
    return QByteArray("\xEF\xBB\xBF") + lines.toUtf8();
}

} // namespace

TemplatePage::TemplatePage(const AppPaths &paths, QWidget *parent) : QWidget(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("TSHTML"));
    m_editor = new TemplateEditor(this);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBarTemplate"));
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Each command is an action added to the page itself, so its shortcut fires through the page.
    // The hint is its text and tooltip until applyLanguage finds a translation.
    auto command = [this](const char *name, const QIcon &icon, const char *hint, const QKeySequence &key) {
        auto *a = new QAction(icon, QLatin1String(hint), this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QLatin1String(hint));
        a->setShortcut(key);
        // The page's keys, whatever has the focus in it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    m_new = command("TBNew", commandIcon(Cmd::New), "New template", QKeySequence(Qt::CTRL | Qt::Key_N));
    m_open = command("TBOpen", commandIcon(Cmd::Open), "Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    m_save = command("TBSave", commandIcon(Cmd::Save), "Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveAs = command("TBSaveAs", commandIcon(Cmd::SaveAs), "Save as...",
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_new, &QAction::triggered, this, &TemplatePage::TBNewClick);
    connect(m_open, &QAction::triggered, this, &TemplatePage::TBOpenClick);
    connect(m_save, &QAction::triggered, this, &TemplatePage::TBSaveClick);
    connect(m_saveAs, &QAction::triggered, this, &TemplatePage::TBSaveAsClick);

    m_toolbar->addAction(m_new);
    // Open, with the recent templates in its drop-down.
    m_openButton = new QToolButton(m_toolbar);
    m_openButton->setObjectName(QStringLiteral("TBOpenButton"));
    // The button's main part triggers Open, and its arrow shows the recent menu that
    // rebuildRecentMenu fills.
    m_openButton->setDefaultAction(m_open);
    m_openButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_recentMenu = new QMenu(m_openButton);
    m_recentMenu->setObjectName(QStringLiteral("RecentMenu"));
    m_openButton->setMenu(m_recentMenu);
    m_toolbar->addWidget(m_openButton);
    m_toolbar->addAction(m_save);
    m_toolbar->addAction(m_saveAs);
    m_toolbar->addSeparator();

    m_tagButton = new QToolButton(m_toolbar);
    m_tagButton->setObjectName(QStringLiteral("TBInsertTag"));
    // The tag button only opens its menu. A chosen macro reaches the editor through macroChosen
    // and insertMacro.
    m_tagButton->setPopupMode(QToolButton::InstantPopup);
    m_tagButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *tags = new TagMenu(m_tagButton);
    m_tagButton->setMenu(tags);
    m_tagButton->setText(tags->title());
    connect(tags, &TagMenu::macroChosen, m_editor, &TemplateEditor::insertMacro);
    m_toolbar->addWidget(m_tagButton);
    m_toolbar->addSeparator();

    m_name = new QLabel(m_toolbar);
    m_name->setObjectName(QStringLiteral("LTemplateName"));
    m_name->setContentsMargins(6, 0, 6, 0);
    m_name->setTextInteractionFlags(Qt::NoTextInteraction);
    m_toolbar->addWidget(m_name);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolbar);
    // Stretch 1 gives the editor all the height the toolbar leaves.
    layout->addWidget(m_editor, 1);
}

void TemplatePage::applyLanguage(const Texts &texts)
{
    // A key with no text in the language file leaves the current English text and tooltip in
    // place.
    const auto hint = [&texts](QAction *a, const char *key) {
        if (const QString t = texts.text("Export", key); !t.isEmpty()) {
            a->setText(t);
            a->setToolTip(t);
        }
    };
    hint(m_new, "Export.NewHint");
    hint(m_open, "Export.OpenHint");
    hint(m_save, "Export.SaveHint");
    hint(m_saveAs, "Export.SaveAsHint");
    // The filter's description for the Open dialog; TBOpenClick adds the file patterns after it.
    if (const QString t = texts.text("Export", "Export.HtmlFilter"); !t.isEmpty())
        m_htmlFilter = t;
    // The menu is the TagMenu set in the constructor. Its title is read again because a new
    // language changes it.
    auto *tags = static_cast<TagMenu *>(m_tagButton->menu());
    tags->applyLanguage(texts);
    m_tagButton->setText(tags->title());
    m_editor->applyLanguage(texts);
}

QString TemplatePage::shownName() const
{
    return m_name->text();
}

// ---------------------------------------------------------------- New, Open

void TemplatePage::TBNewClick()
{
    m_editor->clearAll();
    // A new template has no file yet: Save asks for a name rather than
    // writing the empty text over the template last opened.
    setCurrent(QString());
}

void TemplatePage::TBOpenClick()
{
    // The dialog's title is the Open action's tooltip, so it follows the language.
    const QString name = Dialogs::getOpenFileName(this, m_open->toolTip(), m_paths.templateDir(),
                                                  m_htmlFilter + QStringLiteral(" (*.htm *.html)"));
    if (name.isEmpty())
        return;
    // m_current and the recent list hold full paths.
    const QString full = QFileInfo(name).absoluteFilePath();
    // When reading fails, the editor, the current file and the recent list stay as they were.
    if (!load(full))
        return;
    setCurrent(full);
    remember(full);
}

void TemplatePage::openRecent(const QString &fileName)
{
    // A template that has gone stays in the list: the user is told why it
    // did not open and may put it back.
    if (load(fileName))
        setCurrent(fileName);
}

bool TemplatePage::load(const QString &fileName)
{
    // A file larger than MaxTemplateBytes, or one that cannot be read, gives a message shown in an
    // error dialog.
    const Result<QByteArray> r = WholeFile::read(fileName, MaxTemplateBytes);
    if (!r) {
        Dialogs::error(this, r.message);
        return false;
    }
    m_editor->setTemplateText(Codec::decodeTextFile(r.value));
    return true;
}

// ---------------------------------------------------------------- Save, Save as

bool TemplatePage::write(const QString &fileName)
{
    // A failed save is shown by succeeded and gives false.
    return succeeded(WholeFile::save(fileName, fileBytes(m_editor->templateText())));
}

QString TemplatePage::askSaveName()
{
    // An empty name means the dialog was cancelled. No file filter is passed.
    const QString name = Dialogs::getSaveFileName(this, m_saveAs->toolTip(), m_paths.templateDir(), QString());
    return name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
}

void TemplatePage::TBSaveClick()
{
    // With a current file, Save writes straight there without asking and leaves the recent list
    // alone. A failed write keeps the current file.
    if (!m_current.isEmpty()) {
        write(m_current);
        return;
    }
    const QString name = askSaveName();
    // m_current changes only when the write succeeds. Unlike Save as, a name chosen here is not
    // added to the recent list.
    if (!name.isEmpty() && write(name))
        m_current = name;
    // Refreshes the label either way; after a cancel, m_current is still empty.
    setCurrent(m_current);
}

void TemplatePage::TBSaveAsClick()
{
    const QString name = askSaveName();
    // A cancel or a failed write leaves the current file and the recent list unchanged.
    if (name.isEmpty() || !write(name))
        return;
    // From now on Save writes there, and the toolbar says so.
    setCurrent(name);
    remember(name);
}

void TemplatePage::setCurrent(const QString &fileName)
{
    m_current = fileName;
    // The label shows only the file name; the tooltip shows the full path in native separators. An
    // empty name clears both.
    m_name->setText(fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName());
    m_name->setToolTip(QDir::toNativeSeparators(fileName));
}

// ---------------------------------------------------------------- recent templates

void TemplatePage::remember(const QString &fileName)
{
    m_recent.add(fileName);
    rebuildRecentMenu();
    IniFile ini(m_paths.settingsFile());
    // Failing to store the list is shown as an error, but the menu is already rebuilt.
    succeeded(m_recent.store(ini, kRecentSection));
}

void TemplatePage::loadRecentList()
{
    m_recent.load(IniFile(m_paths.settingsFile()), kRecentSection);
    rebuildRecentMenu();
}

void TemplatePage::rebuildRecentMenu()
{
    m_recentMenu->clear();
    for (const QString &file : m_recent.items()) {
        // The caption drops the folder and the last suffix: "my.page.htm" shows as "my.page".
        QString caption = QFileInfo(file).completeBaseName();
        // Doubling '&' keeps the menu from taking it as a shortcut mark: "A & B" is shown as
        // written.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = m_recentMenu->addAction(caption);
        a->setData(file);
        a->setToolTip(QDir::toNativeSeparators(file));
        // Each entry captures its own path by value. QMenu::clear deletes these menu-owned
        // actions, and their connections go with them.
        connect(a, &QAction::triggered, this, [this, file] { openRecent(file); });
    }
    m_recentMenu->setToolTipsVisible(true);
    // An empty list disables the menu.
    m_recentMenu->setEnabled(!m_recent.items().isEmpty());
}

bool TemplatePage::succeeded(const Status &s)
{
    // Returns false for a failed status after showing its message, so callers only need to check
    // the result.
    if (s)
        return true;
    Dialogs::error(this, s.message);
    return false;
}
