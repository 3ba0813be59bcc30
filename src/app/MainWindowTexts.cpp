/*
 * Sets the main window's captions from a language file in one pass: menu bar and toolbar titles,
 * list column captions, the four top menus found by object name, and each command's caption and
 * tooltip from the command table. It then passes the record form, its speed buttons and both
 * category pickers to FormTexts and the form's own setters.
 */
#include "app/MainWindowTexts.h"

#include "app/ContactList.h"
#include "app/FormTexts.h"
#include "app/RecordForm.h"
#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace MainWindowTexts {

void apply(const Widgets &w, const Texts &texts)
{
    auto t = [&texts](const char *key) { return texts.text(u"Main Window", QLatin1String(key)); };
    w.window->menuBar()->setWindowTitle(t("FZandolin.MainMenu"));
    w.toolbar->setWindowTitle(t("FZandolin.Toolbar"));
    // The list shows the two captions in the order it lists the names.
    w.list->setColumnCaptions(texts.ColumnFirstName, texts.ColumnSurname);

    const std::pair<const char *, const char *> menus[] = {
        {"ActionFile", "FZandolin.ActionFile"},
        {"ActionEdit", "FZandolin.ActionEdit"},
        {"ActionTools", "FZandolin.ActionTools"},
        {"ActionHelp", "FZandolin.ActionHelp"},
    };
    // A menu not found by its object name is skipped.
    for (const auto &[name, key] : menus)
        if (auto *menu = w.window->findChild<QMenu *>(QLatin1String(name)))
            menu->setTitle(t(key));
    // The list's pop-up menu shares the Add, Delete, Duplicate, Lock and
    // Unlock commands, and so their captions.
    for (int c = 0; c < int(Cmd::Count); ++c) {
        const CommandInfo &info = commandInfo(Cmd(c));
        // A command with no caption or hint key keeps its current text or tooltip.
        if (info.captionKey)
            w.action(Cmd(c))->setText(t(info.captionKey));
        if (info.hintKey)
            w.action(Cmd(c))->setToolTip(hintWithShortcut(t(info.hintKey), info.shortcut));
    }

    FormTexts::apply(w.form, texts);
    // An empty lookup falls back to the built-in default for that section and key, so a missing
    // translation shows the default text instead.
    const auto word = [&texts](const char *section, const char *key) {
        const QString t = texts.text(QLatin1String(section), QLatin1String(key));
        return t.isEmpty() ? LanguageKeys::defaultText(section, key) : t;
    };
    w.form->nameSpeedButtons(word("Main Window", "FZandolin.BHint.Dial"), word("Main Window", "FZandolin.BHint.Mail"),
                             word("Main Window", "FZandolin.BHint.Web"), word("Links", "MessengerProfile"));
    FormTexts::applyCategories(w.filter, texts);
    FormTexts::applyCategories(w.form->categoryPicker(), texts);
}

} // namespace MainWindowTexts
