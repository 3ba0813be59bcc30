#pragma once

#include "book/BookCodec.h"
#include "book/TEnreg.h"
#include "core/WholeFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The book the main window works on: the records and what the program knows
// about the file they came from. One instance per main window.
class BookState
{
public:
    std::vector<TEnreg> Book;
    int BookEncrypted = 0; // 1 when the texts hold the encrypted form
    QByteArray BookFormat; // identification text of the last file loaded
    bool BookModified = false;
    QString BookFileName; // empty until a file was opened or saved
    TEnreg UndoRecord;
    bool EditsLive = false;
    // False when the file was not read to its end: saving over it would
    // destroy what could not be read, so that is never done silently.
    bool BookWhole = true;
    // The file as it was when loaded or last saved, to notice another
    // program writing it in between.
    WholeFile::Stamp BookStamp;
    // The code page of the texts, decided when the book is read (see
    // BookCodec); every conversion between its bytes and text goes
    // through it.
    BookCodec BookCodePage;

    int BookCount() const { return int(Book.size()); }

    // Appends an empty record and returns its record number.
    int appendRecord();
    // Removes record n; the records after it move down by one.
    void deleteRecord(int n);
    void clear();

    bool isValid(int n) const { return n >= 0 && n < BookCount(); }
};

// Identification text every save writes.
extern const char *const BookSignature;
