#include "core/WholeFile.h"

#include "core/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

Status failed(const QFileDevice &f, int err)
{
    return Status::failure(FileErrors::forDevice(f, err));
}

} // namespace

Status writeAll(QIODevice &dev, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 n = dev.write(data + done, size - done);
        if (n <= 0) {
            const int err = errno;
            if (auto *f = qobject_cast<QFileDevice *>(&dev))
                return failed(*f, err);
            return Status::failure(FileErrors::fromErrno(err, dev.errorString()));
        }
        done += n;
    }
    return Status::success();
}

Status save(const QString &path, const Writer &writer, const SaveOptions &options)
{
    if (options.makeFolder)
        QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    f.setDirectWriteFallback(options.writeInPlaceIfNeeded);
    errno = 0;
    // Unbuffered: a write that fails fails here, where it is checked. Through
    // the buffer the last chunk would only be written by commit(), which
    // does not notice when that write fails.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(f, errno);
    if (Status s = writer(f); !s) {
        f.cancelWriting();
        return s;
    }
    if (f.error() != QFileDevice::NoError) {
        const Status s = failed(f, errno);
        f.cancelWriting();
        return s;
    }
    // commit() syncs too but ignores a failure; a disk that refuses the data
    // at this point must not see the old file replaced.
    errno = 0;
    if (f.handle() >= 0 && ::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const Status s = failed(f, errno);
        f.cancelWriting();
        return s;
    }
    errno = 0;
    if (!f.commit())
        return failed(f, errno);
    return Status::success();
}

Status save(const QString &path, const QByteArray &bytes, const SaveOptions &options)
{
    return save(
        path, [&bytes](QIODevice &dev) { return writeAll(dev, bytes); }, options);
}

Result<QByteArray> read(const QString &path, qint64 maxBytes)
{
    using R = Result<QByteArray>;
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that opening a FIFO does not wait for a writer; the
    // flag means nothing for the regular files that are read.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return R::failure(FileErrors::fromErrno(errno));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return R::failure(FileErrors::fromErrno(errno));
    if (S_ISDIR(st.st_mode))
        return R::failure(QStringLiteral("File access denied"));
    if (!S_ISREG(st.st_mode))
        return R::failure(QStringLiteral("Not a regular file"));
    const qint64 size = qint64(st.st_size);
    if (maxBytes >= 0 && size > maxBytes)
        return R::failure(QStringLiteral("File too large"));
    QByteArray data;
    data.resize(size);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(size - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return R::failure(FileErrors::fromErrno(errno));
        }
        if (n == 0)
            break; // cut short while we read
        got += n;
    }
    data.truncate(got);
    return R::success(std::move(data));
}

Stamp stamp(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

} // namespace WholeFile
