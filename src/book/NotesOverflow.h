#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A value an import has no free field of its own kind for (a second home
// fax, a third mobile, a fourth e-mail) is never put in a field of another
// kind and never dropped: it goes to the contact's comment as one line
// "kind: value". The CSV and vCard imports use the same words for a kind.
namespace NotesOverflow {

// The kinds' words, as they appear in the comment (English: the book's
// texts are data, not interface texts).
inline constexpr char Phone[] = "Phone";
inline constexpr char HomeFax[] = "Home fax";
inline constexpr char Mobile[] = "Mobile";
inline constexpr char Pager[] = "Pager";
inline constexpr char WorkPhone[] = "Work phone";
inline constexpr char WorkFax[] = "Work fax";
inline constexpr char WorkMobile[] = "Work mobile";
inline constexpr char Email[] = "E-mail";
inline constexpr char WorkEmail[] = "Work e-mail";
inline constexpr char WebSite[] = "Web site";
inline constexpr char WorkWebSite[] = "Work web site";
inline constexpr char Address[] = "Address";
inline constexpr char WorkAddress[] = "Work address";
inline constexpr char Name[] = "Name";
inline constexpr char Nickname[] = "Nickname";
inline constexpr char JobTitle[] = "Job title";
inline constexpr char Company[] = "Company";
inline constexpr char Office[] = "Office";
inline constexpr char Assistant[] = "Assistant";
inline constexpr char Telex[] = "Telex";
inline constexpr char Birthday[] = "Birthday";
inline constexpr char Note[] = "Note";
inline constexpr char Icq[] = "ICQ";
inline constexpr char Spouse[] = "Spouse";
inline constexpr char Child[] = "Child";
inline constexpr char RelatedName[] = "Related name";

// Appends "kind: value" to `comment` as a line of its own (CR LF between
// lines, as the book keeps multi-line texts). Line breaks inside the value
// become blanks so that the line stays one line.
inline void add(QByteArray &comment, QByteArrayView kind, QByteArrayView value)
{
    if (!comment.isEmpty())
        comment.append("\r\n", 2);
    comment.append(kind.data(), kind.size());
    comment.append(": ", 2);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            comment.append(' ');
        } else {
            comment.append(c);
        }
    }
}

} // namespace NotesOverflow
