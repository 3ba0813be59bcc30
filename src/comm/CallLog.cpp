/*
 * Reads and writes the binary call log that sits beside a book. encode and parse are inverse byte
 * layouts of one TLog each. read and append go through the file system, read keeping to
 * MaxFileBytes and append refusing to grow the file past it, and rewrite saves a whole new list
 * through WholeFile::save. toDays and fromDays convert between QDateTime and the stored day
 * counts. The CallHistory functions then take parsed entries and a current time and sort each
 * entry into a date group for display.
 */
#include "comm/CallLog.h"

#include "core/FileErrors.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace CallLog {

namespace {

// Day zero of the stored day counts; a function-local static, so it is built on first use.
const QDateTime &epoch()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0));
    return e;
}

// The length is the byte count of the text in the book's encoding, written as 4 little-endian
// bytes whatever the host's byte order.
void appendText(QByteArray &out, const QByteArray &text)
{
    char len[4];
    qToLittleEndian<qint32>(qint32(text.size()), len);
    out.append(len, 4);
    out.append(text);
}

// The double's raw bit pattern is copied out and stored little-endian, so parse can rebuild the
// exact value with memcpy.
void appendDouble(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    out.append(b, 8);
}

} // namespace

QString pathFor(const QString &bookFileName)
{
    if (bookFileName.isEmpty())
        return {};
    if (bookFileName.endsWith(QLatin1String(".zdl"), Qt::CaseInsensitive))
        return bookFileName.left(bookFileName.size() - 4) + QLatin1String(".log");
    return bookFileName + QLatin1String(".log");
}

double toDays(const QDateTime &t)
{
    // Local wall-clock time, as the file counts it: days and the fraction of
    // the day, whatever the offsets in between.
    const QDateTime local = t.toLocalTime();
    // Example: 1900-01-01 06:00 local is 2 days after the epoch plus 21600000 / 86400000 = 0.25,
    // giving 2.25.
    const qint64 days = epoch().date().daysTo(local.date());
    return double(days) + double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime fromDays(double days)
{
    // NaN, infinities and values far outside any plausible date give an invalid QDateTime instead
    // of an overflowing addDays.
    if (!std::isfinite(days) || days < -700000 || days > 3000000)
        return {};
    const double whole = std::floor(days);
    const QDate date = epoch().date().addDays(qint64(whole));
    // Example: 1.5 gives whole 1, that is 1899-12-31, and 43200000 ms, that is 12:00. A fraction
    // rounding up to 86400000 ms rolls over into the next day through addMSecs.
    const int ms = int(std::llround((days - whole) * 86400000.0));
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

QByteArray encode(const TLog &e)
{
    QByteArray out;
    // 12 bytes for the three length prefixes and 16 for the two doubles, so the appends never
    // reallocate.
    out.reserve(12 + e.Name.size() + e.Surname.size() + e.Number.size() + 16);
    appendText(out, e.Name);
    appendText(out, e.Surname);
    appendText(out, e.Number);
    appendDouble(out, e.Start);
    appendDouble(out, e.Duration);
    return out;
}

Content parse(QByteArrayView bytes)
{
    Content c;
    qsizetype at = 0;
    const qsizetype n = bytes.size();
    auto text = [&](QByteArray &out) {
        if (n - at < 4)
            return false;
        const qint32 len = qFromLittleEndian<qint32>(bytes.data() + at);
        at += 4;
        // A negative length reads as an empty text; one past the end is a
        // cut entry.
        const qsizetype take = len < 0 ? 0 : qsizetype(len);
        // take is checked against the bytes left before slicing, so a huge or corrupt length stops
        // the parse instead of reading past the buffer.
        if (take > n - at)
            return false;
        out = bytes.sliced(at, take).toByteArray();
        at += take;
        return true;
    };
    auto number = [&](double &out) {
        if (n - at < 8)
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(bytes.data() + at);
        std::memcpy(&out, &bits, 8);
        at += 8;
        return true;
    };
    // Entries are read until the bytes run out exactly; any entry cut short ends the loop with
    // whole false, and the entries before it are kept.
    while (at < n) {
        TLog e;
        if (!text(e.Name) || !text(e.Surname) || !text(e.Number) || !number(e.Start) || !number(e.Duration)) {
            c.whole = false;
            break;
        }
        c.entries.push_back(std::move(e));
    }
    return c;
}

Result<Content> read(const QString &path)
{
    // An empty path, meaning a book without a file, reads as an empty log, just like a log not
    // created yet.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Result<Content>::success({});
    Result<QByteArray> bytes = WholeFile::read(path, MaxFileBytes);
    if (!bytes)
        return Result<Content>::failure(bytes.message);
    return Result<Content>::success(parse(bytes.value));
}

Status append(const QString &path, const TLog &entry)
{
    const QByteArray bytes = encode(entry);
    // Only a regular file (a pipe would hold the program), and never past
    // what the reader takes back.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return Status::failure(QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path)));
    else if (info.exists() && info.size() + bytes.size() > MaxFileBytes)
        return Status::failure(
            QStringLiteral("%1 is full: clear the call history").arg(QDir::toNativeSeparators(path)));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Status::failure(FileErrors::forDevice(f, errno));
    // Size before writing, so a partial write or a failed sync can be cut back to exactly the
    // earlier entries.
    const qint64 before = f.size();
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 w = f.write(bytes.constData() + done, bytes.size() - done);
        if (w <= 0)
            break;
        done += w;
    }
    // The file is opened unbuffered, so write goes straight to the file, and fsync then forces it
    // to disk. errno is read right after the step that failed.
    const bool written = done == bytes.size() && ::fsync(f.handle()) == 0;
    if (!written) {
        const QString why = FileErrors::forDevice(f, errno);
        // What was written of this entry goes: the earlier ones stay whole.
        f.resize(before);
        return Status::failure(why);
    }
    return Status::success();
}

Status rewrite(const QString &path, const std::vector<TLog> &entries)
{
    QByteArray bytes;
    for (const TLog &e : entries)
        bytes += encode(e);
    return WholeFile::save(path, bytes);
}

} // namespace CallLog

namespace CallHistory {

// Example: today a Wednesday. A call on this week's Monday gives 6 + 1 = 7; a call in the previous
// Monday-to-Sunday week gives weeks 1, so 6. A call more than three weeks back but in the current
// month gives months 0, so 4. Any call on or after today gives 14.
int groupOf(const QDate &call, const QDate &today)
{
    const qint64 d = call.daysTo(today);
    if (d <= 0)
        return 14;
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    if (call >= monday)
        return 6 + call.dayOfWeek();
    // Whole weeks between the Monday of the call's week and this week's Monday, so the weekday of
    // the call does not matter.
    const qint64 weeks = call.addDays(1 - call.dayOfWeek()).daysTo(monday) / 7;
    if (weeks == 1)
        return 6;
    if (weeks == 2)
        return 5;
    // Calendar months apart, counted across years: a December call seen in January gives 1.
    const int months = (today.year() * 12 + today.month()) - (call.year() * 12 + call.month());
    if (weeks == 3 || months == 0)
        return 4;
    if (months == 1)
        return 3;
    if (months == 2)
        return 2;
    return 1;
}

std::vector<TLog> kept(const std::vector<TLog> &entries, const QDateTime &now, double storageMonths)
{
    std::vector<TLog> out;
    const double limit = CallLog::toDays(now) - storageMonths * 30.0;
    for (const TLog &e : entries) {
        // Written as a negated test so that a NaN start, which compares false with everything, is
        // dropped too.
        if (!(e.Start > limit))
            continue;
        TLog k = e;
        const QDateTime start = CallLog::fromDays(e.Start);
        // A start that fromDays rejects is grouped by today's date, so it lands in group 14.
        k.Group = groupOf(start.isValid() ? start.date() : now.date(), now.date());
        out.push_back(std::move(k));
    }
    return out;
}

} // namespace CallHistory
