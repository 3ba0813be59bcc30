#pragma once

// A small tmpfs of our own, to try writers on a real full disk. Mounting
// needs root (CI runs as root); tests skip with a message elsewhere.

#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

class SmallDisk
{
public:
    explicit SmallDisk(const QString &dir, int kib) : m_dir(dir)
    {
        if (::geteuid() != 0)
            return;
        const QByteArray opts = "size=" + QByteArray::number(kib) + "k";
        m_mounted = ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, opts.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Remounts the disk read-only, as a write-protected medium: every write
    // is refused, even root's.
    bool makeReadOnly() const
    {
        return m_mounted
               && ::mount(nullptr, QFile::encodeName(m_dir).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Takes every free byte left.
    void fill() const
    {
        QFile f(m_dir + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray chunk(4096, 'f');
        while (f.write(chunk) == chunk.size()) {
        }
        const QByteArray one(1, 'f');
        while (f.write(one) == 1) {
        }
    }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace TestSupport
