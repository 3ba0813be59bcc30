// The print preview on the real main window: what the Preview command
// opens, the template list, page and zoom commands, Save as PDF.
#include "support/Window.h"

#include "print/DesignCanvas.h"
#include "print/PageView.h"
#include "print/PrintCommands.h"
#include "print/TFDesigner.h"
#include "print/TFPreview.h"
#include "report/ReportTemplate.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>

using namespace TestSupport;

namespace {

// Folders given to each Fixture; the tests that leave out "languages", or all three, show what the
// preview does without them.
const QStringList WithTemplates = {QStringLiteral("languages"), QStringLiteral("help"), QStringLiteral("Template")};

// The shipped templates as the folder lists them, without ".frf".
QStringList shippedTemplates(const Fixture &f)
{
    // QDir::Unsorted keeps the folder's own order, which the tests expect the template list to
    // follow; chopped(4) removes ".frf".
    QStringList names;
    for (const QString &file : QDir(f.programDir() + QStringLiteral("/Template"))
                                   .entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Unsorted))
        names << file.chopped(4);
    return names;
}

QStringList listed(const TFPreview &p)
{
    // Column 0 of each top-level item, from top to bottom.
    QStringList names;
    for (int i = 0; i < p.templateList()->topLevelItemCount(); ++i)
        names << p.templateList()->topLevelItem(i)->text(0);
    return names;
}

// Gives the Preview command and runs `check` on the window it opens; true
// when a window opened.
bool inPreview(Fixture &f, const std::function<void(TFPreview &)> &check)
{
    // A failed QVERIFY here returns from the lambda only, but the failure is still recorded for
    // the running test.
    ModalAnswer answer([&](QWidget *d) {
        auto *p = qobject_cast<TFPreview *>(d);
        QVERIFY(p);
        check(*p);
    });
    f.trigger(Cmd::Preview);
    return answer.asked();
}

void trigger(TFPreview &p, const char *name)
{
    QAction *a = p.action(name);
    // Returns early when the action is missing, so triggerAction is never given a null pointer.
    QVERIFY2(a, name);
    triggerAction(a);
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT
private slots:
    void listsTemplatesAndRunsTheFirst()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        const QStringList expected = shippedTemplates(f);
        // Four shipped templates; the first is selected and has already run when the window opens.
        QCOMPARE(expected.size(), 4);
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QCOMPARE(listed(p), expected);
            QCOMPARE(p.templateList()->currentItem(), p.templateList()->topLevelItem(0));
            QVERIFY(p.hasRun());
            QVERIFY(p.pageView()->pageCount() >= 1);
            // Before any zoom command the box reads "100 %" with a space; after a command it reads
            // "100%", as zoomBoxFollowsTheCommands checks.
            QCOMPARE(p.zoomBox()->text(), QStringLiteral("100 %"));
            QVERIFY(p.action("ActionPrint")->isEnabled());
            QCOMPARE(p.size(), QSize(800, 600));
            QCOMPARE(p.templateList()->width(), 185);
            QCOMPARE(p.windowTitle(), QStringLiteral("Print preview"));
            QCOMPARE(p.templateList()->headerItem()->text(0), QStringLiteral("Available templates"));
        }));
    }

    // Every control can be told apart by a screen reader, in both languages.
    void namesEveryControl_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("English") << QByteArray("English") << "Available templates"
                                 << "Save as PDF";
        QTest::newRow("French") << QByteArray("French") << QString::fromUtf8("Modèles disponibles")
                                << "Enregistrer en PDF";
    }
    void namesEveryControl()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, header);
        QFETCH(QString, pdf);
        Fixture f(WithTemplates);
        f.writeSettings("[Preferences]\r\nLanguage=" + language + "\r\n");
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(2))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QCOMPARE(p.templateList()->headerItem()->text(0), header);
            QCOMPARE(p.action("ActionSavePdf")->toolTip(), pdf);
            for (QAction *a : p.toolBar()->actions()) {
                // Separators have no control to name; actions shown as widgets (QWidgetAction)
                // need a name but no icon.
                if (QWidget *w = p.toolBar()->widgetForAction(a); w && !a->isSeparator()) {
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(a->objectName()));
                    // Every command has a picture: the theme's or our own.
                    QVERIFY2(qobject_cast<QWidgetAction *>(a) || !a->icon().isNull(), qPrintable(a->objectName()));
                }
            }
            QVERIFY(!p.templateList()->accessibleName().isEmpty());
            QVERIFY(!p.pageView()->accessibleName().isEmpty());
            QVERIFY(!p.zoomBox()->accessibleName().isEmpty());
        }));
    }

    // Each opening reads section "Preview" of the language file again.
    void everyOpeningReadsTheTextsAgain()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(2))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QCOMPARE(p.action("ActionZoomIn")->toolTip(), QStringLiteral("Zoom in"));
            // Zooming in here must not carry over to the next opening, which must start at "100 %"
            // again.
            trigger(p, "ActionZoomIn");
        }));
        // Written after start(), so only a preview opened later can pick up the French texts.
        f.writeSettings("[Preferences]\r\nLanguage=French\r\n");
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QCOMPARE(p.action("ActionZoomIn")->toolTip(), QStringLiteral("Zoom avant"));
            QCOMPARE(p.zoomBox()->text(), QStringLiteral("100 %"));
            QVERIFY(p.hasRun());
        }));
    }

    void printsThroughThePrintDialog()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        const QString out = f.book(QStringLiteral("printed.pdf"));
        // The main window's printer writes to this file, so accepting the print dialog leaves a
        // PDF to check.
        f.window().printer().setOutputFileName(out);
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            // Answers the print dialog that ActionPrint opens from inside the preview's own modal
            // run.
            ModalAnswer accept([](QWidget *d) {
                auto *dialog = qobject_cast<QDialog *>(d);
                QVERIFY(dialog);
                dialog->accept();
            });
            trigger(p, "ActionPrint");
            QVERIFY(accept.asked());
        }));
        QVERIFY(fileBytes(out).startsWith("%PDF"));
    }

    void zoomBoxFollowsTheCommands()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            trigger(p, "ActionFullPage");
            // From full page, each zoom command moves by 10 points: 100, then 110, then back to
            // 100.
            QCOMPARE(p.zoomBox()->text(), QStringLiteral("100%"));
            trigger(p, "ActionZoomIn");
            QCOMPARE(p.zoomBox()->text(), QStringLiteral("110%"));
            trigger(p, "ActionZoomOut");
            QCOMPARE(p.zoomBox()->text(), QStringLiteral("100%"));
            trigger(p, "ActionTwoPages");
            QVERIFY(p.pageView()->twoPages());
            // Two-page view sets a zoom of its own, so only the form of the text is checked: a
            // number followed directly by "%".
            QVERIFY(p.zoomBox()->text().endsWith(QLatin1Char('%')));
            QVERIFY(!p.zoomBox()->text().contains(QLatin1Char(' ')));
            trigger(p, "ActionWholePage");
            QVERIFY(!p.pageView()->twoPages());
            // The text is the zoom in the C locale's shortest form; a zoom of 87.5 would show
            // "87.5%".
            QCOMPARE(p.zoomBox()->text(),
                     QLocale::c().toString(p.pageView()->zoom(), 'g', QLocale::FloatingPointShortest) + "%");
            // Zooming out never reaches zero.
            for (int i = 0; i < 30; ++i)
                trigger(p, "ActionZoomOut");
            QVERIFY(p.pageView()->zoom() > 0);
        }));
    }

    void pageCommandsStopAtBothEnds()
    {
        Fixture f(WithTemplates);
        // 150 contacts give the "Phone list" template at least three pages, so the first, a middle
        // and the last page differ.
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(150))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QVERIFY(p.runTemplate(QStringLiteral("Phone list")));
            PageView &v = *p.pageView();
            const int last = v.pageCount() - 1;
            QVERIFY2(last >= 2, qPrintable(QString::number(last)));
            struct Step
            {
                const char *command;
                int page;
            };
            // Previous on page 0 and Next on the last page stay where they are; the other steps
            // move as named.
            const Step steps[] = {{"ActionPrevious", 0},        {"ActionNext", 1},
                                  {"ActionLast", last},         {"ActionNext", last},
                                  {"ActionPrevious", last - 1}, {"ActionFirst", 0}};
            for (const Step &s : steps) {
                trigger(p, s.command);
                QCOMPARE(v.currentPage(), s.page);
            }
            // Two pages: page 1 beside page 2, turned two at a time.
            trigger(p, "ActionTwoPages");
            // From page 0, shown beside page 1, Next goes to page 2.
            trigger(p, "ActionNext");
            QCOMPARE(v.currentPage(), 2);
            // Only the pages in sight are painted.
            trigger(p, "ActionFullPage");
            // grab() forces the viewport to paint, after which lastPaintedPages counts the pages
            // drawn in the full-page view.
            v.viewport()->grab();
            QVERIFY(v.lastPaintedPages() >= 1);
            QVERIFY(v.lastPaintedPages() <= 2);
        }));
    }

    void pickingATemplateRunsItFromTheFirstContact()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(4))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QTreeWidget *list = p.templateList();
            // The order 1, 2, 0 changes the current item each time, including back to the first,
            // and each change must run that template.
            for (int i : {1, 2, 0}) {
                list->setCurrentItem(list->topLevelItem(i));
                QVERIFY(p.hasRun());
                const QStringList texts = p.pageView()->document()->texts(0);
                // Page 0 must contain "c0-"; if it does not, the joined texts are shown.
                QVERIFY2(texts.join(' ').contains(QStringLiteral("c0-")), qPrintable(texts.join(' ')));
            }
        }));
    }

    void emptyOutputListOpensNothing()
    {
        Fixture f(WithTemplates);
        f.start();
        QVERIFY(!inPreview(f, [](TFPreview &) {}));
        // preview() itself answers false when the output list is empty.
        QVERIFY(!f.window().printCommands().preview());
        // Check boxes shown and none ticked: nothing either.
        Fixture g(WithTemplates);
        g.writeSettings("[Preferences]\r\nCheckBoxes=1\r\n");
        g.start({g.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        QVERIFY(!inPreview(g, [](TFPreview &) {}));
        // With check boxes shown and none ticked there is no window and no message box either.
        QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    }

    void missingLanguageFileStillListsAndRuns()
    {
        // Without the "languages" folder, the templates are still listed in folder order and the
        // English texts are used, "Print" here.
        Fixture f({QStringLiteral("help"), QStringLiteral("Template")});
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        const QStringList expected = shippedTemplates(f);
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QCOMPARE(listed(p), expected);
            QVERIFY(p.hasRun());
            QCOMPARE(p.action("ActionPrint")->toolTip(), QStringLiteral("Print"));
        }));
    }

    void noTemplateFolderOpensEmpty()
    {
        // A Fixture with no folders has no templates, so nothing runs and both Print and Save as
        // PDF stay disabled.
        Fixture f;
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QCOMPARE(p.templateList()->topLevelItemCount(), 0);
            QVERIFY(!p.hasRun());
            QVERIFY(!p.action("ActionPrint")->isEnabled());
            QVERIFY(!p.action("ActionSavePdf")->isEnabled());
        }));
    }

    void damagedTemplateSaysSoAndPrintsNothing()
    {
        Fixture f(WithTemplates);
        // A template file declaring version 99, written next to the shipped ones.
        f.writeProgramFile(QStringLiteral("Template/Broken.frf"), "<zandolin-report version=\"99\"/>");
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            // Cleared so the count below covers only the messages of this run.
            Dialogs::Test::clear();
            QVERIFY(!p.runTemplate(QStringLiteral("Broken")));
            QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
        }));
    }

    void cancelStopsALongRun()
    {
        Fixture f(WithTemplates);
        // 3000 contacts give a run long enough to be stopped from its progress dialog.
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3000))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            QVERIFY(p.hasRun());
            // With a delay of 0 the progress dialog is expected straight away; cancel.asked()
            // below confirms that it appeared.
            p.setProgressDelay(0);
            Dialogs::Test::clear();
            QString shown;
            ModalAnswer cancel([&](QWidget *d) {
                auto *progress = qobject_cast<QProgressDialog *>(d);
                QVERIFY(progress);
                shown = progress->labelText();
                // The push button of the progress dialog is clicked to cancel the run.
                auto *button = progress->findChild<QPushButton *>();
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            });
            QVERIFY(!p.runTemplate(QStringLiteral("Phone list")));
            QVERIFY(cancel.asked());
            QCOMPARE(shown, QStringLiteral("Laying out the pages..."));
            // Nothing to say, and nothing to print.
            QVERIFY(Dialogs::Test::shownMessages().isEmpty());
            // After the cancel, the earlier run no longer counts: nothing has run and printing is
            // off.
            QVERIFY(!p.hasRun());
            QVERIFY(!p.action("ActionPrint")->isEnabled());
        }));
    }

    // The designer opens on the template in use; what the user adds, moves
    // and undoes with the mouse and the keys is saved back to its file, and
    // the pages on view stay as they were.
    void designerEditsAndSavesTheTemplate()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            const QList<QAction *> bar = p.toolBar()->actions();
            // The toolbar starts with the designer command, then a separator, then Print.
            QCOMPARE(bar.value(0)->objectName(), QStringLiteral("ActionDesigner"));
            QVERIFY(bar.value(1)->isSeparator());
            QCOMPARE(bar.value(2)->objectName(), QStringLiteral("ActionPrint"));
            QCOMPARE(p.action("ActionDesigner")->toolTip(), QStringLiteral("Open template designer"));
            // Kept so the test can check afterwards that the preview still shows this same
            // document object.
            const Report::Document *pages = p.pageView()->document();
            // Qt::UserRole of the current item holds the template's file path.
            const QString file = p.templateList()->currentItem()->data(0, Qt::UserRole).toString();
            const Result<Report::Template> before = Report::load(file);
            QVERIFY(before.ok);

            ModalAnswer designer([&](QWidget *w) {
                auto *d = qobject_cast<TFDesigner *>(w);
                QVERIFY(d);
                // The designer starts with a template equal to the one in the file, and with the
                // Data band selected.
                QCOMPARE(d->edited(), before.value);
                DesignCanvas *canvas = d->canvas();
                QCOMPARE(canvas->selection().band, int(Report::BandKind::Data));
                const size_t count = d->edited().band(Report::BandKind::Data).items.size();

                // A new text filled from the variable picker.
                triggerAction(d->action("ActionAddText"));
                // The new item is appended to the Data band at index count, and selected.
                QCOMPARE(canvas->selection().item, int(count));
                QAction *surname = nullptr;
                // The variable menu has two levels, and each second-level action carries its
                // variable name in data().
                for (QAction *sub : d->variableButton()->menu()->actions())
                    for (QAction *a : sub->menu() ? sub->menu()->actions() : QList<QAction *>())
                        if (a->data().toString() == u"Surname")
                            surname = a;
                QVERIFY(surname);
                surname->trigger();
                const auto added = [&] { return d->edited().band(Report::BandKind::Data).items[count]; };
                QCOMPARE(added().text, QStringLiteral("[Surname]"));
                // A new text item starts at 2, 1 with a 50 by 5 box, in millimetres.
                QCOMPARE(added().box, QRectF(2, 1, 50, 5));

                // Two steps right and one taller from the keyboard, then
                // dragged 10 mm down with the mouse.
                canvas->setFocus();
                QTest::keyClick(canvas, Qt::Key_Right);
                QTest::keyClick(canvas, Qt::Key_Right);
                QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
                // Each arrow key moves the item 0.5 and Shift+Down adds 0.5 to its height: x goes
                // from 2 to 3 and the height from 5 to 5.5.
                QCOMPARE(added().box, QRectF(3, 1, 50, 5.5));
                const QPoint grab = canvas->itemRect(canvas->selection().band, int(count)).center().toPoint();
                // scale() is pixels per millimetre, so this step is 10 mm on screen.
                const int step = int(canvas->scale() * 10);
                QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
                // Built by hand so that the move carries the held left button in buttons(), which
                // a drag needs.
                QMouseEvent move(QEvent::MouseMove, grab + QPoint(0, step), canvas->mapToGlobal(grab + QPoint(0, step)),
                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(canvas, &move);
                QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(0, step));
                // Only y changes: 1 + 10 = 11.
                QCOMPARE(added().box, QRectF(3, 11, 50, 5.5));

                // Undo takes the drag back, then the two arrow steps at once.
                triggerAction(d->action("ActionUndo"));
                // The first undo takes back the whole drag as one step.
                QCOMPARE(added().box, QRectF(3, 1, 50, 5.5));
                triggerAction(d->action("ActionUndo"));
                // The height is back to 5 as well, so the Shift+Down change is undone in that same
                // step.
                QCOMPARE(added().box.height(), 5.0);
                triggerAction(d->action("ActionRedo"));
                QCOMPARE(added().box, QRectF(3, 1, 50, 5.5));

                // Three label columns from the page's properties.
                auto *columns = d->findChild<QSpinBox *>(QStringLiteral("PageColumns"));
                QVERIFY(columns);
                // The spin box named "PageColumns" sets page.columns and marks the template
                // modified, and the window title gains a "*".
                columns->setValue(3);
                QCOMPARE(d->edited().page.columns, 3);
                QVERIFY(d->isModified());
                QVERIFY(d->windowTitle().endsWith(QLatin1Char('*')));

                triggerAction(d->action("ActionSave"));
                QVERIFY(!d->isModified());
                const Result<Report::Template> saved = Report::load(file);
                QVERIFY2(saved.ok, qPrintable(saved.message));
                // The file read back equals the edited template and differs from the one before,
                // so every change was saved.
                QCOMPARE(saved.value, d->edited());
                QVERIFY(!(saved.value == before.value));
                triggerAction(d->action("ActionClose"));
            });
            trigger(p, "ActionDesigner");
            QVERIFY(designer.asked());
            // Saving from the designer does not rebuild the pages: the document pointer is the
            // same as before.
            QCOMPARE(p.pageView()->document(), pages);
        }));
    }

    // Closing with changes asks: Cancel stays, Discard leaves the file as it
    // was; Save as puts a new template in the list.
    void designerAsksBeforeLosingChanges()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            const QString file = p.templateList()->currentItem()->data(0, Qt::UserRole).toString();
            const QByteArray before = fileBytes(file);
            ModalAnswer designer([&](QWidget *w) {
                auto *d = qobject_cast<TFDesigner *>(w);
                QVERIFY(d);
                triggerAction(d->action("ActionAddLine"));
                Dialogs::Test::clear();
                // Cancel asks one question and keeps the designer open.
                Dialogs::Test::setNextAnswer(QMessageBox::Cancel);
                triggerAction(d->action("ActionClose"));
                QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
                QVERIFY(d->isVisible());
                // Discard closes the designer without saving, so the file's bytes stay as they
                // were.
                Dialogs::Test::setNextAnswer(QMessageBox::Discard);
                triggerAction(d->action("ActionClose"));
                QVERIFY(!d->isVisible());
            });
            trigger(p, "ActionDesigner");
            QVERIFY(designer.asked());
            QCOMPARE(fileBytes(file), before);

            const int listedBefore = p.templateList()->topLevelItemCount();
            const QString current = p.templateList()->currentItem()->text(0);
            ModalAnswer saveAs([&](QWidget *w) {
                auto *d = qobject_cast<TFDesigner *>(w);
                QVERIFY(d);
                triggerAction(d->action("ActionAddRect"));
                // The name has no ".frf"; the check below loads "My labels.frf", so the extension
                // is added on saving.
                Dialogs::Test::setNextFileName(QFileInfo(file).absolutePath() + QStringLiteral("/My labels"));
                triggerAction(d->action("ActionSaveAs"));
                QVERIFY(!d->isModified());
                triggerAction(d->action("ActionClose"));
            });
            trigger(p, "ActionDesigner");
            QVERIFY(saveAs.asked());
            QCOMPARE(fileBytes(file), before);
            // The list gains the new template, while the current item stays the one in use and its
            // file is untouched.
            QCOMPARE(p.templateList()->topLevelItemCount(), listedBefore + 1);
            QVERIFY(listed(p).contains(QStringLiteral("My labels")));
            QCOMPARE(p.templateList()->currentItem()->text(0), current);
            QVERIFY(Report::load(QFileInfo(file).absolutePath() + QStringLiteral("/My labels.frf")).ok);
        }));
    }

    void savesThePagesAsPdf()
    {
        Fixture f(WithTemplates);
        f.start({f.writeBook(QStringLiteral("b.zdl"), contacts(3))});
        // The name has no extension; Save as PDF adds ".pdf", and that is the file read below.
        const QString out = f.book(QStringLiteral("pages"));
        QVERIFY(inPreview(f, [&](TFPreview &p) {
            Dialogs::Test::setNextFileName(out);
            trigger(p, "ActionSavePdf");
        }));
        const QByteArray pdf = fileBytes(out + QStringLiteral(".pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        // More than 1000 bytes, so the file holds more than a bare header.
        QVERIFY(pdf.size() > 1000);
    }
};

// QTEST_MAIN creates a full application, because the main window and the preview are widgets.
QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
