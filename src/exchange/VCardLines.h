#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstring>

// The lines of a vCard file below the meaning of their properties: content
// lines unfolded (folded lines, quoted-printable soft line breaks), split
// into group, name, parameters and value; the parameters that matter;
// quoted-printable and base64 values decoded, and escapes undone.
namespace VCardLines {

bool sameNoCase(QByteArrayView a, QByteArrayView b);

// The parameters of one content line that matter here, as views into it.
struct Params
{
    static constexpr int MaxTypes = 16; // more say nothing new
    std::array<QByteArrayView, MaxTypes> types;
    int typeCount = 0;
    bool quotedPrintable = false;
    bool base64 = false;
    QByteArrayView charset;
    QByteArrayView value; // the VALUE parameter

    bool hasType(QByteArrayView t) const
    {
        for (int i = 0; i < typeCount; ++i)
            if (sameNoCase(types[size_t(i)], t))
                return true;
        return false;
    }
    bool valueIs(const char *v) const { return sameNoCase(value, v); }
};

void parseParams(Params &p, QByteArrayView rest);

// The value's bytes without quoted-printable or base64; empty when it has
// neither.
QByteArray decoded(QByteArrayView raw, const Params &p);

bool isAscii(QByteArrayView v);
bool needsUnescape(QByteArrayView v);

// Appends `v` without its escapes. A backslash gives the character after
// it, as other readers have it ("\"" is a quote), but for "\n", a line
// break; a backslash that ends the value is a backslash. Every line break,
// escaped or not, CR, LF or both, becomes the book's CR LF, so that what is
// read is written back the same way.
void unescapeInto(QByteArray &out, QByteArrayView v);

// One content line: "group.NAME;params:value", as views into the line.
struct ContentLine
{
    QByteArrayView group;
    QByteArrayView name; // upper case
    QByteArrayView params;
    QByteArrayView value;
};

// Splits a content line; false when it has no colon. `nameBuf` holds the
// name in upper case, empty when it is too long to be one we know.
bool splitLine(QByteArrayView line, char (&nameBuf)[64], ContentLine &out);

// Splits the text into lines at CR LF, LF or CR.
class Lines
{
public:
    explicit Lines(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) { scan(); }

    bool atEnd() const { return m_p >= m_end; }
    QByteArrayView peek() const { return QByteArrayView(m_p, m_lineEnd - m_p); }

    QByteArrayView next()
    {
        const QByteArrayView line = peek();
        m_p = m_next;
        scan();
        return line;
    }

private:
    void scan()
    {
        if (m_p >= m_end) {
            m_lineEnd = m_next = m_end;
            return;
        }
        const void *nl = std::memchr(m_p, '\n', size_t(m_end - m_p));
        const char *e = nl ? static_cast<const char *>(nl) : m_end;
        // A CR ends the line too, alone or before the LF.
        const void *cr = std::memchr(m_p, '\r', size_t(e - m_p));
        if (cr) {
            m_lineEnd = static_cast<const char *>(cr);
            m_next = m_lineEnd + 1 < m_end && m_lineEnd[1] == '\n' ? m_lineEnd + 2 : m_lineEnd + 1;
        } else {
            m_lineEnd = e;
            m_next = nl ? e + 1 : m_end;
        }
    }

    const char *m_p;
    const char *m_end;
    const char *m_lineEnd = nullptr;
    const char *m_next = nullptr;
};

// The content lines of a text: each physical line with its continuations,
// folded lines and quoted-printable soft line breaks.
class ContentLines
{
public:
    explicit ContentLines(QByteArrayView text) : m_lines(text) {}

    // The next content line; `copied` when it was unfolded into a buffer
    // that the next call uses again.
    bool next(QByteArrayView &line, bool &copied);

private:
    Lines m_lines;
    QByteArray m_joined;
};

} // namespace VCardLines
