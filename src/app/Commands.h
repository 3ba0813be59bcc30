#pragma once

#include <QKeySequence>

#include <functional>

class QAction;

// Every command of the main window. A command is one QAction shared by the
// menu, the toolbar and the list's popup menu, so enabling it once enables
// it everywhere. commandInfo() is the one place that knows a command's
// object name, built-in caption and hint, language keys, key and toolbar
// position.
enum class Cmd {
    New,
    Open,
    Save,
    SaveAs,
    Import,
    Export,
    Lock,
    Unlock,
    Encrypt,
    Decrypt,
    Preview,
    Setup,
    Properties,
    Exit,
    Add,
    Delete,
    Duplicate,
    Undo,
    Find,
    FindNext,
    FindPrevious,
    Dial,
    Mail,
    Web,
    Copy,
    Write,
    Birthdays,
    History,
    Preferences,
    EditCategories,
    HelpIndex,
    About,
    Support,
    Refresh,
    ExpandAll,
    CollapseAll,
    FindDuplicates,
    Count
};

struct CommandInfo
{
    Cmd cmd;
    const char *objectName; // the action's object name
    const char *caption;    // built-in caption (menu)
    const char *hint;       // built-in toolbar hint
    QKeyCombination shortcut;
    int toolbarIndex;       // position on the toolbar (the "Icones" order), -1 when not there
    const char *captionKey; // language key of the caption ("Main Window" section), null for none
    const char *hintKey;    // language key of the toolbar hint, null for none
};

const CommandInfo &commandInfo(Cmd c);

// A toolbar hint followed by the command's key, "Call history (Ctrl+H)",
// so the key can be learnt from the toolbar as from the menu.
QString hintWithShortcut(const QString &hint, QKeyCombination shortcut);

// The keys of Next and Previous, as settings shortcut codes. A key that
// another command already answers to stays with that command.
void setNextPreviousShortcuts(const std::function<QAction *(Cmd)> &action, int nextCode, int previousCode);
