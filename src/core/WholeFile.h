#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Whole files in and out.
//
// Every file the program writes goes through save(): the new content goes to
// a temporary file in the same folder, every write is checked, the data is
// forced to the disk, and only then does the temporary file take the old
// one's name. Nothing is buffered where a failed write could go unseen, so a
// full disk or a cut-off write leaves the old file byte for byte as it was
// and comes back as a failure with the system's message ("Disk full").
//
// Every file the program reads goes through read(): only regular files are
// read (a FIFO, a device or a folder is refused before anything waits on
// it), and never more than the caller's limit.
namespace WholeFile {

// Writes the content of a file to the device it is given, checking every
// write (use writeAll()); a failure stops the save.
using Writer = std::function<Status(QIODevice &)>;

struct SaveOptions
{
    // Where the folder refuses a temporary file, write into the file itself
    // (a settings file in a read-only folder). A failure is still reported,
    // but the old content may then be lost.
    bool writeInPlaceIfNeeded = false;
    // Creates the folder when it is missing.
    bool makeFolder = true;
};

Status save(const QString &path, const QByteArray &bytes, const SaveOptions &options = {});
Status save(const QString &path, const Writer &writer, const SaveOptions &options = {});

// Writes all of `size` bytes or fails with the system's message.
Status writeAll(QIODevice &dev, const char *data, qint64 size);
inline Status writeAll(QIODevice &dev, const QByteArray &bytes)
{
    return writeAll(dev, bytes.constData(), bytes.size());
}

// No limit on what read() takes.
constexpr qint64 NoLimit = -1;

// The file's bytes, at most `maxBytes` of them (a larger file is refused as
// "File too large"). A file that shrinks while it is read gives what was
// there; one that grows gives the size it had when opened.
Result<QByteArray> read(const QString &path, qint64 maxBytes = NoLimit);

// Size and modification time of a file as last seen, to notice that
// another program wrote it since.
struct Stamp
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 inode = 0;
    bool exists() const { return size >= 0; }
    bool operator==(const Stamp &) const = default;
};
Stamp stamp(const QString &path);

} // namespace WholeFile
