#pragma once

// Contacts and book files for tests: one contact builder for every test.

#include "book/BookFile.h"
#include "book/FieldTable.h"
#include "book/TEnreg.h"
#include "core/Codec.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <vector>

namespace TestSupport {

inline TEnreg contact(QByteArrayView first, QByteArrayView surname = {}, int category = 0, bool locked = false)
{
    TEnreg r;
    r.setText(TEnreg::Name, first);
    r.setText(TEnreg::Surname, surname);
    r.Category = category;
    r.Locked = locked ? 1 : 0;
    return r;
}

inline TEnreg born(QByteArrayView first, QByteArrayView surname, QByteArrayView birthday)
{
    TEnreg r = contact(first, surname);
    r.setText(TEnreg::Birthday, birthday);
    return r;
}

// `count` contacts with some text in every field, to make books of a useful size.
inline std::vector<TEnreg> contacts(int count, QByteArrayView tag = "c")
{
    std::vector<TEnreg> book;
    for (int i = 0; i < count; ++i) {
        TEnreg r;
        for (int s = 0; s < TEnreg::TextCount; ++s)
            r.setText(s, tag.toByteArray() + QByteArray::number(i) + "-" + QByteArray::number(s));
        book.push_back(std::move(r));
    }
    return book;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline std::vector<TEnreg> readBook(const QString &path)
{
    return BookFile::read(path).value.records;
}

// A record as "n=value" for each field that is not empty, by caption
// number, joined by " | "; the children joined by "/". Texts are read as
// Windows-1252 unless `decode` says otherwise; `lineBreak` stands for each
// CR LF.
template <typename Decode>
QString renderRecord(const TEnreg &r, Decode decode, const QString &lineBreak = QStringLiteral("\r\n"))
{
    QStringList parts;
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n) {
        const FieldInfo &f = *FieldTable::byNumber(n);
        QByteArray v;
        if (f.isChildren()) {
            QByteArrayList kids;
            for (int c = 0; c < TEnreg::ChildCount; ++c)
                if (!r.child(c).isEmpty())
                    kids << r.child(c).toByteArray();
            v = kids.join('/');
        } else {
            v = r.textCopy(f.slot);
        }
        if (!v.isEmpty())
            parts << QString::number(n) + u'=' + decode(v).replace(QStringLiteral("\r\n"), lineBreak);
    }
    return parts.join(QStringLiteral(" | "));
}

inline QString renderRecord(const TEnreg &r)
{
    return renderRecord(r, [](QByteArrayView v) { return Codec::decode(v); });
}

} // namespace TestSupport
