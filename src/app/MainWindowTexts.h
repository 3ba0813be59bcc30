#pragma once

#include "app/Commands.h"

#include <functional>

class ContactList;
class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;
class RecordForm;
struct Texts;

// The main window's own captions from a language file: menus, commands and
// their toolbar hints (keys from the command table), list headers, the
// record form's tabs, labels and groups, and the category names in both
// pickers.
namespace MainWindowTexts {

struct Widgets
{
    QMainWindow *window;
    QToolBar *toolbar;
    std::function<QAction *(Cmd)> action;
    ContactList *list;
    RecordForm *form;
    QComboBox *filter;
};

void apply(const Widgets &w, const Texts &texts);

} // namespace MainWindowTexts
