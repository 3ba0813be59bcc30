/*
 * Keeps one row of facts per command of the main window, turns a toolbar hint into one that also
 * shows the command's key, and gives Find Next and Find Previous their keys without letting two
 * commands share one. commandInfo() picks a row by the command's enum value, so the rows of
 * kCommands must stay in the same order as Cmd, and the array is sized by Cmd::Count.
 * setNextPreviousShortcuts() reads every command's current keys through the lookup it is given, so
 * it only sees the keys already set on the other actions when it runs.
 */
#include "app/Commands.h"

#include "settings/Settings.h"

#include <QAction>

#include <array>

namespace {
// The empty combination: a row with it gets no key, and hintWithShortcut() leaves such a command's
// hint as it is.
constexpr QKeyCombination none{};
// Each helper builds one key with its modifiers; for example, ctrlAlt(Qt::Key_S) is Ctrl+Alt+S,
// the key of Save As.
constexpr QKeyCombination ctrl(Qt::Key k)
{
    return QKeyCombination(Qt::ControlModifier, k);
}
constexpr QKeyCombination ctrlAlt(Qt::Key k)
{
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, k);
}
constexpr QKeyCombination ctrlShift(Qt::Key k)
{
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, k);
}
constexpr QKeyCombination alt(Qt::Key k)
{
    return QKeyCombination(Qt::AltModifier, k);
}

// Alt and a letter opens a menu whose title has that access key (File,
// Edit, Tools, Help and their translations): no command takes one of those.
const std::array<CommandInfo, size_t(Cmd::Count)> kCommands = {{
    {Cmd::New, "ActionNew", "New", "New", ctrl(Qt::Key_N), 0, "FZandolin.ActionFile.New", "FZandolin.BHint.New"},
    {Cmd::Open, "ActionOpen", "Open", "Open", ctrl(Qt::Key_O), 1, "FZandolin.ActionFile.Open", "FZandolin.BHint.Open"},
    {Cmd::Save, "ActionSave", "Save", "Save", ctrl(Qt::Key_S), 2, "FZandolin.ActionFile.Save", "FZandolin.BHint.Save"},
    {Cmd::SaveAs, "ActionSaveAs", "Save As", "Save as", ctrlAlt(Qt::Key_S), 3, "FZandolin.ActionFile.SaveAs",
     "FZandolin.BHint.SaveAs"},
    {Cmd::Import, "ActionImport", "Import", "Import", ctrl(Qt::Key_I), 4, "FZandolin.ActionFile.Import",
     "FZandolin.BHint.Import"},
    {Cmd::Export, "ActionExport", "Export", "Export", ctrl(Qt::Key_E), 5, "FZandolin.ActionFile.Export",
     "FZandolin.BHint.Export"},
    {Cmd::Lock, "ActionLock", "Lock", "Lock", ctrl(Qt::Key_L), 6, "FZandolin.ActionFile.Lock", "FZandolin.BHint.Lock"},
    {Cmd::Unlock, "ActionUnlock", "Unlock", "Unlock", ctrlAlt(Qt::Key_L), 7, "FZandolin.ActionFile.Unlock",
     "FZandolin.BHint.Unlock"},
    {Cmd::Encrypt, "ActionEncrypt", "Encrypt", "Encrypt", ctrl(Qt::Key_Y), 8, "FZandolin.ActionFile.Encrypt",
     "FZandolin.BHint.Encrypt"},
    {Cmd::Decrypt, "ActionDecrypt", "Decrypt", "Decrypt", ctrlAlt(Qt::Key_Y), 9, "FZandolin.ActionFile.Decrypt",
     "FZandolin.BHint.Decrypt"},
    {Cmd::Preview, "ActionPreview", "Preview", "Preview", ctrl(Qt::Key_W), 10, "FZandolin.ActionFile.Preview",
     "FZandolin.BHint.Preview"},
    {Cmd::Setup, "ActionSetup", "Setup", "Printer setup", ctrlAlt(Qt::Key_P), 11, "FZandolin.ActionFile.Setup",
     "FZandolin.BHint.Setup"},
    {Cmd::Properties, "ActionProperties", "Properties", "Properties", alt(Qt::Key_Return), 12,
     "FZandolin.ActionFile.Properties", "FZandolin.BHint.Properties"},
    {Cmd::Exit, "ActionExit", "Exit", "Exit", ctrl(Qt::Key_X), 28, "FZandolin.ActionFile.Exit", "FZandolin.BHint.Exit"},
    {Cmd::Add, "ActionAdd", "Add a contact", "Add a contact", ctrl(Qt::Key_A), 13, "FZandolin.ActionEdit.Add",
     "FZandolin.BHint.Add"},
    {Cmd::Delete, "ActionDelete", "Delete", "Delete", ctrl(Qt::Key_D), 14, "FZandolin.ActionEdit.Delete",
     "FZandolin.BHint.Delete"},
    {Cmd::Duplicate, "ActionDuplicate", "Duplicate contact", "Duplicate contact", ctrl(Qt::Key_P), 15,
     "FZandolin.ActionEdit.Duplicate", "FZandolin.BHint.Duplicate"},
    {Cmd::Undo, "ActionUndo", "Undo", "Undo", ctrl(Qt::Key_U), 16, "FZandolin.ActionEdit.Undo", "FZandolin.BHint.Undo"},
    {Cmd::Find, "ActionFind", "Find...", "Find", ctrl(Qt::Key_F), 17, "FZandolin.ActionEdit.Find",
     "FZandolin.BHint.Find"},
    {Cmd::FindNext, "ActionFindNext", "Next", "", none, -1, nullptr, nullptr},
    {Cmd::FindPrevious, "ActionFindPrevious", "Previous", "", none, -1, nullptr, nullptr},
    {Cmd::Dial, "ActionDial", "&Dial...", "Dial", alt(Qt::Key_D), 18, "FZandolin.ActionTools.Dial",
     "FZandolin.BHint.Dial"},
    {Cmd::Mail, "ActionMail", "&Send a mail", "Send a mail", alt(Qt::Key_M), 19, "FZandolin.ActionTools.Mail",
     "FZandolin.BHint.Mail"},
    {Cmd::Web, "ActionWeb", "&Go to contact's web site", "Go to contact's Web site", alt(Qt::Key_W), 20,
     "FZandolin.ActionTools.Web", "FZandolin.BHint.Web"},
    {Cmd::Copy, "ActionCopy", "&Copy address to clipboard", "Copy address to clipboard", alt(Qt::Key_C), 21,
     "FZandolin.ActionTools.Copy", "FZandolin.BHint.Copy"},
    {Cmd::Write, "ActionWrite", "&Write a document", "Write a document", ctrl(Qt::Key_T), 22,
     "FZandolin.ActionTools.Write", "FZandolin.BHint.Write"},
    {Cmd::Birthdays, "ActionBirthday", "Show &birthdays", "", alt(Qt::Key_B), -1, "FZandolin.Birthday", nullptr},
    {Cmd::History, "ActionHistory", "&History...", "History", ctrl(Qt::Key_H), 23, "FZandolin.ActionTools.History",
     "FZandolin.BHint.History"},
    {Cmd::Preferences, "ActionPreferences", "&Preferences...", "Preferences", alt(Qt::Key_P), 24,
     "FZandolin.ActionTools.Preferences", "FZandolin.BHint.Pref"},
    {Cmd::EditCategories, "ActionCategory", "Edit ca&tegories", "", ctrlShift(Qt::Key_E), -1,
     "FZandolin.ActionTools.Category", nullptr},
    {Cmd::HelpIndex, "ActionHelpIndex", "&Help index", "Help Index", QKeyCombination(Qt::Key_F1), 25,
     "FZandolin.ActionHelp.Index", "FZandolin.BHint.Help"},
    {Cmd::About, "ActionAbout", "&About", "About", none, 26, "FZandolin.ActionHelp.About", "FZandolin.BHint.About"},
    {Cmd::Support, "ActionSupport", "&Web support", "Web support", none, 27, "FZandolin.ActionHelp.Web",
     "FZandolin.BHint.Support"},
    {Cmd::Refresh, "ActionRefresh", "Refresh", "", none, -1, "FZandolin.Refresh", nullptr},
    {Cmd::ExpandAll, "ActionExpand", "Expand all", "", none, -1, "FZandolin.Expand", nullptr},
    {Cmd::CollapseAll, "ActionCollapse", "Collapse all", "", none, -1, "FZandolin.Collapse", nullptr},
    {Cmd::FindDuplicates, "ActionDuplicates", "Find d&uplicates...", "", ctrlShift(Qt::Key_D), -1,
     "FZandolin.ActionTools.Duplicates", nullptr},
}};
} // namespace

// The enum value is the row number. For example, Cmd::Exit is 13, and row 13 is the Exit row.
// Inserting a command in Cmd without inserting its row at the same place makes every later command
// read a neighbour's row.
const CommandInfo &commandInfo(Cmd c)
{
    return kCommands[size_t(c)];
}

QString hintWithShortcut(const QString &hint, QKeyCombination shortcut)
{
    // An empty hint, or a command with no key, gives the hint back unchanged, so no empty "()" is
    // ever shown.
    if (hint.isEmpty() || shortcut == QKeyCombination())
        return hint;
    // For example, "History" with Ctrl+H gives "History (Ctrl+H)", with the key written in the
    // platform's own notation.
    return QStringLiteral("%1 (%2)").arg(hint, QKeySequence(shortcut).toString(QKeySequence::NativeText));
}

void setNextPreviousShortcuts(const std::function<QAction *(Cmd)> &action, int nextCode, int previousCode)
{
    // Both keys are cleared first; otherwise the key Next or Previous already held would count as
    // taken by itself, and isFree() would refuse it.
    action(Cmd::FindNext)->setShortcut({});
    action(Cmd::FindPrevious)->setShortcut({});
    // Two commands on one key would both go deaf: a key another command has
    // stays with it, and Next or Previous takes its own default key instead
    // (settings written by older versions name Ctrl+N and Ctrl+P, the keys
    // of New and Duplicate).
    const auto isFree = [&action](const QKeySequence &key) {
        // Every command is scanned, Next and Previous included. Once Next has a key, Previous
        // cannot take the same one and goes to its own default.
        for (int c = 0; c < int(Cmd::Count); ++c)
            if (action(Cmd(c))->shortcuts().contains(key))
                return false;
        return true;
    };
    const auto assign = [&](Cmd which, int code, int fallback) {
        // An empty key skips both the fallback and the assignment, so a user who chose no key
        // keeps none rather than getting the default.
        QKeySequence key(qtKeyFromShortcutCode(code));
        if (!key.isEmpty() && !isFree(key))
            key = QKeySequence(qtKeyFromShortcutCode(fallback));
        // The fallback is checked again: if another command also holds the default key, the
        // command is left with no key at all.
        if (!key.isEmpty() && isFree(key))
            action(which)->setShortcut(key);
    };
    // A default-constructed Settings supplies the default codes of Next and Previous.
    const Settings defaults;
    // Next is assigned before Previous, so when both codes name the same key, Next keeps it. For
    // example, if both name one key, Next takes it and Previous falls back to its default.
    assign(Cmd::FindNext, nextCode, defaults.ShortcutNext);
    assign(Cmd::FindPrevious, previousCode, defaults.ShortcutPrevious);
}
