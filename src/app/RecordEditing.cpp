#include "app/RecordEditing.h"

#include "app/ContactList.h"
#include "app/RecordForm.h"
#include "book/BookDocument.h"
#include "core/Codec.h"

#include <QComboBox>
#include <QLineEdit>

RecordEditing::RecordEditing(BookDocument &doc, ContactList *list, RecordForm *form, QComboBox *filter, QObject *parent)
    : QObject(parent), m_doc(doc), m_list(list), m_form(form), m_filter(filter)
{
    connect(m_list, &ContactList::userSelectionChanged, this, &RecordEditing::ListChange);
    connect(m_list, &ContactList::headerClicked, this, &RecordEditing::ListHeaderColumnClick);
    connect(m_filter, &QComboBox::activated, this, [this] { ICBChoiseClick(); });
    connect(m_form, &RecordForm::fieldChanged, this, &RecordEditing::formFieldChange);
    connect(m_form, &RecordForm::childrenChanged, this, &RecordEditing::formFieldChange);
    // The item's icon is the record's category, so it follows the copy.
    connect(m_form, &RecordForm::categoryChanged, this, &RecordEditing::formFieldChange);
    connect(m_form, &RecordForm::firstNameChanged, this, [this](QLineEdit *source) {
        nameFieldChange(TEnreg::Name, source ? static_cast<QWidget *>(source) : m_form->edit(1));
    });
    connect(m_form, &RecordForm::surnameChanged, this, [this] { nameFieldChange(TEnreg::Surname, m_form->edit(2)); });
}

int RecordEditing::selectedRecord() const
{
    const int n = m_list->selectedRecord();
    return m_doc.isValid(n) ? n : -1;
}

void RecordEditing::rebuildList()
{
    m_list->rebuild(qMax(0, m_filter->currentIndex()));
}

void RecordEditing::clearForm()
{
    m_doc.setEditsLive(false);
    m_form->clear();
}

void RecordEditing::refresh()
{
    const ContactList::ExpandedState state = m_list->saveExpandedState();
    rebuildList();
    m_list->restoreExpandedState(state);
    // Nothing is selected any more: nothing to type into either.
    emit stateChanged();
}

void RecordEditing::putInFirstNameOrder()
{
    if (!m_list->surnameFirst()) {
        m_list->sortAllLevels();
        return;
    }
    // The switch rebuilds the rows, which forgets the ticks: they choose
    // what goes out, so they are put back.
    ContactListModel *model = m_list->contactModel();
    const std::vector<int> ticked = model->checkedRecords();
    ListHeaderColumnClick(ContactListModel::OtherColumn);
    for (const int r : ticked)
        model->setChecked(r, true);
}

// ---------------------------------------------------------------- the user's actions on the list

void RecordEditing::ListChange()
{
    emit stateChanged();
    const int n = selectedRecord();
    if (n >= 0)
        showRecord(n); // takes the undo copy
}

void RecordEditing::ListHeaderColumnClick(int section)
{
    const int before = selectedRecord();
    if (section == ContactListModel::OtherColumn) {
        m_list->setSurnameFirst(!m_list->surnameFirst());
        rebuildList();
    }
    if (before >= 0 && m_list->selectRecord(before))
        m_list->setFocus();
    emit stateChanged();
}

void RecordEditing::ICBChoiseClick()
{
    rebuildList();
    clearForm();
    // Nothing is selected after the rebuild, so the commands that need a
    // contact go off with the form.
    emit stateChanged();
}

// ---------------------------------------------------------------- the form

void RecordEditing::showRecord(int n, bool takeUndoCopy)
{
    if (!m_doc.isValid(n))
        return;
    m_doc.setEditsLive(false);
    if (takeUndoCopy)
        m_doc.setUndoRecord(m_doc.record(n));
    m_form->showRecord(m_doc.record(n));
    m_doc.setEditsLive(true);
}

void RecordEditing::copyFormIntoRecord(int n)
{
    if (!m_doc.isValid(n))
        return;
    TEnreg r = m_doc.record(n);
    m_form->copyInto(r);
    m_doc.setRecord(n, r);
}

void RecordEditing::formFieldChange()
{
    if (!m_doc.state().EditsLive)
        return;
    const int n = selectedRecord();
    if (n >= 0)
        copyFormIntoRecord(n);
}

namespace {
// Whether a main name typed now still starts with the character it started
// with: false when either is empty.
bool sameInitial(const QString &typed, const QString &stored)
{
    return !typed.isEmpty() && !stored.isEmpty() && typed.front() == stored.front();
}
} // namespace

void RecordEditing::nameFieldChange(int slot, QWidget *focus)
{
    if (!m_doc.state().EditsLive)
        return;
    const int n = selectedRecord();
    if (n < 0)
        return;
    // Only the main name (the first column) decides the letter group; the
    // other name is renamed in place.
    const int mainSlot = m_list->surnameFirst() ? TEnreg::Surname : TEnreg::Name;
    const bool keepsGroup = slot != mainSlot
                            || sameInitial(m_form->text(slot), m_doc.codec().decode(m_doc.record(n).text(slot)));
    copyFormIntoRecord(n);
    if (!keepsGroup)
        rebuildKeepingRecord(n, focus);
}

void RecordEditing::rebuildKeepingRecord(int n, QWidget *focus)
{
    const ContactList::ExpandedState state = m_list->saveExpandedState();
    rebuildList();
    m_list->restoreExpandedState(state);
    m_form->setEditable(true);
    // A contact whose category was changed away from the filter is no
    // longer listed; it stays in sight at the end until the next rebuild,
    // so that what is typed next still reaches it.
    if (!m_list->selectRecord(n)) {
        m_list->addTopLevelItem(n);
        m_list->selectRecord(n);
    }
    // The user goes on typing where they were.
    if (focus)
        focus->setFocus();
}
