#pragma once

#include "core/AppPaths.h"
#include "report/ReportLayout.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class PageView;
class QAction;
class QLineEdit;
class QPrinter;
class QToolBar;
class QTreeWidget;

// The print preview: the templates of the template folder on the left, the
// pages of the one picked on the right, and a toolbar to turn pages, zoom,
// print and save the pages as PDF. Made once and opened again by every
// preview command; each opening reads its texts and the template list
// afresh and runs the first template.
class TFPreview : public QDialog
{
    Q_OBJECT
public:
    struct Context
    {
        AppPaths paths;
        // The printer chosen in Printer setup, kept between prints.
        std::function<QPrinter &()> printer;
        // The contacts as the engine walks them, back at the first one.
        std::function<Report::DataSource()> dataSource;
        // How many contacts a run walks (for the progress bar).
        std::function<int()> contactCount;
        // The field captions of the language in use, for the designer's
        // variable picker.
        std::function<QStringList()> captions;
    };
    explicit TFPreview(Context context, QWidget *parent = nullptr);

    // The opening steps: zoom box, texts, template list, first template.
    void FormShow();

    // Runs the template named (without ".frf") from the first contact;
    // false, after the engine's message, when it cannot be loaded or run.
    bool runTemplate(const QString &name);

    QAction *action(const char *name) const;
    QTreeWidget *templateList() const { return m_list; }
    PageView *pageView() const { return m_view; }
    QLineEdit *zoomBox() const { return m_zoomBox; }
    QToolBar *toolBar() const { return m_toolBar; }
    // Whether a template has run since the window opened: what Print and
    // Save as PDF need.
    bool hasRun() const { return m_ran; }

    // How long a run lasts before its progress bar shows.
    void setProgressDelay(int ms) { m_progressDelay = ms; }

    void print();
    void savePdf();
    // Opens the designer, modal, on the template in use; the pages on view
    // stay as they are.
    void design();
    // Called with the designer before it is shown (tests drive it).
    std::function<void(class TFDesigner &)> designerOpened;
    // The designer's texts as last read (section "Designer").
    QString designerText(const QString &key) const;

private:
    void createActions();
    void applyTexts();
    QString text(const char *key) const;
    void fillTemplateList();
    QString templateFolder() const;
    void showZoom();
    void zoomBy(double step);

    Context m;
    QToolBar *m_toolBar = nullptr;
    QTreeWidget *m_list = nullptr;
    PageView *m_view = nullptr;
    QLineEdit *m_zoomBox = nullptr;
    QHash<QString, QString> m_texts; // section "Preview" as last read
    QString m_cancel;                // the progress bar's Cancel
    QString m_template;              // the template of the pages on view
    QString m_templatePath;          // the file of the template last loaded
    QHash<QString, QString> m_designerTexts;
    bool m_ran = false;
    bool m_running = false;
    int m_progressDelay = 400;
};
