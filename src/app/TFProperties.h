#pragma once

#include "settings/LanguageTarget.h"
#include <QByteArrayView>

#include <QDialog>

class QLabel;

// The book's file name, its size on disk and the identification text read
// from its header.
class TFProperties : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    explicit TFProperties(QWidget *parent = nullptr);

    // Texts from the language file; an empty text keeps the built-in one.
    void setTexts(const QString &caption, const QString &name, const QString &size, const QString &format);
    void applyLanguage(const Texts &texts) override;

    // Fills the three values. Without a file name every value is "NA"; a
    // file that cannot be found has the size -1.
    // `codePage` names the code page of the book's texts, shown always.
    void fill(const QString &fileName, QByteArrayView format, const QString &codePage = {});

    QString nameValue() const;
    QString sizeValue() const;
    QString formatValue() const;
    QString codePageValue() const;

private:
    QLabel *m_labels[3];
    QLabel *m_values[3];
    QLabel *m_codePageLabel, *m_codePageValue;
};
