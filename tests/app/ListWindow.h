#pragma once

#include "support/Window.h"

#include "app/ContactList.h"
#include "app/RecordForm.h"

#include <vector>

class QLineEdit;

using TestSupport::contact;
using TestSupport::triggerAction;

// The shared window fixture on one book, with what the list and form tests
// do most: click items and headers, press keys, pick a filter.
struct ListWindow
{
    TestSupport::Fixture fixture{{QStringLiteral("help")}};
    TFZandolin *w = nullptr;
    QString bookPath;
    // The program folder, where the settings and category files go.
    QDir dir{fixture.programDir()};

    // Writes the book (and the settings file when given), then opens the
    // window with the book on its command line, in English, with the count
    // text "Contact " (blank included).
    bool open(const std::vector<TEnreg> &book, const QByteArray &ini = {}, int encrypted = 0);
    bool activate();

    ContactList *list() const { return w->contactList(); }
    ContactListModel *model() const { return w->contactList()->contactModel(); }
    RecordForm *form() const { return w->recordForm(); }
    QLineEdit *edit(int n) const { return w->recordForm()->edit(n); }
    QModelIndex item(int record) const { return w->contactList()->itemForRecord(record); }
    QModelIndex group(const QString &letter) const;
    QString text(const QModelIndex &index, int column = 0) const;
    // Children captions of a group, in row order.
    QStringList groupNames(const QString &letter) const;

    // The user's actions.
    void trigger(Cmd c) { fixture.trigger(c); }
    void click(const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton);
    void clickRecord(int record);
    void clickHeader(int section);
    void key(Qt::Key key);
    void chooseFilter(int position);
};
