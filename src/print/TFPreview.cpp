/*
 * The print preview dialog: it lists the ".frf" files of the program's template folder, lays the
 * one picked out against the data source into pages shown in a PageView, and prints them, saves
 * them as PDF or opens the designer on the template. FormShow must run at each opening: it resets
 * the state, rereads the language texts, refills the list and selects its first entry, and that
 * selection runs the template through itemSelectionChanged. runTemplate sets m_templatePath, which
 * the designer needs, before laying out, and sets m_ran only when the layout succeeds; print and
 * savePdf check m_ran and the view's document. m_running blocks a second run while the progress
 * callback processes events.
 */
#include "print/TFPreview.h"

#include "ui/Icons.h"

#include "platform/Dialogs.h"
#include "print/PageView.h"
#include "print/TFDesigner.h"
#include "settings/IniFile.h"
#include "settings/LanguageFiles.h"
#include "settings/LanguageKeys.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The section of the language file read by FormShow, and the section whose built-in texts are
// used.
const QString Section = QStringLiteral("Preview");
// Filters the template list, is cut from the names shown, and is added back when runTemplate
// builds a path from a name.
const QString Suffix = QStringLiteral(".frf");

// The commands: object name and the key of their hint and caption.
struct Command
{
    const char *name;
    const char *key;
};
// This order sets the toolbar's order. Each name must be unique, since action() finds the QAction
// by object name, and each key is the entry of m_texts used for its caption.
constexpr Command Commands[] = {
    {"ActionDesigner", "Button12Caption"}, {"ActionPrint", "Button1Caption"},    {"ActionSavePdf", "ButtonSavePdf"},
    {"ActionFirst", "Button2Caption"},     {"ActionPrevious", "Button3Caption"}, {"ActionNext", "Button4Caption"},
    {"ActionLast", "Button5Caption"},      {"ActionFullPage", "Button6Caption"}, {"ActionTwoPages", "Button7Caption"},
    {"ActionWholePage", "Button8Caption"}, {"ActionFitWidth", "ButtonFitWidth"}, {"ActionZoomOut", "Button9Caption"},
    {"ActionZoomIn", "Button10Caption"},   {"ActionExit", "Button11Caption"},
};

// The freedesktop icon name of each command's picture.
QIcon iconOf(const QString &name)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("ActionDesigner"), QStringLiteral("document-edit")},
        {QStringLiteral("ActionPrint"), QStringLiteral("document-print")},
        {QStringLiteral("ActionSavePdf"), QStringLiteral("document-save-pdf")},
        {QStringLiteral("ActionFirst"), QStringLiteral("go-first")},
        {QStringLiteral("ActionPrevious"), QStringLiteral("go-previous")},
        {QStringLiteral("ActionNext"), QStringLiteral("go-next")},
        {QStringLiteral("ActionLast"), QStringLiteral("go-last")},
        {QStringLiteral("ActionFullPage"), QStringLiteral("zoom-original")},
        {QStringLiteral("ActionTwoPages"), QStringLiteral("view-dual")},
        {QStringLiteral("ActionWholePage"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("ActionFitWidth"), QStringLiteral("zoom-fit-width")},
        {QStringLiteral("ActionZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("ActionZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("ActionExit"), QStringLiteral("window-close")},
    };
    // A name missing from the table falls back to the close icon.
    return themeIcon(names.value(name, QStringLiteral("window-close")));
}

} // namespace

// createActions needs m_zoomBox and m_view to exist already, because it puts the zoom box on the
// toolbar and the actions on the view.
TFPreview::TFPreview(Context context, QWidget *parent) : QDialog(parent), m(std::move(context))
{
    setObjectName(QStringLiteral("FPreview"));
    resize(800, 600);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox"));
    m_list->setColumnCount(1);
    m_list->setRootIsDecorated(false);
    m_list->setFixedWidth(185);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("Preview"));
    // The pages' context menu lists the actions that createActions adds to the view.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_zoomBox = new QLineEdit(this);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    // Only showZoom writes it.
    m_zoomBox->setReadOnly(true);
    m_zoomBox->setFixedWidth(64);
    m_zoomBox->setAlignment(Qt::AlignCenter);

    createActions();

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_list);
    body->addWidget(m_view, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addLayout(body, 1);

    // Picking a template runs it straight away.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A deselection alone runs nothing.
        const QList<QTreeWidgetItem *> picked = m_list->selectedItems();
        if (!picked.isEmpty())
            runTemplate(picked.first()->text(0));
    });
    connect(m_view, &PageView::zoomChanged, this, &TFPreview::showZoom);

    // The built-in texts, until a language file says otherwise.
    for (const Command &c : Commands)
        m_texts.insert(QLatin1String(c.key), LanguageKeys::defaultText(Section, c.key));
    // The keys that are not commands are stored too, so that FormShow, which rereads only the keys
    // already in m_texts, updates them as well.
    for (const char *key : {"ListBox", "Zoom", "Pages", "Layout", "PdfFilter"})
        m_texts.insert(QLatin1String(key), LanguageKeys::defaultText(Section, key));
    m_cancel = LanguageKeys::defaultText(u"Buttons", u"ButtonCancel");
    // Every key of the built-in "Designer" section is held with its default, so FormShow can
    // reread each from the language file.
    for (const LanguageKey &k : LanguageKeys::all())
        if (QLatin1String(k.section) == QLatin1String("Designer"))
            m_designerTexts.insert(QLatin1String(k.key), QString::fromUtf8(k.def));
    applyTexts();
}

void TFPreview::createActions()
{
    // Separators go before Print, First, Full page, Zoom out and Exit, and the zoom box sits
    // between Zoom out and Zoom in.
    for (const Command &c : Commands) {
        auto *a = new QAction(iconOf(QLatin1String(c.name)), QString(), this);
        a->setObjectName(QLatin1String(c.name));
        const QString name = QLatin1String(c.name);
        if (name == u"ActionPrint" || name == u"ActionFirst")
            m_toolBar->addSeparator();
        else if (name == u"ActionFullPage" || name == u"ActionZoomOut" || name == u"ActionExit")
            m_toolBar->addSeparator();
        m_toolBar->addAction(a);
        if (name == u"ActionZoomOut")
            m_toolBar->addWidget(m_zoomBox);
        // Print and Save as PDF also show their captions.
        if (name == u"ActionPrint" || name == u"ActionSavePdf")
            if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(action("ActionDesigner"), &QAction::triggered, this, &TFPreview::design);
    connect(action("ActionPrint"), &QAction::triggered, this, &TFPreview::print);
    connect(action("ActionSavePdf"), &QAction::triggered, this, &TFPreview::savePdf);
    connect(action("ActionFirst"), &QAction::triggered, this, [this] { m_view->showPage(0); });
    // In two-page view the step is two pages, so the pair moves as a whole.
    connect(action("ActionPrevious"), &QAction::triggered, this,
            [this] { m_view->showPage(m_view->currentPage() - (m_view->twoPages() ? 2 : 1)); });
    connect(action("ActionNext"), &QAction::triggered, this,
            [this] { m_view->showPage(m_view->currentPage() + (m_view->twoPages() ? 2 : 1)); });
    connect(action("ActionLast"), &QAction::triggered, this, [this] { m_view->showPage(m_view->pageCount() - 1); });
    connect(action("ActionFullPage"), &QAction::triggered, this, [this] {
        m_view->setTwoPages(false);
        m_view->setZoom(100);
    });
    connect(action("ActionTwoPages"), &QAction::triggered, this, [this] {
        m_view->setTwoPages(true);
        // The two-page flag is set before fittingZoom is asked, the same call Whole page makes.
        m_view->setZoom(m_view->fittingZoom(false));
    });
    connect(action("ActionWholePage"), &QAction::triggered, this, [this] {
        m_view->setTwoPages(false);
        m_view->setZoom(m_view->fittingZoom(false));
    });
    connect(action("ActionFitWidth"), &QAction::triggered, this, [this] {
        m_view->setTwoPages(false);
        m_view->setZoom(m_view->fittingZoom(true));
    });
    connect(action("ActionZoomOut"), &QAction::triggered, this, [this] { zoomBy(-10); });
    connect(action("ActionZoomIn"), &QAction::triggered, this, [this] { zoomBy(10); });
    connect(action("ActionExit"), &QAction::triggered, this, &QDialog::reject);

    // The context menu of the pages, in its own order.
    for (const char *name : {"ActionFullPage", "ActionWholePage", "ActionTwoPages", "", "ActionFirst", "ActionPrevious",
                             "ActionNext", "ActionLast", "", "ActionZoomIn", "ActionZoomOut"}) {
        // An empty name stands for a separator.
        if (*name) {
            m_view->addAction(action(name));
        } else {
            auto *separator = new QAction(m_view);
            separator->setSeparator(true);
            m_view->addAction(separator);
        }
    }
    // These stay disabled until a template has loaded or run.
    action("ActionPrint")->setEnabled(false);
    action("ActionSavePdf")->setEnabled(false);
    action("ActionDesigner")->setEnabled(false);
}

QAction *TFPreview::action(const char *name) const
{
    // Only direct children are searched, so the separators owned by m_view are never found; a name
    // missing from Commands returns null.
    return findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

QString TFPreview::text(const char *key) const
{
    return m_texts.value(QLatin1String(key));
}

void TFPreview::applyTexts()
{
    for (const Command &c : Commands) {
        QAction *a = action(c.name);
        a->setText(text(c.key));
        a->setToolTip(text(c.key));
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setAccessibleName(text(c.key));
    }
    m_list->setHeaderLabels({text("ListBox")});
    m_list->setAccessibleName(text("ListBox"));
    m_zoomBox->setAccessibleName(text("Zoom"));
    m_zoomBox->setToolTip(text("Zoom"));
    m_view->setAccessibleName(text("Pages"));
    // The toolbar takes the window title as its accessible name.
    m_toolBar->setAccessibleName(windowTitle());
}

void TFPreview::FormShow()
{
    // A fresh opening: nothing has run yet.
    m_ran = false;
    m_template.clear();
    m_templatePath.clear();
    action("ActionDesigner")->setEnabled(false);
    action("ActionPrint")->setEnabled(false);
    action("ActionSavePdf")->setEnabled(false);
    // Drops the pages of the last opening.
    m_view->setDocument(nullptr);
    m_view->setTwoPages(false);
    m_view->setZoom(100);
    m_zoomBox->setText(QStringLiteral("100 %"));
    // Centres the dialog over its parent.
    if (parentWidget()) {
        QRect r = rect();
        r.moveCenter(parentWidget()->frameGeometry().center());
        move(r.topLeft());
    }

    // The texts of section "Preview" of the language in the settings.
    const IniFile settings(m.paths.settingsFile());
    // The language comes from Preferences/Language in the settings, "English" when that is absent.
    const QString language = settings.readString(QStringLiteral("Preferences"), QStringLiteral("Language"),
                                                 QStringLiteral("English"));
    if (const QString file = LanguageFiles::find(m.paths, language); !file.isEmpty()) {
        const IniFile ini(file);
        // A key that the file lacks falls back to its built-in text. When no language file is
        // found, the texts of the previous opening stay.
        for (auto it = m_texts.begin(); it != m_texts.end(); ++it)
            it.value() = ini.readString(Section, it.key(), LanguageKeys::defaultText(Section, it.key()));
        // Unlike the other texts, Cancel falls back to its current value.
        m_cancel = ini.readString(QStringLiteral("Buttons"), QStringLiteral("ButtonCancel"), m_cancel);
        for (auto it = m_designerTexts.begin(); it != m_designerTexts.end(); ++it)
            it.value() = ini.readString(QStringLiteral("Designer"), it.key(),
                                        LanguageKeys::defaultText(u"Designer", it.key()));
    }
    applyTexts();

    // The list is filled with signals blocked, so only the selection below runs a template.
    fillTemplateList();
    if (m_list->topLevelItemCount() > 0) {
        m_list->setFocus();
        // Selecting the first entry fires itemSelectionChanged, which runs that template.
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
}

QString TFPreview::templateFolder() const
{
    // "Template" in any letter case.
    const QDir program(m.paths.programDir());
    // Returns the first matching folder of the unsorted listing, or an empty string when there is
    // none.
    for (const QString &name : program.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (name.compare(QLatin1String("Template"), Qt::CaseInsensitive) == 0)
            return program.filePath(name);
    return {};
}

void TFPreview::fillTemplateList()
{
    // Keeps clear() and the inserts from running templates.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    const QString folder = templateFolder();
    if (folder.isEmpty())
        return;
    // In the order the folder lists them.
    for (const QString &file : QDir(folder).entryList({QLatin1Char('*') + Suffix},
                                                      QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        // The name without its suffix is shown, and the full path is kept under Qt::UserRole.
        auto *item = new QTreeWidgetItem(m_list, {file.chopped(Suffix.size())});
        item->setData(0, Qt::UserRole, QDir(folder).filePath(file));
    }
}

// Returns false while a run is in progress, when loading fails, or when the layout fails or is
// cancelled.
bool TFPreview::runTemplate(const QString &name)
{
    // The progress callback processes events, so a click on the list could otherwise start a run
    // inside a run.
    if (m_running)
        return false;
    QString path;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == name)
            path = m_list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    // A name missing from the list is looked for in the template folder.
    if (path.isEmpty())
        path = QDir(templateFolder()).filePath(name + Suffix);
    const Result<Report::Template> t = Report::load(path);
    if (!t) {
        Dialogs::error(this, t.message);
        return false;
    }
    // The designer works on the template loaded, whatever its run gives.
    m_templatePath = path;
    action("ActionDesigner")->setEnabled(true);
    m_running = true;
    // A large book takes a while: a progress bar with Cancel comes up once
    // laying out lasts.
    QProgressDialog progress(text("Layout"), m_cancel, 0, m.contactCount ? m.contactCount() : 0, this);
    progress.setObjectName(QStringLiteral("Progress"));
    progress.setAccessibleName(text("Layout"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(m_progressDelay);
    // Reaching the maximum neither resets nor closes the dialog, so its cancel state is still
    // there to read after the layout.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    Report::LayoutOptions options;
    options.progress = [&progress](int records) {
        // Caps the value at the maximum: with a maximum of 100, a count of 120 sets 100.
        progress.setValue(std::min(records, progress.maximum()));
        // Lets the dialog paint and register Cancel; returning false asks the layout to stop.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    Result<Report::Document> doc = Report::layout(t.value, m.dataSource(), options);
    // Read before close().
    const bool cancelled = progress.wasCanceled();
    progress.close();
    m_running = false;
    if (!doc) {
        // A cancelled run leaves nothing to say; either way the pages of an
        // earlier template may no longer be printed as this one.
        m_ran = false;
        action("ActionPrint")->setEnabled(false);
        action("ActionSavePdf")->setEnabled(false);
        if (!cancelled)
            Dialogs::error(this, doc.message);
        return false;
    }
    m_view->setDocument(std::make_shared<const Report::Document>(std::move(doc.value)));
    // Used later as the PDF's file name and title.
    m_template = name;
    m_ran = true;
    action("ActionPrint")->setEnabled(true);
    action("ActionSavePdf")->setEnabled(true);
    return true;
}

void TFPreview::showZoom()
{
    // C locale, shortest form: a zoom of 150 shows as "150%".
    m_zoomBox->setText(QLocale::c().toString(m_view->zoom(), 'g', QLocale::FloatingPointShortest) + QLatin1Char('%'));
}

void TFPreview::zoomBy(double step)
{
    // The zoom stays above zero.
    const double z = m_view->zoom() + step;
    // With the zoom 5 above MinZoom, a step of -10 gives MinZoom.
    m_view->setZoom(std::clamp(z, PageView::MinZoom, PageView::MaxZoom));
}

void TFPreview::print()
{
    const Report::Document *doc = m_view->document();
    // The printer comes from an optional callback, so all three must be present.
    if (!m_ran || !doc || !m.printer)
        return;
    QPrinter &printer = m.printer();
    QPrintDialog dialog(&printer, this);
    // Restricts the dialog's range to pages 1 to pageCount.
    dialog.setMinMax(1, doc->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The pages carry their own margins.
    printer.setFullPage(true);
    // A from or to page of 0 means no range was picked, so all pages print. Pages 1-based are made
    // 0-based and the end is capped: a range of 2 to 5 on 3 pages prints indexes 1 to 2.
    int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int to = printer.toPage() > 0 ? std::min(printer.toPage(), doc->pageCount()) - 1 : doc->pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Device dots per millimetre: 600 dpi gives about 23.62.
    const double perMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        // A new page is started between pages only, never before the first.
        if (i > from)
            printer.newPage();
        doc->paint(painter, i, perMm);
    }
    painter.end();
}

QString TFPreview::designerText(const QString &key) const
{
    // A key with no text returns the key itself.
    return m_designerTexts.value(key, key);
}

void TFPreview::design()
{
    // Needs a loaded template, and may not open while a layout is running.
    if (m_templatePath.isEmpty() || m_running)
        return;
    TFDesigner::Context c;
    c.path = m_templatePath;
    c.text = [this](const QString &key) { return designerText(key); };
    c.captions = m.captions ? m.captions() : QStringList();
    TFDesigner designer(std::move(c), this);
    // load() has already shown its message when it returns false.
    if (!designer.load())
        return;
    // The optional hook gets the designer before it runs modally.
    if (designerOpened)
        designerOpened(designer);
    designer.exec();
    // A template saved under a new name in the template folder joins the
    // list; the pages on view are not rebuilt.
    if (designer.path() != m_templatePath) {
        const QString current = m_list->currentItem() ? m_list->currentItem()->text(0) : QString();
        fillTemplateList();
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->text(0) == current)
                m_list->setCurrentItem(m_list->topLevelItem(i));
    }
}

void TFPreview::savePdf()
{
    const Report::Document *doc = m_view->document();
    if (!m_ran || !doc)
        return;
    // Starts in the documents folder, or the home folder when there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString start = QDir(folder).filePath(m_template + QStringLiteral(".pdf"));
    QString name = Dialogs::getSaveFileName(this, text("ButtonSavePdf"), start,
                                            text("PdfFilter") + QStringLiteral(" (*.pdf)"));
    if (name.isEmpty())
        return;
    // ".pdf" is added only when the file name has no dot at all, so "report.v2" stays as typed.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".pdf");
    // The wait cursor is restored before any error message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status s = Report::savePdf(name, *doc, m_template);
    QApplication::restoreOverrideCursor();
    if (!s)
        Dialogs::error(this, s.message);
}
