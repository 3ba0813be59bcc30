/*
 * Folds text for comparison. ASCII text is only lower-cased; other text is decomposed with NFKD,
 * combining marks are dropped, letters that do not decompose are spelt out, and the result is case
 * folded. searchWords collapses blanks first and splits the folded result into words.
 */
#include "core/TextFold.h"

namespace {

// Letters that neither decompose nor fold to plain letters.
QStringView spelt(char32_t c)
{
    // Both cases are listed because this lookup runs before case folding.
    switch (c) {
    case U'ß':
    case U'ẞ': return u"ss";
    case U'œ':
    case U'Œ': return u"oe";
    case U'æ':
    case U'Æ': return u"ae";
    case U'ø':
    case U'Ø': return u"o";
    case U'ł':
    case U'Ł': return u"l";
    case U'đ':
    case U'Đ':
    case U'ð':
    case U'Ð': return u"d";
    case U'þ':
    case U'Þ': return u"th";
    case U'ı': return u"i";
    default: return {};
    }
}

bool isPlainAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QString foldForSearch(QStringView text)
{
    // Most texts are plain ASCII: lower case is all they need.
    if (isPlainAscii(text))
        return text.toString().toLower();
    // The compatibility form also splits ligatures such as "ﬁ" into "fi".
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t c = decomposed[i].unicode();
        if (decomposed[i].isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate()) {
            // The pair is joined so that the category test and spelt() see the whole code point.
            c = QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1]);
            ++i;
        }
        const QChar::Category cat = QChar::category(c);
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        if (const QStringView s = spelt(c); !s.isEmpty())
            out += s;
        else
            out += QStringView(decomposed).mid(c > 0xFFFF ? i - 1 : i, c > 0xFFFF ? 2 : 1);
    }
    return out.toCaseFolded();
}

QStringList searchWords(QStringView text)
{
    QStringList words;
    // simplified() trims the ends and turns each run of blanks into one space; an empty or
    // all-blank text gives no words.
    for (const QString &w : foldForSearch(text.toString().simplified()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << w;
    return words;
}
