/*
 * Puts language-file captions onto a record form whose widgets are found by object name under a
 * root widget. A fixed table of steps drives apply: each step names a target widget and, except
 * for copy steps, a key in the "Main Window" section. The step's kind decides where the text
 * lands: a tab caption, the label beside a field, the title of the group box around a field, a
 * copy of another field's label, or a button caption. Steps run in table order, and widgets that
 * cannot be found are skipped without error. applyCategories fills a combo box's first items from
 * the "Categories" section.
 */
#include "app/FormTexts.h"

#include "settings/Texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Each value selects one branch of the switch in apply.
enum class Kind { Tab, Label, Group, SameLabelAs, Button };

struct Step
{
    Kind kind;
    const char *key;    // "Main Window" key, null for SameLabelAs
    const char *target; // page, field or button object name
    const char *source; // SameLabelAs: the field whose label text is copied
};

// clang-format off
const Step kSteps[] = {
    {Kind::Tab, "FZandolinTSGeneral", "TSGeneral", nullptr},
    {Kind::Tab, "FZandolinTSBuisness", "TSBuisness", nullptr},
    {Kind::Tab, "FZandolinTSPersonal", "TSPersonal", nullptr},
    {Kind::Label, "FZandolinFirstName", "FlatEdit1", nullptr},
    {Kind::Label, "FZandolinSurname", "FlatEdit2", nullptr},
    {Kind::Label, "FZandolinStreet", "FlatMemo1", nullptr},
    {Kind::Label, "FZandolinCity", "FlatEdit4", nullptr},
    {Kind::Label, "FZandolinPostCode", "FlatEdit5", nullptr},
    {Kind::Label, "FZandolinProv", "FlatEdit6", nullptr},
    {Kind::Label, "FZandolinCountry", "FlatEdit7", nullptr},
    {Kind::Label, "FZandolinTitle", "FlatEdit3", nullptr},
    {Kind::Label, "FZandolinNickName", "FlatEdit14", nullptr},
    {Kind::Label, "FZandolinPersonnal", "FlatEdit8", nullptr},
    {Kind::Label, "FZandolinPersonnal2", "FlatEdit9", nullptr},
    {Kind::Label, "FZandolinPersonnal3", "FlatEdit40", nullptr},
    {Kind::Label, "FZandolinFax", "FlatEdit10", nullptr},
    {Kind::Label, "FZandolinWork", "FlatEdit11", nullptr},
    {Kind::Label, "FZandolinCellular", "FlatEdit12", nullptr},
    {Kind::Label, "FZandolinPager", "FlatEdit13", nullptr},
    {Kind::Label, "FZandolinBirthday", "JvDateEdit1", nullptr},
    {Kind::Label, "FZandolinEmail", "FlatEdit15", nullptr},
    {Kind::Label, "FZandolinEmail2", "FlatEdit18", nullptr},
    {Kind::Label, "FZandolinEmail3", "FlatEdit19", nullptr},
    {Kind::Label, "FZandolinWeb1", "FlatEdit16", nullptr},
    {Kind::Label, "FZandolinWeb2", "FlatEdit17", nullptr},
    {Kind::Group, "FZandolin.CivilAddressGroupBox", "FlatEdit1", nullptr},
    {Kind::Group, "FZandolin.PhoneNumbersGroupBox", "FlatEdit8", nullptr},
    {Kind::Group, "FZandolin.ElecGroupBox", "FlatEdit15", nullptr},
    {Kind::Group, "FZandolin.MiscGroupBox", "FlatMemoComments", nullptr},
    {Kind::Group, "FZandolin.BusinessGB", "FlatEdit27", nullptr},
    {Kind::Label, "FZandolinCompany", "FlatEdit27", nullptr},
    {Kind::Label, "FZandolinCategory", "ICBCat", nullptr},
    {Kind::SameLabelAs, nullptr, "FlatMemo3", "FlatMemo1"},
    {Kind::SameLabelAs, nullptr, "FlatEdit29", "FlatEdit4"},
    {Kind::SameLabelAs, nullptr, "FlatEdit30", "FlatEdit5"},
    {Kind::SameLabelAs, nullptr, "FlatEdit31", "FlatEdit6"},
    {Kind::SameLabelAs, nullptr, "FlatEdit32", "FlatEdit7"},
    {Kind::Group, "FZandolinPhoneGB", "FlatEdit33", nullptr},
    {Kind::Group, "FZandolinElecGB", "FlatEdit35", nullptr},
    {Kind::Group, "FZandolinCompAddressGB", "FlatEdit27", nullptr},
    {Kind::Group, "FZandolinFamilyGB", "FlatEdit39", nullptr},
    {Kind::Group, "FZandolinMiscGB", "FlatMemoComments", nullptr},
    {Kind::Label, "FZandolinTelex", "FlatEdit26", nullptr},
    {Kind::Label, "FZandolinCompCellular", "FlatEdit25", nullptr},
    {Kind::Label, "FZandolinAssistantFax", "FlatEdit24", nullptr},
    {Kind::Label, "FZandolinCompAssistant", "FlatEdit23", nullptr},
    {Kind::Label, "FZandolinOfficeFax", "FlatEdit21", nullptr},
    {Kind::Label, "FZandolinCompOffice", "FlatEdit20", nullptr},
    {Kind::Label, "FZandolinCompPhone", "FlatEdit33", nullptr},
    {Kind::SameLabelAs, nullptr, "FlatEdit35", "FlatEdit15"},
    {Kind::Label, "FZandolinCompFax", "FlatEdit34", nullptr},
    {Kind::SameLabelAs, nullptr, "FlatEdit36", "FlatEdit16"},
    {Kind::Label, "FZandolinDepartement", "FlatEdit22", nullptr},
    {Kind::Label, "FZandolinOffice", "FlatEdit28", nullptr},
    {Kind::Label, "FZandolinJob", "FlatEdit37", nullptr},
    {Kind::Label, "FZandolinAssistant", "FlatEdit38", nullptr},
    {Kind::SameLabelAs, nullptr, "FlatEdit42", "FlatEdit18"},
    {Kind::SameLabelAs, nullptr, "FlatEdit43", "FlatEdit19"},
    {Kind::Label, "FZandolinChildren", "ListView1", nullptr},
    {Kind::Label, "FZandolinSpouse", "FlatEdit39", nullptr},
    {Kind::Button, "FZandolinButtonAdd", "CorelButton1", nullptr},
    {Kind::Button, "FZandolinButtonDelete", "CorelButton3", nullptr},
};
// clang-format on

QWidget *child(QWidget *root, const char *name)
{
    // A null root yields null, so callers can pass an unchecked lookup result straight through.
    if (!root)
        return nullptr;
    // findChild searches only descendants, so the root itself is compared first and may be the
    // named widget.
    if (root->objectName() == QLatin1String(name))
        return root;
    // The search is recursive; if several descendants share the name, whichever findChild returns
    // first is used.
    return root->findChild<QWidget *>(QLatin1String(name));
}

// A tab widget's pages sit inside an internal stacked widget, so a page's own parent is not the
// tab widget; walking up every ancestor reaches it. A root that is itself a tab widget is taken
// first.
QTabWidget *tabsOf(QWidget *root, QWidget *page)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(root))
        return tabs;
    for (QWidget *w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
    return nullptr;
}

} // namespace

namespace FormTexts {

// A label anywhere under the root whose buddy is the field wins. Otherwise each QFormLayout in the
// field's parent widget is asked for the field's label. Returns null when the root, the field or a
// label is missing.
QLabel *labelFor(QWidget *formRoot, const QString &fieldName)
{
    QWidget *field = formRoot ? formRoot->findChild<QWidget *>(fieldName) : nullptr;
    if (!field)
        return nullptr;
    for (QLabel *l : formRoot->findChildren<QLabel *>())
        if (l->buddy() == field)
            return l;
    // A widget in a layout belongs to the layout's widget: look there only.
    if (QWidget *w = field->parentWidget())
        for (QFormLayout *form : w->findChildren<QFormLayout *>())
            if (auto *l = qobject_cast<QLabel *>(form->labelForField(field)))
                return l;
    return nullptr;
}

// Walks up from the field's parent to the nearest group box, stopping at the root, so the root or
// anything above it is never returned. A Group step can therefore name any field inside a box to
// title that box.
QGroupBox *groupOf(QWidget *formRoot, const QString &fieldName)
{
    QWidget *field = formRoot ? formRoot->findChild<QWidget *>(fieldName) : nullptr;
    for (QWidget *w = field ? field->parentWidget() : nullptr; w && w != formRoot; w = w->parentWidget())
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return g;
    return nullptr;
}

void apply(QWidget *formRoot, const Texts &texts)
{
    if (!formRoot)
        return;
    for (const Step &s : kSteps) {
        const QString target = QLatin1String(s.target);
        // Copy steps have no key and get an empty string, which their branch never reads.
        const QString text = s.key ? texts.text(u"Main Window", QLatin1String(s.key)) : QString();
        switch (s.kind) {
        case Kind::Tab: {
            QWidget *page = child(formRoot, s.target);
            // indexOf gives -1 for a null page or a page of another tab widget, and then no
            // caption is set.
            if (QTabWidget *tabs = tabsOf(formRoot, page))
                if (const int i = tabs->indexOf(page); i >= 0)
                    tabs->setTabText(i, text);
            break;
        }
        case Kind::Label:
            if (QLabel *l = labelFor(formRoot, target))
                l->setText(text);
            break;
        case Kind::SameLabelAs: {
            // Copies the source label's current text, so the table must set that label first; e.g.
            // the step for FlatEdit29 relies on the earlier Label step for FlatEdit4. Nothing
            // changes unless both labels exist.
            QLabel *from = labelFor(formRoot, QLatin1String(s.source));
            QLabel *to = labelFor(formRoot, target);
            if (from && to)
                to->setText(from->text());
            break;
        }
        case Kind::Group:
            if (QGroupBox *g = groupOf(formRoot, target))
                g->setTitle(text);
            break;
        case Kind::Button:
            // The cast yields null for a missing widget or one that is not a button, and the step
            // is skipped.
            if (auto *b = qobject_cast<QAbstractButton *>(child(formRoot, s.target)))
                b->setText(text);
            break;
        }
    }
}

void applyCategories(QComboBox *picker, const Texts &texts)
{
    if (!picker)
        return;
    // At most eight items are renamed, item i getting key Cat(i+1); e.g. 5 items use Cat1 to Cat5,
    // while with 10 items, items 8 and 9 keep their text.
    const int n = qMin(picker->count(), 8);
    for (int i = 0; i < n; ++i)
        picker->setItemText(i, texts.text(u"Categories", QStringLiteral("Cat%1").arg(i + 1)));
}

} // namespace FormTexts
