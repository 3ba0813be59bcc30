/*
 * A modal editor for one report template, m_t, with a DesignCanvas that shows and selects bands
 * and items and a side panel that edits the selected item, its band and the page. Every panel edit
 * goes through editItem, editBand or editPage. Each applies the change to a copy, drops it if
 * nothing differs, pushes a snapshot of the whole template for undo, stores the change and marks
 * the template modified. refreshPanel copies the model back into the widgets while m_refreshing is
 * set, so the change signals this fires do not come back as edits. Loading, undo, redo, adding and
 * deleting replace the template content and then call afterReplace, and saving first checks that
 * the serialized text parses back.
 */
#include "print/TFDesigner.h"

#include "book/FieldTable.h"
#include "core/WholeFile.h"
#include "platform/Dialogs.h"
#include "print/DesignCanvas.h"
#include "report/ReportLayout.h"
#include "ui/Icons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Report;

namespace {

// The undo stack holds whole template copies; past this many, the oldest is dropped.
constexpr int MaxUndo = 200;

// The commands: object name, text key, theme icon, shortcut.
struct Command
{
    const char *name;
    const char *key;
    const char *icon;
    QKeySequence::StandardKey standard;
    const char *keys;
};
// This array sets the toolbar order. A standard key sequence takes precedence; keys is used only
// when standard is UnknownKey, and an empty keys string leaves the action without a shortcut.
constexpr Command Commands[] = {
    {"ActionSave", "Save", "document-save", QKeySequence::Save, ""},
    {"ActionSaveAs", "SaveAs", "document-save-as", QKeySequence::UnknownKey, "Ctrl+Shift+S"},
    {"ActionUndo", "Undo", "edit-undo", QKeySequence::Undo, ""},
    {"ActionRedo", "Redo", "edit-redo", QKeySequence::Redo, ""},
    {"ActionAddText", "AddText", "insert-text", QKeySequence::UnknownKey, "Ctrl+1"},
    {"ActionAddLine", "AddLine", "draw-line", QKeySequence::UnknownKey, "Ctrl+2"},
    {"ActionAddRect", "AddRect", "draw-rectangle", QKeySequence::UnknownKey, "Ctrl+3"},
    {"ActionAddPicture", "AddPicture", "insert-image", QKeySequence::UnknownKey, "Ctrl+4"},
    {"ActionDelete", "Delete", "edit-delete", QKeySequence::UnknownKey, "Del"},
    {"ActionClose", "Close", "window-close", QKeySequence::UnknownKey, ""},
};

// Keyboard tracking is off, so valueChanged fires once typing ends rather than on every keystroke,
// and each typed number becomes a single edit. min is 20 for page sizes and 0 elsewhere.
QDoubleSpinBox *lengthBox(QWidget *parent, double min = 0)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(min, MaxLengthMm);
    b->setDecimals(1);
    b->setSingleStep(0.5);
    b->setKeyboardTracking(false);
    return b;
}

} // namespace

TFDesigner::TFDesigner(Context context, QWidget *parent) : QDialog(parent), m(std::move(context))
{
    setObjectName(QStringLiteral("FDesigner"));
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 740);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    m_canvas = new DesignCanvas(m_t, this);
    // Lets the canvas push an undo snapshot, with its own merge key, before it changes the
    // template itself, for example during a drag.
    m_canvas->aboutToChange = [this](const QString &key) { pushUndo(key); };
    connect(m_canvas, &DesignCanvas::templateEdited, this, [this] {
        m_modified = true;
        refreshTitle();
        refreshPanel();
    });
    // Clearing the merge key makes the first edit on a newly selected item a new undo step, even
    // when it uses the same key as the last edit, as with typing in two text items one after the
    // other.
    connect(m_canvas, &DesignCanvas::selectionChanged, this, [this] {
        m_mergeKey.clear();
        refreshPanel();
    });
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PageArea"));
    scroll->setWidget(m_canvas);
    // The canvas keeps the size it gives itself (edited calls adjustSize), and the scroll area
    // scrolls over it.
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    createActions();
    createPanel();

    auto *panelScroll = new QScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("Properties"));
    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_itemBox);
    panelLayout->addWidget(m_bandBox);
    panelLayout->addWidget(m_pageBox);
    panelLayout->addStretch(1);
    panelScroll->setWidget(panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(330);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(scroll);
    splitter->addWidget(panelScroll);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({760, 340});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(splitter, 1);

    // Band names are listed in BandKind order, the same list refreshPanel builds for the band box
    // title.
    m_canvas->setBandNames({text("BandTitle"), text("BandPageHeader"), text("BandData"), text("BandPageFooter"),
                            text("BandSummary")},
                           text("NotUsed"));
    m_canvas->setAccessibleName(text("Page"));
    scroll->setAccessibleName(text("Page"));
    panelScroll->setAccessibleName(text("GroupItem"));
    // Caption has a %1 slot; refreshTitle fills it with the file's base name, and here it is
    // filled with nothing.
    m_toolBar->setAccessibleName(text("Caption").arg(QString()));
}

QString TFDesigner::text(const char *key) const
{
    return m.text ? m.text(QLatin1String(key)) : QString::fromLatin1(key);
}

QAction *TFDesigner::action(const char *name) const
{
    // Actions are found by object name among direct children. Delete still counts, because every
    // action is created with the dialog as its parent, even the one added to the canvas.
    return findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void TFDesigner::createActions()
{
    for (const Command &c : Commands) {
        const QString name = QLatin1String(c.name);
        auto *a = new QAction(themeIcon(QLatin1String(c.icon)), text(c.key), this);
        a->setObjectName(QLatin1String(c.name));
        // A standard key may map to several sequences on a platform, hence setShortcuts.
        if (c.standard != QKeySequence::UnknownKey)
            a->setShortcuts(c.standard);
        else if (*c.keys)
            a->setShortcut(QKeySequence(QLatin1String(c.keys)));
        QString hint = text(c.key);
        if (!a->shortcut().isEmpty())
            hint += QStringLiteral(" (%1)").arg(a->shortcut().toString(QKeySequence::NativeText));
        a->setToolTip(hint);
        // A separator goes before each of these so the toolbar falls into save, undo, add, delete
        // and close groups.
        if (name == u"ActionUndo" || name == u"ActionAddText" || name == u"ActionDelete" || name == u"ActionClose")
            m_toolBar->addSeparator();
        m_toolBar->addAction(a);
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setAccessibleName(text(c.key));
        if (name == u"ActionDelete") {
            // Delete takes the item only while the page has the focus: in a
            // text box the key deletes characters.
            a->setShortcutContext(Qt::WidgetShortcut);
            // The action is added to the canvas rather than the dialog, so the widget-level
            // shortcut fires only while the canvas has focus.
            m_canvas->addAction(a);
        } else {
            addAction(a);
        }
    }
    // The variable picker, beside the items it fills.
    m_variables = new QToolButton(this);
    m_variables->setObjectName(QStringLiteral("Variables"));
    m_variables->setText(text("Variable"));
    m_variables->setToolTip(text("Variable"));
    m_variables->setAccessibleName(text("Variable"));
    m_variables->setIcon(themeIcon(QStringLiteral("insert-text")));
    m_variables->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_variables->setPopupMode(QToolButton::InstantPopup);
    m_variables->setMenu(new QMenu(m_variables));
    // The menu must exist before filling; fillVariableMenu reads it back from the button.
    fillVariableMenu();

    // The connections come after the loop because action() looks each action up by the object name
    // set above.
    connect(action("ActionSave"), &QAction::triggered, this, &TFDesigner::save);
    connect(action("ActionSaveAs"), &QAction::triggered, this, &TFDesigner::saveAs);
    connect(action("ActionUndo"), &QAction::triggered, this, &TFDesigner::undo);
    connect(action("ActionRedo"), &QAction::triggered, this, &TFDesigner::redo);
    connect(action("ActionAddText"), &QAction::triggered, this, [this] { addItem(Item::Type::Text); });
    connect(action("ActionAddLine"), &QAction::triggered, this, [this] { addItem(Item::Type::Line); });
    connect(action("ActionAddRect"), &QAction::triggered, this, [this] { addItem(Item::Type::Rect); });
    connect(action("ActionAddPicture"), &QAction::triggered, this, [this] { addItem(Item::Type::Picture); });
    connect(action("ActionDelete"), &QAction::triggered, this, &TFDesigner::deleteItem);
    connect(action("ActionClose"), &QAction::triggered, this, &TFDesigner::reject);
}

void TFDesigner::fillVariableMenu()
{
    QMenu *menu = m_variables->menu();
    menu->setObjectName(QStringLiteral("VariableMenu"));
    QMenu *values = menu->addMenu(text("Values"));
    QMenu *captions = menu->addMenu(text("Captions"));
    QMenu *page = menu->addMenu(text("PageValues"));
    const auto add = [this](QMenu *to, const QString &label, const QString &name) {
        // The menu text shows the caption, a tab, and the bracketed name; data keeps the bare
        // name, which is what insertVariable gets.
        QAction *a = to->addAction(QStringLiteral("%1\t[%2]").arg(label, name));
        a->setData(name);
        connect(a, &QAction::triggered, this, [this, name] { insertVariable(name); });
    };
    for (const FieldInfo &f : FieldTable::all()) {
        // Captions of the language in use are indexed by field number minus 1; fields with none
        // fall back to the built-in caption.
        const QString caption = m.captions.value(f.number - 1, QLatin1String(f.caption));
        // A field may offer a value name, an alias and a caption name; each non-empty one gets its
        // own entry.
        if (*f.reportValue)
            add(values, caption, QLatin1String(f.reportValue));
        if (*f.reportAlias)
            add(values, caption, QLatin1String(f.reportAlias));
        if (*f.reportCaption)
            add(captions, caption, QLatin1String(f.reportCaption));
    }
    add(page, text("PageNumber"), QStringLiteral("PAGE#"));
    add(page, text("PageCount"), QStringLiteral("TOTALPAGES"));
    add(page, text("Date"), QStringLiteral("DATE"));
    add(page, text("Time"), QStringLiteral("TIME"));
    add(page, text("LineNumber"), QStringLiteral("LINE#"));
}

void TFDesigner::createPanel()
{
    const auto row = [](QFormLayout *form, const QString &label, QWidget *field) {
        auto *l = new QLabel(label);
        l->setBuddy(field);
        // Screen readers get the label text without its colon.
        field->setAccessibleName(QString(label).remove(QLatin1Char(':')).trimmed());
        form->addRow(l, field);
        return l;
    };
    const auto check = [](const QString &label, QWidget *parent) {
        auto *c = new QCheckBox(label, parent);
        c->setAccessibleName(label);
        return c;
    };

    // The item picked.
    m_itemBox = new QGroupBox(text("GroupItem"), this);
    m_itemBox->setObjectName(QStringLiteral("ItemBox"));
    auto *itemForm = new QFormLayout(m_itemBox);
    m_text = new QPlainTextEdit(m_itemBox);
    m_text->setObjectName(QStringLiteral("ItemText"));
    m_text->setFixedHeight(72);
    m_text->setTabChangesFocus(true);
    row(itemForm, text("Text"), m_text);
    itemForm->addRow(QString(), m_variables);
    m_font = new QFontComboBox(m_itemBox);
    m_font->setObjectName(QStringLiteral("ItemFont"));
    row(itemForm, text("Font"), m_font);
    m_size = new QDoubleSpinBox(m_itemBox);
    m_size->setObjectName(QStringLiteral("ItemSize"));
    m_size->setRange(1, 200);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setKeyboardTracking(false);
    row(itemForm, text("Size"), m_size);
    auto *style = new QWidget(m_itemBox);
    auto *styleLayout = new QHBoxLayout(style);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    m_bold = check(text("Bold"), style);
    m_italic = check(text("Italic"), style);
    m_bold->setObjectName(QStringLiteral("ItemBold"));
    m_italic->setObjectName(QStringLiteral("ItemItalic"));
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    styleLayout->addStretch(1);
    itemForm->addRow(QString(), style);
    m_align = new QComboBox(m_itemBox);
    m_align->setObjectName(QStringLiteral("ItemAlign"));
    m_align->addItems({text("AlignLeft"), text("AlignCenter"), text("AlignRight")});
    row(itemForm, text("Align"), m_align);
    m_valign = new QComboBox(m_itemBox);
    m_valign->setObjectName(QStringLiteral("ItemVAlign"));
    m_valign->addItems({text("AlignTop"), text("AlignMiddle"), text("AlignBottom")});
    row(itemForm, text("VAlign"), m_valign);
    auto *flags = new QWidget(m_itemBox);
    auto *flagsLayout = new QHBoxLayout(flags);
    flagsLayout->setContentsMargins(0, 0, 0, 0);
    m_wrap = check(text("Wrap"), flags);
    m_frame = check(text("Frame"), flags);
    m_wrap->setObjectName(QStringLiteral("ItemWrap"));
    m_frame->setObjectName(QStringLiteral("ItemFrame"));
    flagsLayout->addWidget(m_wrap);
    flagsLayout->addWidget(m_frame);
    flagsLayout->addStretch(1);
    itemForm->addRow(QString(), flags);
    // These rows belong only to text items; refreshPanel hides them for other item types.
    m_textOnly = {m_text, m_variables, m_font, m_size, style, m_align, m_valign, flags};
    m_keepAspect = check(text("KeepAspect"), m_itemBox);
    m_keepAspect->setObjectName(QStringLiteral("ItemKeepAspect"));
    itemForm->addRow(QString(), m_keepAspect);
    m_x = lengthBox(m_itemBox);
    m_y = lengthBox(m_itemBox);
    m_w = lengthBox(m_itemBox);
    m_h = lengthBox(m_itemBox);
    m_x2 = lengthBox(m_itemBox);
    m_y2 = lengthBox(m_itemBox);
    m_x->setObjectName(QStringLiteral("ItemX"));
    m_y->setObjectName(QStringLiteral("ItemY"));
    m_w->setObjectName(QStringLiteral("ItemWidth"));
    m_h->setObjectName(QStringLiteral("ItemHeight"));
    m_x2->setObjectName(QStringLiteral("ItemX2"));
    m_y2->setObjectName(QStringLiteral("ItemY2"));
    row(itemForm, text("X"), m_x);
    row(itemForm, text("Y"), m_y);
    m_wLabel = row(itemForm, text("Width"), m_w);
    m_hLabel = row(itemForm, text("Height"), m_h);
    row(itemForm, text("X2"), m_x2);
    row(itemForm, text("Y2"), m_y2);
    m_lineWidth = new QDoubleSpinBox(m_itemBox);
    m_lineWidth->setObjectName(QStringLiteral("ItemLineWidth"));
    m_lineWidth->setRange(0, 20);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    m_lineWidth->setKeyboardTracking(false);
    row(itemForm, text("LineWidth"), m_lineWidth);

    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_text->toPlainText();
        // The text is cut to MaxTextChars. The shared key "text" lets a run of typing merge into a
        // single undo step.
        editItem(QStringLiteral("text"), [&t](Item &i) { i.text = t.left(MaxTextChars); });
    });
    // An empty key never merges, so every font, style or alignment change is its own undo step.
    connect(m_font, &QFontComboBox::currentFontChanged, this,
            [this](const QFont &f) { editItem(QString(), [&f](Item &i) { i.font = f.family(); }); });
    connect(m_size, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editItem(QStringLiteral("size"), [v](Item &i) { i.size = v; }); });
    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { editItem(QString(), [on](Item &i) { i.bold = on; }); });
    connect(m_italic, &QCheckBox::toggled, this,
            [this](bool on) { editItem(QString(), [on](Item &i) { i.italic = on; }); });
    connect(m_wrap, &QCheckBox::toggled, this,
            [this](bool on) { editItem(QString(), [on](Item &i) { i.wrap = on; }); });
    connect(m_frame, &QCheckBox::toggled, this,
            [this](bool on) { editItem(QString(), [on](Item &i) { i.frame = on; }); });
    connect(m_keepAspect, &QCheckBox::toggled, this,
            [this](bool on) { editItem(QString(), [on](Item &i) { i.keepAspect = on; }); });
    connect(m_align, &QComboBox::currentIndexChanged, this,
            [this](int n) { editItem(QString(), [n](Item &i) { i.align = HAlign(std::clamp(n, 0, 2)); }); });
    connect(m_valign, &QComboBox::currentIndexChanged, this,
            [this](int n) { editItem(QString(), [n](Item &i) { i.valign = VAlign(std::clamp(n, 0, 2)); }); });
    // Each geometry box gets a merge key of its own, so holding a spin arrow makes one undo step
    // while a change in another box starts a new one.
    const auto geometry = [this](QDoubleSpinBox *box, const char *key, std::function<void(Item &, double)> set) {
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, key, set](double v) { editItem(QLatin1String(key), [&set, v](Item &i) { set(i, v); }); });
    };
    geometry(m_x, "x", [](Item &i, double v) {
        // For a line, X and Y move the first end point; for other items they move the box and keep
        // its size.
        if (i.type == Item::Type::Line)
            i.line.setP1(QPointF(v, i.line.y1()));
        else
            i.box.moveLeft(v);
    });
    geometry(m_y, "y", [](Item &i, double v) {
        if (i.type == Item::Type::Line)
            i.line.setP1(QPointF(i.line.x1(), v));
        else
            i.box.moveTop(v);
    });
    // Width and height act on the box only; for lines these rows are hidden and X2 and Y2 move the
    // second end point.
    geometry(m_w, "w", [](Item &i, double v) { i.box.setWidth(v); });
    geometry(m_h, "h", [](Item &i, double v) { i.box.setHeight(v); });
    geometry(m_x2, "x2", [](Item &i, double v) { i.line.setP2(QPointF(v, i.line.y2())); });
    geometry(m_y2, "y2", [](Item &i, double v) { i.line.setP2(QPointF(i.line.x2(), v)); });
    geometry(m_lineWidth, "lw", [](Item &i, double v) { i.lineWidth = v; });

    // The band picked.
    m_bandBox = new QGroupBox(text("GroupBand"), this);
    m_bandBox->setObjectName(QStringLiteral("BandBox"));
    auto *bandForm = new QFormLayout(m_bandBox);
    m_bandUsed = check(text("BandUsed"), m_bandBox);
    m_bandUsed->setObjectName(QStringLiteral("BandUsed"));
    bandForm->addRow(QString(), m_bandUsed);
    m_bandHeight = lengthBox(m_bandBox);
    m_bandHeight->setObjectName(QStringLiteral("BandHeight"));
    row(bandForm, text("BandHeight"), m_bandHeight);
    m_autoHeight = check(text("AutoHeight"), m_bandBox);
    m_autoHeight->setObjectName(QStringLiteral("BandAutoHeight"));
    bandForm->addRow(QString(), m_autoHeight);
    connect(m_bandUsed, &QCheckBox::toggled, this, [this](bool on) {
        editBand(QString(), [on](Band &b) {
            b.present = on;
            // A band switched on with no height gets 10, so it has room on the canvas.
            if (on && b.height <= 0)
                b.height = 10;
        });
    });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editBand(QStringLiteral("band-height"), [v](Band &b) { b.height = v; }); });
    connect(m_autoHeight, &QCheckBox::toggled, this,
            [this](bool on) { editBand(QString(), [on](Band &b) { b.autoHeight = on; }); });

    // The page.
    m_pageBox = new QGroupBox(text("GroupPage"), this);
    m_pageBox->setObjectName(QStringLiteral("PageBox"));
    auto *pageForm = new QFormLayout(m_pageBox);
    m_paper = new QComboBox(m_pageBox);
    m_paper->setObjectName(QStringLiteral("PageSize"));
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("Letter"), text("Custom")});
    row(pageForm, text("Paper"), m_paper);
    m_pageWidth = lengthBox(m_pageBox, 20);
    m_pageHeight = lengthBox(m_pageBox, 20);
    m_pageWidth->setObjectName(QStringLiteral("PageWidth"));
    m_pageHeight->setObjectName(QStringLiteral("PageHeight"));
    row(pageForm, text("PageWidth"), m_pageWidth);
    row(pageForm, text("PageHeight"), m_pageHeight);
    m_landscape = check(text("Landscape"), m_pageBox);
    m_landscape->setObjectName(QStringLiteral("PageLandscape"));
    pageForm->addRow(QString(), m_landscape);
    // The order here matches the p.left, p.top, p.right, p.bottom order in the lambda below.
    const char *marginKeys[4] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = lengthBox(m_pageBox);
        m_margins[i]->setObjectName(QLatin1String(marginKeys[i]));
        row(pageForm, text(marginKeys[i]), m_margins[i]);
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            // The key includes the margin's index, so edits to different margins never merge with
            // each other.
            editPage(QStringLiteral("margin%1").arg(i), [i, v](PageSetup &p) {
                double *m[4] = {&p.left, &p.top, &p.right, &p.bottom};
                *m[i] = v;
            });
        });
    }
    m_columns = new QSpinBox(m_pageBox);
    m_columns->setObjectName(QStringLiteral("PageColumns"));
    m_columns->setRange(1, MaxColumns);
    m_columns->setKeyboardTracking(false);
    row(pageForm, text("Columns"), m_columns);
    m_columnGap = lengthBox(m_pageBox);
    m_columnGap->setObjectName(QStringLiteral("PageColumnGap"));
    row(pageForm, text("ColumnGap"), m_columnGap);
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int n) {
        editPage(QString(), [this, n](PageSetup &p) {
            // A custom page starts from the size it had.
            if (n == int(PageSetup::Size::Custom) && p.size != PageSetup::Size::Custom) {
                const bool landscape = p.landscape;
                p.landscape = false;
                p.customWidth = p.width();
                p.customHeight = p.height();
                p.landscape = landscape;
            }
            // The combo items A4, Letter and Custom are taken as the Size values 0, 1 and 2; the
            // clamp covers -1 from a cleared box.
            p.size = PageSetup::Size(std::clamp(n, 0, 2));
        });
    });
    connect(m_pageWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(QStringLiteral("page-width"), [v](PageSetup &p) { p.customWidth = v; }); });
    connect(m_pageHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(QStringLiteral("page-height"), [v](PageSetup &p) { p.customHeight = v; }); });
    connect(m_landscape, &QCheckBox::toggled, this,
            [this](bool on) { editPage(QString(), [on](PageSetup &p) { p.landscape = on; }); });
    connect(m_columns, &QSpinBox::valueChanged, this,
            [this](int v) { editPage(QStringLiteral("columns"), [v](PageSetup &p) { p.columns = v; }); });
    connect(m_columnGap, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(QStringLiteral("gap"), [v](PageSetup &p) { p.columnGap = v; }); });
}

bool TFDesigner::load()
{
    const Result<Template> t = Report::load(m.path);
    // When loading fails, an error is shown and the template being edited stays as it was.
    if (!t) {
        Dialogs::error(this, t.message);
        return false;
    }
    m_t = t.value;
    // The old history holds snapshots of another template, so it is dropped along with the merge
    // key.
    m_undo.clear();
    m_redo.clear();
    m_mergeKey.clear();
    m_modified = false;
    DesignCanvas::Selection s;
    // With no data band, the selection starts on the first band that is present; otherwise the
    // Selection keeps its default.
    if (!m_t.band(BandKind::Data).present)
        for (int k = 0; k < BandKindCount; ++k)
            if (m_t.bands[size_t(k)].present) {
                s.band = k;
                break;
            }
    m_canvas->select(s);
    afterReplace();
    return true;
}

void TFDesigner::refreshTitle()
{
    QString title = text("Caption").arg(QFileInfo(m.path).completeBaseName());
    if (m_modified)
        title += QLatin1Char('*');
    setWindowTitle(title);
    action("ActionUndo")->setEnabled(!m_undo.empty());
    action("ActionRedo")->setEnabled(!m_redo.empty());
    // Delete is enabled only while an item is selected.
    action("ActionDelete")->setEnabled(m_canvas->selection().item >= 0);
}

void TFDesigner::refreshPanel()
{
    // Every setter below may emit a change signal; with the flag set, editItem, editBand and
    // editPage return at once.
    m_refreshing = true;
    const DesignCanvas::Selection s = m_canvas->selection();
    const Item *item = m_canvas->selectedItem();
    m_itemBox->setEnabled(item != nullptr);
    // With nothing selected, a default Item fills the disabled widgets so they show neutral
    // values.
    const Item shown = item ? *item : Item{};
    const bool isText = shown.type == Item::Type::Text, isLine = shown.type == Item::Type::Line;
    auto *form = static_cast<QFormLayout *>(m_itemBox->layout());
    for (QWidget *w : m_textOnly)
        form->setRowVisible(w, isText);
    form->setRowVisible(m_keepAspect, shown.type == Item::Type::Picture);
    form->setRowVisible(m_w, !isLine);
    form->setRowVisible(m_h, !isLine);
    form->setRowVisible(m_x2, isLine);
    form->setRowVisible(m_y2, isLine);
    // A text the user is typing keeps its cursor.
    if (m_text->toPlainText() != shown.text)
        m_text->setPlainText(shown.text);
    m_font->setCurrentFont(QFont(shown.font));
    m_size->setValue(shown.size);
    m_bold->setChecked(shown.bold);
    m_italic->setChecked(shown.italic);
    m_wrap->setChecked(shown.wrap);
    m_frame->setChecked(shown.frame);
    m_keepAspect->setChecked(shown.keepAspect);
    m_align->setCurrentIndex(int(shown.align));
    m_valign->setCurrentIndex(int(shown.valign));
    m_x->setValue(isLine ? shown.line.x1() : shown.box.x());
    m_y->setValue(isLine ? shown.line.y1() : shown.box.y());
    m_w->setValue(shown.box.width());
    m_h->setValue(shown.box.height());
    m_x2->setValue(shown.line.x2());
    m_y2->setValue(shown.line.y2());
    m_lineWidth->setValue(shown.lineWidth);

    const Band &b = m_t.bands[size_t(s.band)];
    const QString bandNames[BandKindCount] = {text("BandTitle"), text("BandPageHeader"), text("BandData"),
                                              text("BandPageFooter"), text("BandSummary")};
    m_bandBox->setTitle(QStringLiteral("%1: %2").arg(text("GroupBand"), bandNames[s.band]));
    m_bandUsed->setChecked(b.present);
    m_bandHeight->setValue(b.height);
    m_bandHeight->setEnabled(b.present);
    m_autoHeight->setChecked(b.autoHeight);
    m_autoHeight->setEnabled(b.present);

    const PageSetup &p = m_t.page;
    m_paper->setCurrentIndex(int(p.size));
    const bool custom = p.size == PageSetup::Size::Custom;
    m_pageWidth->setEnabled(custom);
    m_pageHeight->setEnabled(custom);
    // A custom page shows its stored size. For A4 or Letter the disabled boxes show PageSetup's
    // size, swapped when landscape.
    m_pageWidth->setValue(custom ? p.customWidth : (p.landscape ? p.height() : p.width()));
    m_pageHeight->setValue(custom ? p.customHeight : (p.landscape ? p.width() : p.height()));
    m_landscape->setChecked(p.landscape);
    const double margins[4] = {p.left, p.top, p.right, p.bottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_columns->setValue(p.columns);
    m_columnGap->setValue(p.columnGap);
    // The gap box is enabled only when there is more than one column.
    m_columnGap->setEnabled(p.columns > 1);
    m_refreshing = false;
    // Called last so the undo, redo and delete states match the model just shown.
    refreshTitle();
}

void TFDesigner::pushUndo(const QString &mergeKey)
{
    // Steps of one gesture (typing, arrow presses, a spin box held down)
    // are taken back together.
    if (!mergeKey.isEmpty() && mergeKey == m_mergeKey && !m_undo.empty())
        return;
    m_mergeKey = mergeKey;
    m_undo.push_back(m_t);
    // With the stack at its limit, the 201st push drops the oldest snapshot.
    if (int(m_undo.size()) > MaxUndo)
        m_undo.erase(m_undo.begin());
    // Any new edit makes the redo stack obsolete.
    m_redo.clear();
}

void TFDesigner::edited(const QString &)
{
    m_modified = true;
    // Band heights and page size set the canvas size, so its geometry is recomputed before
    // repainting.
    m_canvas->updateGeometry();
    m_canvas->adjustSize();
    m_canvas->update();
    refreshTitle();
}

void TFDesigner::editItem(const QString &mergeKey, const std::function<void(Item &)> &change)
{
    Item *item = m_canvas->selectedItem();
    if (m_refreshing || !item)
        return;
    // The change is made on a copy and compared, so signals that set the current value again push
    // no undo step and mark nothing modified.
    Item changed = *item;
    change(changed);
    if (changed == *item)
        return;
    pushUndo(mergeKey);
    *m_canvas->selectedItem() = changed;
    edited(mergeKey);
}

void TFDesigner::editBand(const QString &mergeKey, const std::function<void(Band &)> &change)
{
    if (m_refreshing)
        return;
    Band &b = m_t.bands[size_t(m_canvas->selection().band)];
    Band changed = b;
    change(changed);
    if (changed == b)
        return;
    pushUndo(mergeKey);
    b = changed;
    edited(mergeKey);
    // The panel is refreshed because the band's enabled state and title depend on the values just
    // changed.
    refreshPanel();
}

void TFDesigner::editPage(const QString &mergeKey, const std::function<void(PageSetup &)> &change)
{
    if (m_refreshing)
        return;
    PageSetup changed = m_t.page;
    change(changed);
    if (changed == m_t.page)
        return;
    pushUndo(mergeKey);
    m_t.page = changed;
    edited(mergeKey);
    // The refresh updates the size boxes and the column gap box, whose enabled states depend on
    // the new page setup.
    refreshPanel();
}

void TFDesigner::afterReplace()
{
    // The canvas takes in the new template first, and only then does the panel read its selection.
    m_canvas->templateReplaced();
    refreshPanel();
}

void TFDesigner::addItem(Item::Type type)
{
    DesignCanvas::Selection s = m_canvas->selection();
    Item item;
    item.type = type;
    switch (type) {
    case Item::Type::Text:
        // Default boxes are given in the template's length units, starting at (2, 1) inside the
        // band.
        item.box = QRectF(2, 1, 50, 5);
        item.text = text("NewText");
        break;
    case Item::Type::Line: item.line = QLineF(2, 2, 52, 2); break;
    case Item::Type::Rect: item.box = QRectF(2, 1, 40, 10); break;
    case Item::Type::Picture: {
        const QString file = Dialogs::getOpenFileName(this, text("AddPicture"), QFileInfo(m.path).absolutePath(),
                                                      text("PictureFilter")
                                                          + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"));
        if (file.isEmpty())
            return;
        // One byte beyond the limit is read, so an oversized file shows up by its length without
        // being read in full.
        const Result<QByteArray> bytes = WholeFile::read(file, MaxPictureBytes + 1);
        if (!bytes) {
            Dialogs::error(this, bytes.message);
            return;
        }
        if (bytes.value.size() > MaxPictureBytes) {
            // The limit is shown in kilobytes.
            Dialogs::error(this, text("PictureTooLarge").arg(MaxPictureBytes / 1024));
            return;
        }
        // The picture is decoded only to reject unreadable files; the item keeps the raw file
        // bytes.
        if (decodePicture(bytes.value).isNull()) {
            Dialogs::error(this, text("PictureUnreadable").arg(QFileInfo(file).fileName()));
            return;
        }
        item.picture = bytes.value;
        item.box = QRectF(2, 1, 30, 20);
        break;
    }
    }
    // The snapshot is taken before the band changes; it is popped again if the band is full, so a
    // refused add leaves no undo step.
    pushUndo(QString());
    Band &b = m_t.bands[size_t(s.band)];
    if (!b.present) {
        b.present = true;
        b.height = std::max(b.height, 10.0);
    }
    if (int(b.items.size()) >= MaxItemsPerBand) {
        m_undo.pop_back();
        Dialogs::beep();
        return;
    }
    // A band too low for the new item grows to hold it.
    const double bottom = type == Item::Type::Line ? item.line.y2() : item.box.bottom();
    // For example, a text box at y 1 with height 5 has its bottom at 6, so the band becomes at
    // least 7 high.
    b.height = std::max(b.height, bottom + 1);
    b.items.push_back(item);
    // The new item is the band's last, and it becomes the selection.
    s.item = int(b.items.size()) - 1;
    m_modified = true;
    afterReplace();
    m_canvas->select(s);
    if (type == Item::Type::Text) {
        m_text->setFocus();
        // Selecting all lets the first keystroke replace the placeholder text.
        m_text->selectAll();
    } else {
        m_canvas->setFocus();
    }
}

void TFDesigner::insertVariable(const QString &name)
{
    // The bracketed form is the one the variable menu shows for each name.
    const QString reference = QLatin1Char('[') + name + QLatin1Char(']');
    const Item *item = m_canvas->selectedItem();
    if (!item || item->type != Item::Type::Text) {
        // A new text holding the variable, taken back in one undo step.
        addItem(Item::Type::Text);
        if (Item *added = m_canvas->selectedItem()) {
            added->text = reference;
            refreshPanel();
            m_canvas->update();
        }
    } else {
        // Inserting fires textChanged, so the change goes through editItem with the "text" key
        // like typing.
        m_text->insertPlainText(reference);
    }
    m_text->setFocus();
}

void TFDesigner::deleteItem()
{
    DesignCanvas::Selection s = m_canvas->selection();
    Band &b = m_t.bands[size_t(s.band)];
    // With no item selected, or an index beyond the band, there is nothing to delete.
    if (s.item < 0 || s.item >= int(b.items.size()))
        return;
    pushUndo(QString());
    b.items.erase(b.items.begin() + s.item);
    m_modified = true;
    // The selection moves to the item that took the deleted one's place, or to the new last item,
    // and becomes -1 when the band is empty.
    s.item = std::min(s.item, int(b.items.size()) - 1);
    afterReplace();
    m_canvas->select(s);
}

void TFDesigner::undo()
{
    if (m_undo.empty())
        return;
    // The template still counts as modified after undo, even if it matches what was last saved.
    m_redo.push_back(m_t);
    m_t = m_undo.back();
    m_undo.pop_back();
    // Clearing the merge key makes the next edit after an undo or redo push a fresh snapshot.
    m_mergeKey.clear();
    m_modified = true;
    afterReplace();
}

void TFDesigner::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(m_t);
    m_t = m_redo.back();
    m_redo.pop_back();
    m_mergeKey.clear();
    m_modified = true;
    afterReplace();
}

bool TFDesigner::writeTo(const QString &path)
{
    // What the reader would refuse is never written: the preview could not
    // open the template again.
    const Result<Template> check = Report::parse(Report::serialize(m_t));
    if (!check) {
        Dialogs::error(this, text("Invalid").arg(check.message));
        return false;
    }
    const Status s = Report::save(path, m_t);
    if (!s) {
        Dialogs::error(this, s.message);
        return false;
    }
    // Only a successful write clears the modified mark and the merge key, so the next edit starts
    // a new undo step.
    m_modified = false;
    m_mergeKey.clear();
    refreshTitle();
    return true;
}

bool TFDesigner::save()
{
    return writeTo(m.path);
}

bool TFDesigner::saveAs()
{
    QString name = Dialogs::getSaveFileName(this, text("SaveAs"), m.path, text("Filter") + QStringLiteral(" (*.frf)"));
    if (name.isEmpty())
        return false;
    // .frf is appended when the name lacks it, with case ignored in the check.
    if (!name.endsWith(QLatin1String(".frf"), Qt::CaseInsensitive))
        name += QStringLiteral(".frf");
    if (!writeTo(name))
        return false;
    // The path changes only after the write succeeds, so a failed Save As keeps the old file as
    // the target.
    m.path = name;
    refreshTitle();
    return true;
}

void TFDesigner::reject()
{
    if (m_modified) {
        const QMessageBox::StandardButton answer =
            Dialogs::question(this, windowTitle(), text("AskSave").arg(QFileInfo(m.path).completeBaseName()),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Cancel, Escape or a closed box keep the designer open with its changes.
        if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape || answer == QMessageBox::NoButton)
            return;
        // A failed save keeps the designer open so the changes are not lost.
        if (answer == QMessageBox::Save && !save())
            return;
    }
    QDialog::reject();
}
