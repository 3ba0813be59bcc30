/*
 * Carries the main window's looks between the Settings values, the settings file and the live
 * widgets bundled in Widgets. applyDisplay and applyGeometry push Settings values onto the
 * widgets; writeGeometry reads the widgets back into Settings and then writes each value through
 * Settings::write. The toolbar pair works on the settings file directly, in the section
 * "PositionTBToolbar", with restoreToolbarPosition acting only on a section whose Rev matches the
 * value saveToolbarPosition writes. Every writer returns the first failing Status, so the caller
 * can report it.
 */
#include "app/WindowSettings.h"

#include "app/ContactList.h"
#include "core/Result.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

namespace WindowSettings {

void applyDisplay(const Widgets &w, const Settings &settings, const QList<QAction *> &actions)
{
    for (QAction *a : actions)
        a->setIconVisibleInMenu(settings.ImageInMenu);
    // Skins: 0 plain, 1 and 2 two flat looks with a highlighted hover, 3 the
    // desktop's own style untouched. Menu backgrounds: plain or a gradient.
    QString sheet;
    // Any skin other than 1 or 2, including 0 and 3, adds nothing to the sheet.
    switch (settings.Skin) {
    case 1:
        sheet += QStringLiteral(
            "QToolBar#TBToolbar { background: #f4f4f4; border: none; }"
            "QToolBar#TBToolbar QToolButton:hover { background: #cfe0f5; border: 1px solid #6f9bd1; }");
        break;
    case 2:
        sheet += QStringLiteral(
            "QToolBar#TBToolbar { background: qlineargradient(x1:0,y1:0,x2:0,y2:1,"
            "stop:0 #fdfdfd, stop:1 #dfe6ee); border: none; }"
            "QToolBar#TBToolbar QToolButton:hover { background: #ffe7a2; border: 1px solid #d9a400; }");
        break;
    default: break;
    }
    // PopUpGradient 1 runs the gradient top to bottom, 2 left to right; any other value leaves
    // menus plain.
    if (settings.PopUpGradient == 1)
        sheet += QStringLiteral(
            "QMenu { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #ffffff, stop:1 #dde6f0); }");
    else if (settings.PopUpGradient == 2)
        sheet += QStringLiteral(
            "QMenu { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #ffffff, stop:1 #dde6f0); }");
    // The whole sheet is replaced each time, so going back to skin 0 with no gradient sets an
    // empty sheet and drops an earlier skin.
    w.window->setStyleSheet(sheet);
}

void applyGeometry(const Widgets &w, const Settings &settings)
{
    QMainWindow *win = w.window;
    // A maximised window is not resized here; FormX and FormY only matter when it starts
    // unmaximised.
    if (settings.Max) {
        win->setWindowState(win->windowState() | Qt::WindowMaximized);
    } else {
        // Falls back to the primary screen when the window reports none.
        const QRect screen = (win->screen() ? win->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        // Example: FormX 2000 on a screen 1920 wide available gives width 1920, so the window
        // never starts larger than the screen.
        const int width = qMin(settings.FormX, screen.width());
        const int height = qMin(settings.FormY, screen.height());
        win->resize(width, height);
        // Centres the window: the screen's centre less half its size.
        win->move(screen.center() - QPoint(width / 2, height / 2));
    }
    // The panel is at least 50 wide and the list side at least 100. Example: PanelX 30 in a window
    // 800 wide gives sizes 50 and 750.
    const int panel = qMax(settings.PanelX, 50);
    w.splitter->setSizes({panel, qMax(100, win->width() - panel)});
    w.list->setColumnWidth(0, settings.Col1);
    w.list->setColumnWidth(1, settings.Col2);
    if (settings.Index)
        w.list->setColumnWidth(2, settings.Col3);
}

Status writeGeometry(const Widgets &w, Settings &settings, IniFile &ini)
{
    const QList<int> sizes = w.splitter->sizes();
    const bool max = w.window->isMaximized();
    // A maximised window stores its normal size, so the next run can reopen it maximised through
    // Max and still unmaximise to the right size.
    const QSize size = max ? w.window->normalGeometry().size() : w.window->size();
    settings.Max = max;
    settings.FormX = size.width();
    settings.FormY = size.height();
    settings.ListX = w.list->width();
    // value(0) gives 0 when the splitter holds no widgets.
    settings.PanelX = sizes.value(0);
    settings.Col1 = w.list->columnWidth(0);
    settings.Col2 = w.list->columnWidth(1);
    if (settings.Index)
        settings.Col3 = w.list->columnWidth(2);
    // Each write stops at the first refusal; the message names the file.
    Status s;
    for (int Settings::*m :
         {&Settings::FormX, &Settings::FormY, &Settings::ListX, &Settings::PanelX, &Settings::Col1, &Settings::Col2}) {
        // Max goes to the file just before FormX, keeping it beside the size it governs.
        if (m == &Settings::FormX && !(s = settings.write(ini, &Settings::Max)))
            return s;
        if (!(s = settings.write(ini, m)))
            return s;
    }
    if (settings.Index && !(s = settings.write(ini, &Settings::Col3)))
        return s;
    // CategoriesModified is written last and its result is the function's.
    return settings.write(ini, &Settings::CategoriesModified);
}

Status saveToolbarPosition(const Widgets &w, IniFile &ini)
{
    QToolBar *bar = w.toolbar;
    QString dock;
    // A floating toolbar is recorded as "+".
    if (bar->isFloating()) {
        dock = QStringLiteral("+");
    } else {
        switch (w.window->toolBarArea(bar)) {
        case Qt::LeftToolBarArea: dock = QStringLiteral("TBDockLeft"); break;
        case Qt::RightToolBarArea: dock = QStringLiteral("TBDockRight"); break;
        case Qt::BottomToolBarArea: dock = QStringLiteral("TBDockBottom"); break;
        // Top also stands for any area not named above.
        default: dock = QStringLiteral("TBDockTop"); break;
        }
    }
    const QString sec = QStringLiteral("PositionTBToolbar");
    const QString menu = QStringLiteral("PositionTBToolbarMenu");
    // The && chain stops at the first failed write, and s keeps that failure. LastDock is never
    // "+": a floating bar records the top. The menu section always gets the same fixed values.
    Status s;
    (s = ini.writeInteger(sec, QStringLiteral("Rev"), 2000))
        && (s = ini.writeBool(sec, QStringLiteral("Visible"), bar->isVisibleTo(w.window)))
        && (s = ini.writeString(sec, QStringLiteral("DockedTo"), dock))
        && (s = ini.writeString(sec, QStringLiteral("LastDock"),
                                dock == QLatin1String("+") ? QStringLiteral("TBDockTop") : dock))
        && (s = ini.writeInteger(sec, QStringLiteral("DockRow"), 0))
        && (s = ini.writeInteger(sec, QStringLiteral("DockPos"), 0))
        && (s = ini.writeInteger(sec, QStringLiteral("FloatLeft"), bar->x()))
        && (s = ini.writeInteger(sec, QStringLiteral("FloatTop"), bar->y()))
        && (s = ini.writeInteger(menu, QStringLiteral("Rev"), 2000))
        && (s = ini.writeBool(menu, QStringLiteral("Visible"), true))
        && (s = ini.writeString(menu, QStringLiteral("DockedTo"), QStringLiteral("TBDockTop")));
    return s;
}

void restoreToolbarPosition(const Widgets &w, const IniFile &ini)
{
    const QString sec = QStringLiteral("PositionTBToolbar");
    // A missing section reads Rev as 0 and returns here.
    if (ini.readInteger(sec, QStringLiteral("Rev"), 0) != 2000)
        return; // leave the toolbar where the window puts it
    w.toolbar->setVisible(ini.readBool(sec, QStringLiteral("Visible"), true));
    const QString dock = ini.readString(sec, QStringLiteral("DockedTo"));
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    // Names compare case-insensitively. Only an empty or "+" dock returns without moving the bar;
    // "TBDockTop" or an unknown name goes to the top.
    if (dock.compare(QLatin1String("TBDockLeft"), Qt::CaseInsensitive) == 0)
        area = Qt::LeftToolBarArea;
    else if (dock.compare(QLatin1String("TBDockRight"), Qt::CaseInsensitive) == 0)
        area = Qt::RightToolBarArea;
    else if (dock.compare(QLatin1String("TBDockBottom"), Qt::CaseInsensitive) == 0)
        area = Qt::BottomToolBarArea;
    else if (dock.isEmpty() || dock == QLatin1String("+"))
        return;
    // The toolbar is re-added only when it sits in another area.
    if (w.window->toolBarArea(w.toolbar) != area)
        w.window->addToolBar(area, w.toolbar);
}

} // namespace WindowSettings
