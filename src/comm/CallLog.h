#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

// One call of the call log: who, which number, when and how long.
struct TLog
{
    QByteArray Name; // first name, as the book keeps it
    QByteArray Surname;
    QByteArray Number;   // the number item's whole text
    double Start = 0;    // days since 1899-12-30 00:00, local time
    double Duration = 0; // in days
    int Group = 0;       // the history window's date group, 1 to 14

    bool operator==(const TLog &o) const
    {
        return Name == o.Name && Surname == o.Surname && Number == o.Number && Start == o.Start
               && Duration == o.Duration;
    }
};

// The call log beside a book: no header, one entry after another, each
// three length-prefixed texts (32-bit signed little-endian lengths) and two
// little-endian doubles, start and duration.
namespace CallLog {

// The log of a book: its ".zdl" ending (in any letter case) replaced by
// ".log", any other name with ".log" added, so that a book named
// "calls.log" is never its own log. Empty for a book without a file.
QString pathFor(const QString &bookFileName);

// Date-time values as days since 1899-12-30 00:00 in local time.
double toDays(const QDateTime &t);
QDateTime fromDays(double days);

QByteArray encode(const TLog &entry);

struct Content
{
    std::vector<TLog> entries;
    // False when the file ends inside an entry (that entry is dropped).
    bool whole = true;
};

// The entries of `bytes`; a length is never trusted beyond the bytes left.
Content parse(QByteArrayView bytes);
// Reads a log: only a regular file, at most MaxFileBytes. A missing file
// is an empty log.
inline constexpr qint64 MaxFileBytes = qint64(64) << 20;
Result<Content> read(const QString &path);

// Appends one entry, creating the file when there is none. Every byte is
// checked and synced; a write that fails leaves the file as it was, so the
// entry is lost but never the earlier ones.
Status append(const QString &path, const TLog &entry);

// Writes the log anew with `entries`, through the checked save.
Status rewrite(const QString &path, const std::vector<TLog> &entries);

} // namespace CallLog

// The date groups of the call history: "Today" (14), this week's earlier
// days by their names (7 Monday to 13 Sunday, weeks from Monday), "Last
// week" (6), "2 weeks ago" (5), "3 weeks ago" (4, and any earlier day of the
// current month), then by calendar months across the year: "Last month" (3),
// "2 months ago" (2), "3 months ago" and older (1). A call dated after today
// (a clock set back) counts as today.
namespace CallHistory {

int groupOf(const QDate &call, const QDate &today);

// The entries younger than `storageMonths` × 30 days at `now`, in file
// order, each with its group.
std::vector<TLog> kept(const std::vector<TLog> &entries, const QDateTime &now, double storageMonths);

} // namespace CallHistory
