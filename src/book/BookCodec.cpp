/*
 * Implements BookCodec's two code pages: UTF-8 goes through Qt's UTF-8 routines, Windows-1252
 * through Codec. detect scans records to choose a page, and convertTexts re-encodes every text of
 * a book from one page to another. convertTexts builds the new records in a separate vector and
 * moves it in only after every record succeeded, so a failure leaves the caller's records as they
 * were.
 */
#include "book/BookCodec.h"

#include "book/FieldTable.h"
#include "core/ByteScan.h"
#include "core/Codec.h"
#include "core/Result.h"
#include "core/Utf8.h"

#include <array>

QString BookCodec::name() const
{
    return isUtf8() ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

QString BookCodec::decode(QByteArrayView bytes) const
{
    return isUtf8() ? QString::fromUtf8(bytes) : Codec::decode(bytes);
}

QByteArray BookCodec::encode(QStringView text, bool *lossless) const
{
    if (!isUtf8())
        return Codec::encode(text, lossless);
    // UTF-8 can hold every character, so nothing is ever lost.
    if (lossless)
        *lossless = true;
    return text.toUtf8();
}

bool BookCodec::canEncode(QStringView text) const
{
    return isUtf8() || Codec::canEncode(text);
}

bool BookCodec::isValidUtf8(QByteArrayView bytes)
{
    return Utf8::isValid(bytes);
}

QString BookCodec::decodeEither(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : Codec::decode(bytes);
}

CodePage BookCodec::detect(std::span<const TEnreg> records, CodePage unknown)
{
    static const ByteScan::Stops high({}, true);
    bool anyHigh = false;
    for (const TEnreg &r : records) {
        // Most records are plain ASCII: one look at the whole record first.
        const QByteArrayView all = r.allTexts();
        if (ByteScan::firstStop(all.data(), all.size(), high) == all.size())
            continue;
        anyHigh = true;
        // The first text of a record that is not valid UTF-8 settles the book as Windows-1252 at
        // once.
        for (int s = 0; s < TEnreg::TextCount; ++s)
            if (!isValidUtf8(r.text(s)))
                return CodePage::Windows1252;
    }
    // Example: one valid UTF-8 text with a high byte and all others ASCII gives Utf8; all ASCII
    // gives `unknown`.
    return anyHigh ? CodePage::Utf8 : unknown;
}

bool BookCodec::fromName(QStringView name, CodePage &page)
{
    // Case, spaces, hyphens and underscores are dropped: " Windows_1252 " becomes "windows1252".
    // On false, `page` is left as it was.
    QString n = name.trimmed().toString().toLower();
    n.remove(u'-').remove(u'_').remove(u' ');
    if (n == QLatin1String("utf8")) {
        page = CodePage::Utf8;
        return true;
    }
    if (n == QLatin1String("windows1252") || n == QLatin1String("cp1252")) {
        page = CodePage::Windows1252;
        return true;
    }
    return false;
}

Status convertTexts(std::vector<TEnreg> &records, BookCodec from, BookCodec to, bool replace, qsizetype *replaced)
{
    if (replaced)
        *replaced = 0;
    // Same page: nothing to do, and `replaced` stays 0.
    if (from == to)
        return Status::success();
    std::vector<TEnreg> out;
    out.reserve(records.size());
    std::array<QByteArray, TEnreg::TextCount> texts;
    std::array<QByteArrayView, TEnreg::TextCount> views;
    for (size_t n = 0; n < records.size(); ++n) {
        const TEnreg &r = records[n];
        for (int s = 0; s < TEnreg::TextCount; ++s) {
            const QString text = from.decode(r.text(s));
            bool lossless = true;
            texts[size_t(s)] = to.encode(text, &lossless);
            if (!lossless) {
                if (!replace) {
                    QString bad;
                    // Finds the first character `to` cannot hold, taking a surrogate pair as one
                    // character so the message shows it whole.
                    for (qsizetype i = 0; i < text.size(); ++i) {
                        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                        if (!to.canEncode(text.mid(i, len))) {
                            bad = text.mid(i, len);
                            break;
                        }
                        i += len - 1;
                    }
                    const FieldInfo *f = FieldTable::bySlot(s);
                    const QString name =
                        (from.decode(r.text(TEnreg::Name)) + u' ' + from.decode(r.text(TEnreg::Surname))).trimmed();
                    return Status::failure(
                        QStringLiteral("contact %1 (%2), field \"%3\": \"%4\" has no place in %5")
                            .arg(n + 1)
                            .arg(name, f ? QLatin1String(f->caption) : QStringLiteral("?"), bad, to.name()));
                }
                if (replaced)
                    *replaced += texts[size_t(s)].count('?') - r.text(s).count('?');
            }
            // The views point into `texts`, which the next record overwrites, so setTexts must
            // take them before the loop moves on.
            views[size_t(s)] = texts[size_t(s)];
        }
        TEnreg copy = r;
        copy.setTexts(views);
        out.push_back(std::move(copy));
    }
    records = std::move(out);
    return Status::success();
}
