#pragma once

#include <QList>

#include <array>

class ContactList;
class IniFile;
class QAction;
class QLabel;
class QMainWindow;
class QSplitter;
class QToolBar;
struct Settings;
struct Status;

// What the main window keeps of its looks between runs: geometry, splitter
// and column widths, the toolbar's dock, the skin and the menu images.
namespace WindowSettings {

struct Widgets
{
    QMainWindow *window;
    QToolBar *toolbar;
    QSplitter *splitter;
    ContactList *list;
};

// Skin, menu backgrounds and menu images.
void applyDisplay(const Widgets &w, const Settings &settings, const QList<QAction *> &actions);
// Size (clamped to the screen) or maximised, splitter and column widths.
void applyGeometry(const Widgets &w, const Settings &settings);
// Each write stops at the first refusal; the first failure is returned.
// The window's geometry into the settings and the settings file.
Status writeGeometry(const Widgets &w, Settings &settings, IniFile &ini);
Status saveToolbarPosition(const Widgets &w, IniFile &ini);
void restoreToolbarPosition(const Widgets &w, const IniFile &ini);

} // namespace WindowSettings
