/*
 * Keeps an INI file in memory as one Line record per physical line, each holding the line's text
 * plus the section or key and value parsed from it, so comments and blank lines survive a rewrite.
 * The constructor reads the file through load, while fromContent parses bytes under an empty path.
 * Lookups scan m_lines in order: findSection finds the header, then findKey searches from there up
 * to the next header. Each write edits m_lines and then calls store, which rebuilds the whole text
 * and saves it in the encoding the file was read in, or in UTF-8.
 */
#include "settings/IniFile.h"

#include "core/Codec.h"
#include "core/WholeFile.h"

#include <QLocale>

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    load();
}

IniFile IniFile::fromContent(const QByteArray &content)
{
    // With an empty path the constructor's load returns at once, so the lines come only from this
    // parse.
    IniFile ini{QString()};
    ini.parse(content);
    return ini;
}

void IniFile::load()
{
    if (m_path.isEmpty())
        return;
    // A settings or language file is a few kilobytes; anything beyond the
    // limit, or anything that is not a regular file, reads as missing.
    const Result<QByteArray> data = WholeFile::read(m_path, MaxFileSize);
    // A file that cannot be read leaves no lines, so every read returns the caller's default.
    if (!data)
        return;
    parse(data.value);
}

void IniFile::parse(const QByteArray &content)
{
    m_lines.clear();
    // decodeTextFile sets m_utf8, which store later uses to write the file back in the same
    // encoding.
    const QString text = Codec::decodeTextFile(content, &m_utf8);
    const auto rawLines = text.split(QLatin1Char('\n'));
    m_lines.reserve(size_t(rawLines.size()));
    // raw is a copy, so chop can strip the CR of a CRLF ending without changing rawLines.
    for (QString raw : rawLines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line{raw, {}, {}, {}, false};
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const int close = int(t.indexOf(QLatin1Char(']')));
            // A header without a closing bracket still names a section: "[Main" gives "Main", and
            // "[ Main ] x" also gives "Main".
            line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            line.isSection = true;
        } else if (!t.startsWith(QLatin1Char(';'))) {
            const int eq = int(t.indexOf(QLatin1Char('=')));
            // eq > 0 requires a name before '=', so "=x" and lines without '=' keep an empty key
            // and survive only as text.
            if (eq > 0) {
                line.key = t.left(eq).trimmed();
                line.value = t.mid(eq + 1).trimmed();
                // A value in matching quotes is read without them.
                if (line.value.size() >= 2
                    && ((line.value.startsWith(QLatin1Char('"')) && line.value.endsWith(QLatin1Char('"')))
                        || (line.value.startsWith(QLatin1Char('\'')) && line.value.endsWith(QLatin1Char('\'')))))
                    line.value = line.value.mid(1, line.value.size() - 2);
            }
        }
        // Duplicate keys are all kept, but findKey only ever returns the first one.
        m_lines.push_back(std::move(line));
    }
    // split() leaves one empty line after a final newline.
    if (!m_lines.empty() && m_lines.back().text.isEmpty())
        m_lines.pop_back();
}

int IniFile::findSection(const QString &section) const
{
    // A section header that appears twice resolves to its first occurrence.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isSection && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    // The search stops at the next header, so a key of the same name in a later section is never
    // matched.
    for (size_t i = size_t(sectionLine) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].isSection)
            break;
        if (!m_lines[i].key.isEmpty() && m_lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.isSection)
            out << l.section;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (size_t i = size_t(s) + 1; i < m_lines.size() && !m_lines[i].isSection; ++i)
        if (!m_lines[i].key.isEmpty())
            out << m_lines[i].key;
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return def;
    // Only the value read back is cut to MaxValueLength; the stored value stays whole.
    return m_lines[size_t(k)].value.left(MaxValueLength);
}

int IniFile::toInteger(const QString &text, int def)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    // "0x1F" gives 31, while "0x" alone is too short, falls to the decimal parse, fails and
    // returns def.
    if (t.size() > 2 && (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))))
        v = int(t.mid(2).toUInt(&ok, 16));
    else
        v = t.toInt(&ok, 10);
    return ok ? v : def;
}

double IniFile::toFloat(const QString &text, double def)
{
    bool ok = false;
    // The C locale requires a decimal point whatever the user's locale, so "1,5" fails and returns
    // def.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : def;
}

QString IniFile::fromFloat(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    if (!hasKey(section, key))
        return def;
    return toInteger(readString(section, key), def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero integer reads as true, e.g. "2"; text such as "yes" is not an integer and gives
    // the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    if (!hasKey(section, key))
        return def;
    return toFloat(readString(section, key), def);
}

Status IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would split the value into a line of its own.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString text = key + QLatin1Char('=') + v;
    int s = findSection(section);
    if (s < 0) {
        // A new section goes at the end, preceded by a blank line unless the file is empty or
        // already ends with a blank line.
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
            m_lines.push_back(Line{});
        m_lines.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, {}, {}, true});
        m_lines.push_back(Line{text, {}, key, v, false});
        return store();
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        Line &l = m_lines[size_t(k)];
        // If the store below fails, m_lines still holds the new value, so it is read back and goes
        // out with the next successful store.
        l.text = l.key + QLatin1Char('=') + v; // keep the key's spelling in the file
        l.value = v;
        return store();
    }
    // After the section's last key, before any blank lines that close it.
    size_t at = size_t(s) + 1;
    for (size_t i = at; i < m_lines.size() && !m_lines[i].isSection; ++i)
        if (!m_lines[i].text.trimmed().isEmpty())
            at = i + 1;
    m_lines.insert(m_lines.begin() + qsizetype(at), Line{text, {}, key, v, false});
    return store();
}

Status IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

Status IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

Status IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    return writeString(section, key, fromFloat(value));
}

Status IniFile::deleteKey(const QString &section, const QString &key)
{
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    // Deleting a key that is not there succeeds without rewriting the file.
    if (k < 0)
        return Status::success();
    // The section header stays even when its last key is removed.
    m_lines.erase(m_lines.begin() + k);
    return store();
}

Status IniFile::store()
{
    QString text;
    // Every line gets a CRLF, including the last, so parse's removal of the trailing empty piece
    // keeps a re-read identical.
    for (const Line &l : m_lines) {
        text += l.text;
        text += QLatin1String("\r\n");
    }
    QByteArray bytes;
    if (!m_utf8 && !Codec::canEncode(text))
        m_utf8 = true; // rather than lose characters the code page lacks
    bytes = m_utf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : Codec::encode(text);

    // A settings file in a folder we may not create files in is written in
    // place; a failure is reported all the same.
    if (!WholeFile::save(m_path, bytes, {.writeInPlaceIfNeeded = true, .makeFolder = false}))
        return Status::failure(QStringLiteral("Unable to write to %1").arg(m_path));
    return Status::success();
}
