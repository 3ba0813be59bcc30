#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>
#include <vector>

// The column headings that name a contact field in delimited files: our
// own captions in English and French, and the headings that common
// spreadsheet and mail-program exports write ("First Name", "E-mail
// Address", "Mobile Phone", "Business Phone", ...). An import offers them
// to match the columns of a file's first line to fields.
//
// Headings match without regard to case, accents, blanks and punctuation:
// "E-mail 2 Address", "e mail 2 address" and "Email2Address" are one.
namespace FieldHeadings {

struct Heading
{
    int field; // caption number, 1 to 48
    const char16_t *text;
};

// Every heading besides the built-in English captions of the field table.
std::span<const Heading> table();

// The form headings are compared in.
QString normalized(QStringView heading);

// The caption number a heading names, 0 when none. `captions` are the
// captions of the language in use, caption n at index n-1; they match too.
int fieldFor(QStringView heading, const QStringList &captions = {});

// One caption number (or 0) per heading.
std::vector<int> match(const QStringList &headings, const QStringList &captions = {});

} // namespace FieldHeadings
