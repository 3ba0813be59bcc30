#pragma once

#include "settings/LanguageTarget.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// A chooser of one of the contact's addresses (e-mail or web), opened in
// the desktop's program by Ok.
class LinkChooser : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    // Opens the list box's text; false when it was refused or not taken.
    std::function<bool(const QString &)> openLink;

    // On showing: the non-empty addresses, the first selected.
    void FormShow(const QStringList &addresses);
    QComboBox *addressBox() const { return m_box; }
    virtual void CorelButton2Click() = 0; // Ok

protected:
    explicit LinkChooser(const char *name, QWidget *parent);
    bool openCurrent();

    QLabel *m_label;
    QComboBox *m_box;
    QPushButton *m_ok, *m_cancel;
};

// Send a mail: stays open after Ok, so that further addresses can be opened.
class TFmail : public LinkChooser
{
    Q_OBJECT
public:
    explicit TFmail(QWidget *parent = nullptr);
    void applyLanguage(const Texts &texts) override;
    void CorelButton2Click() override;
};

// Go to the web site: closes after Ok.
class TFWeb : public LinkChooser
{
    Q_OBJECT
public:
    explicit TFWeb(QWidget *parent = nullptr);
    void applyLanguage(const Texts &texts) override;
    void CorelButton2Click() override;
};
