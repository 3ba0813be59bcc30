/*
 * Builds the three-page contact form and moves a record's texts between its controls and the
 * record. Each text control is entered in m_texts with its record slot, its kind (line, memo or
 * date), its widget, the bytes it was filled from (`stored`) and the text it showed right after
 * filling (`shown`). showRecord fills the controls through the codec. copyInto writes them back,
 * keeping the stored bytes of every text the user left as shown and encoding only the rest; the
 * children list keeps the same pair per item in two item roles. Every edit passes through
 * onTextChanged, which first swaps characters the codec cannot store for "?" (after offering
 * m_convert once), then reports the change as a name signal or fieldChanged.
 */
#include "app/RecordForm.h"

#include "book/FieldTable.h"

#include "core/Codec.h"
#include "core/ShortDate.h"
#include "platform/Dialogs.h"
#include "ui/DateEdit.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {
// The record slot a control shows, from the field table.
int slotOfControl(QByteArrayView name)
{
    // Looks the control's object name up in the field table; the assert expects a field of exactly
    // one slot, and without an entry the control falls back to slot 0.
    const FieldInfo *f = FieldTable::byFormControl(name);
    Q_ASSERT(f && f->slotCount == 1);
    return f ? f->slot : 0;
}
} // namespace

namespace {

// Each child item keeps the bytes and the caption it was filled with, so copyInto can hand back
// the exact bytes of a child the user did not rename.
constexpr int kStoredRole = Qt::UserRole;    // a child's bytes as filled
constexpr int kShownRole = Qt::UserRole + 1; // its caption as filled

enum class ButtonKind { Phone, Mail, Web, Messenger };

// The small buttons behind the edits, in number order: the edit's field.
struct SpeedButtonInfo
{
    int slot;
    ButtonKind kind;
};
// Entry n-1 belongs to speed button n. Buttons are numbered in the order makeButtonGroup builds
// its rows (1-7, 8-13, 14-21, 22-25), and both the icon and the slot reported on a click are taken
// from here by number, so this order must follow that build order.
constexpr std::array<SpeedButtonInfo, RecordForm::SpeedButtonCount> kSpeedButtons = {{
    {TEnreg::PhoneNumber1, ButtonKind::Phone}, {TEnreg::PhoneNumber2, ButtonKind::Phone},
    {TEnreg::PhoneNumber3, ButtonKind::Phone}, {TEnreg::FaxNumber, ButtonKind::Phone},
    {TEnreg::WorkNumber, ButtonKind::Phone},   {TEnreg::MobileNumber, ButtonKind::Phone},
    {TEnreg::PagerNumber, ButtonKind::Phone},  {TEnreg::EMail1, ButtonKind::Mail},
    {TEnreg::EMail2, ButtonKind::Mail},        {TEnreg::EMail3, ButtonKind::Mail},
    {TEnreg::Web1, ButtonKind::Web},           {TEnreg::Web2, ButtonKind::Web},
    {TEnreg::Icq, ButtonKind::Messenger},      {TEnreg::CompanyPhone, ButtonKind::Phone},
    {TEnreg::CompanyFax, ButtonKind::Phone},   {TEnreg::OfficePhone, ButtonKind::Phone},
    {TEnreg::OfficeFax, ButtonKind::Phone},    {TEnreg::AssistantPhone, ButtonKind::Phone},
    {TEnreg::AssistantFax, ButtonKind::Phone}, {TEnreg::CompanyMobile, ButtonKind::Phone},
    {TEnreg::Telex, ButtonKind::Phone},        {TEnreg::CompanyEMail1, ButtonKind::Mail},
    {TEnreg::CompanyEMail2, ButtonKind::Mail}, {TEnreg::CompanyEMail3, ButtonKind::Mail},
    {TEnreg::CompanyWeb, ButtonKind::Web},
}};

// Draws a 14 by 14 pixel icon on a transparent pixmap, antialiased, one drawing per kind of
// button.
QIcon buttonIcon(ButtonKind kind)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case ButtonKind::Phone: {
        // A handset.
        QPainterPath path;
        path.moveTo(2, 4);
        path.cubicTo(2, 1.5, 5, 1.5, 5.5, 3.5);
        path.lineTo(4.5, 5.5);
        path.cubicTo(5, 7.5, 6.5, 9, 8.5, 9.5);
        path.lineTo(10.5, 8.5);
        path.cubicTo(12.5, 9, 12.5, 12, 10, 12);
        path.cubicTo(5.5, 12, 2, 8.5, 2, 4);
        p.setPen(QPen(QColor(20, 90, 40), 0.8));
        p.setBrush(QColor(50, 150, 70));
        p.drawPath(path);
        break;
    }
    case ButtonKind::Mail:
        p.setPen(QPen(QColor(150, 60, 30), 1.0));
        p.setBrush(QColor(250, 235, 200));
        p.drawRect(QRectF(1.5, 3.5, 11, 7.5));
        p.drawLine(QPointF(1.5, 3.5), QPointF(7, 8));
        p.drawLine(QPointF(12.5, 3.5), QPointF(7, 8));
        break;
    case ButtonKind::Web:
        p.setPen(QPen(QColor(20, 80, 160), 1.0));
        p.setBrush(QColor(150, 200, 245));
        p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 1.5, 5, 11));
        p.drawLine(QPointF(1.5, 7), QPointF(12.5, 7));
        break;
    case ButtonKind::Messenger:
        // A flower of five petals.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 170, 60));
        for (int i = 0; i < 5; ++i) {
            p.save();
            p.translate(7, 7);
            p.rotate(i * 72.0);
            p.drawEllipse(QRectF(-1.8, -6, 3.6, 4.6));
            p.restore();
        }
        p.setBrush(QColor(230, 60, 40));
        p.drawEllipse(QRectF(5, 5, 4, 4));
        break;
    }
    return QIcon(pm);
}

// The spacing shared by every grid of the form.
void tightGrid(QGridLayout *g)
{
    g->setContentsMargins(6, 4, 6, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
}

// A stored multi-line text as the memo shows it: every CR LF, CR or LF is
// one line break (the memo would take CR and LF as two).
QString memoText(const QString &stored)
{
    // Example: "a\r\nb\rc" becomes "a\nb\nc". CR LF is replaced before lone CRs, or each CR LF
    // would turn into two breaks.
    QString t = stored;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

// Example: button 8 gives TEnreg::EMail1; 0 or any number past SpeedButtonCount gives -1.
int RecordForm::speedButtonSlot(int number)
{
    return number >= 1 && number <= SpeedButtonCount ? kSpeedButtons[size_t(number - 1)].slot : -1;
}

// Names each button by its action and its field's label, so "&Fax:" with `dial` gives "Dial –
// Fax". A field with no control or no label gets the action alone.
void RecordForm::nameSpeedButtons(const QString &dial, const QString &mail, const QString &web, const QString &profile)
{
    for (int n = 1; n <= SpeedButtonCount; ++n) {
        const SpeedButtonInfo &info = kSpeedButtons[size_t(n - 1)];
        QString what;
        switch (info.kind) {
        case ButtonKind::Phone: what = dial; break;
        case ButtonKind::Mail: what = mail; break;
        case ButtonKind::Web: what = web; break;
        case ButtonKind::Messenger: what = profile; break;
        }
        QString label;
        // Finds the field's label through its buddy; if several labels share that buddy, the last
        // one in m_labels wins.
        const QWidget *field = control(info.slot);
        for (const QLabel *l : m_labels)
            if (field && l->buddy() == field)
                label = l->text();
        // Takes mnemonic ampersands out, so "&Fax:" becomes "Fax:", and the colon is chopped
        // below.
        label.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        label.replace(QLatin1String("&&"), QLatin1String("&"));
        label = label.trimmed();
        if (label.endsWith(QLatin1Char(':')))
            label = label.chopped(1).trimmed();
        const QString name = label.isEmpty() ? what : what + QStringLiteral(" \u2013 ") + label;
        m_speed[size_t(n - 1)]->setAccessibleName(name);
        m_speed[size_t(n - 1)]->setToolTip(name);
    }
}

RecordForm::RecordForm(QWidget *parent) : QTabWidget(parent)
{
    // Object names are set on the form, pages and controls, and the field table is looked up by a
    // control's object name.
    setObjectName(QStringLiteral("JvPageControl1"));
    const char *names[] = {"TSGeneral", "TSBuisness", "TSPersonal"};
    const char *captions[] = {"General", "Buisness", "Personal"};
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget(this);
        page->setObjectName(QString::fromLatin1(names[i]));
        addTab(page, QString::fromLatin1(captions[i]));
    }
    // The pages are built before anything reads m_texts, m_labels or m_speed below.
    buildGeneral(widget(General));
    buildBusiness(widget(Buisness));
    buildPersonal(widget(Personal));

    // Coming to the Personal page, Delete starts off; selecting a child turns it on again through
    // refreshChildButtons.
    connect(this, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == Personal)
            m_deleteChild->setEnabled(false);
    });
    // Each connection holds the address of its m_texts entry, so they are made only once every
    // control has been entered there.
    for (TextControl &c : m_texts) {
        TextControl *pc = &c;
        if (c.kind == Kind::Memo)
            connect(static_cast<QPlainTextEdit *>(c.widget), &QPlainTextEdit::textChanged, this,
                    [this, pc] { onTextChanged(*pc); });
        else
            connect(static_cast<QLineEdit *>(c.widget), &QLineEdit::textChanged, this,
                    [this, pc] { onTextChanged(*pc); });
    }
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int i) { emit categoryChanged(i); });
    // English names until the language's texts are applied.
    nameSpeedButtons(QStringLiteral("Dial"), QStringLiteral("Send a mail"), QStringLiteral("Go to contact's Web site"),
                     QStringLiteral("Messenger profile"));
    // Starts from the empty state, with every `shown` text and the category pair already recorded.
    clear();
}

// ---------------------------------------------------------------- building

QGroupBox *RecordForm::makeGroup(QWidget *parent, const char *name, const char *caption)
{
    // Every group box is kept in m_groups.
    auto *g = new QGroupBox(QString::fromLatin1(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    m_groups.push_back(g);
    return g;
}

QLineEdit *RecordForm::makeEdit(QWidget *parent, int number)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("FlatEdit%1").arg(number));
    // The slot is found through the object name "FlatEdit<number>", so the name is set first.
    const int slot = slotOfControl(e->objectName().toLatin1());
    // A field may hold any length; the edit must not cut it.
    e->setMaxLength(std::numeric_limits<int>::max());
    // m_edits is indexed by the number itself, so edit(n) finds it directly.
    m_edits[size_t(number)] = e;
    m_texts.push_back({slot, Kind::Line, e, {}, {}});
    return e;
}

QPlainTextEdit *RecordForm::makeMemo(QWidget *parent, const char *name)
{
    const int slot = slotOfControl(name);
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    // Tab moves on to the next control instead of being typed into the text.
    m->setTabChangesFocus(true);
    m_texts.push_back({slot, Kind::Memo, m, {}, {}});
    return m;
}

QLabel *RecordForm::makeLabel(QWidget *parent, QWidget *buddy, const char *caption)
{
    auto *l = new QLabel(QString::fromLatin1(caption), parent);
    // The buddy links the label to its control; nameSpeedButtons finds a field's caption through
    // it.
    l->setObjectName(QStringLiteral("Label") + buddy->objectName());
    l->setBuddy(buddy);
    m_labels.push_back(l);
    return l;
}

QToolButton *RecordForm::makeSpeedButton(QWidget *parent, int number)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("FlatSpeedButton%1").arg(number));
    b->setIcon(buttonIcon(kSpeedButtons[size_t(number - 1)].kind));
    b->setAutoRaise(true);
    // Tab goes through the edits only; the buttons are used with the mouse.
    b->setFocusPolicy(Qt::NoFocus);
    m_speed[size_t(number - 1)] = b;
    // Reports the button's number together with its field's slot.
    connect(b, &QToolButton::clicked, this,
            [this, number] { emit speedButtonClicked(number, speedButtonSlot(number)); });
    return b;
}

QGroupBox *RecordForm::makeButtonGroup(QWidget *page, const char *name, const char *caption, int firstButton,
                                       std::initializer_list<ButtonRow> rows)
{
    auto *box = makeGroup(page, name, caption);
    auto *grid = new QGridLayout(box);
    tightGrid(grid);
    // Buttons are numbered on from `firstButton`, one per row, in the order the rows are given.
    int row = 0, button = firstButton;
    for (const ButtonRow &r : rows) {
        QLineEdit *e = makeEdit(box, r.number);
        grid->addWidget(makeLabel(box, e, r.caption), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(makeSpeedButton(box, button++), row, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // The empty row under the last one takes the spare height, so the rows stay at the top of the
    // box.
    grid->setRowStretch(row, 1);
    return box;
}

// The address group on top, taking the height; the two button groups side by side below.
void RecordForm::stackPage(QWidget *page, QGroupBox *top, QGroupBox *left, QGroupBox *right)
{
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    // The top group takes all extra height; the row of two button groups keeps its natural height.
    v->addWidget(top, 1);
    auto *h = new QHBoxLayout;
    h->setSpacing(4);
    h->addWidget(left, 1);
    h->addWidget(right, 1);
    v->addLayout(h);
}

void RecordForm::buildGeneral(QWidget *page)
{
    auto *civic = makeGroup(page, "CivilAddressGroupBox", "Civic Address");
    auto *g = new QGridLayout(civic);
    tightGrid(g);
    // Puts the label at column `col` and the edit at `col + 1`.
    auto pair = [&](int row, int col, int number, const char *caption) {
        QLineEdit *e = makeEdit(civic, number);
        g->addWidget(makeLabel(civic, e, caption), row, col);
        g->addWidget(e, row, col + 1);
    };
    pair(0, 0, 1, "Fisrt Name:");
    pair(0, 2, 3, "Title :");
    pair(1, 0, 2, "Surname:");
    pair(1, 2, 14, "Nickname :");
    QPlainTextEdit *street = makeMemo(civic, "FlatMemo1");
    g->addWidget(makeLabel(civic, street, "Street:"), 2, 0, Qt::AlignTop);
    // The street memo spans columns 1 to 3, and its row is the one that stretches.
    g->addWidget(street, 2, 1, 1, 3);
    pair(3, 0, 4, "City:");
    pair(3, 2, 5, "Post. Code:");
    pair(4, 0, 6, "Prov/State:");
    pair(4, 2, 7, "Country:");
    m_category = new QComboBox(civic);
    m_category->setObjectName(QStringLiteral("ICBCat"));
    m_category->setIconSize(QSize(16, 16));
    g->addWidget(makeLabel(civic, m_category, "Categorie :"), 5, 0);
    g->addWidget(m_category, 5, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(2, 1);

    // Phone buttons 1 to 7, then electronic buttons 8 to 13 below, matching the first 13 entries
    // of kSpeedButtons.
    auto *phones = makeButtonGroup(page, "PhoneNumbersGroupBox", "Phone numbers", 1,
                                   {{8, "Personal:"},
                                    {9, "Personal2:"},
                                    {40, "Personal3:"},
                                    {10, "Fax:"},
                                    {11, "Work:"},
                                    {12, "Mobile:"},
                                    {13, "Pager:"}});
    auto *elec = makeButtonGroup(page, "ElecGroupBox", "Electronic address/Birthday", 8,
                                 {{15, "E Mail:"},
                                  {18, "E Mail2:"},
                                  {19, "E Mail3:"},
                                  {16, "Web Site 1:"},
                                  {17, "Web Site 2:"},
                                  {41, "ICQ:"}});

    stackPage(page, civic, phones, elec);

    // Built in rows for the layout; the tab order follows the fields' order.
    setTabOrder(edit(1), edit(2));
    setTabOrder(edit(2), edit(3));
    setTabOrder(edit(3), edit(14));
    setTabOrder(edit(14), street);
    setTabOrder(street, edit(4));
    setTabOrder(edit(4), edit(5));
    setTabOrder(edit(5), edit(6));
    setTabOrder(edit(6), edit(7));
    setTabOrder(edit(7), m_category);
}

void RecordForm::buildBusiness(QWidget *page)
{
    auto *info = makeGroup(page, "BusinessGB", "Buisness Information");
    auto *g = new QGridLayout(info);
    tightGrid(g);
    auto pair = [&](int row, int col, int number, const char *caption) {
        QLineEdit *e = makeEdit(info, number);
        g->addWidget(makeLabel(info, e, caption), row, col);
        g->addWidget(e, row, col + 1);
    };
    QLineEdit *company = makeEdit(info, 27);
    g->addWidget(makeLabel(info, company, "Company:"), 0, 0);
    g->addWidget(company, 0, 1, 1, 3);
    QPlainTextEdit *street = makeMemo(info, "FlatMemo3");
    g->addWidget(makeLabel(info, street, "Street:"), 1, 0, Qt::AlignTop);
    g->addWidget(street, 1, 1, 1, 3);
    pair(2, 0, 29, "City:");
    pair(2, 2, 30, "Post. Code:");
    pair(3, 0, 31, "Prov/State:");
    pair(3, 2, 32, "Country:");
    pair(4, 0, 22, "Departement");
    pair(4, 2, 28, "Office");
    pair(5, 0, 37, "Job title:");
    pair(5, 2, 38, "Assistante:");
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(1, 1);

    // Buttons 14 to 21 and 22 to 25, the rest of kSpeedButtons in its order.
    auto *phones = makeButtonGroup(page, "PhoneGB", "Company phones number", 14,
                                   {{33, "Company phone:"},
                                    {34, "Company Fax:"},
                                    {20, "Office phone:"},
                                    {21, "Office Fax:"},
                                    {23, "Assitant Phone:"},
                                    {24, "Assistant  Fax:"},
                                    {25, "Mobile:"},
                                    {26, "Telex"}});
    auto *elec = makeButtonGroup(page, "ElecGB", "Company electronic address", 22,
                                 {{35, "E Mail"}, {42, "E Mail"}, {43, "E Mail"}, {36, "Web site:"}});

    stackPage(page, info, phones, elec);
}

void RecordForm::buildPersonal(QWidget *page)
{
    auto *family = makeGroup(page, "FamilyGB", "Family");
    auto *g = new QGridLayout(family);
    tightGrid(g);
    // Birthdays are written in the format the birthday reminders read.
    m_birthday = new DateEdit(family, QString::fromLatin1(ShortDate::Format));
    m_birthday->setObjectName(QStringLiteral("JvDateEdit1"));
    // The date control is entered in m_texts by hand, since only makeEdit and makeMemo do it for
    // the others.
    m_texts.push_back({slotOfControl("JvDateEdit1"), Kind::Date, m_birthday, {}, {}});
    g->addWidget(makeLabel(family, m_birthday, "Birthday:"), 0, 0);
    g->addWidget(m_birthday, 0, 1);
    QLineEdit *spouse = makeEdit(family, 39);
    g->addWidget(makeLabel(family, spouse, "Spouse:"), 1, 0);
    g->addWidget(spouse, 1, 1, 1, 2);

    m_children = new QListWidget(family);
    m_children->setObjectName(QStringLiteral("ListView1"));
    // Children are renamed in place by double click or the platform's edit key; a single selection
    // is what Delete removes.
    m_children->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_children->setSelectionMode(QAbstractItemView::SingleSelection);
    g->addWidget(makeLabel(family, m_children, "Childrens:"), 2, 0, Qt::AlignTop);
    g->addWidget(m_children, 2, 1);
    auto *buttons = new QVBoxLayout;
    m_addChild = new QPushButton(QStringLiteral("Add"), family);
    m_addChild->setObjectName(QStringLiteral("CorelButton1"));
    m_deleteChild = new QPushButton(QStringLiteral("Delete"), family);
    m_deleteChild->setObjectName(QStringLiteral("CorelButton3"));
    m_deleteChild->setEnabled(false);
    buttons->addWidget(m_addChild);
    buttons->addWidget(m_deleteChild);
    buttons->addStretch(1);
    g->addLayout(buttons, 2, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
    // Wide enough for a sample date text plus 40 pixels for the control's frame and button.
    m_birthday->setMaximumWidth(m_birthday->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);

    auto *misc = makeGroup(page, "MiscGroupBox", "Comments:");
    auto *mv = new QVBoxLayout(misc);
    mv->setContentsMargins(6, 4, 6, 6);
    mv->addWidget(makeMemo(misc, "FlatMemoComments"));

    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    // The family group and the comments share the height in the ratio 2 to 3.
    v->addWidget(family, 2);
    v->addWidget(misc, 3);

    connect(m_addChild, &QPushButton::clicked, this, &RecordForm::CorelButton1Click);
    connect(m_deleteChild, &QPushButton::clicked, this, &RecordForm::CorelButton3Click);
    connect(m_children, &QListWidget::itemSelectionChanged, this, &RecordForm::refreshChildButtons);
    connect(m_children, &QListWidget::itemDoubleClicked, this, &RecordForm::refreshChildButtons);
    // When the in-place editor closes, unnamed entries are dropped and the change is reported.
    connect(m_children->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &RecordForm::childEditEnded);
}

// ---------------------------------------------------------------- controls

QLineEdit *RecordForm::edit(int number) const
{
    // Numbers 1 to 43 only; index 0 of m_edits is never filled, and out of range gives null.
    return number >= 1 && number <= 43 ? m_edits[size_t(number)] : nullptr;
}

RecordForm::TextControl *RecordForm::find(int slot)
{
    // A linear search; the first control of the slot is returned, null when none shows it.
    for (TextControl &c : m_texts)
        if (c.slot == slot)
            return &c;
    return nullptr;
}

const RecordForm::TextControl *RecordForm::find(int slot) const
{
    for (const TextControl &c : m_texts)
        if (c.slot == slot)
            return &c;
    return nullptr;
}

QWidget *RecordForm::control(int slot) const
{
    const TextControl *c = find(slot);
    return c ? c->widget : nullptr;
}

QString RecordForm::currentText(const TextControl &c) const
{
    switch (c.kind) {
    case Kind::Memo: return static_cast<QPlainTextEdit *>(c.widget)->toPlainText();
    // A date control gives its date as text, in the format it was built with.
    case Kind::Date: return static_cast<DateEdit *>(c.widget)->dateText();
    case Kind::Line: break;
    }
    return static_cast<QLineEdit *>(c.widget)->text();
}

QString RecordForm::text(int slot) const
{
    const TextControl *c = find(slot);
    return c ? currentText(*c) : QString();
}

void RecordForm::setControlText(TextControl &c, const QString &text)
{
    switch (c.kind) {
    case Kind::Memo: static_cast<QPlainTextEdit *>(c.widget)->setPlainText(memoText(text)); break;
    case Kind::Date: static_cast<DateEdit *>(c.widget)->setDateText(text); break;
    case Kind::Line: {
        auto *e = static_cast<QLineEdit *>(c.widget);
        e->setText(text);
        // Without this the cursor would sit at the end and a long text would show only its tail.
        e->setCursorPosition(0); // a long text shows its beginning
        break;
    }
    }
}

void RecordForm::setCategory(int position)
{
    // A number beyond the table shows as "None"; the record keeps its own.
    m_category->setCurrentIndex(position >= 0 && position < m_category->count() ? position : 0);
}

// ---------------------------------------------------------------- show, copy, clear

void RecordForm::showRecord(const TEnreg &record)
{
    for (TextControl &c : m_texts) {
        // `shown` is read back from the control after filling rather than taken from the decoded
        // text, since the memo turns CR LF into LF; copyInto then tells a user's edit from such a
        // change by comparing with it.
        c.stored = record.textCopy(c.slot);
        setControlText(c, m_codec.decode(c.stored));
        c.shown = currentText(c);
    }
    // Example: a record of category 12 in a table of 10 shows "None" at index 0 while 12 is kept
    // here, so copyInto writes 12 back unless another entry is picked.
    m_storedCategory = record.Category;
    setCategory(record.Category);
    m_shownCategory = m_category->currentIndex();
    // Empty child slots are skipped, so the items are the filled children in slot order.
    m_children->clear();
    // Children are listed from the first name on, without the gaps a file
    // written elsewhere may have.
    for (int i = 0; i < TEnreg::ChildCount; ++i) {
        const QByteArrayView child = record.child(i);
        if (child.isEmpty())
            continue;
        auto *item = new QListWidgetItem(m_codec.decode(child), m_children);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(kStoredRole, child.toByteArray());
        item->setData(kShownRole, item->text());
    }
    refreshChildButtons();
}

void RecordForm::setCodec(BookCodec codec)
{
    m_codec = codec;
    // A new codec may be offered conversions again.
    m_declined = false;
}

void RecordForm::rebase(const TEnreg &record)
{
    // Takes the record's bytes as the new reference without touching what the controls show.
    for (TextControl &c : m_texts)
        c.stored = record.textCopy(c.slot);
    // The children listed are the record's filled ones, in order.
    int i = 0;
    for (int k = 0; k < m_children->count(); ++k) {
        QListWidgetItem *item = m_children->item(k);
        // Items and filled child slots are walked in step, skipping empty slots: slots A, empty, B
        // with two items give item 0 the bytes of A and item 1 those of B; items past the filled
        // slots keep their old bytes.
        while (i < TEnreg::ChildCount && record.child(i).isEmpty())
            ++i;
        if (i < TEnreg::ChildCount)
            item->setData(kStoredRole, record.child(i++).toByteArray());
    }
}

void RecordForm::copyInto(TEnreg &record) const
{
    // Every text of the record is rewritten at once, in one allocation.
    std::array<QByteArray, TEnreg::TextCount> bytes;
    for (const TextControl &c : m_texts) {
        const QString now = currentText(c);
        // Unchanged text keeps its exact bytes, even where decoding and encoding again would not
        // give them back.
        if (now == c.shown) {
            bytes[size_t(c.slot)] = c.stored;
        } else if (c.kind == Kind::Date && !static_cast<DateEdit *>(c.widget)->holdsStorableText()) {
            // A date still being typed, or left incomplete, is not stored: the
            // record keeps the last whole date (or nothing) it had.
            bytes[size_t(c.slot)] = record.textCopy(c.slot);
        } else if (c.kind == Kind::Memo) {
            QString lines = now;
            // The memo shows a break as LF; the record gets CR LF, so "a\nb" is stored as
            // "a\r\nb".
            lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            bytes[size_t(c.slot)] = m_codec.encode(lines);
        } else {
            bytes[size_t(c.slot)] = m_codec.encode(now);
        }
    }
    int child = 0;
    // Named entries are packed from Children0 on, at most ChildCount of them.
    for (int i = 0; i < m_children->count() && child < TEnreg::ChildCount; ++i) {
        const QListWidgetItem *item = m_children->item(i);
        const QString caption = item->text();
        if (caption.isEmpty())
            continue; // an entry never named is no child
        bytes[size_t(TEnreg::Children0 + child++)] = caption == item->data(kShownRole).toString()
                                                         ? item->data(kStoredRole).toByteArray()
                                                         : m_codec.encode(caption);
    }
    std::array<QByteArrayView, TEnreg::TextCount> views;
    for (size_t i = 0; i < views.size(); ++i)
        views[i] = bytes[i];
    // All slots are written in one call from views into `bytes`, which lives until the call
    // returns.
    record.setTexts(views);
    // A category the picker cannot show (a number beyond the table) stays as
    // it was until the user picks another.
    const int picked = m_category->currentIndex();
    // Example: stored 12, shown 0; with 0 still picked the record keeps 12, with 3 picked it gets
    // 3.
    record.Category = picked == m_shownCategory ? m_storedCategory : picked;
}

void RecordForm::clear()
{
    for (TextControl &c : m_texts) {
        // `shown` is read back after emptying, so the empty state counts as unchanged.
        c.stored.clear();
        setControlText(c, QString());
        c.shown = currentText(c);
    }
    m_storedCategory = 0;
    setCategory(0);
    m_shownCategory = m_category->currentIndex();
    m_children->clear();
    refreshChildButtons();
}

void RecordForm::setEditable(bool on)
{
    m_editable = on;
    for (TextControl &c : m_texts) {
        switch (c.kind) {
        case Kind::Memo: static_cast<QPlainTextEdit *>(c.widget)->setReadOnly(!on); break;
        // The labels below are greyed with the controls.
        case Kind::Date: static_cast<DateEdit *>(c.widget)->setEditable(on); break;
        case Kind::Line: static_cast<QLineEdit *>(c.widget)->setReadOnly(!on); break;
        }
    }
    for (QLabel *l : m_labels)
        l->setEnabled(on);
    m_category->setEnabled(on);
    m_children->setEnabled(on);
    m_addChild->setEnabled(on);
    // Delete is only turned off here; it comes on again once a child is selected while Add is
    // enabled.
    if (!on)
        m_deleteChild->setEnabled(false);
}

// ---------------------------------------------------------------- change events

bool RecordForm::keepStorable(TextControl &c)
{
    const QString now = currentText(c);
    // Text the codec can encode is left as typed.
    if (m_codec.canEncode(now))
        return false;
    // Show in the control what the book will hold, and say so.
    QString lost;
    QString kept = now;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // A surrogate pair is taken as one character and becomes a single "?"; the replacement
        // shortens `kept` by one, so the loop still lands on the next character.
        const bool pair = kept[i].isHighSurrogate() && i + 1 < kept.size() && kept[i + 1].isLowSurrogate();
        const QStringView ch = QStringView(kept).mid(i, pair ? 2 : 1);
        if (m_codec.canEncode(ch))
            continue;
        // Each character that cannot be stored is listed once, for the question and the message.
        if (!lost.contains(ch))
            lost += ch;
        kept.replace(i, ch.size(), QLatin1Char('?'));
    }
    // The book may take a code page that holds them, once the user agrees.
    if (m_convert && !m_declined) {
        // If m_convert agrees and the codec in use then encodes the whole text, nothing is
        // replaced. Otherwise the form stops asking until setCodec is called again.
        if (m_convert(lost) && m_codec.canEncode(now))
            return false;
        m_declined = true;
    }
    // The replacing write would call onTextChanged again; the flag and the signal blocker keep it
    // from running for this write.
    m_replacing = true;
    {
        const QSignalBlocker block(c.widget);
        if (c.kind == Kind::Memo) {
            auto *m = static_cast<QPlainTextEdit *>(c.widget);
            const int pos = m->textCursor().position();
            m->setPlainText(kept);
            QTextCursor cur = m->textCursor();
            // The cursor goes back where it was, or to the end if the text got shorter.
            cur.setPosition(qMin(pos, int(kept.size())));
            m->setTextCursor(cur);
        } else {
            auto *e = static_cast<QLineEdit *>(c.widget);
            const int pos = e->cursorPosition();
            e->setText(kept);
            e->setCursorPosition(qMin(pos, int(kept.size())));
        }
    }
    m_replacing = false;
    Dialogs::information(this, QStringLiteral("Zandolin"),
                         QStringLiteral("The book cannot store the characters %1; they were replaced by \"?\".")
                             .arg(lost));
    return true;
}

void RecordForm::onTextChanged(TextControl &c)
{
    // Skips the write made by keepStorable itself.
    if (m_replacing)
        return;
    // The change is reported whether or not characters were replaced, so the record takes the text
    // as the control now shows it.
    keepStorable(c);
    switch (c.slot) {
    // Title and Nickname are reported with the first name, each with its own edit as the source.
    case TEnreg::Name:
    case TEnreg::Title:
    case TEnreg::Nickname: emit firstNameChanged(static_cast<QLineEdit *>(c.widget)); break;
    case TEnreg::Surname: emit surnameChanged(); break;
    default: emit fieldChanged(c.slot); break;
    }
}

// ---------------------------------------------------------------- children

void RecordForm::refreshChildButtons()
{
    // Delete needs an editable form (Add enabled) and a current child that is also selected.
    m_deleteChild->setEnabled(m_addChild->isEnabled() && m_children->currentItem() != nullptr
                              && m_children->currentItem()->isSelected());
}

void RecordForm::CorelButton1Click()
{
    // The list holds at most ChildCount entries; beyond that, only a beep.
    if (m_children->count() >= TEnreg::ChildCount) {
        Dialogs::beep();
        return;
    }
    // The new entry starts empty and is opened for editing; childrenChanged comes when its editor
    // closes, through childEditEnded.
    auto *item = new QListWidgetItem(QString(), m_children);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_children->setCurrentItem(item);
    m_children->setFocus();
    m_children->editItem(item);
    refreshChildButtons();
}

void RecordForm::CorelButton3Click()
{
    QListWidgetItem *item = m_children->currentItem();
    // A read-only form removes nothing, even if Delete is clicked.
    if (!item || !m_editable)
        return;
    delete item;
    m_deleteChild->setEnabled(false);
    emit childrenChanged();
}

// Backward, so taking an item out does not move any item still to be checked.
void RecordForm::childEditEnded()
{
    // An entry left without a name is dropped: it would hold no child.
    for (int i = m_children->count() - 1; i >= 0; --i)
        if (m_children->item(i)->text().isEmpty())
            delete m_children->takeItem(i);
    // After an edit no child counts as picked for deletion until it is selected again.
    m_deleteChild->setEnabled(false);
    emit childrenChanged();
}
