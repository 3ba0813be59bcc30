/*
 * Reads and writes a binary list of images of one size: four magic bytes, a 16-bit version, then
 * width, height and count as big-endian signed 32-bit numbers, then each image as an unsigned
 * 32-bit length followed by its bytes. parse checks every field against the limits and fails with
 * the same invalid() result for any breach, short read or leftover byte. serialize writes the same
 * layout back. read and save wrap these two around WholeFile. Reader holds a position into the
 * view and refuses any read that would pass its end, so a cut-off file fails instead of
 * overrunning.
 */
#include "book/ImageListFile.h"

#include "core/FileErrors.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>

namespace {

constexpr char kMagic[4] = {'Z', 'T', 'I', 'L'};
constexpr quint16 kVersion = 1;

Result<ImageListData> invalid()
{
    return Result<ImageListData>::failure(QStringLiteral("Invalid image list file"));
}

// Reads big-endian numbers without ever stepping past the end.
class Reader
{
public:
    explicit Reader(QByteArrayView d) : m_d(d) {}
    qsizetype remaining() const { return m_d.size() - m_pos; }
    template <typename T>
    bool get(T &out)
    {
        if (remaining() < qsizetype(sizeof(T)))
            return false;
        out = qFromBigEndian<T>(m_d.data() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return true;
    }
    bool bytes(qsizetype n, QByteArray &out)
    {
        // Negative or too-long lengths fail before anything is copied, and the position stays
        // where it was.
        if (n < 0 || remaining() < n)
            return false;
        out = QByteArray(m_d.data() + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    QByteArrayView m_d;
    qsizetype m_pos = 0;
};

template <typename T>
void put(QByteArray &out, T v)
{
    char buf[sizeof(T)];
    qToBigEndian(v, buf);
    out.append(buf, qsizetype(sizeof(T)));
}

} // namespace

namespace ImageListFile {

Result<ImageListData> parse(QByteArrayView data)
{
    if (data.size() < 4 || QByteArrayView(data.data(), 4) != QByteArrayView(kMagic, 4))
        return invalid();
    Reader r(data.sliced(4));
    quint16 version = 0;
    qint32 w = 0, h = 0, count = 0;
    // The || chain stops at the first failure, so a wrong version is rejected before width, height
    // and count are read.
    if (!r.get(version) || version != kVersion || !r.get(w) || !r.get(h) || !r.get(count))
        return invalid();
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide || count < 0 || count > MaxImages)
        return invalid();
    ImageListData list;
    list.width = w;
    list.height = h;
    // Reserving is bounded because count was checked against MaxImages just above.
    list.images.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        quint32 len = 0;
        QByteArray bytes;
        // A length longer than what is left fails here: a length of 3 with two bytes remaining
        // makes bytes() return false, and the whole file is invalid.
        if (!r.get(len) || !r.bytes(qsizetype(len), bytes))
            return invalid();
        list.images.push_back(std::move(bytes));
    }
    if (r.remaining() != 0)
        return invalid(); // trailing bytes: not a list this program wrote
    return Result<ImageListData>::success(std::move(list));
}

QByteArray serialize(const ImageListData &list)
{
    QByteArray out(kMagic, 4);
    put<quint16>(out, kVersion);
    put<qint32>(out, list.width);
    put<qint32>(out, list.height);
    put<qint32>(out, qint32(list.images.size()));
    for (const QByteArray &img : list.images) {
        put<quint32>(out, quint32(img.size()));
        out.append(img);
    }
    return out;
}

Result<ImageListData> read(const QString &fileName)
{
    const Result<QByteArray> data = WholeFile::read(fileName, MaxFileSize);
    // An over-size file is reported as an invalid list rather than as a size error; any other read
    // failure keeps WholeFile's own message.
    if (!data)
        return data.message == QLatin1String("File too large") ? invalid()
                                                               : Result<ImageListData>::failure(data.message);
    return parse(data.value);
}

Status save(const QString &fileName, const ImageListData &list)
{
    const QByteArray bytes = serialize(list);
    return WholeFile::save(fileName, bytes);
}

} // namespace ImageListFile
