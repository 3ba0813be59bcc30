#include "core/TextFold.h"

namespace {

// The letters that keep their shape under NFKD, after case folding.
QStringView spelling(char16_t c)
{
    switch (c) {
    case u'\u0153': return u"oe"; // œ
    case u'\u00E6': return u"ae"; // æ
    case u'\u00DF': return u"ss"; // ß (case folding already makes it "ss")
    case u'\u00F8': return u"o";  // ø
    case u'\u0142': return u"l";  // ł
    case u'\u0111': return u"d";  // đ
    case u'\u00F0': return u"d";  // ð
    case u'\u00FE': return u"th"; // þ
    case u'\u0131': return u"i";  // ı
    default: return {};
    }
}

bool isMark(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

} // namespace

QString foldForSearch(QStringView text)
{
    // Most texts of a book are plain ASCII: lower them in one pass, without
    // the normalisation's allocations.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        QString out(text.size(), Qt::Uninitialized);
        QChar *o = out.data();
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *o++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
        }
        return out;
    }
    // Fold first: the capital ligatures ("Œ", "Ø") become the small ones the
    // table knows, and NFKD then sees the small letters.
    const QString decomposed = text.toString().toCaseFolded().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (isMark(c))
            continue;
        if (const QStringView s = spelling(c.unicode()); !s.isEmpty())
            out += s;
        else
            out += c;
    }
    // A compatibility decomposition may bring back capitals ("ℌ" is "H"):
    // fold once more, which leaves the rest unchanged.
    return out.toCaseFolded();
}
